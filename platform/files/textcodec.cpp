#include "platform/files/textcodec.h"

#include "platform/files/converter.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <array>
#include <cassert>
#include <stdexcept>
#include <string>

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

const char *icuName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::utf8:
        return "UTF-8";
    case Encoding::utf16le:
        return "UTF-16LE";
    case Encoding::utf16be:
        return "UTF-16BE";
    case Encoding::gb18030:
        break;
    }
    return "GB18030";
}

// A sequence that does not decode, which OnError::stop stops at; anything else is no bad input.
bool isBadInput(UErrorCode error)
{
    return error == U_INVALID_CHAR_FOUND || error == U_TRUNCATED_CHAR_FOUND ||
        error == U_ILLEGAL_CHAR_FOUND;
}

[[noreturn]] void failed(Encoding encoding, UErrorCode error)
{
    throw std::runtime_error(std::string("ICU 转换 ") + icuName(encoding) + " 时出错（" +
                             u_errorName(error) + "）");
}

} // namespace

namespace detail {

Converter::Converter(Encoding encoding) : encoding_(encoding)
{
    UErrorCode error = U_ZERO_ERROR;
    handle_ = ucnv_open(icuName(encoding), &error);
    // ICU carries every encoding used here; only a broken installation lacks one.
    if (U_FAILURE(error))
        failed(encoding, error);
    // A lone surrogate, the one thing no encoding can hold, is written as U+FFFD.
    static constexpr UChar replacement[] = {replacementCharacter};
    error = U_ZERO_ERROR;
    ucnv_setSubstString(handle_, replacement, 1, &error);
    if (U_FAILURE(error)) {
        ucnv_close(handle_);
        failed(encoding, error);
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
        failed(encoding_, error);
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
            failed(encoding_, error);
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
                failed(encoding_, error);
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

// Code units are copied as they stand, lone surrogates included: the text is UTF-16 already.
std::u16string fromUtf16(std::string_view bytes, Encoding encoding)
{
    std::u16string text;
    text.reserve(bytes.size() / 2 + 1);
    const bool little = encoding == Encoding::utf16le;
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
        const auto first = static_cast<unsigned char>(bytes[k]);
        const auto second = static_cast<unsigned char>(bytes[k + 1]);
        text.push_back(little ? static_cast<char16_t>(first | second << 8)
                              : static_cast<char16_t>(first << 8 | second));
    }
    if (bytes.size() % 2 != 0)
        text.push_back(replacementCharacter);
    return text;
}

// The text behind a UTF-16 byte-order mark; only an odd byte at the end does not decode.
DecodedText markedUtf16(std::string_view bytes, Encoding encoding)
{
    DecodedText decoded {fromUtf16(bytes, encoding), encoding};
    decoded.byteOrderMark = true;
    if (bytes.size() % 2 != 0) {
        decoded.undecodable = 1;
        decoded.firstUndecodable = decoded.text.size() - 1;
    }
    return decoded;
}

} // namespace

DecodedText decodeText(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        detail::Substitutions substitutions;
        DecodedText decoded {decodeLenient(bytes.substr(3), Encoding::utf8, &substitutions),
                             Encoding::utf8};
        decoded.byteOrderMark = true;
        count(decoded, substitutions);
        return decoded;
    }
    if (bytes.starts_with("\xFF\xFE"))
        return markedUtf16(bytes.substr(2), Encoding::utf16le);
    if (bytes.starts_with("\xFE\xFF"))
        return markedUtf16(bytes.substr(2), Encoding::utf16be);
    DecodedText decoded {{}, Encoding::utf8};
    decoded.text.reserve(bytes.size());
    if (detail::Converter(Encoding::utf8).decode(bytes, decoded.text, detail::OnError::stop))
        return decoded;
    // Not UTF-8: decoded again from the start, into the room the attempt left.
    decoded.text.clear();
    decoded.encoding = Encoding::gb18030;
    detail::Substitutions substitutions;
    detail::Converter(Encoding::gb18030)
        .decode(bytes, decoded.text, detail::OnError::replace, detail::defaultPieceSize,
                &substitutions);
    count(decoded, substitutions);
    return decoded;
}

std::u16string decodeText(std::string_view bytes, Encoding encoding)
{
    if (encoding == Encoding::utf16le || encoding == Encoding::utf16be)
        return fromUtf16(bytes, encoding);
    return decodeLenient(bytes, encoding);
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
