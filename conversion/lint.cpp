#include "conversion/lint.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>

namespace quillamy::conversion {

namespace {

constexpr std::array<RuleInfo, 10> ruleTable {{
    {Rule::textBeforeTag, "text-before-tag", Severity::error,
     u"时间标记前有空格以外的字符：该行（或该行的其余部分）不予显示"},
    {Rule::malformedTag, "malformed-tag", Severity::error, u"时间标记格式有误：在该时间点不予显示"},
    {Rule::secondsOver59, "seconds-over-59", Severity::warning,
     u"时间标记的秒数大于59，如[00:75.00]，仍照写的计时（75秒）"},
    {Rule::wordTimeTags, "word-time-tags", Severity::warning,
     u"歌词中留有逐字时间标记，如<00:01.00>，会原样写进结果"},
    {Rule::byteOrderMark, "byte-order-mark", Severity::warning, u"文件以字节顺序标记开头"},
    {Rule::duplicateLine, "duplicate-line", Severity::warning,
     u"同一时间的同一句歌词又出现一次，结果中会重复（报在重复的那一处）"},
    {Rule::offsetIgnored, "offset-ignored", Severity::warning,
     u"[offset:]行被转换丢弃，歌词的时间不按它调整"},
    {Rule::undecodableBytes, "undecodable-bytes", Severity::warning,
     u"有字节无法按文件的编码解码，已换成替换字符U+FFFD"},
    {Rule::mixedLineEnds, "mixed-line-ends", Severity::warning,
     u"文件中的行尾不一致，CR LF、LF和CR混用（报在第一个不同的行尾）"},
    {Rule::uncertainCodePage, "uncertain-code-page", Severity::warning,
     u"自动识别的编码与另一种编码相差无几，文字不对时可改用那一种"},
}};

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

enum class LineEnd { none, crlf, lf, cr };

std::u16string_view lineEndName(LineEnd end)
{
    switch (end) {
    case LineEnd::crlf:
        return u"CR LF";
    case LineEnd::lf:
        return u"LF";
    case LineEnd::cr:
        return u"CR";
    case LineEnd::none:
        break;
    }
    return u"";
}

// The line end behind the line that ends at `end`.
LineEnd lineEndAt(std::u16string_view text, std::size_t end)
{
    if (end >= text.size())
        return LineEnd::none;
    if (text[end] == u'\n')
        return LineEnd::lf;
    return end + 1 < text.size() && text[end + 1] == u'\n' ? LineEnd::crlf : LineEnd::cr;
}

std::u16string number(std::size_t count)
{
    return decimal(static_cast<std::uint64_t>(count));
}

// A time and a lyric text, the key by which repeated lines are found.
struct TimedText
{
    std::int64_t milliseconds = 0;
    std::u16string_view text;

    friend bool operator==(const TimedText &, const TimedText &) = default;
};

struct TimedTextHash
{
    std::size_t operator()(const TimedText &key) const
    {
        const std::size_t textHash = std::hash<std::u16string_view>()(key.text);
        return textHash ^
            (std::hash<std::int64_t>()(key.milliseconds) + 0x9e3779b97f4a7c15U + (textHash << 6) +
             (textHash >> 2));
    }
};

class Linter
{
public:
    Linter(const Workspace &workspace, const DecodingFacts &facts)
        : workspace_(workspace), text_(workspace.text()), index_(text_), facts_(facts)
    { }

    std::vector<Finding> run()
    {
        problems();
        secondsOver59();
        wordTimeTags();
        byteOrderMark();
        duplicateLines();
        linesOfTheFile();
        undecodableBytes();
        uncertainCodePage();
        std::stable_sort(
            findings_.begin(), findings_.end(), [](const Finding &a, const Finding &b) {
                return a.position.line != b.position.line ? a.position.line < b.position.line
                                                          : a.position.column < b.position.column;
            });
        return std::move(findings_);
    }

private:
    void add(Position position, Rule rule, std::u16string message)
    {
        findings_.push_back({position, rule, std::move(message)});
    }
    void addAt(std::size_t offset, Rule rule, std::u16string message)
    {
        add(index_.position(offset), rule, std::move(message));
    }

    void problems()
    {
        const ProblemLog &log = workspace_.problems();
        for (std::size_t k = 1; k <= log.wrongcount(); ++k) {
            const ProblemPlace &place = log.place(k);
            addAt(place.offset,
                  place.kind == ProblemKind::textBeforeTag ? Rule::textBeforeTag
                                                           : Rule::malformedTag,
                  log.message(k));
        }
    }

    // Tags that the check accepted, whose seconds are 60 to 99.
    void secondsOver59()
    {
        for (const StoredLine &line : workspace_.storedLines()) {
            for (const TimeTag &tag : workspace_.tags(line)) {
                const std::u16string_view text = workspace_.tagtext(tag);
                if (tag.tagbad || text[4] < u'6')
                    continue;
                addAt(tag.offset, Rule::secondsOver59,
                      u"时间标记" + std::u16string(text) + u"的秒数大于59，仍照写的计时");
            }
        }
    }

    // Word times in the lyric text of a line that stands in the result: one warning for the line,
    // at its first word time.
    void wordTimeTags()
    {
        for (const StoredLine &line : workspace_.storedLines()) {
            const auto tags = workspace_.tags(line);
            if (std::all_of(tags.begin(), tags.end(),
                            [](const TimeTag &tag) { return tag.tagbad; }))
                continue;
            const std::u16string_view text = workspace_.linetext(line);
            std::size_t count = 0;
            std::size_t first = 0;
            std::size_t firstLength = 0;
            for (std::size_t open = text.find(u'<'); open != std::u16string_view::npos;
                 open = text.find(u'<', open + 1)) {
                const std::size_t length = wordTimeLength(text.substr(open));
                if (length == 0)
                    continue;
                if (count++ == 0) {
                    first = open;
                    firstLength = length;
                }
                open += length - 1;
            }
            if (count == 0)
                continue;
            addAt(line.textOffset + first, Rule::wordTimeTags,
                  u"歌词中留有" + number(count) + u"个逐字时间标记，如" +
                      std::u16string(text.substr(first, firstLength)));
        }
    }

    void byteOrderMark()
    {
        if (facts_.byteOrderMark)
            add({}, Rule::byteOrderMark, u"文件以字节顺序标记开头");
    }

    // Every valid tag whose time and lyric text an earlier valid tag had already.
    void duplicateLines()
    {
        std::unordered_map<TimedText, std::size_t, TimedTextHash> first;
        for (const StoredLine &line : workspace_.storedLines()) {
            const std::u16string_view text = workspace_.linetext(line);
            for (const TimeTag &tag : workspace_.tags(line)) {
                if (tag.tagbad)
                    continue;
                const TimedText key {std::llround(tag.tagtime * 1000), text};
                const auto [earlier, isNew] = first.try_emplace(key, tag.offset);
                if (isNew)
                    continue;
                addAt(tag.offset, Rule::duplicateLine,
                      u"时间" + std::u16string(workspace_.tagtext(tag)) + u"与歌词都与第" +
                          number(index_.position(earlier->second).line) + u"行相同");
            }
        }
    }

    // What the lines of the file show: "[offset:" lines, and line ends unlike the first one.
    void linesOfTheFile()
    {
        std::size_t lineNumber = 0;
        LineEnd firstEnd = LineEnd::none;
        std::size_t firstEndLine = 0;
        bool mixedTold = false;
        forLines(text_, [&](std::u16string_view line) {
            ++lineNumber;
            const auto start = static_cast<std::size_t>(line.data() - text_.data());
            if (line.starts_with(u"[offset:"))
                add({lineNumber, 1}, Rule::offsetIgnored,
                    u"时间偏移被忽略：转换丢弃[offset:]行，歌词的时间不按它调整");
            const LineEnd end = lineEndAt(text_, start + line.size());
            if (end == LineEnd::none || mixedTold)
                return;
            if (firstEnd == LineEnd::none) {
                firstEnd = end;
                firstEndLine = lineNumber;
                return;
            }
            if (end == firstEnd)
                return;
            mixedTold = true;
            addAt(start + line.size(), Rule::mixedLineEnds,
                  u"此行以" + std::u16string(lineEndName(end)) + u"结尾，而第" +
                      number(firstEndLine) + u"行以" + std::u16string(lineEndName(firstEnd)) +
                      u"结尾");
        });
    }

    void undecodableBytes()
    {
        if (facts_.undecodable == 0)
            return;
        addAt(facts_.firstUndecodable, Rule::undecodableBytes,
              u"有" + number(facts_.undecodable) + u"处字节无法解码，已换成替换字符U+FFFD");
    }

    void uncertainCodePage()
    {
        if (facts_.alternative.empty())
            return;
        add({}, Rule::uncertainCodePage,
            u"按 " + facts_.codePage + u" 读取，但 " + facts_.alternative +
                u" 也相差无几，文字不对时可改用 " + facts_.alternative);
    }

    const Workspace &workspace_;
    std::u16string_view text_;
    LineIndex index_;
    const DecodingFacts &facts_;
    std::vector<Finding> findings_;
};

} // namespace

std::span<const RuleInfo> rules()
{
    return ruleTable;
}

const RuleInfo &ruleInfo(Rule rule)
{
    const RuleInfo &info = ruleTable[static_cast<std::size_t>(rule)];
    assert(info.rule == rule);
    return info;
}

LineIndex::LineIndex(std::u16string_view text) : text_(text)
{
    forLines(text, [this](std::u16string_view line) {
        starts_.push_back(static_cast<std::size_t>(line.data() - text_.data()));
    });
    if (starts_.empty())
        starts_.push_back(0);
    lineCount_ = starts_.size();
    // The conversion reads no line after a line end that ends the text, but a position there
    // lies past that line end, as the start of any other line does: in the next line.
    if (!text.empty() && (text.back() == u'\n' || text.back() == u'\r'))
        starts_.push_back(text.size());
}

Position LineIndex::position(std::size_t offset) const
{
    assert(offset <= text_.size());
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const auto line = static_cast<std::size_t>(after - starts_.begin());
    const std::size_t start = starts_[line - 1];
    std::size_t column = 1;
    for (std::size_t k = start; k < offset; ++k) {
        // The second half of a surrogate pair is not a column of its own.
        if (!(isLowSurrogate(text_[k]) && k > start && isHighSurrogate(text_[k - 1])))
            ++column;
    }
    return {line, column};
}

std::size_t lineNumberAt(std::u16string_view text, std::size_t position)
{
    assert(position <= text.size());
    // The lines that start up to the position are those of the text up to it, with the character
    // at it: that character tells whether a CR just before the position ends a line or is the
    // first half of a CR LF.
    const std::size_t through = std::min(text.size(), position + 1);
    return LineIndex(text.substr(0, through)).position(position).line;
}

std::vector<Finding> lint(const Workspace &workspace, const DecodingFacts &facts)
{
    return Linter(workspace, facts).run();
}

} // namespace quillamy::conversion
