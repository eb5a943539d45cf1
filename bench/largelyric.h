#pragma once

// The largest lyric file the program was first built for: 32,767 body lines holding 100,000 time
// tags, with Chinese lyric text, about 2 MB in GB18030. The same text every time.

#include <cstddef>
#include <string>

namespace quillamy::bench {

inline constexpr std::size_t largeBodyLines = 32767;
inline constexpr std::size_t largeTags = 100000;

[[nodiscard]] std::u16string largeLyric();

} // namespace quillamy::bench
