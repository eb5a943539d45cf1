// A large conversion split over threads gives what one thread gives, byte for byte: the timeline,
// the problems and the result file in both encodings. The work is split from a small size on, so
// that a lyric of moderate size goes through every split path. The threads that split work runs on
// are kept from call to call, and serve several callers at once.

#include "conversion/parallel.h"
#include "conversion/workspace.h"
#include "output/resultfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <new>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace quillamy;
using files::Encoding;

// Many lines with equal times among them (so that stability shows), times that differ only in
// their last bits, tags that fail the check, lines with text before their tags, lines with no
// text, a lone surrogate and characters that GB18030 encodes in four bytes.
std::u16string mixedLyric(std::u16string_view oddLineEnd)
{
    // Header lines stand at the start and among the body lines, so that every part has some.
    std::u16string text = u"[ti:并行]\r\n[ar:歌手]\r\n";
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % bound;
    };
    const auto two = [](std::uint32_t value) {
        return std::u16string {static_cast<char16_t>(u'0' + value / 10),
                               static_cast<char16_t>(u'0' + value % 10)};
    };
    for (std::uint32_t line = 0; line < 30000; ++line) {
        if (line % 5003 == 0)
            text += u"[al:第" + conversion::decimal(line) + u"张]\r\n[by:x]\n";
        switch (next(10)) {
        case 0:
            text += u"x[00:01.00]text before the tag\r\n";
            break;
        case 1:
            text += u"[0" + two(next(10)).substr(1) + u":7x]bad tag[00:03.5]after\r\n";
            break;
        case 2:
            text += u"[00:" + two(next(60)) + u"]\r\n";
            break;
        case 3:
            // Times of one millisecond that differ in their last bits: 3 × 0.1 is not 0.3.
            text += u"[00:" + two(next(60)) + (next(2) == 0 ? u".3]" : u".30]") + u"一毫秒\r\n";
            break;
        default:
            for (std::uint32_t tag = 0, tags = 1 + next(4); tag < tags; ++tag)
                text += u"[" + two(next(3)) + u":" + two(next(60)) + u"." + two(next(2)) + u"]";
            text += u"第" + conversion::decimal(line) + u"行 \U0001F3B5 歌词";
            if (line % 997 == 0)
                text += u'\xD800';
            text += line % 2 == 0 ? u"\r\n" : oddLineEnd;
        }
    }
    return text;
}

struct ParallelCase
{
    const char *name;
    std::size_t threads;
    std::u16string_view oddLineEnd; // every other lyric line ends in CR LF

    friend void PrintTo(const ParallelCase &row, std::ostream *out) { *out << row.name; }
};

class SplitConversion : public testing::TestWithParam<ParallelCase>
{ };

TEST_P(SplitConversion, givesTheSameTimelineProblemsAndBytesAsOneThread)
{
    const std::u16string lyric = mixedLyric(GetParam().oddLineEnd);
    conversion::Workspace single;
    single.convert(lyric);
    conversion::Workspace split;
    split.setParallelism({.threads = GetParam().threads, .splitFrom = 1000});
    split.convert(lyric);

    ASSERT_GT(single.entries().size(), 4096u); // large enough for the radix sort
    ASSERT_EQ(split.entries().size(), single.entries().size());
    for (std::size_t k = 0; k < single.entries().size(); ++k) {
        ASSERT_EQ(split.entries()[k].entrytime, single.entries()[k].entrytime) << k;
        ASSERT_EQ(split.entries()[k].line, single.entries()[k].line) << k;
    }
    EXPECT_GT(single.problems().wrongcount(), 1000u);
    EXPECT_EQ(split.problems().messages(), single.problems().messages());
    EXPECT_EQ(split.bodyline(), single.bodyline());
    EXPECT_EQ(split.txthead(), single.txthead());
    EXPECT_EQ(split.txtall(), single.txtall());
    for (const Encoding encoding : {Encoding::gb18030, Encoding::utf8}) {
        const std::string expected = output::resultFileBytes(single.txtall(), encoding);
        EXPECT_EQ(output::resultFileBytes(single, encoding), expected);
        EXPECT_EQ(output::resultFileBytes(split, encoding), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Threads, SplitConversion,
    testing::Values(ParallelCase {"twoThreads", 2, u"\n"},
                    ParallelCase {"threeThreadsWithCarriageReturns", 3, u"\r"},
                    ParallelCase {"sevenThreads", 7, u"\n"},
                    ParallelCase {"sixteenThreadsWithCarriageReturns", 16, u"\r"}),
    [](const testing::TestParamInfo<ParallelCase> &row) { return std::string(row.param.name); });

TEST(InParallel, runsEveryPartOnceAndThrowsTheFirstFailureOnTheCaller)
{
    std::vector<int> runs(100);
    conversion::inParallel(4, runs.size(), [&runs](std::size_t part) { ++runs[part]; });
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), 100);
    EXPECT_THROW(conversion::inParallel(4, 100,
                                        [](std::size_t part) {
                                            if (part == 37)
                                                throw std::bad_alloc();
                                        }),
                 std::bad_alloc);
}

// A thread of one call is kept for the next: helpers started anew for every call waited for a
// processor of their own while the caller went on alone. Each part of a call waits for the other
// three, so that every thread of it takes one. After calls that kept their threads, every helper
// of the next calls is a thread that the process held before them. Many quick calls come first,
// whose parts are done before the threads woken for them are up: those threads are free again for
// the calls after them.
TEST(InParallel, keepsItsThreadsFromOneCallToTheNext)
{
    constexpr std::size_t threads = 4;
    std::mutex guard;
    std::set<pid_t> used;
    const auto call = [&] {
        used.clear();
        std::atomic<std::size_t> arrived {0};
        conversion::inParallel(threads, threads, [&](std::size_t) {
            ++arrived;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (arrived < threads && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            const std::lock_guard lock(guard);
            used.insert(::gettid());
        });
    };
    for (int quick = 0; quick < 1000; ++quick)
        conversion::inParallel(threads, threads, [](std::size_t) {});
    call();
    call();
    std::set<pid_t> before;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task"))
        before.insert(static_cast<pid_t>(std::stol(task.path().filename().string())));
    for (int round = 0; round < 20; ++round) {
        call();
        ASSERT_EQ(used.size(), threads) << "round " << round;
        for (const pid_t thread : used)
            EXPECT_TRUE(before.contains(thread)) << "round " << round << ", thread " << thread;
    }
}

// Callers on several threads at once, each of whose parts splits its work once more, as a batch
// of large files does: every inner part runs once, and every call returns.
TEST(InParallel, servesCallersOnSeveralThreadsAndCallsWithinItsParts)
{
    constexpr std::size_t callers = 4;
    constexpr std::size_t outer = 30;
    constexpr std::size_t inner = 20;
    std::vector<std::atomic<int>> runs(callers * outer * inner);
    {
        std::vector<std::jthread> threads;
        for (std::size_t caller = 0; caller < callers; ++caller) {
            threads.emplace_back([&runs, caller] {
                conversion::inParallel(3, outer, [&](std::size_t part) {
                    conversion::inParallel(2, inner, [&](std::size_t piece) {
                        ++runs[(caller * outer + part) * inner + piece];
                    });
                });
            });
        }
    }
    EXPECT_EQ(std::count_if(runs.begin(), runs.end(), [](const auto &run) { return run == 1; }),
              static_cast<std::ptrdiff_t>(runs.size()));
}

} // namespace
