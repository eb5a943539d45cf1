#pragma once

// Bytes of a text file to UTF-16 and back, through ICU's converters.

#include "conversion/parallel.h"

#include <memory>
#include <string>
#include <string_view>

namespace quillamy::files {

namespace detail {
class Converter;
}

enum class Encoding { utf8, utf16le, utf16be, gb18030 };

struct DecodedText
{
    std::u16string text;
    Encoding encoding = Encoding::gb18030; // what the bytes were read as
};

// A byte-order mark decides; without one, bytes that are valid UTF-8 are UTF-8 and anything else
// is GB18030. The mark is not part of the text. Bytes that cannot be decoded become U+FFFD.
[[nodiscard]] DecodedText decodeText(std::string_view bytes);

// What `decodeText(bytes)` gives, with large texts cut after line ends (which no multibyte
// character of these encodings holds; UTF-16 at any even offset) and the parts decoded on
// several threads.
[[nodiscard]] DecodedText decodeTextInParts(std::string_view bytes,
                                            const conversion::Parallelism &parallelism);

// Decodes bytes known to be in `encoding`, with no byte-order mark looked for.
[[nodiscard]] std::u16string decodeText(std::string_view bytes, Encoding encoding);

// Encodes without a byte-order mark, in UTF-8 or GB18030 (the UTF-16 encodings are for reading
// only). A lone surrogate, which no encoding can hold, is written as U+FFFD.
[[nodiscard]] std::string encodeText(std::u16string_view text, Encoding encoding);

// Encodes many pieces of text one after another, for callers that build a file from parts.
class Encoder
{
public:
    explicit Encoder(Encoding encoding);
    ~Encoder();
    Encoder(const Encoder &) = delete;
    Encoder &operator=(const Encoder &) = delete;

    // Appends the encoded form of `text` to `bytes`.
    void append(std::u16string_view text, std::string &bytes);

private:
    std::unique_ptr<detail::Converter> converter_;
};

// `text` with the letters A to Z made small and every other byte as it was: for names of code
// pages and file extensions, which are ASCII.
[[nodiscard]] std::string asciiLowercase(std::string_view text);

} // namespace quillamy::files
