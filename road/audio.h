#pragma once

// A music file as a source of lyrics: the lyrics that players and tag editors keep in its tags
// (ID3v2 SYLT and USLT, Xiph LYRICS and UNSYNCEDLYRICS, MP4 ©lyr, and what else TagLib names
// lyrics), turned into the text of a lyric file.

#include "platform/files/outcome.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillamy::road {

// What messages say of a music file without lyrics.
inline constexpr std::string_view noEmbeddedLyrics = "没有内嵌歌词";

// One of the lyrics that a music file's tags hold.
struct HeldLyrics
{
    // The tag, in the words of -v: "ID3v2 SYLT", "ID3v2 USLT", "Xiph 注释 LYRICS", "MP4 ©lyr";
    // with the language in full-width parentheses where the tag has one, "ID3v2 USLT（chi）".
    std::string origin;
    std::string language; // an ID3v2 frame's three letters in small letters; empty where none
    std::string description; // an ID3v2 frame's description; empty where none
    bool synchronised = false; // SYLT, a time for each line
};

// The lyrics of a music file as UTF-8 LRC text, and where in its tags they were found: the
// origin of the lyrics taken, with "，没有时间标记，逐行给出原文" after it for plain lyrics.
struct EmbeddedLyrics
{
    std::string text;
    std::string origin;
    // Every lyrics the tags hold: ID3v2's SYLT frames, its USLT frames, then the other tags'
    // fields, each in their order there.
    std::vector<HeldLyrics> held;
    std::size_t taken = 0; // which of `held` the text is
};

// Each of `lyrics.held` in the words of -v, a line each: "歌词 1/2：ID3v2 USLT（chi），描述“…”，
// 不同步，已选用".
[[nodiscard]] std::vector<std::string> heldLyricsLines(const EmbeddedLyrics &lyrics);

// The lyrics of `path`, when its first bytes show a music file; none when they
// do not, and the file is read as a lyric file. A lyric file's name (".lrc") is never taken for a
// music file, whatever its bytes. The file is opened read-only and never written.
//
// Synchronised lyrics (SYLT) come first, as lines with time tags in milliseconds; else the
// unsynchronised lyrics as they are. Among several, those in `language` (as lyricsLanguage gives
// it; empty for none) come before others of their kind, and else the first in the tags. Where the
// lyrics name no title, artist or album, the music file's own tags give them.
//
// With `byName`, the file is a music file whatever its first bytes (a folder's walk took it for
// its name), and TagLib alone decides what it holds.
[[nodiscard]] std::optional<files::Outcome<EmbeddedLyrics>>
embeddedLyrics(const std::filesystem::path &path, std::string_view language = {},
               bool byName = false);

// The same for the bytes of a file held in memory, which no name decides.
[[nodiscard]] std::optional<files::Outcome<EmbeddedLyrics>>
embeddedLyrics(std::string_view bytes, std::string_view language = {});

} // namespace quillamy::road
