// Large lyric files built from a short recipe rather than taken as raw bytes: long lines, lines of
// many tags, tags of every length around the valid ones, lyric text of about 12 characters after
// the tags, thousands of problems, and the same line many times over. A few hundred bytes of input
// make megabytes of lyric, so the fuzzer reaches sizes that raw inputs of its length cannot.
//
// Each file goes through the whole road: encoded in GB18030 or UTF-8, decoded in pieces of a size
// the recipe chooses (so that piece boundaries fall inside characters), converted, and written as
// the result file. Small files are checked against the plain model; every file against the
// invariants that any conversion keeps.

#include "conversion/report.h"
#include "conversion/workspace.h"
#include "fuzz/conversionmodel.h"
#include "output/resultfile.h"
#include "platform/files/converter.h"
#include "platform/files/textcodec.h"
#include "road/output.h"
#include "road/reading.h"
#include "road/shaping.h"

#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

using namespace quillamy;
using fuzz::require;

namespace {

// The recipe's largest file, in UTF-16 units, and the largest that the model (which copies the
// rest of a line for every tag) still checks quickly.
constexpr std::size_t largest = std::size_t {8} << 20;
constexpr std::size_t modelled = std::size_t {1} << 16;

// Characters that lyric text is drawn from: ASCII, Chinese, one outside the BMP (a surrogate pair)
// and the characters that a tag is made of.
constexpr std::u16string_view alphabet = u"0123456789:.[] a歌词\U0001F3B5x";

char16_t pick(FuzzedDataProvider &data)
{
    // One half of the pair alone is a lone surrogate, which the encoders write as U+FFFD.
    return alphabet[data.ConsumeIntegralInRange<std::size_t>(0, alphabet.size() - 1)];
}

// A tag of `length` characters, both brackets included, valid in shape or broken at one place.
std::u16string tag(FuzzedDataProvider &data, std::size_t length)
{
    std::u16string text = u"[00:00.000]";
    text.resize(std::max<std::size_t>(length, 2) - 1);
    for (std::size_t k = 1; k < text.size(); ++k) {
        if (text[k] >= u'0' && text[k] <= u'9')
            text[k] = static_cast<char16_t>(u'0' + data.ConsumeIntegralInRange<int>(0, 9));
        else if (text[k] == u'\0')
            text[k] = u'0';
    }
    if (data.ConsumeBool())
        text[data.ConsumeIntegralInRange<std::size_t>(0, text.size() - 1)] = pick(data);
    text.push_back(u']');
    return text;
}

std::u16string lyricText(FuzzedDataProvider &data, std::size_t length)
{
    std::u16string text;
    const char16_t filler = pick(data);
    text.assign(length, filler);
    // A few characters of their own, so that long text is not all one character.
    for (int k = data.ConsumeIntegralInRange<int>(0, 4); k > 0 && length > 0; --k)
        text[data.ConsumeIntegralInRange<std::size_t>(0, length - 1)] = pick(data);
    return text;
}

// One line of the recipe, appended to `lyric`.
void appendLine(FuzzedDataProvider &data, std::u16string &lyric)
{
    std::u16string line;
    switch (data.ConsumeIntegralInRange<int>(0, 5)) {
    case 0: // a header line
        line = data.PickValueInArray({u"[ar:", u"[ti:", u"[al:", u"[by:", u"[of:"});
        line += lyricText(data, data.ConsumeIntegralInRange<std::size_t>(0, 20));
        line += u"]";
        break;
    case 1: // a very long line, with or without a tag in front
        if (data.ConsumeBool())
            line = tag(data, 10);
        line += lyricText(data, data.ConsumeIntegralInRange<std::size_t>(0, std::size_t {1} << 20));
        break;
    case 2: { // many tags, of lengths around the valid 7 to 11
        const std::size_t tags = data.ConsumeIntegralInRange<std::size_t>(1, 5000);
        const std::size_t low = data.ConsumeIntegralInRange<std::size_t>(3, 13);
        const std::size_t high = data.ConsumeIntegralInRange<std::size_t>(low, 13);
        for (std::size_t k = 0; k < tags; ++k)
            line += tag(data, data.ConsumeIntegralInRange<std::size_t>(low, high));
        line += lyricText(data, data.ConsumeIntegralInRange<std::size_t>(0, 16));
        break;
    }
    case 3: // blanks or other characters before a tag
        line = lyricText(data, data.ConsumeIntegralInRange<std::size_t>(0, 3));
        line += tag(data, data.ConsumeIntegralInRange<std::size_t>(6, 12));
        line += lyricText(data, data.ConsumeIntegralInRange<std::size_t>(0, 14));
        break;
    case 4: // the lyric text after the tags around its 12-character boundary
        for (std::size_t k = data.ConsumeIntegralInRange<std::size_t>(1, 4); k > 0; --k)
            line += tag(data, data.ConsumeIntegralInRange<std::size_t>(7, 11));
        line += lyricText(data, data.ConsumeIntegralInRange<std::size_t>(9, 14));
        break;
    default: // an empty line or a lone surrogate
        if (data.ConsumeBool())
            line = data.PickValueInArray({u"\xD83C", u"\xDFB5", u"x\xD83C"});
        break;
    }
    const std::u16string_view end =
        data.PickValueInArray<std::u16string_view>({u"\r\n", u"\n", u"\r", u""});
    // The same line many times over: thousands of problems or timeline entries.
    const std::size_t repeats =
        data.ConsumeBool() ? data.ConsumeIntegralInRange<std::size_t>(1, 100000) : 1;
    for (std::size_t k = 0; k < repeats && lyric.size() + line.size() < largest; ++k)
        lyric.append(line).append(end.empty() && k + 1 < repeats ? u"\n" : end);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const files::Encoding encoding =
        data.ConsumeBool() ? files::Encoding::gb18030 : files::Encoding::utf8;
    const std::size_t smallPiece = data.ConsumeIntegralInRange<std::size_t>(1, 64);
    std::u16string lyric;
    while (data.remaining_bytes() > 0 && lyric.size() < largest)
        appendLine(data, lyric);
    // Pieces of a few bytes for small files; for large ones pieces of an odd size, so that the
    // boundaries still fall anywhere, but not millions of them.
    const std::size_t pieceSize = lyric.size() <= modelled ? smallPiece : smallPiece * 4099;

    // Encoded whole and in small pieces: the same bytes; decoded in pieces: the text again, lone
    // surrogates as U+FFFD.
    const std::string encoded = files::encodeText(lyric, encoding);
    std::string piecewise;
    files::detail::Converter(encoding).encode(lyric, piecewise, pieceSize);
    require(piecewise == encoded, "encoding in pieces gives the bytes of encoding whole");
    std::u16string text;
    files::detail::Converter(encoding).decode(encoded, text, files::detail::OnError::replace,
                                              pieceSize);
    require(text == fuzz::encodable(lyric), "decoding in pieces gives the text back");

    conversion::Workspace workspace;
    road::convert(workspace, text);
    const std::u16string txtall = workspace.txtall();
    const conversion::ProblemLog &problems = workspace.problems();
    if (text.size() <= modelled) {
        const fuzz::Model model = fuzz::modelConvert(text);
        require(txtall == model.all, "result text as in the model");
        require(problems.messages() == model.problems, "problems as in the model");
        require(workspace.entries().size() == model.entrycount, "one entry per valid tag");
    }

    // Invariants of every conversion: entries in order, every problem listed, and the result file
    // holding the result text.
    const std::vector<conversion::TimelineEntry> &entries = workspace.entries();
    for (std::size_t k = 1; k < entries.size(); ++k)
        require(entries[k - 1].entrytime <= entries[k].entrytime, "entries ordered by time");
    std::size_t listed = 0;
    const std::u16string list = conversion::problemList(problems, u"\n");
    for (const char16_t c : list)
        listed += c == u'\n' ? 1 : 0;
    require(listed == problems.wrongcount(), "every problem listed");
    const std::string result = road::bytes(workspace, {.encoding = files::Encoding::gb18030});
    require(result == output::resultFileBytes(txtall, files::Encoding::gb18030),
            "result file from the workspace as from the result text");
    require(files::decodeText(result, files::Encoding::gb18030) ==
                fuzz::encodable(txtall + u"\r\n"),
            "result file holds the result text");
    return 0;
}
