// Which bytes are taken for a music file: only a whole container signature; a file shorter than
// its signature, or one that only starts like one, stays a lyric file's text.

#include "road/audio.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

namespace {

using namespace quillamy;
using namespace std::string_view_literals;

struct HeadCase
{
    const char *name;
    std::string_view bytes;
    bool music;

    friend void PrintTo(const HeadCase &row, std::ostream *out) { *out << row.name; }
};

class RoadAudioHead : public testing::TestWithParam<HeadCase>
{ };

TEST_P(RoadAudioHead, takesOnlyAWholeSignatureForAMusicFile)
{
    const HeadCase &row = GetParam();
    const auto lyrics = road::embeddedLyrics(row.bytes);
    EXPECT_EQ(lyrics.has_value(), row.music);
    if (lyrics && row.music) {
        EXPECT_FALSE(*lyrics) << "a broken music file holds no lyrics";
    }
}

INSTANTIATE_TEST_SUITE_P(
    ShortAndBrokenHeads, RoadAudioHead,
    testing::Values(HeadCase {"Empty", ""sv, false}, HeadCase {"HalfARiffMark", "RI"sv, false},
                    HeadCase {"RiffMarkAlone", "RIFF"sv, false},
                    HeadCase {"RiffWithoutItsForm", "RIFF\x10\0\0\0WAV"sv, false},
                    HeadCase {"RiffOfAnotherForm", "RIFF\x10\0\0\0AVI LIST"sv, false},
                    HeadCase {"ShortMp4Box",
                              "\0\0\0\x18"
                              "fty"sv,
                              false},
                    HeadCase {"LyricTextStartingWithId", "IDEA\n[00:01.00]x\n"sv, false},
                    HeadCase {"Id3MarkAlone", "ID3"sv, true},
                    HeadCase {"WaveHeaderCutShort", "RIFF\x10\0\0\0WAVEfmt "sv, true}),
    [](const testing::TestParamInfo<HeadCase> &row) { return row.param.name; });

} // namespace
