#pragma once

// Bytes of a text file to UTF-16 and back, through ICU's converters.

#include "conversion/parallel.h"
#include "platform/files/outcome.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillamy::files {

namespace detail {
class Converter;
}

// The code pages that lyric files come in. Results are written in UTF-8 or GB18030 only.
enum class Encoding {
    utf8,
    utf16le,
    utf16be,
    gb18030, // covers GBK and GB2312
    utf32le,
    utf32be,
    big5,
    big5hkscs,
    shiftJis,
    eucJp,
    eucKr,
    cp949, // Windows' Korean, a superset of EUC-KR (Unified Hangul Code)
    windows1252, // Western, a superset of ISO-8859-1
    windows1251, // Cyrillic
    windows1250, // Central European
    other, // a code page that ICU knows by a name the user gave, carried by CodePage
};

// The name that messages give the code page, such as "Big5" or "UTF-16LE"; empty for `other`.
[[nodiscard]] std::string_view displayName(Encoding encoding);

// A code page to read bytes in: one of Encoding's, or any other that ICU knows.
class CodePage
{
public:
    // Every encoding but Encoding::other, which needs a name, is a code page of its own.
    CodePage(Encoding encoding);

    // The code page that ICU knows as `name` (in any case, with any of its aliases), or a failure
    // that says so when ICU knows no such code page.
    [[nodiscard]] static Outcome<CodePage> named(std::string_view name);

    [[nodiscard]] Encoding encoding() const { return encoding_; }
    // The name that ICU opens it by.
    [[nodiscard]] const std::string &icuName() const { return icuName_; }
    // The name that messages give it: displayName(), or the name the user gave.
    [[nodiscard]] std::string displayName() const;

    friend bool operator==(const CodePage &, const CodePage &) = default;

private:
    CodePage(Encoding encoding, std::string icuName);

    Encoding encoding_;
    std::string icuName_;
};

struct DecodedText
{
    std::u16string text;
    Encoding encoding = Encoding::gb18030; // what the bytes were read as
    bool byteOrderMark = false; // the bytes began with a byte-order mark, which is not in `text`
    std::size_t undecodable = 0; // byte sequences that did not decode and became U+FFFD
    std::size_t firstUndecodable = 0; // where the first of them stands in `text`, when any
    // When the code page was detected and another one came close: that other one, which the user
    // may want to try.
    std::optional<Encoding> alternative;
    // Where the lyrics of a music file came from, such as "ID3v2 USLT"; empty for a lyric file.
    std::string origin;
    // Every lyrics the music file's tags held, a line each in the words of -v.
    std::vector<std::string> heldLyrics;
};

// Decodes bytes in the code page they show: a byte-order mark (UTF-8, UTF-16, UTF-32) decides;
// then UTF-16 without a mark, which the pattern of zero bytes in the first 64 KiB shows; then
// valid UTF-8. Other bytes go to ICU's charset detector and to uchardet, on a sample of 2 KiB,
// which may name UTF-8 (with a few stray bytes), Big5, Shift_JIS, EUC-JP, CP949 (for EUC-KR as
// well), Windows-1252, Windows-1251 or Windows-1250; each of them is taken only as
// platform/files/detection.h says, and where the sample decodes in it without a fault.
// Everything else is GB18030. The mark is not part of the text; bytes that cannot be decoded
// become U+FFFD.
[[nodiscard]] DecodedText decodeText(std::string_view bytes);

// Decodes bytes in the code page the caller chose. A byte-order mark of that code page (UTF-8,
// UTF-16 or UTF-32) is dropped; bytes that cannot be decoded become U+FFFD.
[[nodiscard]] DecodedText decodeAs(std::string_view bytes, const CodePage &codePage);

// What `decodeText(bytes)`, or with `chosen` `decodeAs(bytes, *chosen)`, gives, with large texts
// cut after line ends (which no multibyte character of GB18030, Big5, Shift_JIS, EUC or UTF-8
// holds; UTF-16 at any even offset) and the parts decoded on several threads. Other code pages
// are decoded whole.
[[nodiscard]] DecodedText decodeTextInParts(std::string_view bytes,
                                            const conversion::Parallelism &parallelism,
                                            const std::optional<CodePage> &chosen = std::nullopt);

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
