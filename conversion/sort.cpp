// The timeline's order by time (rules.cpp), reached for a long timeline by a radix sort on whole
// milliseconds, split over threads and, for the longest, in halves that are then merged. Each
// gives the order of a stable sort by time.

#include "conversion/workspace.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <utility>

namespace quillamy::conversion {

namespace {

// A least-significant-digit radix sort of `entries` on the lowest `bits` bits of `key`, with
// `scratch` as large as `entries` to move them through. Each pass is split over the threads:
// every thread counts the digits of its own run of entries, and places them after those of the
// same digit in the runs before its own, so that every pass stays stable. The count table of a
// thread fits the processor's nearest cache.
template<typename Key>
void radixSort(std::span<TimelineEntry> entries, std::span<TimelineEntry> scratch,
               std::size_t threads, unsigned bits, Key key)
{
    constexpr unsigned digitBits = 12;
    constexpr std::size_t buckets = std::size_t {1} << digitBits;
    const std::size_t size = entries.size();
    TimelineEntry *from = entries.data();
    TimelineEntry *to = scratch.data();
    std::vector<std::size_t> count(threads * buckets);
    for (unsigned shift = 0; shift < bits; shift += digitBits) {
        const auto digit = [&](const TimelineEntry &entry) {
            return static_cast<std::size_t>((key(entry) >> shift) & (buckets - 1));
        };
        inParallel(threads, threads, [&](std::size_t run) {
            std::size_t *const counts = count.data() + run * buckets;
            std::fill(counts, counts + buckets, 0);
            for (std::size_t k = partStart(size, threads, run);
                 k < partStart(size, threads, run + 1); ++k)
                ++counts[digit(from[k])];
        });
        bool shared = false;
        std::size_t position = 0;
        for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
            const std::size_t first = position;
            for (std::size_t run = 0; run < threads; ++run)
                position += std::exchange(count[run * buckets + bucket], position);
            shared = shared || position - first == size;
        }
        // A digit that all keys share leaves the order as it is.
        if (shared)
            continue;
        inParallel(threads, threads, [&](std::size_t run) {
            std::size_t *const next = count.data() + run * buckets;
            for (std::size_t k = partStart(size, threads, run);
                 k < partStart(size, threads, run + 1); ++k)
                to[next[digit(from[k])]++] = from[k];
        });
        std::swap(from, to);
    }
    if (from != entries.data())
        std::copy(from, from + size, entries.data());
}

} // namespace

void Workspace::sortByMilliseconds(std::size_t threads)
{
    // A least-significant-digit radix sort, stable at every pass, on each time rounded to whole
    // milliseconds: a tag's time has two digits of minutes and of seconds, so these keys take
    // two passes where the times' 64 bits would take four or more. Rounding never reverses two
    // times, so the keys' order is the times' order except within a millisecond, where times
    // written differently may still differ in their last bits (3 × 0.1 is not 0.3 in binary);
    // such a run, left in gathering order by the radix sort, is then sorted by time, stably.
    const std::size_t size = entries_.size();
    std::vector<double> latest(threads);
    inParallel(threads, threads, [&](std::size_t run) {
        double time = 0;
        for (std::size_t k = partStart(size, threads, run); k < partStart(size, threads, run + 1);
             ++k)
            time = std::max(time, entries_[k].entrytime);
        latest[run] = time;
    });
    const double last = *std::max_element(latest.begin(), latest.end());
    // Milliseconds are counted in 32 bits, which hold those of 4,000,000 seconds; later times,
    // which no tag can give, are sorted by the bits of the times themselves, whose order is the
    // times' order since none is negative.
    constexpr double latestSeconds = 4e6;
    if (last >= latestSeconds) {
        sortByKey(threads, 64, [](const TimelineEntry &entry) {
            assert(entry.entrytime >= 0);
            return std::bit_cast<std::uint64_t>(entry.entrytime);
        });
        return;
    }
    const auto milliseconds = [](const TimelineEntry &entry) {
        assert(entry.entrytime >= 0);
        return static_cast<std::uint64_t>(entry.entrytime * 1000.0 + 0.5);
    };
    sortByKey(threads, static_cast<unsigned>(std::bit_width(milliseconds({last, 0}))),
              milliseconds);
    // Neighbours out of order stand only within a millisecond; most timelines have none.
    std::vector<char> disordered(threads);
    inParallel(threads, threads, [&](std::size_t run) {
        const std::size_t end = std::min(size - 1, partStart(size, threads, run + 1));
        for (std::size_t k = partStart(size, threads, run); k < end; ++k) {
            if (entries_[k].entrytime > entries_[k + 1].entrytime) {
                disordered[run] = 1;
                return;
            }
        }
    });
    if (std::find(disordered.begin(), disordered.end(), 1) == disordered.end())
        return;
    for (std::size_t k = 0; k + 1 < size; ++k) {
        if (entries_[k].entrytime <= entries_[k + 1].entrytime)
            continue;
        const std::uint64_t key = milliseconds(entries_[k]);
        std::size_t first = k;
        while (first > 0 && milliseconds(entries_[first - 1]) == key)
            --first;
        std::size_t end = k + 2;
        while (end < size && milliseconds(entries_[end]) == key)
            ++end;
        const auto begin = entries_.begin();
        std::stable_sort(begin + static_cast<std::ptrdiff_t>(first),
                         begin + static_cast<std::ptrdiff_t>(end), byTime);
        k = end - 1;
    }
}

template<typename Key> void Workspace::sortByKey(std::size_t threads, unsigned bits, Key key)
{
    // A large timeline is sorted in two halves, which are then merged: the sort needs room for
    // half the timeline beside it rather than all of it, and that room is the most memory the
    // whole conversion asks for at one time.
    constexpr std::size_t halvesFrom = std::size_t {1} << 18;
    const std::span<TimelineEntry> all(entries_);
    if (all.size() < halvesFrom) {
        std::vector<TimelineEntry> scratch(all.size());
        radixSort(all, scratch, threads, bits, key);
        return;
    }
    const std::size_t firstHalf = (all.size() + 1) / 2;
    std::vector<TimelineEntry> scratch;
    scratch.reserve(firstHalf);
    parallelism_.populateRoom(scratch);
    scratch.resize(firstHalf);
    radixSort(all.first(firstHalf), scratch, threads, bits, key);
    radixSort(all.subspan(firstHalf), std::span(scratch).first(all.size() - firstHalf), threads,
              bits, key);
    // The first half moves aside and the merge fills the timeline from its start; it never
    // overtakes what it still has to read of the second half. Of equal keys, those of the first
    // half, gathered earlier, go first.
    std::copy(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(firstHalf), scratch.begin());
    std::size_t out = 0;
    std::size_t left = 0;
    std::size_t right = firstHalf;
    while (left < firstHalf && right < all.size()) {
        if (key(all[right]) < key(scratch[left]))
            all[out++] = all[right++];
        else
            all[out++] = scratch[left++];
    }
    while (left < firstHalf)
        all[out++] = scratch[left++];
}

} // namespace quillamy::conversion
