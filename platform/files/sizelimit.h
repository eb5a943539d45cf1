#pragma once

// How much is read at most from what has no size of its own (standard input from a pipe or a
// terminal) and how far a file may grow beyond its size while it is read: 1 GiB.

#include <cstdint>

namespace quillamy::files {

inline constexpr std::uint64_t defaultSizeLimit = std::uint64_t {1} << 30;

} // namespace quillamy::files
