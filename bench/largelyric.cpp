/*
 * Builds the lyric text in memory by drawing tag digits, line lengths and characters from one
 * seeded number sequence, so adding, removing or reordering a draw changes all the text after it.
 */
#include "bench/largelyric.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace quillamy::bench {

namespace {

// A small linear congruential generator, so that the file is the same on every machine.
class Sequence
{
public:
    std::uint32_t next(std::uint32_t bound)
    {
        // Unsigned overflow wraps modulo 2^64, which the recurrence relies on.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat soonest, so the top 31 are used; `bound` must
        // not be zero.
        return static_cast<std::uint32_t>((state >> 33) % bound);
    }

private:
    std::uint64_t state = 20261222;
};

// Needs a value below 100: 7 gives "07", but 100 would give ":0".
void appendTwo(std::u16string &text, std::uint32_t value)
{
    text.push_back(static_cast<char16_t>(u'0' + value / 10));
    text.push_back(static_cast<char16_t>(u'0' + value % 10));
}

} // namespace

std::u16string largeLyric()
{
    static constexpr std::u16string_view words =
        u"春风吹过山岗月光照在河上我们一起走过那年夏天的街道你的笑容像星星一样明亮"
        u"梦里花开花落雨后天晴心中的歌唱给远方的人听";
    std::u16string text = u"[ti:大文件]\r\n[ar:测试歌手]\r\n[al:基准专辑]\r\n[by:Quillamy]\r\n";
    text.reserve(1100000);
    Sequence sequence;
    // Every line has three tags; the lines that make up the rest to 100,000 have four.
    const std::size_t fourTagLines = largeTags - 3 * largeBodyLines;
    for (std::size_t line = 0; line < largeBodyLines; ++line) {
        const std::size_t tags = line < fourTagLines ? 4 : 3;
        for (std::size_t tag = 0; tag < tags; ++tag) {
            text.push_back(u'[');
            appendTwo(text, sequence.next(100));
            text.push_back(u':');
            appendTwo(text, sequence.next(60));
            text.push_back(u'.');
            appendTwo(text, sequence.next(100));
            text.push_back(u']');
        }
        const std::uint32_t length = 10 + sequence.next(6);
        for (std::uint32_t k = 0; k < length; ++k)
            text.push_back(words[sequence.next(static_cast<std::uint32_t>(words.size()))]);
        text.append(u" (");
        appendTwo(text, static_cast<std::uint32_t>(line % 100));
        text.append(u")\r\n");
    }
    return text;
}

} // namespace quillamy::bench
