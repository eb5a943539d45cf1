#pragma once

// Small music files for tests: a few frames of silence in a container, with lyrics written into
// its tags by TagLib, as players and tag editors write them.

#include "tests/support/files.h"

#include <filesystem>
#include <functional>
#include <string>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/xiphcomment.h>
#include <utility>
#include <vector>

namespace quillamy::test {

inline TagLib::String unicode(const char *text)
{
    return {text, TagLib::String::UTF8};
}

// Frames of MPEG-1 Layer III at 128 kbit/s and 44.1 kHz whose zero side information is silence.
inline std::string silentMp3()
{
    std::string frame(417, '\0');
    frame.replace(0, 4, "\xff\xfb\x90\x64");
    std::string frames;
    for (int count = 0; count < 8; ++count)
        frames += frame;
    return frames;
}

// A FLAC stream's marker and STREAMINFO (one channel, 16 bits, 44.1 kHz), then a frame header.
inline std::string silentFlac()
{
    std::string flac = "fLaC";
    flac += std::string("\x80\x00\x00\x22", 4); // the last block, STREAMINFO, 34 bytes
    flac += std::string("\x10\x00\x10\x00", 4); // 4096 samples a block
    flac += std::string(6, '\0'); // frame sizes unknown
    flac += std::string("\x0a\xc4\x40\xf0", 4); // 44100 Hz, one channel, 16 bits
    flac += std::string("\x00\x00\xac\x44", 4); // 44100 samples
    flac += std::string(16, '\0'); // no MD5 signature
    flac += std::string("\xff\xf8\x69\x08\x00\x00", 6);
    flac += std::string(64, '\0');
    return flac;
}

// An MP3 at `path` whose ID3v2 tag `fill` writes; false when TagLib could not write it.
inline bool writeMp3(const std::filesystem::path &path,
                     const std::function<void(TagLib::ID3v2::Tag &)> &fill)
{
    if (!writeBytes(path, silentMp3()))
        return false;
    TagLib::MPEG::File file(path.c_str(), false);
    if (!file.isValid())
        return false;
    fill(*file.ID3v2Tag(true));
    return file.save(TagLib::MPEG::File::ID3v2);
}

// A FLAC file at `path` whose Xiph comment `fill` writes; false when TagLib could not write it.
inline bool writeFlac(const std::filesystem::path &path,
                      const std::function<void(TagLib::Ogg::XiphComment &)> &fill)
{
    if (!writeBytes(path, silentFlac()))
        return false;
    TagLib::FLAC::File file(path.c_str(), false);
    if (!file.isValid())
        return false;
    fill(*file.xiphComment(true));
    return file.save();
}

// An ID3v2 USLT frame in `language` holding `text`.
inline void addUslt(TagLib::ID3v2::Tag &tag, const char *language, const char *text)
{
    auto *frame = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF8);
    frame->setLanguage(language);
    frame->setText(unicode(text));
    tag.addFrame(frame);
}

// An ID3v2 SYLT frame with times in milliseconds, its entries in the order given.
inline void addSylt(TagLib::ID3v2::Tag &tag,
                    const std::vector<std::pair<unsigned int, const char *>> &entries)
{
    auto *frame = new TagLib::ID3v2::SynchronizedLyricsFrame(TagLib::String::UTF8);
    frame->setTimestampFormat(TagLib::ID3v2::SynchronizedLyricsFrame::AbsoluteMilliseconds);
    TagLib::ID3v2::SynchronizedLyricsFrame::SynchedTextList list;
    for (const auto &[time, text] : entries)
        list.append({time, unicode(text)});
    frame->setSynchedText(list);
    tag.addFrame(frame);
}

} // namespace quillamy::test
