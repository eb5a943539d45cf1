#include "platform/files/textcodec.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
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
// substitution character.
void replaceWithFffd(const void *, UConverterToUnicodeArgs *arguments, const char *, int32_t,
                     UConverterCallbackReason reason, UErrorCode *error)
{
    if (reason > UCNV_IRREGULAR)
        return;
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

enum class OnError { replace, stop };

} // namespace

namespace detail {

// One ICU converter, closed with its owner.
class Converter
{
public:
    explicit Converter(Encoding encoding)
    {
        UErrorCode error = U_ZERO_ERROR;
        handle_ = ucnv_open(icuName(encoding), &error);
        // ICU carries every encoding used here; only a broken installation lacks one.
        if (U_FAILURE(error))
            throw std::runtime_error(std::string("ICU cannot convert ") + icuName(encoding) + ": " +
                                     u_errorName(error));
        // A lone surrogate, the one thing no encoding can hold, is written as U+FFFD.
        static constexpr UChar replacement[] = {replacementCharacter};
        error = U_ZERO_ERROR;
        ucnv_setSubstString(handle_, replacement, 1, &error);
    }
    ~Converter() { ucnv_close(handle_); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Decodes all of `bytes` onto the end of `text`. With OnError::stop, false at the first
    // sequence that does not decode; `text` then holds part of the text.
    bool decode(std::string_view bytes, std::u16string &text, OnError onError)
    {
        UErrorCode error = U_ZERO_ERROR;
        if (onError == OnError::stop)
            ucnv_setToUCallBack(handle_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                                &error);
        else
            ucnv_setToUCallBack(handle_, replaceWithFffd, nullptr, nullptr, nullptr, &error);
        ucnv_resetToUnicode(handle_);
        std::array<UChar, chunk> buffer;
        const char *source = bytes.data();
        const char *const end = bytes.data() + bytes.size();
        for (;;) {
            UChar *target = buffer.data();
            error = U_ZERO_ERROR;
            ucnv_toUnicode(handle_, &target, buffer.data() + buffer.size(), &source, end, nullptr,
                           true, &error);
            text.append(reinterpret_cast<const char16_t *>(buffer.data()),
                        static_cast<std::size_t>(target - buffer.data()));
            if (error == U_BUFFER_OVERFLOW_ERROR)
                continue;
            return U_SUCCESS(error);
        }
    }

    // Encodes all of `text` onto the end of `bytes`.
    void encode(std::u16string_view text, std::string &bytes)
    {
        ucnv_resetFromUnicode(handle_);
        std::array<char, chunk> buffer;
        const auto *source = reinterpret_cast<const UChar *>(text.data());
        const UChar *const end = source + text.size();
        for (;;) {
            char *target = buffer.data();
            UErrorCode error = U_ZERO_ERROR;
            ucnv_fromUnicode(handle_, &target, buffer.data() + buffer.size(), &source, end, nullptr,
                             true, &error);
            bytes.append(buffer.data(), static_cast<std::size_t>(target - buffer.data()));
            if (error == U_BUFFER_OVERFLOW_ERROR)
                continue;
            // Substitution covers every unencodable unit, so nothing else can stop the encoder.
            assert(U_SUCCESS(error));
            return;
        }
    }

private:
    UConverter *handle_ = nullptr;
};

} // namespace detail

namespace {

std::u16string decodeLenient(std::string_view bytes, Encoding encoding)
{
    std::u16string text;
    text.reserve(bytes.size());
    detail::Converter(encoding).decode(bytes, text, OnError::replace);
    return text;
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

} // namespace

DecodedText decodeText(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return {decodeLenient(bytes.substr(3), Encoding::utf8), Encoding::utf8};
    if (bytes.starts_with("\xFF\xFE"))
        return {fromUtf16(bytes.substr(2), Encoding::utf16le), Encoding::utf16le};
    if (bytes.starts_with("\xFE\xFF"))
        return {fromUtf16(bytes.substr(2), Encoding::utf16be), Encoding::utf16be};
    DecodedText decoded {{}, Encoding::utf8};
    decoded.text.reserve(bytes.size());
    if (detail::Converter(Encoding::utf8).decode(bytes, decoded.text, OnError::stop))
        return decoded;
    // Not UTF-8: decoded again from the start, into the room the attempt left.
    decoded.text.clear();
    decoded.encoding = Encoding::gb18030;
    detail::Converter(Encoding::gb18030).decode(bytes, decoded.text, OnError::replace);
    return decoded;
}

std::u16string decodeText(std::string_view bytes, Encoding encoding)
{
    if (encoding == Encoding::utf16le || encoding == Encoding::utf16be)
        return fromUtf16(bytes, encoding);
    return decodeLenient(bytes, encoding);
}

namespace {

// `bytes` cut into about `count` parts of similar size, each but the last ending just after a
// line end, or for UTF-16 at an even offset.
std::vector<std::string_view> parts(std::string_view bytes, std::size_t count, bool utf16)
{
    std::vector<std::string_view> cut;
    std::size_t start = 0;
    for (std::size_t part = 1; part < count && start < bytes.size(); ++part) {
        std::size_t end = std::max(start, conversion::partStart(bytes.size(), count, part));
        if (utf16) {
            end += end % 2;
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

// The decoded parts one after another, each given back as soon as it is copied.
std::u16string joined(std::vector<std::u16string> decoded)
{
    std::size_t size = 0;
    for (const std::u16string &part : decoded)
        size += part.size();
    std::u16string text;
    text.reserve(size);
    for (std::u16string &part : decoded)
        text.append(std::exchange(part, {}));
    return text;
}

} // namespace

DecodedText decodeTextInParts(std::string_view bytes, const conversion::Parallelism &parallelism)
{
    if (!parallelism.splits(bytes.size()))
        return decodeText(bytes);
    const std::size_t threads = parallelism.threads;
    // The same marks and the same order of trials as decodeText(bytes).
    const auto lenient = [&](std::string_view body, Encoding encoding) {
        const std::vector<std::string_view> cut =
            parts(body, threads, encoding == Encoding::utf16le || encoding == Encoding::utf16be);
        std::vector<std::u16string> decoded(cut.size());
        conversion::inParallel(threads, cut.size(), [&](std::size_t part) {
            decoded[part] = decodeText(cut[part], encoding);
        });
        return DecodedText {joined(std::move(decoded)), encoding};
    };
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return lenient(bytes.substr(3), Encoding::utf8);
    if (bytes.starts_with("\xFF\xFE"))
        return lenient(bytes.substr(2), Encoding::utf16le);
    if (bytes.starts_with("\xFE\xFF"))
        return lenient(bytes.substr(2), Encoding::utf16be);
    // Valid UTF-8 as a whole when every part is, since no part ends inside a character.
    const std::vector<std::string_view> cut = parts(bytes, threads, false);
    std::vector<std::u16string> decoded(cut.size());
    std::atomic<bool> utf8 {true};
    conversion::inParallel(threads, cut.size(), [&](std::size_t part) {
        if (!utf8)
            return;
        decoded[part].reserve(cut[part].size());
        if (!detail::Converter(Encoding::utf8).decode(cut[part], decoded[part], OnError::stop))
            utf8 = false;
    });
    if (utf8)
        return {joined(std::move(decoded)), Encoding::utf8};
    conversion::inParallel(threads, cut.size(), [&](std::size_t part) {
        decoded[part].clear();
        detail::Converter(Encoding::gb18030).decode(cut[part], decoded[part], OnError::replace);
    });
    return {joined(std::move(decoded)), Encoding::gb18030};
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
