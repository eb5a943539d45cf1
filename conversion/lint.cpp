#include "conversion/lint.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>

namespace quillamy::conversion {

namespace {

constexpr std::array<RuleInfo, 20> ruleTable {{
    {Rule::textBeforeTag, "text-before-tag", Severity::error,
     u"时间标记前有空格以外的字符：行首不是时间标记的，该行不予显示；已有时间标记的，其余部分连同方"
     u"括号留作歌词"},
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
    {Rule::untimedLine, "untimed-line", Severity::warning,
     u"正文行没有时间标记，不写进结果，也不报错（给出该行的文字）"},
    {Rule::fullwidthTag, "fullwidth-tag", Severity::warning,
     u"行首的时间标记用了全角括号或冒号，如［00:13.00］，该行不写进结果"},
    {Rule::translationTag, "translation-tag", Severity::warning,
     u"译文标记[tr:]或逐字时间行[tt]被当作歌词或报错（可用 --translation 分开原文和译文）"},
    {Rule::creditLine, "credit-line", Severity::warning,
     u"开头的作词、作曲等行写进结果（可用 --drop-credits 去掉）"},
    {Rule::timeOrder, "time-order", Severity::warning, u"此行的时间早于上一行，结果按时间重排"},
    {Rule::mixedPrecision, "mixed-precision", Severity::warning,
     u"时间标记百分之一秒与千分之一秒混用（报在第一个不同的标记）"},
    {Rule::zeroTime, "zero-time", Severity::warning,
     u"多数行的时间都是00:00，文件看似同步，其实没有时间（报在第一处）"},
    {Rule::beyondLength, "beyond-length", Severity::warning,
     u"时间在[length:]给出的歌曲长度之后（报在第一处，给出共有几处）"},
    {Rule::uncertainCodePage, "uncertain-code-page", Severity::warning,
     u"自动识别的编码与另一种编码相差无几，文字不对时可改用那一种"},
    {Rule::mixedScript, "mixed-script", Severity::note,
     u"歌词中既有只见于简体的字，又有只见于繁体的字，可能只转换了一半（报在后出现的那种字）"},
    {Rule::fixedTag, "fixed-tag", Severity::warning,
     u"时间标记的常见错误已由 --fix 修正，如[00:14:00]（给出修正前后的写法）"},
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
    Linter(const Workspace &workspace, const DecodingFacts &facts, const ChineseScripts &scripts,
           const RepairedFile *repaired)
        : workspace_(workspace),
          text_(workspace.text()),
          index_(text_),
          facts_(facts),
          scripts_(scripts),
          repaired_(repaired)
    {
        // The repairs change no line, so the lines of the repaired text are those of the file;
        // only the columns of a line with a repair differ.
        if (repaired_ != nullptr)
            originalIndex_.emplace(repaired_->original);
    }

    std::vector<Finding> run()
    {
        problems();
        fixedTags();
        secondsOver59();
        wordTimeTags();
        byteOrderMark();
        duplicateLines();
        linesOfTheFile();
        undecodableBytes();
        bodyLinesOfTheFile();
        translationTags();
        creditLines();
        timesOfTheLines();
        uncertainCodePage();
        mixedScript();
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
    // Whether a stored line gives the result a line: it has a tag that the conversion took.
    [[nodiscard]] bool standsInResult(const StoredLine &line) const
    {
        const auto tags = workspace_.tags(line);
        return std::any_of(tags.begin(), tags.end(),
                           [](const TimeTag &tag) { return !tag.tagbad; });
    }

    // A finding at `offset` of the workspace's text, placed in the file as it stands.
    void addAt(std::size_t offset, Rule rule, std::u16string message)
    {
        add(repaired_ != nullptr
                ? originalIndex_->position(originalOffset(repaired_->repairs, offset))
                : index_.position(offset),
            rule, std::move(message));
    }

    void problems()
    {
        const ProblemLog &log = workspace_.problems();
        const std::vector<bool> fixable = fixableProblems();
        for (std::size_t k = 1; k <= log.wrongcount(); ++k) {
            const ProblemPlace &place = log.place(k);
            addAt(place.offset,
                  place.kind == ProblemKind::textBeforeTag ? Rule::textBeforeTag
                                                           : Rule::malformedTag,
                  log.message(k));
            findings_.back().fixable = !fixable.empty() && fixable[k - 1];
        }
    }

    // For each problem of the log, whether the repair of time tags takes it away: the repaired
    // text, converted, has no problem of its kind at its place. Empty when nothing is repaired.
    std::vector<bool> fixableProblems() const
    {
        const ProblemLog &log = workspace_.problems();
        if (repaired_ != nullptr || log.wrongcount() == 0)
            return {};
        RepairedTags repairs = repairTags(text_);
        if (repairs.repairs.empty())
            return {};
        Workspace fixed;
        fixed.convert(std::move(repairs.text));
        const auto key = [](ProblemKind kind, std::size_t offset) {
            return std::pair {kind == ProblemKind::textBeforeTag, offset};
        };
        std::set<std::pair<bool, std::size_t>> left;
        for (std::size_t k = 1; k <= fixed.problems().wrongcount(); ++k) {
            const ProblemPlace place = fixed.problems().place(k);
            left.insert(key(place.kind, originalOffset(repairs.repairs, place.offset)));
        }
        std::vector<bool> fixable(log.wrongcount());
        for (std::size_t k = 1; k <= log.wrongcount(); ++k) {
            const ProblemPlace place = log.place(k);
            fixable[k - 1] = !left.contains(key(place.kind, place.offset));
        }
        return fixable;
    }

    // Each repair that --fix made, with the tag as it was written and as it was repaired.
    void fixedTags()
    {
        if (repaired_ == nullptr)
            return;
        for (const TagRepair &repair : repaired_->repairs) {
            add(originalIndex_->position(repair.offset), Rule::fixedTag,
                u"时间标记" +
                    std::u16string(repaired_->original.substr(repair.offset, repair.length)) +
                    u"已修正为" +
                    std::u16string(text_.substr(repair.fixedOffset, repair.fixedLength)));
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
            if (!standsInResult(line))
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
        // The offset is one of the file's text as decoded, before any repair.
        add((originalIndex_ ? *originalIndex_ : index_).position(facts_.firstUndecodable),
            Rule::undecodableBytes,
            u"有" + number(facts_.undecodable) + u"处字节无法解码，已换成替换字符U+FFFD");
    }

    // Body lines that give no line of the result and no problem, and the song's length from a
    // "[length:" line. A line that opens with "[" and a word is a tag of the file's header that
    // the conversion leaves out on purpose, and is not told.
    void bodyLinesOfTheFile()
    {
        std::vector<bool> covered(index_.lineCount() + 1, false);
        std::vector<bool> timed(index_.lineCount() + 1, false);
        for (const StoredLine &line : workspace_.storedLines()) {
            const auto tags = workspace_.tags(line);
            if (tags.empty())
                continue;
            const std::size_t number = index_.position(tags.front().offset).line;
            covered[number] = true;
            timed[number] = std::any_of(tags.begin(), tags.end(),
                                        [](const TimeTag &tag) { return !tag.tagbad; });
        }
        const ProblemLog &log = workspace_.problems();
        for (std::size_t k = 1; k <= log.wrongcount(); ++k)
            covered[index_.position(log.place(k).offset).line] = true;
        std::size_t lineNumber = 0;
        forLines(text_, [&](std::u16string_view line) {
            ++lineNumber;
            const auto start = static_cast<std::size_t>(line.data() - text_.data());
            if (line.starts_with(u"[length:"))
                length_ = songLength(line.substr(8));
            if (covered[lineNumber] || classifyLine(line) != LineKind::body)
                return;
            const std::size_t first = line.find_first_not_of(u" 	　﻿");
            if (first == std::u16string_view::npos)
                return;
            const std::u16string_view shown = line.substr(first);
            const bool fullwidthOpen = shown.front() == u'［' || shown.front() == u'【';
            const bool fullwidthInside = shown.front() == u'[' &&
                shown.substr(0, 12).find_first_of(u"：］】") != std::u16string_view::npos;
            if (fullwidthOpen || fullwidthInside) {
                addAt(start + first, Rule::fullwidthTag,
                      u"时间标记用了全角符号，该行不写进结果：" + excerpt(shown));
                return;
            }
            if (shown.front() == u'[')
                return;
            std::u16string message = u"此行没有时间标记，不写进结果：" + excerpt(shown);
            if (lineNumber > 1 && timed[lineNumber - 1])
                message += u"（若是上一行的译文，可用 --translation）";
            addAt(start + first, Rule::untimedLine, std::move(message));
        });
    }

    // "[tr:" marks and "[tt]" lines that the result keeps as lyric text, or a mark cut off as a
    // tag and told as a malformed one; once a line.
    void translationTags()
    {
        for (const StoredLine &line : workspace_.storedLines()) {
            const auto tags = workspace_.tags(line);
            if (tags.empty())
                continue;
            const TimeTag &last = tags.back();
            const std::u16string_view text = workspace_.linetext(line);
            if (tags.size() > 1 && translationMarkLength(workspace_.tagtext(last)) == last.length) {
                addAt(last.offset, Rule::translationTag,
                      u"译文标记" + std::u16string(workspace_.tagtext(last)) +
                          u"被当作格式有误的时间标记（可用 --translation 分开原文和译文）");
            } else if (const std::size_t mark = translationMarkLength(text); mark > 0) {
                addAt(line.textOffset, Rule::translationTag,
                      u"译文标记" + std::u16string(text.substr(0, mark)) +
                          u"留在结果的歌词中（可用 --translation 分开原文和译文）");
            } else if (isWordTimingText(text)) {
                addAt(line.textOffset, Rule::translationTag,
                      u"逐字时间行[tt]留在结果中（可用 --translation 去掉）");
            }
        }
    }

    void creditLines()
    {
        std::size_t told = workspace_.storedLines().size();
        for (const std::size_t k : workspace_.leadingCredits()) {
            const TimelineEntry &entry = workspace_.entries()[k];
            if (entry.line == told)
                continue;
            told = entry.line;
            const StoredLine &line = workspace_.storedLines()[entry.line];
            addAt(line.textOffset, Rule::creditLine,
                  u"作词作曲行写进结果：" + excerpt(workspace_.linetext(line)) +
                      u"（可用 --drop-credits 去掉）");
        }
    }

    // The times of the lines in the order of the file: a line earlier than the line before it,
    // hundredths beside thousandths, most lines at 00:00, and times after the song's length.
    void timesOfTheLines()
    {
        const TimeTag *before = nullptr; // the first valid tag of the last timed line
        const TimeTag *firstPrecise = nullptr; // the first valid tag of 2 or 3 decimals
        bool mixedTold = false;
        const TimeTag *firstZero = nullptr;
        std::size_t zeroLines = 0;
        std::size_t timedLines = 0;
        const TimeTag *firstBeyond = nullptr;
        std::size_t beyond = 0;
        for (const StoredLine &line : workspace_.storedLines()) {
            const TimeTag *first = nullptr;
            bool zero = false;
            for (const TimeTag &tag : workspace_.tags(line)) {
                if (tag.tagbad)
                    continue;
                if (first == nullptr)
                    first = &tag;
                if (tag.tagtime == 0 && !zero) {
                    zero = true;
                    if (firstZero == nullptr)
                        firstZero = &tag;
                }
                if (length_ && tag.tagtime > *length_ && beyond++ == 0)
                    firstBeyond = &tag;
                const std::size_t decimals = tag.length >= 8 ? tag.length - 8 : 0;
                if (decimals < 2 || mixedTold)
                    continue;
                if (firstPrecise == nullptr) {
                    firstPrecise = &tag;
                } else if (decimals != firstPrecise->length - 8u) {
                    mixedTold = true;
                    addAt(tag.offset, Rule::mixedPrecision,
                          u"时间标记" + std::u16string(workspace_.tagtext(tag)) + u"精确到" +
                              precisionName(decimals) + u"，而第" +
                              number(index_.position(firstPrecise->offset).line) + u"行的" +
                              std::u16string(workspace_.tagtext(*firstPrecise)) + u"精确到" +
                              precisionName(firstPrecise->length - 8u));
                }
            }
            if (first == nullptr)
                continue;
            ++timedLines;
            if (zero)
                ++zeroLines;
            if (before != nullptr && first->tagtime < before->tagtime)
                addAt(first->offset, Rule::timeOrder,
                      u"时间" + std::u16string(workspace_.tagtext(*first)) + u"早于上一行的" +
                          std::u16string(workspace_.tagtext(*before)) + u"，结果按时间重排");
            before = first;
        }
        constexpr std::size_t fewestZeroLines = 3;
        if (zeroLines >= fewestZeroLines && zeroLines * 2 > timedLines)
            addAt(firstZero->offset, Rule::zeroTime,
                  u"共" + number(timedLines) + u"行有时间，其中" + number(zeroLines) +
                      u"行在00:00，文件看似同步，其实没有时间");
        if (firstBeyond != nullptr)
            addAt(firstBeyond->offset, Rule::beyondLength,
                  u"时间" + std::u16string(workspace_.tagtext(*firstBeyond)) +
                      u"在[length:]给出的歌曲长度之后，共" + number(beyond) + u"处");
    }

    static std::u16string precisionName(std::size_t decimals)
    {
        return decimals == 2 ? u"百分之一秒" : u"千分之一秒";
    }

    // A line's text in quotation marks, its first 30 characters when it is longer.
    static std::u16string excerpt(std::u16string_view text)
    {
        constexpr std::size_t longest = 30;
        std::size_t end = std::min(text.size(), longest);
        if (end < text.size() && isHighSurrogate(text[end - 1]))
            --end;
        return u"“" + std::u16string(text.substr(0, end)) + (end < text.size() ? u"…”" : u"”");
    }

    // The seconds of "mm:ss", "mm:ss.f…" (blanks around allowed), or none for anything else.
    static std::optional<double> songLength(std::u16string_view value)
    {
        const std::size_t first = value.find_first_not_of(u' ');
        const std::size_t close = value.find(u']');
        if (first == std::u16string_view::npos || close == std::u16string_view::npos ||
            close < first)
            return std::nullopt;
        value = value.substr(first, close - first);
        while (!value.empty() && value.back() == u' ')
            value.remove_suffix(1);
        const std::size_t colon = value.find(u':');
        if (colon == 0 || colon == std::u16string_view::npos || colon > 3)
            return std::nullopt;
        double minutes = 0;
        for (std::size_t k = 0; k < colon; ++k) {
            if (value[k] < u'0' || value[k] > u'9')
                return std::nullopt;
            minutes = minutes * 10 + (value[k] - u'0');
        }
        const std::u16string_view rest = value.substr(colon + 1);
        if (rest.size() < 2 || rest[0] < u'0' || rest[0] > u'9' || rest[1] < u'0' || rest[1] > u'9')
            return std::nullopt;
        double seconds = (rest[0] - u'0') * 10 + (rest[1] - u'0');
        if (rest.size() > 2) {
            if (rest[2] != u'.')
                return std::nullopt;
            double scale = 0.1;
            for (std::size_t k = 3; k < rest.size(); ++k, scale /= 10) {
                if (rest[k] < u'0' || rest[k] > u'9')
                    return std::nullopt;
                seconds += (rest[k] - u'0') * scale;
            }
        }
        return minutes * 60 + seconds;
    }

    void uncertainCodePage()
    {
        if (facts_.alternative.empty())
            return;
        add({}, Rule::uncertainCodePage,
            u"按 " + facts_.codePage + u" 读取，但 " + facts_.alternative +
                u" 也相差无几，文字不对时可改用 " + facts_.alternative);
    }

    // The first character of each script that only it writes, in the lyric text of the lines
    // that stand in the result; told once, at the first of the script that comes second.
    void mixedScript()
    {
        if (scripts_.simplifiedOnly.empty() || scripts_.traditionalOnly.empty())
            return;
        const auto among = [](const std::vector<char32_t> &set, char32_t c) {
            return std::binary_search(set.begin(), set.end(), c);
        };
        struct First
        {
            bool found = false;
            std::size_t offset = 0;
            char32_t character = 0;
        };
        First simplified;
        First traditional;
        for (const StoredLine &line : workspace_.storedLines()) {
            if (!standsInResult(line))
                continue;
            const std::u16string_view text = workspace_.linetext(line);
            for (std::size_t k = 0; k < text.size(); ++k) {
                char32_t c = text[k];
                // Below U+2E80 there is no Han character.
                if (c < 0x2E80)
                    continue;
                const std::size_t at = k;
                if (isHighSurrogate(text[k]) && k + 1 < text.size() &&
                    isLowSurrogate(text[k + 1])) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (char32_t {text[k + 1]} - 0xDC00);
                    ++k;
                }
                First *const first = !simplified.found && among(scripts_.simplifiedOnly, c)
                    ? &simplified
                    : (!traditional.found && among(scripts_.traditionalOnly, c) ? &traditional
                                                                                : nullptr);
                if (first != nullptr)
                    *first = {true, line.textOffset + at, c};
                if (simplified.found && traditional.found)
                    break;
            }
            if (simplified.found && traditional.found)
                break;
        }
        if (!simplified.found || !traditional.found)
            return;
        const auto character = [](char32_t c) {
            std::u16string one;
            if (c >= 0x10000) {
                one.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
                one.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            } else {
                one.push_back(static_cast<char16_t>(c));
            }
            return one;
        };
        addAt(std::max(simplified.offset, traditional.offset), Rule::mixedScript,
              u"简繁混用：第" + number(index_.position(simplified.offset).line) + u"行的“" +
                  character(simplified.character) + u"”只见于简体，第" +
                  number(index_.position(traditional.offset).line) + u"行的“" +
                  character(traditional.character) + u"”只见于繁体");
    }

    const Workspace &workspace_;
    std::u16string_view text_;
    LineIndex index_;
    const DecodingFacts &facts_;
    const ChineseScripts &scripts_;
    const RepairedFile *repaired_;
    std::optional<LineIndex> originalIndex_; // of the file's own text, when it was repaired
    std::vector<Finding> findings_;
    std::optional<double> length_; // of the song, from its last "[length:" line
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
    // Only counted, not indexed: a message numbers one line, which may stand near the end of a
    // large text.
    std::size_t number = 0;
    forLines(text.substr(0, position), [&number](std::u16string_view) { ++number; });
    // A position at the start of a line, or of an empty text, stands in a line that the text
    // before it does not reach; one just after a CR stands in the next line unless an LF follows,
    // which the CR LF's line holds.
    const bool lineStarts = position == 0 || text[position - 1] == u'\n' ||
        (text[position - 1] == u'\r' && (position >= text.size() || text[position] != u'\n'));
    return lineStarts ? number + 1 : number;
}

std::vector<Finding> lint(const Workspace &workspace, const DecodingFacts &facts,
                          const ChineseScripts &scripts, const RepairedFile *repaired)
{
    return Linter(workspace, facts, scripts, repaired).run();
}

} // namespace quillamy::conversion
