// The result file: its name from the lyric file's name, and its bytes from the conversion.

#include "conversion/workspace.h"
#include "output/resultfile.h"
#include "platform/files/textcodec.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace {

using namespace quillamy;
using files::Encoding;

// Reads a file of the test data folder as raw bytes. The tests compare these bytes whole, so line
// ends and byte order marks in the fixtures count.
std::string fixture(const std::string &name)
{
    return test::readBytes(std::filesystem::path(QUILLAMY_TEST_DATA) / name);
}

TEST(ResultFile, sameBytesFromEveryEncodingOfTheSameLyric)
{
    struct Row
    {
        const char *file;
        Encoding read;
    };
    // The UTF-8 lyric appears with and without a byte order mark, and both are read as plain utf8.
    // Since each row is held to the same expected bytes, a mark that survived decoding would show
    // up in the result.
    const Row rows[] = {
        {"sample-gb18030.lrc", Encoding::gb18030}, {"sample-utf8.lrc", Encoding::utf8},
        {"sample-utf8-bom.lrc", Encoding::utf8},   {"sample-utf16le.lrc", Encoding::utf16le},
        {"sample-utf16be.lrc", Encoding::utf16be},
    };
    const std::string gb18030 = fixture("sample.txt");
    const std::string utf8 = fixture("sample-utf8.txt");
    for (const Row &row : rows) {
        files::DecodedText decoded = files::decodeText(fixture(row.file));
        EXPECT_EQ(decoded.encoding, row.read) << row.file;
        conversion::Workspace workspace;
        workspace.convert(std::move(decoded.text));
        // Without an encoding the bytes come out in GB18030, whatever the lyric was read in. The
        // workspace and its finished text must give the same bytes; UTF-8 has to be asked for.
        EXPECT_EQ(output::resultFileBytes(workspace), gb18030) << row.file;
        EXPECT_EQ(output::resultFileBytes(workspace.txtall()), gb18030) << row.file;
        EXPECT_EQ(output::resultFileBytes(workspace, Encoding::utf8), utf8) << row.file;
        // An ASSERT, because the messages are read by number next and need both entries to exist.
        // The numbers start at 1, not 0.
        ASSERT_EQ(workspace.problems().wrongcount(), 2u) << row.file;
        EXPECT_EQ(workspace.problems().message(1),
                  u"歌词正文第5行时间标记前有不合法字符，lrc格式错误，该行不予显示");
        EXPECT_EQ(workspace.problems().message(2),
                  u"正文第4行第1个时间标记[00:36.xx]格式有误，在该时间点不予显示！");
    }
}

TEST(ResultFile, emptyResultIsOneLineEnd)
{
    conversion::Workspace workspace;
    // The seconds "xx" are no number, so this line contributes no lyric. The result is still one
    // CR LF and not an empty file, just as for an empty text.
    workspace.convert(u"[00:xx]nothing valid\r\n");
    EXPECT_EQ(output::resultFileBytes(workspace), "\r\n");
    EXPECT_EQ(output::resultFileBytes(u""), "\r\n");
}

// A lyric whose result is a few mebibytes: more than one piece of the streamed writing.
std::u16string lyricOfManyLines()
{
    std::u16string text = u"[ti:长]\r\n";
    for (int line = 0; line < 60000; ++line) {
        // Seconds run from 0 to 49 and are padded to two digits, so 7 becomes "07" while 12 stays
        // as it is.
        const std::u16string second = conversion::decimal(static_cast<std::uint64_t>(line % 50));
        text += u"[01:" + (second.size() < 2 ? u"0" + second : second) + u".5][00:07]第" +
            conversion::decimal(static_cast<std::uint64_t>(line)) + u"行歌词\r\n";
    }
    return text;
}

TEST(ResultFile, streamsTheSameBytesInPiecesInEveryEncoding)
{
    conversion::Workspace workspace;
    workspace.convert(lyricOfManyLines());
    for (const Encoding encoding : {Encoding::gb18030, Encoding::utf8}) {
        std::string streamed;
        std::size_t pieces = 0;
        // The sink receives the bytes piece by piece and answers each with an Outcome; the empty
        // one means success and lets the writing go on.
        const files::Outcome<void> written =
            output::writeResultFile(workspace, encoding, [&](std::string_view bytes) {
                streamed.append(bytes);
                ++pieces;
                return files::Outcome<void> {};
            });
        ASSERT_TRUE(written);
        // More than two calls show that the result did not arrive in one block. The comparisons
        // below then show that no byte was lost or doubled where the pieces meet.
        EXPECT_GT(pieces, 2u);
        EXPECT_EQ(streamed, output::resultFileBytes(workspace.txtall(), encoding));
        EXPECT_EQ(streamed, output::resultFileBytes(workspace, encoding));
    }
}

TEST(ResultFile, stopsAtTheFirstFailureOfItsSink)
{
    conversion::Workspace workspace;
    workspace.convert(lyricOfManyLines());
    std::size_t pieces = 0;
    const files::Outcome<void> written =
        output::writeResultFile(workspace, Encoding::gb18030, [&](std::string_view) {
            // The counter goes up before the comparison: the first call makes it 1 and succeeds,
            // the second makes it 2 and fails. A final count of 2 therefore means that the sink
            // was not called again after its failure.
            return ++pieces < 2 ? files::Outcome<void> {} : files::fail("满了", ENOSPC);
        });
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().error, ENOSPC);
    EXPECT_EQ(pieces, 2u);
}

TEST(ResultFile, baseNameEndsAtTheFirstDotOfTheFileName)
{
    struct Row
    {
        const char *path;
        const char *basename;
    };
    // The name is cut at the first dot of the last path component, so "a.b.lrc" gives "a". A dot
    // in a folder such as "x.y" does not count, and ".lrc" leaves an empty name.
    const Row rows[] = {
        {"/home/用户/歌词/song.lrc", "song"},
        {"/home/歌词/a.b.lrc", "a"},
        {"/home/x.y/song.lrc", "song"},
        {"song.lrc", "song"},
        {"/home/歌词/.lrc", ""},
        {"/home/歌词/noextension", "noextension"},
        {"noextension", "noextension"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(output::getbasename(row.path), row.basename) << row.path;
}

TEST(ResultFile, goesIntoTheDirectoryUnderTheBaseName)
{
    // The base name gets ".txt" in place of everything from its first dot: "a.b.lrc" becomes
    // "a.txt". An empty base name is no error and yields "/.txt".
    EXPECT_EQ(output::resultPath("/out", "/in/a.b.lrc"), std::filesystem::path("/out/a.txt"));
    EXPECT_EQ(output::resultPath("/", "/in/.lrc"), std::filesystem::path("/.txt"));
}

} // namespace
