// The lines of the result that the timeline gives, written as text and as bytes already encoded
// line by line, whole and in blocks of entries.

#include "conversion/resultlines.h"
#include "conversion/workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quillamy::conversion;

struct LinesCase
{
    const char *name;
    std::u16string_view text;
    std::u16string_view lines; // the result's lines of the timeline

    friend void PrintTo(const LinesCase &row, std::ostream *out) { *out << row.name; }
};

class ResultLines : public testing::TestWithParam<LinesCase>
{ };

// The ASCII text of every stored line as bytes, one string a line, as an encoder leaves them.
std::vector<std::string> asciiLines(const Workspace &workspace)
{
    std::vector<std::string> lines;
    for (const StoredLine &line : workspace.storedLines()) {
        std::string bytes;
        for (const char16_t c : workspace.linetext(line))
            bytes.push_back(static_cast<char>(c));
        lines.push_back(bytes);
    }
    return lines;
}

TEST_P(ResultLines, giveEachEntrysTextAndALineEndInTimelineOrder)
{
    const LinesCase &row = GetParam();
    Workspace workspace;
    workspace.convert(std::u16string(row.text));
    const std::span<const TimelineEntry> entries = workspace.entries();

    const auto text = [&workspace](const TimelineEntry &entry) {
        return workspace.entrytext(entry);
    };
    std::u16string written(resultLinesSize(entries, text), u'#');
    char16_t *const end = writeResultLines(entries, text, written.data());
    EXPECT_EQ(end, written.data() + written.size());
    EXPECT_EQ(written, row.lines);
    EXPECT_EQ(workspace.txtbody(), row.lines);

    const std::vector<std::string> encoded = asciiLines(workspace);
    const auto bytes = [&encoded](const TimelineEntry &entry) {
        return std::string_view(encoded[entry.line]);
    };
    std::string expectedBytes;
    for (const char16_t c : row.lines)
        expectedBytes.push_back(static_cast<char>(c));
    std::string writtenBytes(resultLinesSize(entries, bytes), '#');
    char *const bytesEnd = writeResultLines(entries, bytes, writtenBytes.data());
    EXPECT_EQ(bytesEnd, writtenBytes.data() + writtenBytes.size());
    EXPECT_EQ(writtenBytes, expectedBytes);

    // In blocks of two entries, one after another, as the parallel result writer takes them.
    std::u16string blocks;
    for (std::size_t first = 0; first < entries.size(); first += 2) {
        const std::size_t last = std::min(entries.size(), first + 2);
        std::u16string block(workspace.entryLinesSize(first, last), u'#');
        EXPECT_EQ(workspace.writeEntryLines(first, last, block.data()),
                  block.data() + block.size());
        blocks += block;
    }
    EXPECT_EQ(blocks, row.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Timelines, ResultLines,
    testing::Values(
        LinesCase {"NoEntries", u"[ti:t]\r\nplain\r\n", u""},
        LinesCase {"EmptyLyric", u"[00:01.00]\r\n", u"\r\n"},
        LinesCase {"OneLineAtTwoTimes", u"[00:02.00][00:01.00]twice", u"twice\r\ntwice\r\n"},
        LinesCase {"OrderedByTime", u"[00:03]c\n[00:01]a\r[00:02]b", u"a\r\nb\r\nc\r\n"},
        LinesCase {"FiveEntriesInBlocksOfTwo",
                   u"[00:05]e\n[00:04]d\n[00:03]c\n[00:02]b\n[00:01]a\n",
                   u"a\r\nb\r\nc\r\nd\r\ne\r\n"}),
    [](const testing::TestParamInfo<LinesCase> &row) { return row.param.name; });

} // namespace
