// The road's output stage: the result in memory, on a descriptor and in a file replaced whole, all
// the same bytes.

#include "conversion/workspace.h"
#include "output/resultfile.h"
#include "road/output.h"
#include "road/shaping.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

using namespace quillamy;

// Sends one converted workspace to memory, to a file that replaces an older one and to an open
// descriptor, and requires the same bytes from each in two encodings. A further test blocks the
// target path and checks that the failure is reported and changes nothing on disk. The last
// converts the same line twice, with and without the option that strips word times.
conversion::Workspace converted()
{
    conversion::Workspace workspace;
    road::convert(workspace, u"[ti:晚风]\n[00:02.00]二\n[00:01.00][00:03.00]一三\n");
    return workspace;
}

TEST(RoadOutput, givesTheResultFileBytesInEverySink)
{
    const conversion::Workspace workspace = converted();
    for (const files::Encoding encoding : {files::Encoding::gb18030, files::Encoding::utf8}) {
        const road::Writing writing {.encoding = encoding};
        // The expected bytes are built from the text result without the road's output stage. The
        // format in the line above is left at its default, which therefore has to be the text
        // result.
        const std::string expected = output::resultFileBytes(workspace.txtall(), encoding);
        EXPECT_EQ(road::bytes(workspace, writing), expected);

        // Each encoding gets a folder of its own, so the list of files at the end holds only what
        // this pass wrote.
        const test::TemporaryDirectory directory;
        const std::filesystem::path path = directory / "result.txt";
        // The older content is longer than the new result, so writing over it without cutting it
        // off would leave a tail and fail the comparison.
        ASSERT_TRUE(test::writeBytes(path, "an older result that is longer than the new one\n"));
        ASSERT_TRUE(road::writeFile(path, workspace, writing));
        EXPECT_EQ(test::readBytes(path), expected);

        const std::filesystem::path streamed = directory / "streamed.txt";
        // The test opens the descriptor and closes it itself, before it reads the file back.
        const int descriptor = ::open(streamed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(descriptor, 0);
        EXPECT_TRUE(road::writeTo(descriptor, workspace, writing));
        ::close(descriptor);
        EXPECT_EQ(test::readBytes(streamed), expected);
        // Nothing but the two results is left in the folder.
        EXPECT_EQ(test::filesBelow(directory.path()),
                  (std::set<std::string> {"result.txt", "streamed.txt"}));
    }
}

TEST(RoadOutput, leavesAnOlderFileAsItWasWhenTheNewOneCannotBePutInPlace)
{
    const conversion::Workspace workspace = converted();
    const test::TemporaryDirectory directory;
    // A folder in the way of the result cannot be replaced by a file.
    std::filesystem::create_directory(directory / "result.txt");
    // The file inside keeps the folder from being empty and shows afterwards whether its content
    // was touched.
    ASSERT_TRUE(test::writeBytes(directory / "result.txt" / "inside", "kept\n"));

    const files::Outcome<void> written = road::writeFile(directory / "result.txt", workspace);
    ASSERT_FALSE(written);
    EXPECT_FALSE(written.error().reason.empty());
    EXPECT_EQ(test::readBytes(directory / "result.txt" / "inside"), "kept\n");
    // The complete list also shows that the failed write left no file of its own beside the
    // target.
    EXPECT_EQ(test::filesBelow(directory.path()), (std::set<std::string> {"result.txt/inside"}));
}

TEST(RoadShaping, stripsWordTimesOnlyWhenAsked)
{
    conversion::Workspace workspace;
    road::convert(workspace, u"[00:01.00]<00:01.00>一<00:01.50>二\n");
    // Without the option the word times are part of the lyric text, and only the tag at the start
    // of the line is taken as its time.
    EXPECT_EQ(workspace.txtall(), u"<00:01.00>一<00:01.50>二\r\n");
    road::convert(workspace, u"[00:01.00]<00:01.00>一<00:01.50>二\n",
                  {.wordTimes = conversion::WordTimes::strip});
    EXPECT_EQ(workspace.txtall(), u"一二\r\n");
}

} // namespace
