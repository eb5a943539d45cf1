#include "platform/files/textcodec.h"

#include "platform/files/converter.h"
#include "platform/files/detection.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quillamy::files {

namespace {

constexpr char16_t replacementCharacter = u'\uFFFD';

// ICU's characters are UTF-16 code units, as ours are.
static_assert(sizeof(UChar) == sizeof(char16_t));

// Text is converted through a buffer of this many units at a time and appended from there, so
// that no output buffer has to be sized, or cleared, for the worst case up front.
constexpr std::size_t chunk = 16384;

// Writes U+FFFD for each sequence of bytes that does not decode, whatever the encoding's own
// substitution character, and counts it.
void replaceWithFffd(const void *context, UConverterToUnicodeArgs *arguments, const char *, int32_t,
                     UConverterCallbackReason reason, UErrorCode *error)
{
    if (reason > UCNV_IRREGULAR)
        return;
    auto *substitutions = static_cast<detail::Substitutions *>(const_cast<void *>(context));
    if (substitutions->count++ == 0)
        substitutions->first = substitutions->before +
            static_cast<std::size_t>(arguments->target -
                                     static_cast<const UChar *>(substitutions->chunkStart));
    *error = U_ZERO_ERROR;
    static constexpr UChar replacement[] = {replacementCharacter};
    ucnv_cbToUWriteUChars(arguments, replacement, 1, 0, error);
}

// The names are ICU's as well as the user's.
const char *converterName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::utf8:
        return "UTF-8";
    case Encoding::utf16le:
        return "UTF-16LE";
    case Encoding::utf16be:
        return "UTF-16BE";
    case Encoding::gb18030:
        return "GB18030";
    case Encoding::utf32le:
        return "UTF-32LE";
    case Encoding::utf32be:
        return "UTF-32BE";
    case Encoding::big5:
        return "Big5";
    case Encoding::big5hkscs:
        return "Big5-HKSCS";
    case Encoding::shiftJis:
        return "Shift_JIS";
    case Encoding::eucJp:
        return "EUC-JP";
    case Encoding::eucKr:
        return "EUC-KR";
    case Encoding::cp949:
        return "windows-949-2000";
    case Encoding::windows1252:
        return "windows-1252";
    case Encoding::windows1251:
        return "windows-1251";
    case Encoding::windows1250:
        return "windows-1250";
    case Encoding::other:
        break;
    }
    return "";
}

// The name that messages give a code page where it is not ICU's own.
std::string_view shownName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::cp949:
        return "CP949";
    case Encoding::windows1252:
        return "Windows-1252";
    case Encoding::windows1251:
        return "Windows-1251";
    case Encoding::windows1250:
        return "Windows-1250";
    default:
        break;
    }
    return converterName(encoding);
}

constexpr std::array knownEncodings {Encoding::utf8,    Encoding::utf16le,   Encoding::utf16be,
                                     Encoding::gb18030, Encoding::utf32le,   Encoding::utf32be,
                                     Encoding::big5,    Encoding::big5hkscs, Encoding::shiftJis,
                                     Encoding::eucJp,   Encoding::eucKr};

// A sequence that does not decode, which OnError::stop stops at; anything else is no bad input.
bool isBadInput(UErrorCode error)
{
    return error == U_INVALID_CHAR_FOUND || error == U_TRUNCATED_CHAR_FOUND ||
        error == U_ILLEGAL_CHAR_FOUND;
}

[[noreturn]] void failed(const std::string &name, UErrorCode error)
{
    throw std::runtime_error("ICU 转换 " + name + " 时出错（" + u_errorName(error) + "）");
}

} // namespace

namespace detail {

Converter::Converter(Encoding encoding) : Converter(converterName(encoding))
{
    // Encoding::other has no name of its own: CodePage carries it.
    assert(encoding != Encoding::other);
}

Converter::Converter(const char *name) : name_(name)
{
    UErrorCode error = U_ZERO_ERROR;
    handle_ = ucnv_open(name, &error);
    // ICU carries every encoding used here, and CodePage opens a named one first; only a broken
    // installation lacks one.
    if (U_FAILURE(error))
        failed(name_, error);
    // A lone surrogate, the one thing no encoding can hold, is written as U+FFFD. Code pages that
    // have no U+FFFD themselves (Big5, Shift_JIS, the EUCs) refuse it as bad input; they are only
    // ever read from, so their own substitution, which serves encoding alone, may stay.
    static constexpr UChar replacement[] = {replacementCharacter};
    error = U_ZERO_ERROR;
    ucnv_setSubstString(handle_, replacement, 1, &error);
    if (U_FAILURE(error) && !isBadInput(error)) {
        ucnv_close(handle_);
        failed(name_, error);
    }
}

Converter::~Converter()
{
    ucnv_close(handle_);
}

bool Converter::decode(std::string_view bytes, std::u16string &text, OnError onError,
                       std::size_t pieceSize, Substitutions *substitutions)
{
    assert(pieceSize > 0 && pieceSize <= defaultPieceSize);
    UErrorCode error = U_ZERO_ERROR;
    Substitutions uncounted;
    if (substitutions == nullptr)
        substitutions = &uncounted;
    if (onError == OnError::stop)
        ucnv_setToUCallBack(handle_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    else
        ucnv_setToUCallBack(handle_, replaceWithFffd, substitutions, nullptr, nullptr, &error);
    if (U_FAILURE(error))
        failed(name_, error);
    ucnv_resetToUnicode(handle_);
    std::array<UChar, chunk> buffer;
    const char *source = bytes.data();
    const char *const end = bytes.data() + bytes.size();
    // Every piece but the last leaves an incomplete character in the converter for the next.
    do {
        const char *const pieceEnd =
            static_cast<std::size_t>(end - source) > pieceSize ? source + pieceSize : end;
        const bool last = pieceEnd == end;
        for (;;) {
            UChar *target = buffer.data();
            substitutions->chunkStart = buffer.data();
            substitutions->before = text.size();
            error = U_ZERO_ERROR;
            ucnv_toUnicode(handle_, &target, buffer.data() + buffer.size(), &source, pieceEnd,
                           nullptr, last, &error);
            text.append(reinterpret_cast<const char16_t *>(buffer.data()),
                        static_cast<std::size_t>(target - buffer.data()));
            if (error == U_BUFFER_OVERFLOW_ERROR)
                continue;
            if (U_SUCCESS(error))
                break;
            if (onError == OnError::stop && isBadInput(error))
                return false;
            failed(name_, error);
        }
    } while (source != end);
    return true;
}

void Converter::encode(std::u16string_view text, std::string &bytes, std::size_t pieceSize)
{
    assert(pieceSize > 0 && pieceSize <= defaultPieceSize);
    ucnv_resetFromUnicode(handle_);
    std::array<char, chunk> buffer;
    const auto *source = reinterpret_cast<const UChar *>(text.data());
    const UChar *const end = source + text.size();
    do {
        const UChar *const pieceEnd =
            static_cast<std::size_t>(end - source) > pieceSize ? source + pieceSize : end;
        const bool last = pieceEnd == end;
        for (;;) {
            char *target = buffer.data();
            UErrorCode error = U_ZERO_ERROR;
            ucnv_fromUnicode(handle_, &target, buffer.data() + buffer.size(), &source, pieceEnd,
                             nullptr, last, &error);
            bytes.append(buffer.data(), static_cast<std::size_t>(target - buffer.data()));
            if (error == U_BUFFER_OVERFLOW_ERROR)
                continue;
            // Substitution covers every unencodable unit; anything else is ICU's own failure.
            if (U_FAILURE(error))
                failed(name_, error);
            break;
        }
    } while (source != end);
}

} // namespace detail

namespace {

std::u16string decodeLenient(std::string_view bytes, Encoding encoding,
                             detail::Substitutions *substitutions = nullptr)
{
    std::u16string text;
    text.reserve(bytes.size());
    detail::Converter(encoding).decode(bytes, text, detail::OnError::replace,
                                       detail::defaultPieceSize, substitutions);
    return text;
}

void count(DecodedText &decoded, const detail::Substitutions &substitutions)
{
    decoded.undecodable = substitutions.count;
    decoded.firstUndecodable = substitutions.first;
}

// Code units are copied as they stand, lone surrogates included: the text is UTF-16 already, and
// the conversion treats it as it stands. A lone surrogate, which no result can hold and which
// becomes U+FFFD when the result is encoded, is counted in `substitutions` with an odd last byte,
// which becomes U+FFFD here.
std::u16string fromUtf16(std::string_view bytes, Encoding encoding,
                         detail::Substitutions *substitutions = nullptr)
{
    std::u16string text;
    text.reserve(bytes.size() / 2 + 1);
    const bool little = encoding == Encoding::utf16le;
    const auto counted = [&] {
        if (substitutions != nullptr && substitutions->count++ == 0)
            substitutions->first = text.size();
    };
    const auto unitAt = [&](std::size_t k) {
        const auto first = static_cast<unsigned char>(bytes[k]);
        const auto second = static_cast<unsigned char>(bytes[k + 1]);
        return little ? static_cast<char16_t>(first | second << 8)
                      : static_cast<char16_t>(first << 8 | second);
    };
    const auto isHigh = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto isLow = [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
        const char16_t unit = unitAt(k);
        if (isHigh(unit) && k + 3 < bytes.size() && isLow(unitAt(k + 2))) {
            text.push_back(unit);
            text.push_back(unitAt(k + 2));
            k += 2;
            continue;
        }
        if (isHigh(unit) || isLow(unit))
            counted();
        text.push_back(unit);
    }
    if (bytes.size() % 2 != 0) {
        counted();
        text.push_back(replacementCharacter);
    }
    return text;
}

} // namespace

namespace {

// Decodes `bytes` in `codePage` into `decoded`, whose text is empty (it may have room), counting
// the sequences that do not decode and finding the first of them.
void decodeCounting(std::string_view bytes, const CodePage &codePage, DecodedText &decoded)
{
    decoded.encoding = codePage.encoding();
    decoded.undecodable = 0;
    decoded.firstUndecodable = 0;
    if (codePage.encoding() == Encoding::utf16le || codePage.encoding() == Encoding::utf16be) {
        detail::Substitutions substitutions;
        decoded.text = fromUtf16(bytes, codePage.encoding(), &substitutions);
        count(decoded, substitutions);
        return;
    }
    decoded.text.reserve(bytes.size());
    detail::Substitutions substitutions;
    detail::Converter(codePage.icuName().c_str())
        .decode(bytes, decoded.text, detail::OnError::replace, detail::defaultPieceSize,
                &substitutions);
    count(decoded, substitutions);
}

// EUC-KR is taken where its sample decodes; syllables that only CP949 has may still stand further
// on, and are then read in CP949, when that reads more of the file.
template<typename Decode>
void koreanBeyondTheSample(std::string_view bytes, DecodedText &decoded, Decode &&decodeInCp949)
{
    if (decoded.encoding != Encoding::eucKr || decoded.undecodable == 0)
        return;
    DecodedText again;
    decodeInCp949(bytes, again);
    if (again.undecodable < decoded.undecodable)
        decoded = std::move(again);
}

} // namespace

DecodedText decodeText(std::string_view bytes)
{
    DecodedText decoded;
    if (const std::optional<detection::ByteOrderMark> mark = detection::byteOrderMark(bytes)) {
        decodeCounting(bytes.substr(mark->length), mark->encoding, decoded);
        decoded.byteOrderMark = true;
        return decoded;
    }
    if (const std::optional<Encoding> utf16 = detection::unmarkedUtf16(bytes)) {
        decodeCounting(bytes, *utf16, decoded);
        return decoded;
    }
    decoded.encoding = Encoding::utf8;
    decoded.text.reserve(bytes.size());
    if (detail::Converter(Encoding::utf8).decode(bytes, decoded.text, detail::OnError::stop))
        return decoded;
    // Not valid UTF-8: decoded again from the start, into the room the attempt left.
    decoded.text.clear();
    const detection::Detected detected = detection::detect(bytes);
    decodeCounting(bytes, detected.encoding, decoded);
    koreanBeyondTheSample(bytes, decoded, [&](std::string_view all, DecodedText &again) {
        decodeCounting(all, Encoding::cp949, again);
    });
    decoded.alternative = detected.alternative;
    return decoded;
}

DecodedText decodeAs(std::string_view bytes, const CodePage &codePage)
{
    DecodedText decoded;
    const std::optional<detection::ByteOrderMark> mark = detection::byteOrderMark(bytes);
    const bool marked = mark && mark->encoding == codePage.encoding();
    decodeCounting(marked ? bytes.substr(mark->length) : bytes, codePage, decoded);
    decoded.byteOrderMark = marked;
    return decoded;
}

std::string_view displayName(Encoding encoding)
{
    return shownName(encoding);
}

CodePage::CodePage(Encoding encoding) : encoding_(encoding), icuName_(converterName(encoding))
{
    assert(encoding != Encoding::other);
}

CodePage::CodePage(Encoding encoding, std::string name)
    : encoding_(encoding), icuName_(std::move(name))
{ }

std::string CodePage::displayName() const
{
    return encoding_ == Encoding::other ? icuName_ : std::string(shownName(encoding_));
}

Outcome<CodePage> CodePage::named(std::string_view name)
{
    const std::string wanted(name);
    // An empty name would open ICU's default code page.
    UErrorCode error = U_ZERO_ERROR;
    UConverter *converter = wanted.empty() ? nullptr : ucnv_open(wanted.c_str(), &error);
    if (converter == nullptr || U_FAILURE(error))
        return fail("没有名为“" + wanted + "”的编码");
    const std::string canonical = ucnv_getName(converter, &error);
    ucnv_close(converter);
    // One of ours by any of its names is ours, with our name.
    for (const Encoding encoding : knownEncodings) {
        error = U_ZERO_ERROR;
        UConverter *known = ucnv_open(converterName(encoding), &error);
        const bool same = U_SUCCESS(error) && canonical == ucnv_getName(known, &error);
        ucnv_close(known);
        if (same)
            return CodePage(encoding);
    }
    return CodePage(Encoding::other, wanted);
}

std::u16string decodeText(std::string_view bytes, Encoding encoding)
{
    if (encoding == Encoding::utf16le || encoding == Encoding::utf16be)
        return fromUtf16(bytes, encoding);
    return decodeLenient(bytes, encoding);
}

namespace {

// `bytes` cut into about `count` parts of similar size, each but the last ending just after a
// line end, or for UTF-16 at an even offset that does not split a surrogate pair.
std::vector<std::string_view> parts(std::string_view bytes, std::size_t count,
                                    Encoding encoding = Encoding::utf8)
{
    const bool utf16 = encoding == Encoding::utf16le || encoding == Encoding::utf16be;
    // The byte of a code unit that tells a surrogate: D8 to DB a high one, DC to DF a low one.
    const std::size_t highByte = encoding == Encoding::utf16le ? 1 : 0;
    const auto surrogate = [&](std::size_t unit, unsigned char kind) {
        return (static_cast<unsigned char>(bytes[unit + highByte]) & 0xFC) == kind;
    };
    std::vector<std::string_view> cut;
    std::size_t start = 0;
    for (std::size_t part = 1; part < count && start < bytes.size(); ++part) {
        std::size_t end = std::max(start, conversion::partStart(bytes.size(), count, part));
        if (utf16) {
            end += end % 2;
            // Only a pair is kept together: a high surrogate before a unit that is no low one
            // stands alone either way.
            if (end >= 2 && end + 1 < bytes.size() && surrogate(end - 2, 0xD8) &&
                surrogate(end, 0xDC))
                end += 2;
        } else {
            end = bytes.find_first_of("\r\n", end);
            if (end == std::string_view::npos)
                break;
            ++end;
        }
        if (end >= bytes.size())
            break;
        cut.push_back(bytes.substr(start, end - start));
        start = end;
    }
    cut.push_back(bytes.substr(start));
    return cut;
}

// How many parts a large text's bytes are cut into: a few for each thread, decoded as threads come
// free and given back one by one as they are joined, so that the joined text and the parts stand
// side by side only for the few parts on their way; but beyond one a thread, no more than leave
// each part this large, so that each part's text is a block of its own that goes back to the
// system when it is given back (blocks of a few megabytes stay with the allocator for later
// ones, and the joined text is not one).
std::size_t partCount(std::size_t bytes, std::size_t threads)
{
    constexpr std::size_t partsPerThread = 4;
    constexpr std::size_t smallestPart = std::size_t {4} << 20;
    return std::max(threads, std::min(threads * partsPerThread, bytes / smallestPart));
}

// The decoded parts one after another. The text is sized without being filled, and each part is
// copied to its place and given back on the thread that copies it, on `threads` threads: the
// text's pages are taken on every thread as the parts' go. Copied one after another on one thread,
// the parts of the largest files took a tenth of their conversion with the other threads idle;
// with the text filled or its pages taken first, the text and all its parts stood side by side,
// the most memory of the conversion.
std::u16string joined(std::vector<std::u16string> decoded, std::size_t threads)
{
    std::vector<std::size_t> offsets(decoded.size() + 1);
    for (std::size_t part = 0; part < decoded.size(); ++part)
        offsets[part + 1] = offsets[part] + decoded[part].size();
    const std::size_t size = offsets.back();
    const auto copy = [&](char16_t *text, std::size_t part) noexcept {
        std::copy(decoded[part].begin(), decoded[part].end(), text + offsets[part]);
        std::u16string().swap(decoded[part]);
    };
    std::u16string text;
    // The room given may be more than asked for; only `size` characters are written.
    // Split work throws only what its parts throw, and copying throws nothing; where the system
    // gives no threads, the calling one copies every part.
    text.resize_and_overwrite(size, [&](char16_t *room, std::size_t) noexcept {
        conversion::inParallel(threads, decoded.size(),
                               [&](std::size_t part) { copy(room, part); });
        return size;
    });
    return text;
}

} // namespace

namespace {

// Whether a text in `encoding` may be cut after any line end (or, for UTF-16, at any even offset)
// and its parts decoded apart: no character of these code pages holds a line-end byte, and none
// of them carries a state from one line to the next.
bool cutsAtLineEnds(Encoding encoding)
{
    switch (encoding) {
    case Encoding::utf8:
    case Encoding::utf16le:
    case Encoding::utf16be:
    case Encoding::gb18030:
    case Encoding::big5:
    case Encoding::big5hkscs:
    case Encoding::shiftJis:
    case Encoding::eucJp:
    case Encoding::eucKr:
    case Encoding::cp949:
    case Encoding::windows1252:
    case Encoding::windows1251:
    case Encoding::windows1250:
        return true;
    case Encoding::utf32le:
    case Encoding::utf32be:
    case Encoding::other:
        break;
    }
    return false;
}

// decodeCounting over the parts of `bytes` on `threads` threads: the same text, count and first
// place of what did not decode.
void decodeCountingInParts(std::string_view bytes, const CodePage &codePage, std::size_t threads,
                           DecodedText &decoded)
{
    const Encoding encoding = codePage.encoding();
    const std::vector<std::string_view> cut =
        parts(bytes, partCount(bytes.size(), threads), encoding);
    std::vector<DecodedText> pieces(cut.size());
    conversion::inParallel(threads, cut.size(), [&](std::size_t part) {
        decodeCounting(cut[part], codePage, pieces[part]);
    });
    decoded.encoding = encoding;
    decoded.undecodable = 0;
    decoded.firstUndecodable = 0;
    std::vector<std::u16string> texts;
    texts.reserve(pieces.size());
    std::size_t before = 0;
    for (DecodedText &piece : pieces) {
        if (decoded.undecodable == 0 && piece.undecodable > 0)
            decoded.firstUndecodable = before + piece.firstUndecodable;
        decoded.undecodable += piece.undecodable;
        before += piece.text.size();
        texts.push_back(std::move(piece.text));
    }
    decoded.text = joined(std::move(texts), threads);
}

} // namespace

DecodedText decodeTextInParts(std::string_view bytes, const conversion::Parallelism &parallelism,
                              const std::optional<CodePage> &chosen)
{
    const auto whole = [&] { return chosen ? decodeAs(bytes, *chosen) : decodeText(bytes); };
    if (!parallelism.splits(bytes.size()))
        return whole();
    const std::size_t threads = parallelism.threads;
    // The same marks and the same order of trials as decodeText(bytes) and decodeAs.
    const std::optional<detection::ByteOrderMark> mark = detection::byteOrderMark(bytes);
    std::optional<CodePage> codePage = chosen;
    std::string_view body = bytes;
    bool marked = false;
    if (chosen) {
        marked = mark && mark->encoding == chosen->encoding();
    } else if (mark) {
        codePage = CodePage(mark->encoding);
        marked = true;
    } else if (const std::optional<Encoding> utf16 = detection::unmarkedUtf16(bytes)) {
        codePage = CodePage(*utf16);
    }
    if (marked)
        body = bytes.substr(mark->length);
    DecodedText decoded;
    decoded.byteOrderMark = marked;
    std::optional<detection::Detected> detected;
    if (!codePage) {
        // Valid UTF-8 as a whole when every part is, since no part ends inside a character.
        const std::vector<std::string_view> cut = parts(bytes, partCount(bytes.size(), threads));
        std::vector<std::u16string> texts(cut.size());
        std::atomic<bool> utf8 {true};
        conversion::inParallel(threads, cut.size(), [&](std::size_t part) {
            if (!utf8)
                return;
            texts[part].reserve(cut[part].size());
            if (!detail::Converter(Encoding::utf8)
                     .decode(cut[part], texts[part], detail::OnError::stop))
                utf8 = false;
        });
        if (utf8) {
            decoded.encoding = Encoding::utf8;
            decoded.text = joined(std::move(texts), threads);
            return decoded;
        }
        detected = detection::detect(bytes);
        codePage = detected->encoding;
    }
    if (!cutsAtLineEnds(codePage->encoding()))
        return whole();
    decodeCountingInParts(body, *codePage, threads, decoded);
    if (detected) {
        koreanBeyondTheSample(body, decoded, [&](std::string_view all, DecodedText &again) {
            decodeCountingInParts(all, Encoding::cp949, threads, again);
        });
        decoded.alternative = detected->alternative;
    }
    return decoded;
}

Encoder::Encoder(Encoding encoding) : converter_(std::make_unique<detail::Converter>(encoding))
{
    assert(encoding == Encoding::utf8 || encoding == Encoding::gb18030);
}

Encoder::~Encoder() = default;

void Encoder::append(std::u16string_view text, std::string &bytes)
{
    converter_->encode(text, bytes);
}

std::string encodeText(std::u16string_view text, Encoding encoding)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    Encoder(encoding).append(text, bytes);
    return bytes;
}

} // namespace quillamy::files

namespace quillamy::files {

std::string asciiLowercase(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

} // namespace quillamy::files
