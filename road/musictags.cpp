// The lyrics in a music file's tags, read by TagLib: the part of road/audio.cpp that needs it.

#include "road/extras.h"
#include "road/lyricslanguage.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>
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
#include <taglib/unsynchronizedlyricsframe.h>

namespace quillamy::road::extras {

namespace {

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

// A SYLT frame's entries in the frame's order. Players put the line break before an entry's
// text, so that breaks at either end of an entry are not part of its line.
std::string synchronisedLyrics(const TagLib::ID3v2::SynchronizedLyricsFrame &sylt)
{
    const bool milliseconds =
        sylt.timestampFormat() == TagLib::ID3v2::SynchronizedLyricsFrame::AbsoluteMilliseconds;
    std::string text;
    for (const auto &entry : sylt.synchedText()) {
        std::string line = utf8(entry.text);
        const auto first = line.find_first_not_of("\r\n");
        const auto last = line.find_last_not_of("\r\n");
        line = first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
        text += (milliseconds ? timeTag(entry.time) : std::string()) + line + '\n';
    }
    return text;
}

// One of the lyrics the tags hold, with its text.
struct Candidate
{
    HeldLyrics held;
    std::string text;
};

// The language of an ID3v2 frame, and the origin that names it: "ID3v2 USLT（chi）".
HeldLyrics frameLyrics(std::string_view tag, const TagLib::ByteVector &language,
                       const TagLib::String &description, bool synchronised)
{
    HeldLyrics held {.origin = "ID3v2 " + std::string(tag),
                     .language = {},
                     .description = utf8(description),
                     .synchronised = synchronised};
    if (const std::optional<std::string> known =
            frameLanguage(std::string_view(language.data(), language.size()))) {
        held.language = *known;
        held.origin += "（" + *known + "）";
    }
    return held;
}

// The SYLT frames with entries, then the USLT frames with text, in the tag's order.
void frameCandidates(TagLib::ID3v2::Tag *tag, std::vector<Candidate> &found)
{
    if (tag == nullptr)
        return;
    for (TagLib::ID3v2::Frame *frame : tag->frameList("SYLT")) {
        auto *sylt = dynamic_cast<TagLib::ID3v2::SynchronizedLyricsFrame *>(frame);
        if (sylt == nullptr || sylt->synchedText().isEmpty())
            continue;
        found.push_back({frameLyrics("SYLT", sylt->language(), sylt->description(), true),
                         synchronisedLyrics(*sylt)});
    }
    for (TagLib::ID3v2::Frame *frame : tag->frameList("USLT")) {
        auto *uslt = dynamic_cast<TagLib::ID3v2::UnsynchronizedLyricsFrame *>(frame);
        if (uslt == nullptr || uslt->text().isEmpty())
            continue;
        found.push_back({frameLyrics("USLT", uslt->language(), uslt->description(), false),
                         utf8(uslt->text())});
    }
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
// instead, which keeps the lines in their order. CR LF, LF and CR alone each end a line, as they
// do in a lyric file.
std::string timedAtZero(std::string_view text)
{
    std::string timed;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        timed += "[00:00.000]";
        timed += text.substr(start, end - start);
        timed += '\n';
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return timed;
}

// Which of `found` is taken: a synchronised one before the others, then one in `language`, then
// the first.
std::size_t chosen(const std::vector<Candidate> &found, std::string_view language)
{
    const auto rank = [language](const Candidate &candidate) {
        const bool inLanguage = !language.empty() && !candidate.held.language.empty() &&
            lyricsLanguage(candidate.held.language) == language;
        return (candidate.held.synchronised ? 2 : 0) + (inLanguage ? 1 : 0);
    };
    std::size_t best = 0;
    for (std::size_t k = 1; k < found.size(); ++k) {
        if (rank(found[k]) > rank(found[best]))
            best = k;
    }
    return best;
}

constexpr std::string_view damagedMusic = "音乐文件已损坏或不完整，读不出它的标签";

// The lyrics of the music file that `stream` holds, which its first bytes showed.
files::Outcome<EmbeddedLyrics> lyricsIn(TagLib::IOStream &stream, std::string_view language)
{
    const TagLib::FileRef music(&stream, false);
    // An MP3 cut short in its ID3v2 tag still opens, with no tag and no audio behind it.
    auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(music.file());
    if (music.isNull() || !music.file()->isValid() ||
        (mpeg != nullptr && mpeg->firstFrameOffset() < 0))
        return files::fail(std::string(damagedMusic));

    std::vector<Candidate> found;
    frameCandidates(id3v2Tag(music.file()), found);
    // The properties of an ID3v2 tag give its USLT frames once more, as LYRICS: those are left
    // out, as the frames gave them with their language.
    const std::size_t frames = found.size();
    const TagLib::PropertyMap properties = music.file()->properties();
    for (const char *key : {"LYRICS", "UNSYNCEDLYRICS"}) {
        const auto values = properties.find(key);
        if (values == properties.end())
            continue;
        for (const TagLib::String &value : values->second) {
            const std::string text = utf8(value);
            if (text.empty() ||
                std::any_of(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(frames),
                            [&](const Candidate &frame) { return frame.text == text; }))
                continue;
            found.push_back({{.origin = originOf(music.file(), key),
                              .language = {},
                              .description = {},
                              .synchronised = false},
                             text});
        }
    }
    if (found.empty())
        return files::fail(std::string(noEmbeddedLyrics));

    const std::size_t taken = chosen(found, language);
    std::string lyrics = found[taken].text;
    std::string origin = found[taken].held.origin;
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
    EmbeddedLyrics embedded {header + lyrics, origin, {}, taken};
    for (Candidate &candidate : found)
        embedded.held.push_back(std::move(candidate.held));
    return embedded;
}

} // namespace

// The lyrics of the music file at `path`. TagLib takes a file's name first: a FLAC, Ogg or MP4 file
// named "*.mp3" is opened as MPEG and found broken. Such a file is read again from its bytes
// alone, which TagLib then tells apart by their content.
files::Outcome<EmbeddedLyrics> tagLyricsAt(const std::filesystem::path &path,
                                           std::string_view language)
{
    files::Outcome<EmbeddedLyrics> lyrics = [&]() -> files::Outcome<EmbeddedLyrics> {
        TagLib::FileStream stream(path.c_str(), true);
        if (!stream.isOpen())
            return files::fail("无法打开音乐文件");
        return lyricsIn(stream, language);
    }();
    if (lyrics || lyrics.error().reason != damagedMusic)
        return lyrics;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return lyrics;
    const std::string bytes {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() > std::numeric_limits<unsigned int>::max())
        return lyrics;
    TagLib::ByteVector data(bytes.data(), static_cast<unsigned int>(bytes.size()));
    TagLib::ByteVectorStream stream(data);
    files::Outcome<EmbeddedLyrics> byContent = lyricsIn(stream, language);
    return byContent ? byContent : lyrics;
}

files::Outcome<EmbeddedLyrics> tagLyricsIn(std::string_view bytes, std::string_view language)
{
    TagLib::ByteVector data(bytes.data(), static_cast<unsigned int>(bytes.size()));
    TagLib::ByteVectorStream stream(data);
    return lyricsIn(stream, language);
}

} // namespace quillamy::road::extras
