#pragma once

// Which code page the bytes of a text file are in, as far as their start shows it. ICU's charset
// detector does the statistics; what is here only puts its answers in order.

#include "platform/files/textcodec.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace quillamy::files::detection {

// How much of a file detection looks at, so that the largest files cost no more to detect than
// small ones: the zero bytes of UTF-16 are counted in the prefix. The detector, which takes about
// a microsecond for every two or three bytes, reads a shorter sample from the first byte that is
// not ASCII: some thirty lines of lyrics, where its first guess is right from three lines on.
inline constexpr std::size_t prefixSize = 64 * 1024;
inline constexpr std::size_t sampleSize = 2 * 1024;

struct ByteOrderMark
{
    Encoding encoding;
    std::size_t length;
};

// The byte-order mark that `bytes` begin with (UTF-8, UTF-16 or UTF-32, either order), if any.
[[nodiscard]] std::optional<ByteOrderMark> byteOrderMark(std::string_view bytes);

// UTF-16LE or UTF-16BE without a mark, when the zero bytes of the prefix fall on one side of the
// code units: the high bytes of the ASCII characters that every line of a lyric file has.
[[nodiscard]] std::optional<Encoding> unmarkedUtf16(std::string_view bytes);

// The code page of bytes that are not valid UTF-8, by ICU's detector looking at the sample: UTF-8
// when it is surer of that (valid UTF-8 with a few stray bytes) than of any code page below; Big5,
// Shift_JIS, EUC-JP or EUC-KR when it is clearly surer of that than of GB18030 and the sample
// decodes in it without a fault; GB18030 otherwise.
[[nodiscard]] Encoding detectCodePage(std::string_view bytes);

} // namespace quillamy::files::detection
