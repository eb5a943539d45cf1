#include "platform/files/textcodec.h"

#include "platform/files/detection.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <array>
#include <cassert>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace quillamy::files {

namespace {

constexpr char16_t replacementCharacter = u'\uFFFD';

// ICU's characters are UTF-16 code units, as ours are.
static_assert(sizeof(UChar) == sizeof(char16_t));

// Text is converted through a buffer of this many units at a time and appended from there, so
// that no output buffer has to be sized, or cleared, for the worst case up front.
constexpr std::size_t chunk = 16384;

// Writes U+FFFD for each sequence of bytes that does not decode, whatever the encoding's own
// substitution character, and counts it in the std::size_t that `replaced` points to.
void replaceWithFffd(const void *replaced, UConverterToUnicodeArgs *arguments, const char *,
                     int32_t, UConverterCallbackReason reason, UErrorCode *error)
{
    if (reason > UCNV_IRREGULAR)
        return;
    ++*static_cast<std::size_t *>(const_cast<void *>(replaced));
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
    case Encoding::other:
        break;
    }
    return "";
}

constexpr std::array knownEncodings {Encoding::utf8,    Encoding::utf16le,   Encoding::utf16be,
                                     Encoding::gb18030, Encoding::utf32le,   Encoding::utf32be,
                                     Encoding::big5,    Encoding::big5hkscs, Encoding::shiftJis,
                                     Encoding::eucJp,   Encoding::eucKr};

enum class OnError { replace, stop };

} // namespace

namespace detail {

// One ICU converter, closed with its owner.
class Converter
{
public:
    // Encoding::other has no name of its own: CodePage carries it.
    explicit Converter(Encoding encoding) : Converter(converterName(encoding))
    {
        assert(encoding != Encoding::other);
    }
    // `name` is one that ICU knows, as CodePage makes sure.
    explicit Converter(const char *name)
    {
        UErrorCode error = U_ZERO_ERROR;
        handle_ = ucnv_open(name, &error);
        // ICU carries every encoding used here; only a broken installation lacks one.
        if (U_FAILURE(error))
            throw std::runtime_error(std::string("ICU cannot convert ") + name + ": " +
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
            ucnv_setToUCallBack(handle_, replaceWithFffd, &replaced_, nullptr, nullptr, &error);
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

    // The sequences that decoding with OnError::replace has replaced since the last call.
    std::size_t takeReplaced() { return std::exchange(replaced_, 0); }

private:
    UConverter *handle_ = nullptr;
    std::size_t replaced_ = 0;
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

namespace {

// Decodes `bytes` in `codePage` into `decoded`, whose text is empty (it may have room), counting
// the sequences that do not decode and finding the first of them.
void decodeCounting(std::string_view bytes, const CodePage &codePage, DecodedText &decoded)
{
    decoded.encoding = codePage.encoding();
    decoded.undecodable = 0;
    decoded.firstUndecodable = 0;
    if (codePage.encoding() == Encoding::utf16le || codePage.encoding() == Encoding::utf16be) {
        decoded.text = fromUtf16(bytes, codePage.encoding());
        if (bytes.size() % 2 != 0) {
            decoded.undecodable = 1;
            decoded.firstUndecodable = decoded.text.size() - 1;
        }
        return;
    }
    decoded.text.reserve(bytes.size());
    detail::Converter converter(codePage.icuName().c_str());
    converter.decode(bytes, decoded.text, OnError::replace);
    decoded.undecodable = converter.takeReplaced();
    if (decoded.undecodable == 0)
        return;
    // Files with faults are few: they are decoded once more, up to the first fault.
    std::u16string before;
    converter.decode(bytes, before, OnError::stop);
    decoded.firstUndecodable = before.size();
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
    if (detail::Converter(Encoding::utf8).decode(bytes, decoded.text, OnError::stop))
        return decoded;
    // Not valid UTF-8: decoded again from the start, into the room the attempt left.
    decoded.text.clear();
    decodeCounting(bytes, detection::detectCodePage(bytes), decoded);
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
    return converterName(encoding);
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
    return icuName_;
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
