// Taking the pages of a buffer on several threads leaves what it holds as it was, for buffers of
// every alignment and size, from less than a page to more than a huge page, and any number of
// threads.

#include "platform/files/prefault.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

using namespace quillamy;

struct Buffer
{
    const char *name;
    std::size_t size;
    std::size_t offset; // where in the block the buffer starts, so that it may not start a page
    std::size_t threads;
};

class PopulateInParallel : public testing::TestWithParam<Buffer>
{ };

TEST_P(PopulateInParallel, keepsEveryByteAsItWas)
{
    const Buffer buffer = GetParam();
    std::string block(buffer.offset + buffer.size, '\0');
    for (std::size_t k = 0; k < block.size(); ++k)
        block[k] = static_cast<char>('a' + k * 7 % 26);
    const std::string before = block;
    files::populateInParallel(block.data() + buffer.offset, buffer.size, buffer.threads);
    EXPECT_EQ(block, before);
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, PopulateInParallel,
    testing::Values(Buffer {"empty", 0, 0, 4}, Buffer {"lessThanAPage", 100, 3, 4},
                    Buffer {"onOneThread", 1 << 20, 0, 1},
                    Buffer {"unalignedOverAFewPages", (3 << 12) + 5, 17, 3},
                    Buffer {"moreThreadsThanPages", 1 << 13, 1, 15},
                    Buffer {"overSeveralHugePages", (9 << 20) + 12345, 4095, 4}),
    [](const testing::TestParamInfo<Buffer> &row) { return std::string(row.param.name); });

} // namespace
