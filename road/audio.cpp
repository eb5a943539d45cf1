#include "road/audio.h"

#include "road/extras.h"
#include "road/source.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>
#include <system_error>

namespace quillamy::road {

namespace {

// Whether the first bytes of a file are those of a container that TagLib reads. A bare MPEG frame
// sync is not taken: a UTF-16 lyric text can hold the same two bytes, and without an ID3v2 tag
// such a file keeps no lyrics anyway.
bool looksLikeMusic(std::string_view head)
{
    constexpr std::array<std::string_view, 7> starts = {
        "ID3", "fLaC", "OggS", "MAC ", "wvpk", "\x30\x26\xb2\x75\x8e\x66\xcf\x11", "RIFF"};
    if (std::any_of(starts.begin(), starts.end(),
                    [&](std::string_view start) { return head.starts_with(start); }))
        return !head.starts_with("RIFF") || (head.size() >= 12 && head.substr(8, 4) == "WAVE");
    return head.size() >= 8 && head.substr(4, 4) == "ftyp";
}

// A description on one line of -v.
std::string oneLine(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    return text;
}

// The lyrics of the music file at `path`, through TagLib wherever it is.
files::Outcome<EmbeddedLyrics> lyricsAt(const std::filesystem::path &path,
                                        std::string_view language)
{
    const files::Outcome<const extras::Functions *> &functions = extras::functions();
    if (!functions)
        return files::fail(functions.error().reason);
    return (*functions)->lyricsAt(path, language);
}

} // namespace

std::vector<std::string> heldLyricsLines(const EmbeddedLyrics &lyrics)
{
    std::vector<std::string> lines;
    const std::string count = std::to_string(lyrics.held.size());
    for (std::size_t k = 0; k < lyrics.held.size(); ++k) {
        const HeldLyrics &held = lyrics.held[k];
        std::string line = "歌词 " + std::to_string(k + 1) + "/" + count + "：" + held.origin;
        if (!held.description.empty())
            line += "，描述“" + oneLine(held.description) + "”";
        line += held.synchronised ? "，同步" : "，不同步";
        if (k == lyrics.taken)
            line += "，已选用";
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<files::Outcome<EmbeddedLyrics>> embeddedLyrics(const std::filesystem::path &path,
                                                             std::string_view language, bool byName)
{
    std::error_code error;
    if (isLyricFileName(path) || !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    if (byName)
        return lyricsAt(path, language);
    std::string head(12, '\0');
    {
        std::ifstream in(path, std::ios::binary);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    }
    if (!looksLikeMusic(head))
        return std::nullopt;
    return lyricsAt(path, language);
}

std::optional<files::Outcome<EmbeddedLyrics>> embeddedLyrics(std::string_view bytes,
                                                             std::string_view language)
{
    if (!looksLikeMusic(bytes.substr(0, 12)))
        return std::nullopt;
    const files::Outcome<const extras::Functions *> &functions = extras::functions();
    if (!functions)
        return files::fail(functions.error().reason);
    return (*functions)->lyricsIn(bytes, language);
}

} // namespace quillamy::road
