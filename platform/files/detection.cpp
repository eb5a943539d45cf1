#include "platform/files/detection.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace quillamy::files::detection {

namespace {

// How many points of ICU's confidence (0 to 100) a code page needs above GB18030 to be taken
// instead of it. GB18030 bytes of Japanese text, whose kana are those of EUC-JP, often come within
// twenty points of EUC-JP (and then the faults of their EUC-JP decoding decide); files that really
// are in another code page led by forty points and more in every sample tried.
constexpr int clearLead = 30;

// The code pages that the detector may choose besides GB18030 and UTF-8, by the names it gives
// them. ICU has no recogniser of its own for Big5-HKSCS: its Big5 answer covers both.
struct Candidate
{
    const char *detectorName;
    Encoding encoding;
};
constexpr std::array<Candidate, 4> candidates {{
    {"Big5", Encoding::big5},
    {"Shift_JIS", Encoding::shiftJis},
    {"EUC-JP", Encoding::eucJp},
    {"EUC-KR", Encoding::eucKr},
}};

struct DetectorCloser
{
    void operator()(UCharsetDetector *detector) const { ucsdet_close(detector); }
};

// One detector for each thread, opened at its first use and kept: opening one for every file made
// the conversion of the largest lyric file fault in fresh pages for its large blocks every time
// (313,000 page faults instead of 8,000 in the benchmark), which took longer than the detection.
// Null when ICU cannot open one.
UCharsetDetector *detector()
{
    static thread_local const std::unique_ptr<UCharsetDetector, DetectorCloser> kept([] {
        UErrorCode error = U_ZERO_ERROR;
        UCharsetDetector *opened = ucsdet_open(&error);
        if (U_FAILURE(error)) {
            ucsdet_close(opened);
            return static_cast<UCharsetDetector *>(nullptr);
        }
        return opened;
    }());
    return kept.get();
}

struct ConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};

// Whether `bytes` decode in `encoding` without a sequence that is invalid or has no character;
// `complete` says whether they end where the text ends, or may stop within a character.
bool decodesCleanly(std::string_view bytes, Encoding encoding, bool complete)
{
    UErrorCode error = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, ConverterCloser> converter(
        ucnv_open(CodePage(encoding).icuName().c_str(), &error));
    if (U_FAILURE(error))
        return false;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &error);
    std::array<UChar, 4096> buffer;
    const char *source = bytes.data();
    const char *const end = bytes.data() + bytes.size();
    for (;;) {
        UChar *target = buffer.data();
        error = U_ZERO_ERROR;
        ucnv_toUnicode(converter.get(), &target, buffer.data() + buffer.size(), &source, end,
                       nullptr, complete, &error);
        if (error != U_BUFFER_OVERFLOW_ERROR)
            return U_SUCCESS(error);
    }
}

// Whether the faults of `bytes` as UTF-8 are strays among many characters that decode: fewer than
// one in ten. ICU's detector counts sequences by their shape alone and takes overlong forms and
// surrogates, which no UTF-8 writer makes, for valid ones; its converter does not.
bool fewFaultsAsUtf8(std::string_view bytes)
{
    const DecodedText decoded = decodeAs(bytes, Encoding::utf8);
    const auto nonAscii = static_cast<std::size_t>(std::count_if(
        decoded.text.begin(), decoded.text.end(), [](char16_t unit) { return unit >= 0x80; }));
    return (nonAscii - decoded.undecodable) > decoded.undecodable * 10;
}

bool isAscii(char byte)
{
    return static_cast<unsigned char>(byte) < 0x80;
}

} // namespace

std::optional<ByteOrderMark> byteOrderMark(std::string_view bytes)
{
    // UTF-32LE's mark begins with UTF-16LE's, so it is looked for first.
    static constexpr std::array<std::pair<std::string_view, Encoding>, 5> marks {{
        {std::string_view("\xFF\xFE\x00\x00", 4), Encoding::utf32le},
        {std::string_view("\x00\x00\xFE\xFF", 4), Encoding::utf32be},
        {"\xEF\xBB\xBF", Encoding::utf8},
        {"\xFF\xFE", Encoding::utf16le},
        {"\xFE\xFF", Encoding::utf16be},
    }};
    for (const auto &[mark, encoding] : marks) {
        if (bytes.starts_with(mark))
            return ByteOrderMark {encoding, mark.size()};
    }
    return std::nullopt;
}

std::optional<Encoding> unmarkedUtf16(std::string_view bytes)
{
    const std::string_view prefix = bytes.substr(0, std::min(bytes.size(), prefixSize) & ~1U);
    std::size_t zerosInFirst = 0; // zero bytes in the first byte of a code unit
    std::size_t zerosInSecond = 0;
    for (std::size_t k = 0; k < prefix.size(); k += 2) {
        if (prefix[k] == '\0')
            ++zerosInFirst;
        if (prefix[k + 1] == '\0')
            ++zerosInSecond;
    }
    // Time tags alone make a quarter of the units of a lyric file ASCII, and text in any other
    // code page has zero bytes only for U+0000; bytes of another kind have them on both sides.
    const std::size_t units = prefix.size() / 2;
    const auto oneSided = [units](std::size_t many, std::size_t few) {
        return many > 0 && many >= units / 4 && few * 16 <= many;
    };
    if (oneSided(zerosInSecond, zerosInFirst))
        return Encoding::utf16le;
    if (oneSided(zerosInFirst, zerosInSecond))
        return Encoding::utf16be;
    return std::nullopt;
}

Encoding detectCodePage(std::string_view bytes)
{
    // The ASCII in front (time tags, header lines) tells nothing, and would take room in the
    // sample from the text that does.
    const auto firstOther = std::find_if_not(bytes.begin(), bytes.end(), isAscii);
    const std::string_view rest =
        bytes.substr(static_cast<std::size_t>(firstOther - bytes.begin()));
    const std::string_view sample = rest.substr(0, sampleSize);
    if (sample.empty())
        return Encoding::gb18030;
    // The detector is asked only where its answer can be anything but GB18030: where the sample
    // is UTF-8 with a few strays, or decodes in one of the other code pages. Most GB18030 text
    // fails in all of them within a few lines.
    const bool complete = sample.size() == rest.size();
    const bool mayBeUtf8 = fewFaultsAsUtf8(sample);
    const bool mayBeOther =
        std::any_of(candidates.begin(), candidates.end(), [&](const Candidate &candidate) {
            return decodesCleanly(sample, candidate.encoding, complete);
        });
    if (!mayBeUtf8 && !mayBeOther)
        return Encoding::gb18030;

    UCharsetDetector *const shared = detector();
    if (shared == nullptr)
        return Encoding::gb18030;
    UErrorCode error = U_ZERO_ERROR;
    ucsdet_setText(shared, sample.data(), static_cast<int32_t>(sample.size()), &error);
    int32_t count = 0;
    const UCharsetMatch **matches = ucsdet_detectAll(shared, &count, &error);
    if (U_FAILURE(error))
        return Encoding::gb18030;

    int utf8 = 0;
    int gb18030 = 0;
    int best = 0;
    Encoding bestEncoding = Encoding::gb18030;
    for (int32_t k = 0; k < count; ++k) {
        const std::string name = ucsdet_getName(matches[k], &error);
        const int confidence = ucsdet_getConfidence(matches[k], &error);
        if (U_FAILURE(error))
            return Encoding::gb18030;
        if (name == "UTF-8")
            utf8 = std::max(utf8, confidence);
        else if (name == "GB18030")
            gb18030 = std::max(gb18030, confidence);
        for (const Candidate &candidate : candidates) {
            if (name == candidate.detectorName && confidence > best) {
                best = confidence;
                bestEncoding = candidate.encoding;
            }
        }
    }
    if (mayBeUtf8 && utf8 > 0 && utf8 > gb18030 && utf8 > best)
        return Encoding::utf8;
    if (best >= gb18030 + clearLead && decodesCleanly(sample, bestEncoding, complete))
        return bestEncoding;
    return Encoding::gb18030;
}

} // namespace quillamy::files::detection
