#include "textcodec.h"

#include <bit>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <system_error>

namespace quillamy::files {

namespace {

constexpr char16_t replacementcharacter = u'\uFFFD';

const char *nativeutf16()
{
    return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

} // namespace

namespace detail {

// One iconv conversion descriptor, closed with its owner.
class Iconv
{
public:
    Iconv(const char *to, const char *from) : descriptor(iconv_open(to, from))
    {
        // Every encoding used here is part of the C library; only a broken installation lacks one.
        if (descriptor == reinterpret_cast<iconv_t>(-1))
            throw std::system_error(errno, std::generic_category(),
                                    std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Iconv() { iconv_close(descriptor); }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    enum class Stop { done, invalid, incomplete };

    // Converts as much of `input` as it can into `output`, growing it as needed. On an invalid or
    // incomplete sequence it stops there and `input` starts with that sequence.
    template<typename Output> Stop run(std::string_view &input, Output &output)
    {
        using Unit = typename Output::value_type;
        std::size_t written = output.size();
        if (output.size() < written + input.size() + 16)
            output.resize(written + input.size() + 16);
        for (;;) {
            // iconv's interface takes non-const pointers; it reads the input only.
            char *in = const_cast<char *>(input.data());
            std::size_t inleft = input.size();
            char *out = reinterpret_cast<char *>(output.data() + written);
            std::size_t outleft = (output.size() - written) * sizeof(Unit);
            const std::size_t result = iconv(descriptor, &in, &inleft, &out, &outleft);
            const int error = errno;
            input.remove_prefix(input.size() - inleft);
            written = static_cast<std::size_t>(reinterpret_cast<Unit *>(out) - output.data());
            if (result != static_cast<std::size_t>(-1)) {
                output.resize(written);
                return Stop::done;
            }
            if (error == E2BIG) {
                output.resize(output.size() + output.size() / 2 + 16);
                continue;
            }
            output.resize(written);
            return error == EINVAL ? Stop::incomplete : Stop::invalid;
        }
    }

private:
    iconv_t descriptor;
};

} // namespace detail

namespace {

using Converter = detail::Iconv;

// Decodes bytes in `from` to native UTF-16, putting U+FFFD for each byte that does not decode.
std::u16string decodelenient(std::string_view bytes, const char *from)
{
    Converter converter(nativeutf16(), from);
    std::u16string text;
    text.reserve(bytes.size());
    while (converter.run(bytes, text) != Converter::Stop::done) {
        text.push_back(replacementcharacter);
        bytes.remove_prefix(1);
    }
    return text;
}

bool decodestrictutf8(std::string_view bytes, std::u16string &text)
{
    Converter converter(nativeutf16(), "UTF-8");
    text.reserve(bytes.size());
    return converter.run(bytes, text) == Converter::Stop::done;
}

std::u16string fromutf16(std::string_view bytes, Encoding encoding)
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
        text.push_back(replacementcharacter);
    return text;
}

bool startswith(std::string_view bytes, std::string_view mark)
{
    return bytes.starts_with(mark);
}

} // namespace

Decodedtext decodetext(std::string_view bytes)
{
    if (startswith(bytes, "\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
        return {decodelenient(bytes, "UTF-8"), Encoding::utf8};
    }
    if (startswith(bytes, "\xFF\xFE"))
        return {fromutf16(bytes.substr(2), Encoding::utf16le), Encoding::utf16le};
    if (startswith(bytes, "\xFE\xFF"))
        return {fromutf16(bytes.substr(2), Encoding::utf16be), Encoding::utf16be};
    Decodedtext decoded {{}, Encoding::utf8};
    if (decodestrictutf8(bytes, decoded.text))
        return decoded;
    return {decodelenient(bytes, "GB18030"), Encoding::gb18030};
}

Encoder::Encoder(Encoding encoding)
    : converter(std::make_unique<detail::Iconv>(encoding == Encoding::utf8 ? "UTF-8" : "GB18030",
                                                nativeutf16()))
{
    assert(encoding == Encoding::utf8 || encoding == Encoding::gb18030);
}

Encoder::~Encoder() = default;

void Encoder::append(std::u16string_view text, std::string &bytes)
{
    detail::Iconv &iconv = *converter;
    std::string_view input(reinterpret_cast<const char *>(text.data()),
                           text.size() * sizeof(char16_t));
    while (iconv.run(input, bytes) != detail::Iconv::Stop::done) {
        // Only a lone surrogate stops the conversion: every Unicode character has a form in both.
        static constexpr char16_t replacement[] = {replacementcharacter};
        std::string_view substitute(reinterpret_cast<const char *>(replacement),
                                    sizeof replacement);
        iconv.run(substitute, bytes);
        input.remove_prefix(std::min(input.size(), sizeof(char16_t)));
    }
}

std::u16string decodetext(std::string_view bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::utf8:
        return decodelenient(bytes, "UTF-8");
    case Encoding::utf16le:
    case Encoding::utf16be:
        return fromutf16(bytes, encoding);
    case Encoding::gb18030:
        break;
    }
    return decodelenient(bytes, "GB18030");
}

std::string encodetext(std::u16string_view text, Encoding encoding)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    Encoder(encoding).append(text, bytes);
    return bytes;
}

} // namespace quillamy::files
