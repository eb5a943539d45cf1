#include "road/subtitles.h"

#include "conversion/rules.h"

#include <algorithm>
#include <cmath>

namespace quillamy::road {

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\uFEFF';
}

std::u16string_view trimmed(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The value of the last line of `text` that opens with `label`, up to its "]" and trimmed.
std::optional<std::u16string_view> lastValue(std::u16string_view text, std::u16string_view label)
{
    std::optional<std::u16string_view> value;
    conversion::forLines(text, [&](std::u16string_view line) {
        if (!line.starts_with(label))
            return;
        line.remove_prefix(label.size());
        const std::size_t close = line.find(u']');
        if (close != std::u16string_view::npos)
            value = trimmed(line.substr(0, close));
    });
    return value;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<std::int64_t> offsetOf(std::u16string_view text)
{
    const std::optional<std::u16string_view> value = lastValue(text, u"[offset:");
    if (!value || value->empty())
        return std::nullopt;
    std::u16string_view digits = *value;
    const bool negative = digits.front() == u'-';
    if (digits.front() == u'-' || digits.front() == u'+')
        digits.remove_prefix(1);
    // Nine digits are more than a day, and more than any song is offset by.
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), isDigit))
        return std::nullopt;
    std::int64_t milliseconds = 0;
    for (const char16_t c : digits)
        milliseconds = milliseconds * 10 + (c - u'0');
    return negative ? -milliseconds : milliseconds;
}

std::optional<std::int64_t> lengthOf(std::u16string_view text)
{
    const std::optional<std::u16string_view> value = lastValue(text, u"[length:");
    if (!value)
        return std::nullopt;
    const std::u16string_view length = *value;
    const std::size_t colon = length.find(u':');
    if (colon == 0 || colon == std::u16string_view::npos || colon > 3)
        return std::nullopt;
    std::int64_t minutes = 0;
    for (std::size_t k = 0; k < colon; ++k) {
        if (!isDigit(length[k]))
            return std::nullopt;
        minutes = minutes * 10 + (length[k] - u'0');
    }
    const std::u16string_view rest = length.substr(colon + 1);
    if (rest.size() < 2 || !isDigit(rest[0]) || !isDigit(rest[1]))
        return std::nullopt;
    std::int64_t milliseconds = minutes * 60000 + ((rest[0] - u'0') * 10 + (rest[1] - u'0')) * 1000;
    if (rest.size() > 2) {
        if (rest[2] != u'.' || rest.size() == 3)
            return std::nullopt;
        std::int64_t scale = 100;
        for (std::size_t k = 3; k < rest.size(); ++k, scale /= 10) {
            if (!isDigit(rest[k]))
                return std::nullopt;
            milliseconds += (rest[k] - u'0') * scale;
        }
    }
    return milliseconds;
}

std::vector<Cue> cues(const conversion::Workspace &workspace)
{
    const std::int64_t offset = offsetOf(workspace.text()).value_or(0);
    const std::optional<std::int64_t> length = lengthOf(workspace.text());
    const auto timeOf = [offset](const conversion::TimelineEntry &entry) {
        return std::max<std::int64_t>(0, std::llround(entry.entrytime * 1000) - offset);
    };
    std::vector<Cue> made;
    bool open = false; // whether the last cue made still waits for its end
    const auto &entries = workspace.entries();
    for (std::size_t k = 0; k < entries.size();) {
        const std::int64_t start = timeOf(entries[k]);
        Cue cue {start, 0, {}};
        // The timeline is in order of time, and the offset moves every time alike, so the lines
        // of one time stand together.
        for (; k < entries.size() && timeOf(entries[k]) == start; ++k) {
            const std::u16string_view text = workspace.entrytext(entries[k]);
            if (!trimmed(text).empty())
                cue.lines.push_back(text);
        }
        if (open)
            made.back().end = start;
        open = !cue.lines.empty();
        if (open)
            made.push_back(std::move(cue));
    }
    if (open) {
        Cue &last = made.back();
        last.end = length && *length > last.start ? *length : last.start + lastCueLength;
    }
    return made;
}

namespace {

// Appends the time `milliseconds` as HH:MM:SS, `separator` and the milliseconds, with as many
// digits of hours as it takes beyond two. Written in place: a cue's two times made as strings of
// their own took a twelfth of a subtitle result's time.
void appendClock(std::u16string &text, std::int64_t milliseconds, char16_t separator)
{
    const auto two = [&text](std::int64_t value) {
        text += static_cast<char16_t>(u'0' + value / 10);
        text += static_cast<char16_t>(u'0' + value % 10);
    };
    const std::int64_t hours = milliseconds / 3600000;
    if (hours >= 100)
        text += conversion::decimal(static_cast<std::uint64_t>(hours));
    else
        two(hours);
    text += u':';
    two(milliseconds / 60000 % 60);
    text += u':';
    two(milliseconds / 1000 % 60);
    const std::int64_t rest = milliseconds % 1000;
    text += separator;
    text += static_cast<char16_t>(u'0' + rest / 100);
    two(rest % 100);
}

// Appends `line` with the characters that WebVTT gives a meaning written as references.
void appendVttEscaped(std::u16string &text, std::u16string_view line)
{
    for (const char16_t c : line) {
        if (c == u'&')
            text += u"&amp;";
        else if (c == u'<')
            text += u"&lt;";
        else if (c == u'>')
            text += u"&gt;";
        else
            text += c;
    }
}

} // namespace

std::u16string srtText(const conversion::Workspace &workspace)
{
    std::u16string text;
    // About the size of the text result and the times of each line: one growth or two.
    text.reserve(workspace.txtallSize() + workspace.entries().size() * 40);
    std::uint64_t number = 0;
    for (const Cue &cue : cues(workspace)) {
        text.append(conversion::decimal(++number)).append(u"\r\n");
        appendClock(text, cue.start, u',');
        text.append(u" --> ");
        appendClock(text, cue.end, u',');
        text.append(u"\r\n");
        for (const std::u16string_view line : cue.lines)
            text.append(line).append(u"\r\n");
        text.append(u"\r\n");
    }
    return text;
}

std::u16string vttText(const conversion::Workspace &workspace)
{
    std::u16string text = u"WEBVTT\r\n\r\n";
    text.reserve(workspace.txtallSize() + workspace.entries().size() * 40);
    for (const Cue &cue : cues(workspace)) {
        appendClock(text, cue.start, u'.');
        text.append(u" --> ");
        appendClock(text, cue.end, u'.');
        text.append(u"\r\n");
        for (const std::u16string_view line : cue.lines) {
            appendVttEscaped(text, line);
            text.append(u"\r\n");
        }
        text += u"\r\n";
    }
    return text;
}

} // namespace quillamy::road
