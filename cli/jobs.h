#pragma once

// Work on several threads whose results are taken in their own order.

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace quillamy::cli {

// Runs `work(slot, worker)` for every slot of every chain, and `release(slot)` on the calling
// thread for the slots 0, 1, 2, ... in that order, each as soon as it and all slots before it are
// done. The slots of one chain run one after another on one thread, in the chain's order; chains
// are taken up in order of their first slot by up to `threads` threads, each with its number
// `worker` (0 to threads - 1), so that it can keep what it needs from slot to slot. With one
// thread everything runs on the calling thread, each slot released as soon as it is done. The
// chains together name every slot from 0 to `slots` - 1 once. Neither `work` nor `release` may
// throw.
void runInOrder(std::size_t threads, std::size_t slots,
                std::span<const std::vector<std::size_t>> chains,
                const std::function<void(std::size_t slot, std::size_t worker)> &work,
                const std::function<void(std::size_t slot)> &release);

} // namespace quillamy::cli
