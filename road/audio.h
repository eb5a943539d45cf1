#pragma once

// A music file as a source of lyrics: the lyrics that players and tag editors keep in its tags
// (ID3v2 SYLT and USLT, Xiph LYRICS and UNSYNCEDLYRICS, MP4 ©lyr, and what else TagLib names
// lyrics), turned into the text of a lyric file.

#include "platform/files/outcome.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillamy::road {

// What messages say of a music file without lyrics.
inline constexpr std::string_view noEmbeddedLyrics = "没有内嵌歌词";

// The lyrics of a music file as UTF-8 LRC text, and where in its tags they were found, in the words
// of -v: "ID3v2 SYLT", "ID3v2 USLT", "Xiph 注释 LYRICS", "MP4 ©lyr", with
// "，没有时间标记，逐行给出原文" after it for plain lyrics.
struct EmbeddedLyrics
{
    std::string text;
    std::string origin;
};

// The lyrics of `path`, when its first bytes show a music file; none when they
// do not, and the file is read as a lyric file. A lyric file's name (".lrc") is never taken for a
// music file, whatever its bytes. The file is opened read-only and never written.
//
// Synchronised lyrics (SYLT) come first, as lines with time tags in milliseconds; else the
// unsynchronised lyrics as they are. Where the lyrics name no title, artist or album, the music
// file's own tags give them.
[[nodiscard]] std::optional<files::Outcome<EmbeddedLyrics>>
embeddedLyrics(const std::filesystem::path &path);

// The same for the bytes of a file held in memory, which no name decides.
[[nodiscard]] std::optional<files::Outcome<EmbeddedLyrics>> embeddedLyrics(std::string_view bytes);

} // namespace quillamy::road
