#include "road/audio.h"

#include "road/source.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <system_error>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>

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

std::string utf8(const TagLib::String &text)
{
    return text.to8Bit(true);
}

std::string timeTag(unsigned int milliseconds)
{
    std::array<char, 32> tag {};
    std::snprintf(tag.data(), tag.size(), "[%02u:%02u.%03u]", milliseconds / 60000,
                  milliseconds / 1000 % 60, milliseconds % 1000);
    return tag.data();
}

// The first SYLT frame with its entries in the frame's order. Players put the line break before
// an entry's text, so that breaks at either end of an entry are not part of its line.
std::string synchronisedLyrics(TagLib::ID3v2::Tag *tag)
{
    if (tag == nullptr)
        return {};
    for (TagLib::ID3v2::Frame *frame : tag->frameList("SYLT")) {
        auto *sylt = dynamic_cast<TagLib::ID3v2::SynchronizedLyricsFrame *>(frame);
        if (sylt == nullptr || sylt->synchedText().isEmpty())
            continue;
        const bool milliseconds =
            sylt->timestampFormat() == TagLib::ID3v2::SynchronizedLyricsFrame::AbsoluteMilliseconds;
        std::string text;
        for (const auto &entry : sylt->synchedText()) {
            std::string line = utf8(entry.text);
            const auto first = line.find_first_not_of("\r\n");
            const auto last = line.find_last_not_of("\r\n");
            line =
                first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
            text += (milliseconds ? timeTag(entry.time) : std::string()) + line + '\n';
        }
        return text;
    }
    return {};
}

TagLib::ID3v2::Tag *id3v2Tag(TagLib::File *file)
{
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(file))
        return mpeg->hasID3v2Tag() ? mpeg->ID3v2Tag() : nullptr;
    if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(file))
        return flac->hasID3v2Tag() ? flac->ID3v2Tag() : nullptr;
    return nullptr;
}

// Whether `text` holds the tag `name` ("ti", "ar", "al") at the start of a line, in any case.
bool namesTag(std::string_view text, std::string_view name)
{
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        line.remove_prefix(std::min(line.find_first_not_of(" \t\xef\xbb\xbf"), line.size()));
        if (line.size() > name.size() + 1 && line[0] == '[' && line[name.size() + 1] == ':' &&
            std::equal(name.begin(), name.end(), line.begin() + 1,
                       [](char a, char b) { return a == (b | 0x20); }))
            return true;
        start = end + 1;
    }
    return false;
}

// The tag that TagLib's property `key` stands for in `file`'s container.
std::string originOf(TagLib::File *file, const std::string &key)
{
    if (dynamic_cast<TagLib::MPEG::File *>(file) != nullptr)
        return key == "LYRICS" ? "ID3v2 USLT" : "ID3v2 TXXX " + key;
    if (dynamic_cast<TagLib::FLAC::File *>(file) != nullptr ||
        dynamic_cast<TagLib::Ogg::File *>(file) != nullptr)
        return "Xiph 注释 " + key;
    if (dynamic_cast<TagLib::MP4::File *>(file) != nullptr && key == "LYRICS")
        return "MP4 ©lyr";
    return "标签 " + key;
}

// Whether a line of `text` holds a time tag such as "[01:02.03]".
bool hasTimeTag(std::string_view text)
{
    for (std::size_t open = text.find('['); open != std::string_view::npos;
         open = text.find('[', open + 1)) {
        std::size_t at = open + 1;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at > open + 1 && at < text.size() && text[at] == ':')
            return true;
    }
    return false;
}

// Plain lyrics, with no time at all, would give an empty result: each line takes the time zero
// instead, which keeps the lines in their order.
std::string timedAtZero(std::string_view text)
{
    std::string timed;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        timed += "[00:00.000]";
        timed += line;
        timed += '\n';
        start = end + 1;
    }
    return timed;
}

// The lyrics of the music file that `stream` holds, which its first bytes showed.
files::Outcome<EmbeddedLyrics> lyricsIn(TagLib::IOStream &stream)
{
    const TagLib::FileRef music(&stream, false);
    // An MP3 cut short in its ID3v2 tag still opens, with no tag and no audio behind it.
    auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(music.file());
    if (music.isNull() || !music.file()->isValid() ||
        (mpeg != nullptr && mpeg->firstFrameOffset() < 0))
        return files::fail("音乐文件已损坏或不完整，读不出它的标签");

    std::string lyrics = synchronisedLyrics(id3v2Tag(music.file()));
    std::string origin = "ID3v2 SYLT";
    if (lyrics.empty()) {
        const TagLib::PropertyMap properties = music.file()->properties();
        for (const char *key : {"LYRICS", "UNSYNCEDLYRICS"}) {
            const auto found = properties.find(key);
            if (found != properties.end() && !found->second.isEmpty() &&
                !found->second.front().isEmpty()) {
                lyrics = utf8(found->second.front());
                origin = originOf(music.file(), key);
                break;
            }
        }
    }
    if (lyrics.empty())
        return files::fail(std::string(noEmbeddedLyrics));

    if (!hasTimeTag(lyrics)) {
        lyrics = timedAtZero(lyrics);
        origin += "，没有时间标记，逐行给出原文";
    }

    std::string header;
    if (const TagLib::Tag *tag = music.tag()) {
        const std::pair<const char *, TagLib::String> fields[] = {
            {"ti", tag->title()}, {"ar", tag->artist()}, {"al", tag->album()}};
        for (const auto &[name, value] : fields) {
            if (!value.isEmpty() && !namesTag(lyrics, name))
                header += "[" + std::string(name) + ":" + utf8(value) + "]\n";
        }
    }
    return EmbeddedLyrics {header + lyrics, origin};
}

} // namespace

std::optional<files::Outcome<EmbeddedLyrics>> embeddedLyrics(const std::filesystem::path &path)
{
    std::error_code error;
    if (isLyricFileName(path) || !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::string head(12, '\0');
    {
        std::ifstream in(path, std::ios::binary);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    }
    if (!looksLikeMusic(head))
        return std::nullopt;

    TagLib::FileStream stream(path.c_str(), true);
    if (!stream.isOpen())
        return files::fail("无法打开音乐文件");
    return lyricsIn(stream);
}

std::optional<files::Outcome<EmbeddedLyrics>> embeddedLyrics(std::string_view bytes)
{
    if (!looksLikeMusic(bytes.substr(0, 12)))
        return std::nullopt;
    TagLib::ByteVector data(bytes.data(), static_cast<unsigned int>(bytes.size()));
    TagLib::ByteVectorStream stream(data);
    return lyricsIn(stream);
}

} // namespace quillamy::road
