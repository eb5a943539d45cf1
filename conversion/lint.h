#pragma once

// The check of a lyric file: every problem of its conversion at the line and column of the file
// where it stands, and warnings of what the conversion accepts but a careful author would want to
// know. The warnings never change the result.
//
// Standard C++ only. The places of the problems come from the conversion itself (the problem log
// keeps an offset into the workspace's text for each); this module turns those offsets into lines
// and columns and finds the warnings in the converted workspace.

#include "conversion/fixtags.h"
#include "conversion/workspace.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillamy::conversion {

// A note tells of something that may be meant, such as a file that mixes the Chinese scripts.
enum class Severity { error, warning, note };

enum class Rule {
    // The problems that the conversion logs.
    textBeforeTag,
    malformedTag,
    // The warnings.
    secondsOver59,
    wordTimeTags,
    byteOrderMark,
    duplicateLine,
    offsetIgnored,
    undecodableBytes,
    mixedLineEnds,
    untimedLine,
    fullwidthTag,
    translationTag,
    creditLine,
    timeOrder,
    mixedPrecision,
    zeroTime,
    beyondLength,
    uncertainCodePage,
    mixedScript,
    fixedTag,
};

struct RuleInfo
{
    Rule rule;
    std::string_view id; // the rule's stable name, such as "malformed-tag"
    Severity severity;
    std::u16string_view explanation; // one line
};

// Every rule, the errors first, in the order of `Rule`.
[[nodiscard]] std::span<const RuleInfo> rules();
[[nodiscard]] const RuleInfo &ruleInfo(Rule rule);

// What decoding found out about the file's bytes that its text no longer shows.
struct DecodingFacts
{
    bool byteOrderMark = false;
    std::size_t undecodable = 0; // byte sequences that became U+FFFD
    std::size_t firstUndecodable = 0; // the offset in the text of the first of them
    // The detected code page, and another that came close to it (empty when none did).
    std::u16string codePage;
    std::u16string alternative;
};

// The characters that only one of the two Chinese scripts writes, each sorted, as the
// mixed-script rule needs them: the check itself knows no script, and is given them. Both empty
// leave the rule out.
struct ChineseScripts
{
    std::vector<char32_t> simplifiedOnly;
    std::vector<char32_t> traditionalOnly;
};

// A line and a column of a text, both counted from 1: every line of the text counts, and a column
// is a code point (a surrogate pair is one column).
struct Position
{
    std::size_t line = 1;
    std::size_t column = 1;

    friend bool operator==(const Position &, const Position &) = default;
};

// The positions of offsets in one text, found with one pass over its lines: the one numbering of
// lines, for the check and for every message that names a line (lineNumberAt).
//
// The lines are those the conversion splits. An offset on a line end stands in the line it ends
// (the LF of a CR LF too), and an offset after a line end in the line that follows: in an empty
// line when the line end is the text's last character. So the end of "a\n", of "a\r" and of
// "a\r\n" is line 2, column 1, though the conversion reads one line from each.
class LineIndex
{
public:
    explicit LineIndex(std::u16string_view text);

    // The position of `offset`, from 0 to the size of the text.
    [[nodiscard]] Position position(std::size_t offset) const;
    // The lines the conversion reads from the text; an empty text has one, empty.
    [[nodiscard]] std::size_t lineCount() const { return lineCount_; }

private:
    std::u16string_view text_;
    // Where each line starts, and after a line end that ends the text, the text's end.
    std::vector<std::size_t> starts_;
    std::size_t lineCount_ = 0;
};

// The number of the line of `text` in which `position` (0 to the size of the text) stands, as
// LineIndex counts it: where a message finds what did not decode. Only the lines up to the
// position are indexed.
[[nodiscard]] std::size_t lineNumberAt(std::u16string_view text, std::size_t position);

struct Finding
{
    Position position;
    Rule rule = Rule::malformedTag;
    std::u16string message; // for a problem of the log, its message exactly
    // A problem that the repair of time tags (fixtags.h, --fix) would take away.
    bool fixable = false;
};

// What the repair of time tags changed before the conversion: the text as the file holds it, and
// the repairs made in it.
struct RepairedFile
{
    std::u16string_view original;
    std::span<const TagRepair> repairs;
};

// Every problem of the conversion in `workspace` and every warning, sorted by line and column;
// at the same place the problems come first, in the log's order, then the warnings in the order
// of their rules. The workspace holds the conversion of the file's text by `convert`, with its word
// times kept.
// `scripts` are the characters of the mixed-script rule. The problems that the repair of time
// tags would take away are marked fixable. With `repaired`, the workspace holds the conversion of
// the repaired text instead: each repair is told as a warning of its own, and every finding stands
// at its place in the text as the file holds it.
[[nodiscard]] std::vector<Finding> lint(const Workspace &workspace, const DecodingFacts &facts,
                                        const ChineseScripts &scripts = {},
                                        const RepairedFile *repaired = nullptr);

} // namespace quillamy::conversion
