#pragma once

// Which code page the bytes of a text file are in, as far as their start shows it. ICU's charset
// detector and uchardet do the statistics; what is here only puts their answers in order.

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

// The statistics that detection asks: ICU's detector alone, uchardet alone, or both, which reads
// the most files of the corpus of docs/codepages.md right.
enum class Detector { icu, uchardet, both };

struct Detected
{
    Encoding encoding = Encoding::gb18030;
    // Another code page that came within the margin of the one taken, or that reads characters
    // the one taken cannot (Big5-HKSCS beside Big5): worth a try when the text looks wrong.
    std::optional<Encoding> alternative;
};

// The code page of bytes that are not valid UTF-8, by the detectors looking at the sample, as
// docs/codepages.md measures them. With ICU's detector: UTF-8 when it is surer of that (valid
// UTF-8 with a few stray bytes) than of any code page below; Big5, Shift_JIS, EUC-JP, EUC-KR
// (CP949 where only that decodes the sample), Windows-1252, -1251 or -1250 when it is clearly
// surer of that than of GB18030 and the sample decodes in it without a fault. Both detectors
// add uchardet's answer where ICU's lead is not clear: taken when the sample decodes in it and
// ICU too puts it above GB18030 (docs/codepages.md has the two exceptions that the corpus asked
// for). A single-byte code page needs a few bytes that are not ASCII. GB18030 otherwise.
//
// With both detectors, ICU's looks first at the sample's first lines, some 150 bytes: where it is
// as sure of GB18030 as it gets and of nothing else nearly as sure, that is the answer, which the
// whole sample gives for such text at ten times the cost (measured on the corpus of
// docs/codepages.md, not bounded). `Look::wholeSample` leaves that first look out.
enum class Look { firstLinesFirst, wholeSample };
[[nodiscard]] Detected detect(std::string_view bytes, Detector detector = Detector::both,
                              Look look = Look::firstLinesFirst);

// detect(bytes).encoding.
[[nodiscard]] Encoding detectCodePage(std::string_view bytes);

} // namespace quillamy::files::detection
