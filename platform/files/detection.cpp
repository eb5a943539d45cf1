#include "platform/files/detection.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <uchardet/uchardet.h>

namespace quillamy::files::detection {

namespace {

// How many points of ICU's confidence (0 to 100) a code page needs above GB18030 to be taken
// instead of it. GB18030 bytes of Japanese text, whose kana are those of EUC-JP, often come within
// twenty points of EUC-JP (and then the faults of their EUC-JP decoding decide); files that really
// are in another code page led by forty points and more in every sample tried.
constexpr int clearLead = 30;

// How many points ICU's detector needs above uchardet's answer to have its own way between two
// Latin code pages: German text led by eleven, Czech, which ICU's models know less well, came
// within three in the corpus of docs/codepages.md.
constexpr int latinLead = 10;

// How many points below GB18030 ICU may give uchardet's answer for that answer to be told as a
// close one.
constexpr int closeMargin = 10;

// How many bytes that are not ASCII a sample needs for a single-byte code page to be taken: a
// few lines of Western text with an accent or a Windows quote each. Fewer, as a stray byte or a
// Chinese word or two, stay GB18030.
constexpr std::size_t singleByteEvidence = 8;

// How many bytes of the sample ICU's detector looks at first (cut after a line end), where a few
// lines of Chinese already make it as sure of GB18030 as it gets.
constexpr std::size_t firstLookSize = 128;

// The code pages that the detectors may choose besides GB18030 and UTF-8, by the names they give
// them (ICU's first, then uchardet's). ICU has no recogniser of its own for Big5-HKSCS: its Big5
// answer covers both. A Korean answer is EUC-KR where that decodes the sample and CP949, its
// superset, where only that does; a Western one is always Windows-1252, whose letters ISO-8859-1
// has at the same bytes.
struct Candidate
{
    std::string_view name;
    Encoding encoding;
};
constexpr std::array<Candidate, 20> candidates {{
    {"Big5", Encoding::big5},
    {"Shift_JIS", Encoding::shiftJis},
    {"EUC-JP", Encoding::eucJp},
    {"EUC-KR", Encoding::eucKr},
    {"ISO-8859-1", Encoding::windows1252},
    {"windows-1252", Encoding::windows1252},
    {"windows-1251", Encoding::windows1251},
    {"ISO-8859-2", Encoding::windows1250},
    {"windows-1250", Encoding::windows1250},
    {"BIG5", Encoding::big5},
    {"SHIFT_JIS", Encoding::shiftJis},
    {"UHC", Encoding::eucKr},
    {"CP949", Encoding::eucKr},
    {"ISO-8859-15", Encoding::windows1252},
    {"WINDOWS-1252", Encoding::windows1252},
    {"WINDOWS-1251", Encoding::windows1251},
    {"WINDOWS-1250", Encoding::windows1250},
    {"UTF-8", Encoding::utf8},
    {"GB18030", Encoding::gb18030},
    {"GB2312", Encoding::gb18030},
}};

std::optional<Encoding> candidateNamed(std::string_view name)
{
    for (const Candidate &candidate : candidates) {
        if (candidate.name == name)
            return candidate.encoding;
    }
    return std::nullopt;
}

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

struct UchardetCloser
{
    void operator()(uchardet_t detector) const { uchardet_delete(detector); }
};

// uchardet's detector, kept for each thread as ICU's is. Null when it cannot make one.
uchardet_t uchardetDetector()
{
    static thread_local const std::unique_ptr<uchardet, UchardetCloser> kept(uchardet_new());
    return kept.get();
}

// uchardet's answer for `sample`, if it is one of the candidates.
std::optional<Encoding> uchardetAnswer(std::string_view sample)
{
    uchardet_t shared = uchardetDetector();
    if (shared == nullptr)
        return std::nullopt;
    uchardet_reset(shared);
    if (uchardet_handle_data(shared, sample.data(), sample.size()) != 0)
        return std::nullopt;
    uchardet_data_end(shared);
    return candidateNamed(uchardet_get_charset(shared));
}

// ICU's detector's confidence (0 to 100) in each candidate for `sample`, by Encoding; false when
// it gives none.
struct Confidences
{
    std::array<int, static_cast<std::size_t>(Encoding::other) + 1> of {};
    int &operator[](Encoding encoding) { return of[static_cast<std::size_t>(encoding)]; }
};

bool icuConfidences(std::string_view sample, Confidences &confidences)
{
    UCharsetDetector *const shared = detector();
    if (shared == nullptr)
        return false;
    UErrorCode error = U_ZERO_ERROR;
    ucsdet_setText(shared, sample.data(), static_cast<int32_t>(sample.size()), &error);
    int32_t count = 0;
    const UCharsetMatch **matches = ucsdet_detectAll(shared, &count, &error);
    if (U_FAILURE(error))
        return false;
    for (int32_t k = 0; k < count; ++k) {
        const char *name = ucsdet_getName(matches[k], &error);
        const int confidence = ucsdet_getConfidence(matches[k], &error);
        if (U_FAILURE(error))
            return false;
        if (const std::optional<Encoding> encoding = candidateNamed(name))
            confidences[*encoding] = std::max(confidences[*encoding], confidence);
    }
    return true;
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
    // The other side has some where characters end in a zero byte (U+4E00 "一" and its like),
    // a few for each line against the ten of its time tag.
    const std::size_t units = prefix.size() / 2;
    const auto oneSided = [units](std::size_t many, std::size_t few) {
        return many > 0 && many >= units / 4 && few * 4 <= many;
    };
    if (oneSided(zerosInSecond, zerosInFirst))
        return Encoding::utf16le;
    if (oneSided(zerosInFirst, zerosInSecond))
        return Encoding::utf16be;
    return std::nullopt;
}

namespace {

// Whether a reading of the sample in Big5 gives characters of the private use area that
// Big5-HKSCS reads as real ones: a Hong Kong file, which ICU's detector calls Big5.
bool hongKongCharacters(std::string_view sample)
{
    const auto privateUse = [](const std::u16string &text) {
        return std::count_if(text.begin(), text.end(),
                             [](char16_t unit) { return unit >= 0xE000 && unit <= 0xF8FF; });
    };
    return privateUse(decodeText(sample, Encoding::big5)) >
        privateUse(decodeText(sample, Encoding::big5hkscs));
}

bool singleByte(Encoding encoding)
{
    return encoding == Encoding::windows1252 || encoding == Encoding::windows1251 ||
        encoding == Encoding::windows1250;
}

// The sample: from the first byte that is not ASCII, at most sampleSize bytes.
std::string_view sampleOf(std::string_view bytes)
{
    const auto firstOther = std::find_if_not(bytes.begin(), bytes.end(), isAscii);
    return bytes.substr(static_cast<std::size_t>(firstOther - bytes.begin()), sampleSize);
}

// The first look: the sample's lines up to the first line end at or after firstLookSize bytes,
// or nothing when that is the whole sample or no line ends early enough. A line end falls between
// characters in every candidate code page, since none has 0x0A in a character of two bytes.
std::string_view firstLookOf(std::string_view sample)
{
    if (sample.size() <= 2 * firstLookSize)
        return {};
    const std::size_t end = sample.find('\n', firstLookSize);
    if (end == std::string_view::npos || end + 1 > 2 * firstLookSize)
        return {};
    return sample.substr(0, end + 1);
}

// Whether ICU's detector, on the first look, is as sure as it can be of GB18030 and puts every
// other code page far below it: then the whole sample (ten times the work) gives GB18030 too, as
// docs/codepages.md measures it; a few lines do not bound what the whole sample gives, so this
// stands on that measurement. Text that is not GB18030 does not get there: its pairs of bytes
// read in GB18030 make characters that Chinese text seldom has.
bool plainlyGb18030(std::string_view look)
{
    if (look.empty() || fewFaultsAsUtf8(look))
        return false;
    Confidences icu;
    if (!icuConfidences(look, icu) || icu[Encoding::gb18030] < 100)
        return false;
    for (std::size_t k = 0; k < icu.of.size(); ++k) {
        if (static_cast<Encoding>(k) != Encoding::gb18030 && icu.of[k] > 100 - closeMargin)
            return false;
    }
    return true;
}

} // namespace

Detected detect(std::string_view bytes, Detector detector, Look look)
{
    // The ASCII in front (time tags, header lines) tells nothing, and would take room in the
    // sample from the text that does.
    const std::string_view sample = sampleOf(bytes);
    if (sample.empty())
        return {};
    if (detector == Detector::both && look == Look::firstLinesFirst &&
        plainlyGb18030(firstLookOf(sample)))
        return {};
    const bool complete = sample.data() + sample.size() == bytes.data() + bytes.size();
    // Which code pages decode the sample without a fault, found once each; only what decodes
    // counts as an answer.
    std::array<std::optional<bool>, static_cast<std::size_t>(Encoding::other)> cleanly;
    const auto decodesSample = [&](Encoding encoding) {
        std::optional<bool> &known = cleanly[static_cast<std::size_t>(encoding)];
        if (!known)
            known = decodesCleanly(sample, encoding, complete);
        return *known;
    };
    // A handful of bytes is no evidence for a code page in which every byte is a letter.
    const bool enoughForSingleByte =
        static_cast<std::size_t>(std::count_if(sample.begin(), sample.end(), [](char byte) {
            return !isAscii(byte);
        })) >= singleByteEvidence;
    const auto decodes = [&](Encoding encoding) {
        return (enoughForSingleByte || !singleByte(encoding)) && decodesSample(encoding);
    };
    // A Korean answer in the code page that reads the sample.
    const auto korean = [&](Encoding encoding) {
        return encoding == Encoding::eucKr && !decodes(Encoding::eucKr) ? Encoding::cp949
                                                                        : encoding;
    };
    const auto taken = [&](Encoding encoding) {
        Detected detected {korean(encoding), std::nullopt};
        // Big5-HKSCS holds all of Big5: a file whose Big5 reading has characters of the private
        // use area that Big5-HKSCS reads as real ones is read in Big5-HKSCS, with no doubt left,
        // since Big5 would read those characters as none.
        if (detected.encoding == Encoding::big5 && hongKongCharacters(sample))
            detected.encoding = Encoding::big5hkscs;
        return detected;
    };
    const bool mayBeUtf8 = fewFaultsAsUtf8(sample);

    // The detectors are asked only where their answer can be anything but GB18030: where the
    // sample is UTF-8 with a few strays, or decodes in one of the other code pages. Most GB18030
    // text fails in all of them within a few lines.
    static constexpr std::array others {
        Encoding::big5,  Encoding::shiftJis,    Encoding::eucJp,       Encoding::eucKr,
        Encoding::cp949, Encoding::windows1252, Encoding::windows1251, Encoding::windows1250};
    if (!mayBeUtf8 && std::none_of(others.begin(), others.end(), decodes))
        return {};

    std::optional<Encoding> uchardet;
    if (detector == Detector::uchardet) {
        uchardet = uchardetAnswer(sample);
        if (!uchardet || *uchardet == Encoding::gb18030)
            return {};
        if (*uchardet == Encoding::utf8)
            return mayBeUtf8 ? Detected {Encoding::utf8, std::nullopt} : Detected {};
        return decodes(korean(*uchardet)) ? taken(*uchardet) : Detected {};
    }

    Confidences icu;
    if (!icuConfidences(sample, icu))
        return {};
    const int gb18030 = icu[Encoding::gb18030];
    int best = 0;
    Encoding bestEncoding = Encoding::gb18030;
    for (const Candidate &candidate : candidates) {
        const Encoding encoding = candidate.encoding;
        if (encoding != Encoding::gb18030 && encoding != Encoding::utf8 && icu[encoding] > best) {
            best = icu[encoding];
            bestEncoding = encoding;
        }
    }
    // UTF-8 with a few stray bytes is measured against the multibyte code pages alone: to ICU the
    // strays make good Latin letters.
    int bestMultibyte = 0;
    for (const Encoding encoding :
         {Encoding::big5, Encoding::shiftJis, Encoding::eucJp, Encoding::eucKr})
        bestMultibyte = std::max(bestMultibyte, icu[encoding]);
    if (mayBeUtf8 && icu[Encoding::utf8] > 0 && icu[Encoding::utf8] > gb18030 &&
        icu[Encoding::utf8] > bestMultibyte)
        return {Encoding::utf8, std::nullopt};
    // uchardet's answer counts only where ICU gives it within the close margin of GB18030, which
    // no answer is where ICU's best one is not: then it need not be asked (as for the GB18030
    // of the largest lyric files).
    if (detector == Detector::both && best + closeMargin > gb18030)
        uchardet = uchardetAnswer(sample);
    // uchardet's answer counts where ICU too puts it above GB18030 and the sample decodes in it.
    const bool uchardetHolds = detector == Detector::both && uchardet &&
        *uchardet != Encoding::gb18030 && *uchardet != Encoding::utf8 && icu[*uchardet] > gb18030 &&
        decodes(korean(*uchardet));
    if (best >= gb18030 + clearLead && decodes(korean(bestEncoding))) {
        // Central European letters in pairs look like Big5 to ICU, which then gives Windows-1250
        // less; uchardet's language models tell them apart.
        if (uchardetHolds && singleByte(*uchardet) && !singleByte(bestEncoding))
            return {*uchardet, bestEncoding};
        return taken(bestEncoding);
    }
    if (uchardetHolds) {
        // Between two Latin code pages ICU's language statistics are the surer.
        if (singleByte(*uchardet) && singleByte(bestEncoding) && bestEncoding != *uchardet &&
            best >= icu[*uchardet] + latinLead && decodes(bestEncoding))
            return {bestEncoding, *uchardet};
        Detected detected = taken(*uchardet);
        if (!detected.alternative)
            detected.alternative = Encoding::gb18030;
        return detected;
    }
    // GB18030 is kept where the evidence is weak; uchardet's other answer is told when ICU gave it
    // nearly as much as GB18030.
    Detected detected;
    if (detector == Detector::both && uchardet && *uchardet != Encoding::gb18030 &&
        *uchardet != Encoding::utf8 && icu[*uchardet] + closeMargin > gb18030 &&
        decodes(korean(*uchardet)))
        detected.alternative = korean(*uchardet);
    return detected;
}

Encoding detectCodePage(std::string_view bytes)
{
    return detect(bytes).encoding;
}

} // namespace quillamy::files::detection
