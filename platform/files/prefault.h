#pragma once

// Fresh memory of a large text taken from the system on several threads at once.

#include <cstddef>

namespace quillamy::files {

// Has the system give the pages of `size` bytes from `memory` on, fresh memory that nothing has
// written yet, on up to `threads` threads, each its own share; what the memory holds stays as it
// is. A large buffer filled on one thread had that thread wait for the system to clear every page
// while the others had nothing to do. Where the system cannot do this, nothing happens: the pages
// then come as they are first written.
void populateInParallel(void *memory, std::size_t size, std::size_t threads);

} // namespace quillamy::files
