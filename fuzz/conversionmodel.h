#pragma once

// The plain model of the conversion: the readable statement of its rules, and the reference
// that the fast execution is checked against. It follows the rules position by position
// (1-based, as the rules count), line by line and tag by tag, on one thread, with no table sized
// in advance, no radix sort and no part read apart. The fuzzers convert their inputs (the
// structure fuzzer those of a modelled size) both with conversion::Workspace and with
// modelConvert, and abort on any difference in the result text, the problem messages or the
// number of timeline entries, so that a difference points at one of the two.
//
// Also what an encoder must write for a text.

#include "conversion/workspace.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace quillamy::fuzz {

// Aborts with `what` unless `condition` holds, so that the fuzzer reports a crash.
inline void require(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// ---- The plain model -------------------------------------------------------------------------

struct ModelTag
{
    std::u16string text;
    long bodyline = 0;
    bool bad = false;
    double time = 0;
};

struct ModelLine
{
    std::u16string text;
    std::vector<ModelTag> tags;
};

struct Model
{
    std::u16string head;
    std::u16string all;
    std::vector<std::u16string> problems;
    std::size_t entrycount = 0;
};

// Character at 1-based position `position`, or 0 past the end.
inline char16_t at(const std::u16string &text, std::size_t position)
{
    return position >= 1 && position <= text.size() ? text[position - 1] : u'\0';
}

inline std::u16string digits(long number)
{
    std::u16string text;
    for (char c : std::to_string(number))
        text.push_back(static_cast<char16_t>(c));
    return text;
}

inline bool digit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

inline double value(const std::u16string &tag, std::size_t from, std::size_t to)
{
    long number = 0;
    for (std::size_t position = from; position <= to; ++position)
        number = number * 10 + (at(tag, position) - u'0');
    return static_cast<double>(number);
}

inline void modelSplit(const std::u16string &line, long bodyline, std::vector<ModelLine> &lines,
                       std::vector<std::u16string> &problems)
{
    ModelLine stored {line, {}};
    for (;;) {
        const std::u16string &text = stored.text;
        std::size_t p = 0;
        for (std::size_t position = 1; position + 1 <= text.size(); ++position) {
            if (at(text, position) == u'[') {
                p = position;
                break;
            }
        }
        if (p == 0) {
            lines.push_back(stored);
            return;
        }
        bool illegal = false;
        for (std::size_t position = 1; position < p; ++position)
            illegal = illegal || at(text, position) != u' ';
        if (illegal) {
            problems.push_back(u"歌词正文第" + digits(bodyline) +
                               u"行时间标记前有不合法字符，lrc格式错误，该行不予显示");
            break;
        }
        std::size_t q = 0;
        for (std::size_t distance = 6; distance <= 10 && q == 0; ++distance) {
            if (at(text, p + distance) == u']')
                q = p + distance;
        }
        if (q == 0)
            break;
        stored.tags.push_back({text.substr(p - 1, q - p + 1), bodyline, false, 0});
        stored.text = text.substr(q);
        if (stored.text.size() < 12)
            break;
    }
    if (!stored.tags.empty())
        lines.push_back(stored);
}

inline void modelCheck(ModelTag &tag)
{
    const std::u16string &t = tag.text;
    tag.bad = true;
    if (!digit(at(t, 2)) || !digit(at(t, 3)) || at(t, 4) != u':' || !digit(at(t, 5)) ||
        !digit(at(t, 6)))
        return;
    double fraction = 0;
    switch (t.size()) {
    case 7:
        break;
    case 8:
        if (at(t, 7) != u'.')
            return;
        break;
    case 9:
        if (at(t, 7) != u'.' || !digit(at(t, 8)))
            return;
        fraction = value(t, 8, 8) * 0.1;
        break;
    case 10:
        if (at(t, 7) != u'.' || !digit(at(t, 8)) || !digit(at(t, 9)))
            return;
        fraction = value(t, 8, 9) * 0.01;
        break;
    case 11:
        if (at(t, 7) != u'.' || !digit(at(t, 8)) || !digit(at(t, 9)) || !digit(at(t, 10)))
            return;
        fraction = value(t, 8, 10) * 0.001;
        break;
    default:
        return;
    }
    const double mins = value(t, 2, 3) * 60;
    const double secs = value(t, 5, 6);
    tag.time = (mins + secs) + fraction;
    tag.bad = false;
}

inline Model modelConvert(const std::u16string &text)
{
    // Lines end at CR LF, CR or LF; a line end after the last line gives no further line.
    std::vector<std::u16string> fileLines;
    std::u16string current;
    bool open = false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char16_t c = text[k];
        if (c == u'\r' || c == u'\n') {
            fileLines.push_back(current);
            current.clear();
            open = false;
            if (c == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n')
                ++k;
            continue;
        }
        current.push_back(c);
        open = true;
    }
    if (open)
        fileLines.push_back(current);

    Model model;
    std::vector<ModelLine> lines;
    long bodyline = 0;
    for (const std::u16string &line : fileLines) {
        const std::u16string prefix = line.substr(0, 3);
        const std::u16string_view label = prefix == u"[ar" ? conversion::artistLabel
            : prefix == u"[ti"                             ? conversion::titleLabel
            : prefix == u"[al"                             ? conversion::albumLabel
                                                           : std::u16string_view();
        if (!label.empty()) {
            std::u16string header = line.size() >= 5 ? line.substr(4) : std::u16string();
            // The last character goes, both units of a surrogate pair.
            const std::size_t size = header.size();
            const bool pair = size >= 2 && header[size - 1] >= 0xDC00 &&
                header[size - 1] <= 0xDFFF && header[size - 2] >= 0xD800 &&
                header[size - 2] <= 0xDBFF;
            header.resize(size - std::min<std::size_t>(size, pair ? 2 : 1));
            model.head.append(label).append(header).append(u"\r\n");
            continue;
        }
        if (prefix == u"[by" || prefix == u"[of")
            continue;
        ++bodyline;
        modelSplit(line, bodyline, lines, model.problems);
    }

    struct Entry
    {
        double time;
        const std::u16string *text;
    };
    std::vector<Entry> entries;
    for (ModelLine &line : lines) {
        for (std::size_t n = 1; n <= line.tags.size(); ++n) {
            ModelTag &tag = line.tags[n - 1];
            modelCheck(tag);
            if (tag.bad) {
                model.problems.push_back(u"正文第" + digits(tag.bodyline) + u"行第" +
                                         digits(static_cast<long>(n)) + u"个时间标记" + tag.text +
                                         u"格式有误，在该时间点不予显示！");
                continue;
            }
            entries.push_back({tag.time, &line.text});
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.time < b.time; });
    model.entrycount = entries.size();
    model.all = model.head;
    for (const Entry &entry : entries)
        model.all.append(*entry.text).append(u"\r\n");
    return model;
}

// ---- Encodings -------------------------------------------------------------------------------

// What an encoder must write for `text`: U+FFFD for each lone surrogate. Both encodings have a
// form for every character.
inline std::u16string encodable(std::u16string_view text)
{
    std::u16string clean;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char16_t c = text[k];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool low = c >= 0xDC00 && c <= 0xDFFF;
        if (high && k + 1 < text.size() && text[k + 1] >= 0xDC00 && text[k + 1] <= 0xDFFF) {
            clean.push_back(c);
            clean.push_back(text[++k]);
            continue;
        }
        clean.push_back(high || low ? u'\uFFFD' : c);
    }
    return clean;
}

} // namespace quillamy::fuzz
