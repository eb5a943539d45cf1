// The lines a batch holds for standard error: beyond their bound in a temporary file, and back in
// order, whole lines at a time.

#include "cli/heldlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using quillamy::cli::HeldLines;

// Sets an environment variable for the life of the object, and puts back what it was.
class EnvironmentVariable
{
public:
    EnvironmentVariable(const char *name, const char *value) : name_(name)
    {
        if (const char *old = std::getenv(name))
            old_ = old;
        ::setenv(name, value, 1);
    }
    ~EnvironmentVariable()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvironmentVariable(const EnvironmentVariable &) = delete;
    EnvironmentVariable &operator=(const EnvironmentVariable &) = delete;

private:
    const char *name_;
    std::optional<std::string> old_;
};

TEST(HeldLines, givesBackEveryByteInOrderWholeLinesAtATimeAndHoldsLittleInMemory)
{
    struct Row
    {
        const char *name;
        const char *temporaryFolder; // TMPDIR
        std::size_t mostInMemory; // what may stay in memory after any append
    };
    constexpr std::size_t bound = 100;
    constexpr std::size_t longestPiece = 40;
    for (const Row &row : {Row {"spooled", "/tmp", bound + longestPiece},
                           Row {"without a temporary folder", "/nonexistent/folder", SIZE_MAX}}) {
        SCOPED_TRACE(row.name);
        const EnvironmentVariable folder("TMPDIR", row.temporaryFolder);
        HeldLines held(bound);
        std::string all;
        std::size_t most = 0;
        for (int k = 0; k < 500; ++k) {
            // Pieces that end inside a line as well as at line ends.
            const std::string piece =
                k % 3 == 0 ? "line " + std::to_string(k) : " more " + std::to_string(k) + "\n";
            ASSERT_LE(piece.size(), longestPiece);
            held.append(piece);
            all += piece;
            most = std::max(most, held.inMemory());
        }
        held.append("last without a line end");
        all += "last without a line end";
        EXPECT_LE(most, row.mostInMemory);
        std::vector<std::string> pieces;
        held.release([&](std::string_view piece) { pieces.emplace_back(piece); });
        std::string back;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            if (k + 1 < pieces.size()) {
                EXPECT_TRUE(pieces[k].ends_with('\n')) << k;
            }
            back += pieces[k];
        }
        EXPECT_EQ(back, all);
        EXPECT_EQ(held.inMemory(), 0u);
        // Released, it holds nothing, and can hold again.
        std::string again;
        held.release([&](std::string_view piece) { again += piece; });
        EXPECT_EQ(again, "");
        held.append("x\n");
        held.release([&](std::string_view piece) { again += piece; });
        EXPECT_EQ(again, "x\n");
    }
}

TEST(HeldLines, aMovedHolderKeepsTheSpooledLines)
{
    HeldLines first(8);
    first.append("one two three\n");
    first.append("four\n");
    HeldLines second(std::move(first));
    HeldLines third;
    third = std::move(second);
    std::string back;
    third.release([&](std::string_view piece) { back += piece; });
    EXPECT_EQ(back, "one two three\nfour\n");
}

} // namespace
