// The scheduler of lrc2txt's batches: work on several threads, taken in the order of its slots.

#include "cli/jobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace quillamy;

// A row gives the number of threads and the chains of slots to work. Across its chains a row must
// name the slots from 0 up to one less than their count, each once, because the test sizes its
// flags by the summed chain lengths and indexes them by slot.
struct JobsCase
{
    const char *name;
    std::size_t threads;
    std::vector<std::vector<std::size_t>> chains;

    // GoogleTest finds this by argument-dependent lookup and shows the row's name in a failure
    // instead of its raw bytes.
    friend void PrintTo(const JobsCase &row, std::ostream *out) { *out << row.name; }
};

class Jobs : public testing::TestWithParam<JobsCase>
{ };

TEST_P(Jobs, releasesEverySlotOnceInOrderAfterItsWork)
{
    const JobsCase &row = GetParam();
    std::size_t slots = 0;
    for (const std::vector<std::size_t> &chain : row.chains)
        slots += chain.size();
    // Atomic because workers set these flags while the release callback may read others from
    // another thread.
    std::vector<std::atomic<bool>> worked(slots);
    std::mutex mutex;
    std::vector<std::size_t> order; // slots in the order in which their work ended
    std::set<std::size_t> workers;
    std::vector<std::size_t> released;
    cli::runInOrder(
        row.threads, slots, row.chains,
        [&](std::size_t slot, std::size_t worker) {
            // The first slots take longest, so that on several threads later ones end first.
            std::this_thread::sleep_for(std::chrono::milliseconds(slot < 3 ? 20 : 1));
            worked[slot] = true;
            // Taken after the sleep, so that sleeping workers overlap and can end out of slot
            // order; it guards `order` and `workers`.
            const std::lock_guard lock(mutex);
            order.push_back(slot);
            workers.insert(worker);
        },
        [&](std::size_t slot) {
            EXPECT_TRUE(worked[slot]) << slot;
            // Pushed without the lock, which relies on release calls not overlapping one another.
            released.push_back(slot);
        });

    std::vector<std::size_t> expected(slots);
    for (std::size_t k = 0; k < slots; ++k)
        expected[k] = k;
    EXPECT_EQ(released, expected);
    EXPECT_LE(workers.size(), row.threads);
    // Workers are numbered from 0: with three threads the highest number may be 2, and with one
    // thread it must be 0.
    EXPECT_LT(*workers.rbegin(), row.threads);
    // The slots of a chain are worked in the chain's order.
    for (const std::vector<std::size_t> &chain : row.chains) {
        std::size_t last = 0;
        for (std::size_t n = 0; n < chain.size(); ++n) {
            const auto at = std::find(order.begin(), order.end(), chain[n]);
            ASSERT_NE(at, order.end());
            const auto position = static_cast<std::size_t>(at - order.begin());
            // For the chain {0, 5}, slot 5 must stand behind slot 0 in `order`; the first slot has
            // nothing to compare with.
            if (n > 0) {
                EXPECT_GT(position, last) << row.name << ": slot " << chain[n];
            }
            last = position;
        }
    }
}

// In the row with {0, 3} on one thread, slot 3 has to be released after slots 1 and 2 of the other
// chains, whenever its own work was done.
INSTANTIATE_TEST_SUITE_P(
    Chains, Jobs,
    testing::Values(JobsCase {"oneThread", 1, {{0}, {1}, {2}, {3}}},
                    JobsCase {"oneThreadWithAChainThatSkipsAhead", 1, {{0, 3}, {1}, {2}}},
                    JobsCase {"moreThreadsThanChains", 8, {{0}, {1, 2}}},
                    JobsCase {"severalThreadsWithChains", 3, {{0, 5}, {1}, {2, 3, 7}, {4}, {6}}},
                    JobsCase {"manySingleSlots",
                              4,
                              {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}}}),
    [](const testing::TestParamInfo<JobsCase> &row) { return std::string(row.param.name); });

} // namespace
