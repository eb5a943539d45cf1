#pragma once

// The second stage of the road: a source's bytes read and decoded into the text that the
// conversion takes, in the code page the user chose or in the one the bytes show.

#include "conversion/parallel.h"
#include "platform/files/outcome.h"
#include "platform/files/sizelimit.h"
#include "platform/files/textcodec.h"
#include "road/source.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillamy::road {

// The code page the user chose for a lyric file; none to read it in the code page its bytes show.
using ChosenCodePage = std::optional<files::CodePage>;

struct Reading
{
    ChosenCodePage codePage {};
    // How far a file may grow while it is read, and how much of what has no size of its own
    // (standard input) is read.
    std::uint64_t sizeLimit = files::defaultSizeLimit;
    // A large file is read and decoded in parts over these threads.
    conversion::Parallelism parallelism {};
    // Among several lyrics in a music file's tags, those in this language come first (as
    // road::lyricsLanguage gives it; empty for none).
    std::string lyricsLanguage {};
};

// The text of `source`. Only a regular file or standard input is read; a file in parts over the
// threads that the reading allows, the bytes given back as soon as the text is made.
[[nodiscard]] files::Outcome<files::DecodedText> read(const Source &source,
                                                      const Reading &reading = {});

// Decodes the bytes of a lyric file as `reading` says.
[[nodiscard]] files::DecodedText decode(std::string_view bytes, const Reading &reading = {});

} // namespace quillamy::road
