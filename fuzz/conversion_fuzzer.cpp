// Arbitrary bytes through the whole road of a lyric file: decoding, the conversion and the bytes of
// the result file in both encodings.
//
// Besides the sanitizers, every input is checked against a second, deliberately plain model of the
// conversion that follows the rules position by position (1-based, as the rules count), and against
// invariants that any conversion must keep. A difference aborts, so the fuzzer reports it as a
// crash.

#include "conversion/workspace.h"
#include "output/resultfile.h"
#include "platform/files/textcodec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quillamy;

void require(bool condition, const char *what)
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
char16_t at(const std::u16string &text, std::size_t position)
{
    return position >= 1 && position <= text.size() ? text[position - 1] : u'\0';
}

std::u16string digits(long number)
{
    std::u16string text;
    for (char c : std::to_string(number))
        text.push_back(static_cast<char16_t>(c));
    return text;
}

bool digit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

double value(const std::u16string &tag, std::size_t from, std::size_t to)
{
    long number = 0;
    for (std::size_t position = from; position <= to; ++position)
        number = number * 10 + (at(tag, position) - u'0');
    return static_cast<double>(number);
}

void modelSplit(const std::u16string &line, long bodyline, std::vector<ModelLine> &lines,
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

void modelCheck(ModelTag &tag)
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

Model modelConvert(const std::u16string &text)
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
std::u16string encodable(std::u16string_view text)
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const files::DecodedText decoded = files::decodeText(bytes);

    conversion::Workspace workspace;
    workspace.convert(decoded.text);
    const std::u16string txtall = workspace.txtall();
    const std::vector<std::u16string> problems = workspace.problems().messages();

    // The result against the plain model.
    const Model model = modelConvert(decoded.text);
    require(workspace.txthead() == model.head, "header block as in the model");
    require(workspace.txtbody() == std::u16string_view(model.all).substr(model.head.size()),
            "body text as in the model");
    require(txtall == model.all, "result text as in the model");
    require(problems == model.problems, "problems as in the model");

    // The timeline: one entry per valid tag, ordered by time, equal times in file order.
    const std::vector<conversion::TimelineEntry> &entries = workspace.entries();
    require(entries.size() == model.entrycount, "one entry per valid tag");
    for (std::size_t k = 1; k < entries.size(); ++k) {
        require(entries[k - 1].entrytime <= entries[k].entrytime, "entries ordered by time");
        if (entries[k - 1].entrytime == entries[k].entrytime)
            require(entries[k - 1].line <= entries[k].line, "equal times keep file order");
    }

    // A second conversion in the same workspace gives the same result, not a doubled one.
    workspace.convert(decoded.text);
    require(workspace.txtall() == txtall, "converting twice gives the same result text");
    require(workspace.problems().messages() == problems, "converting twice gives the same log");

    // The result file in both encodings holds the result text and one more line end, nothing lost.
    const std::u16string expected = encodable(txtall + u"\r\n");
    const std::string utf8 = output::resultFileBytes(txtall, files::Encoding::utf8);
    const std::string gb18030 = output::resultFileBytes(txtall, files::Encoding::gb18030);
    require(utf8.ends_with("\r\n") && gb18030.ends_with("\r\n"), "result file ends in CR LF");
    // The result file built straight from the workspace, as lrc2txt writes it, holds the same
    // bytes.
    require(output::resultFileBytes(workspace, files::Encoding::utf8) == utf8,
            "UTF-8 result file from the workspace");
    require(output::resultFileBytes(workspace, files::Encoding::gb18030) == gb18030,
            "GB18030 result file from the workspace");
    require(!utf8.starts_with("\xEF\xBB\xBF") || expected.starts_with(u"\uFEFF"),
            "no byte-order mark of its own");
    // Read back as GB18030 outright, so that the check does not rest on the guess of decodeText.
    require(files::decodeText(gb18030, files::Encoding::gb18030) == expected,
            "GB18030 result file holds the result text");
    // The zero bytes of U+0000, the only ones UTF-8 has, can fall like those of UTF-16 without a
    // mark; a result that holds one is read back as UTF-8 outright.
    const bool holdsZeros = expected.find(u'\0') != std::u16string::npos;
    const files::DecodedText reread =
        holdsZeros ? files::decodeAs(utf8, files::Encoding::utf8) : files::decodeText(utf8);
    // A result text that itself begins with U+FEFF reads back without it, as a byte-order mark.
    const std::u16string_view rereadExpected =
        std::u16string_view(expected).substr(expected.starts_with(u"\uFEFF") ? 1 : 0);
    require(reread.text == rereadExpected, "UTF-8 result file reads back as the result text");
    return 0;
}
