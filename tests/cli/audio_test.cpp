// lrc2txt over music files through the real binary: the lyrics in their tags, made here by TagLib,
// converted like a lyric file's text, and the music file left as it was, byte for byte.

#include "tests/support/files.h"
#include "tests/support/musicfiles.h"
#include "tests/support/program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quillamy::test::ProgramRun;
using quillamy::test::silentFlac;
using quillamy::test::silentMp3;
using quillamy::test::TemporaryDirectory;
using quillamy::test::unicode;

// Makes small music files in temporary folders, runs the lrc2txt binary on them and compares its
// status, its two outputs and the files it leaves. The first helpers build silent Ogg and MP4
// containers byte by byte, and TagLib then writes the lyrics into their tags. The parameterised
// tests share one path: a row's function makes the file, its bytes are kept, the program runs, and
// the bytes are compared again. Assertions inside a helper leave only that helper, so these tests
// ask for fatal failures before going on.
std::string littleEndian(std::uint32_t value, int bytes)
{
    std::string out;
    // The lowest byte goes first: 312, which is 0x138, in two bytes becomes 38 01.
    for (int at = 0; at < bytes; ++at)
        out += static_cast<char>((value >> (8 * at)) & 0xffU);
    return out;
}

// An Ogg page holding whole packets, with the checksum that the format defines.
std::string oggPage(const std::vector<std::string> &packets, unsigned char flags,
                    std::uint32_t granule, std::uint32_t sequence)
{
    std::string segments;
    std::string body;
    for (const std::string &packet : packets) {
        // The segment table gives a packet's length as a run of 255s closed by a smaller value. A
        // packet of 300 bytes gives 255 and 45, and one of exactly 255 gives 255 and 0; without
        // that closing value the packet would continue on the next page.
        segments += std::string(packet.size() / 255, '\xff');
        segments += static_cast<char>(packet.size() % 255);
        body += packet;
    }
    std::string page = "OggS";
    page += '\0';
    page += static_cast<char>(flags);
    // The position field is eight bytes wide, so the 32-bit granule is followed by four zero
    // bytes. The serial number after it must be the same on the pages of one stream, which is why
    // it is fixed here.
    page += littleEndian(granule, 4) + littleEndian(0, 4) + littleEndian(0x51a1, 4);
    // The checksum field is zero for now, because the checksum is computed over the page with that
    // field cleared.
    page += littleEndian(sequence, 4) + littleEndian(0, 4);
    // One byte holds the number of segments, so the packets of a page may need at most 255 of
    // them. The short packets built here stay far below that.
    page += static_cast<char>(segments.size());
    page += segments + body;
    std::uint32_t crc = 0;
    for (const char byte : page) {
        // The cast to unsigned char comes first, since a negative char would otherwise spread its
        // sign over the upper bits. Each byte then enters at the top of the register, as this
        // checksum works from the highest bit down.
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(byte)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000U) != 0 ? (crc << 1) ^ 0x04c11db7U : crc << 1;
    }
    // The field starts at byte 22: 4 for "OggS", 2 for version and flags, 8 for the position, 4
    // for the serial number and 4 for the sequence.
    page.replace(22, 4, littleEndian(crc, 4));
    return page;
}

// One Ogg stream: the identification packet alone on the first page, the comment packet (and
// Vorbis's setup packet) on the second, and a silent audio packet on the last.
std::string oggStream(const std::string &identification, const std::vector<std::string> &headers)
{
    // Flag 0x02 marks the first page of a stream and 0x04 the last. The sequence numbers 0, 1, 2
    // have to run without a gap, or a reader would take a page for lost.
    return oggPage({identification}, 0x02, 0, 0) + oggPage(headers, 0x00, 0, 1) +
        oggPage({std::string(8, '\0')}, 0x04, 48000, 2);
}

// A Vorbis stream with just enough in its three header packets for TagLib to open it and rewrite
// the comments. The setup packet has the right start and then zeros, so the result is good for
// tags and not for playing.
std::string silentVorbis()
{
    // Zero bytes are appended as counted strings, because a literal converted to std::string ends
    // at its first zero byte.
    const std::string identification = std::string("\x01vorbis") + littleEndian(0, 4) + '\x01' +
        littleEndian(44100, 4) + std::string(12, '\0') + "\xb8\x01";
    // The vendor text "test" comes with its length of 4, followed by a comment count of zero. The
    // closing 1 is the framing bit that Vorbis requires here.
    const std::string comment =
        std::string("\x03vorbis") + littleEndian(4, 4) + "test" + littleEndian(0, 4) + '\x01';
    return oggStream(identification, {comment, std::string("\x05vorbis") + std::string(8, '\0')});
}

// The Opus counterpart of silentVorbis. Opus has two header packets, so the second page carries
// just the tags, and these end without a framing byte.
std::string silentOpus()
{
    const std::string identification = std::string("OpusHead\x01\x01") + littleEndian(312, 2) +
        littleEndian(48000, 4) + std::string(3, '\0');
    return oggStream(identification,
                     {"OpusTags" + littleEndian(4, 4) + "test" + littleEndian(0, 4)});
}

// An MP4 file type box, an empty movie box that TagLib gives its tags, and a little media data.
std::string silentM4a()
{
    // A box's size includes its own 8-byte header: 0x14 is 20 bytes, 8 of header and 12 of
    // content. The explicit length 4 keeps the leading zero bytes, at which the literal would
    // otherwise end.
    std::string m4a = std::string("\0\0\0\x14", 4) + "ftypM4A " + littleEndian(0, 4) + "M4A ";
    // Size 8 means a header and no content. The last box has 0x10, or 16 bytes: its header and
    // eight zero bytes.
    m4a += std::string("\0\0\0\x08", 4) + "moov";
    m4a += std::string("\0\0\0\x10", 4) + "mdat" + std::string(8, '\0');
    return m4a;
}

// Writes a bare container, reopens it as the given TagLib file type, lets the caller fill the Xiph
// comment and saves. The type has to match the bytes, or the file does not open as valid.
template<typename File>
void xiph(const fs::path &path, const std::string &bytes,
          const std::function<void(TagLib::Ogg::XiphComment &)> &fill)
{
    ASSERT_TRUE(quillamy::test::writeBytes(path, bytes));
    // The second argument turns off reading the audio properties, which these silent files hardly
    // have.
    File file(path.c_str(), false);
    ASSERT_TRUE(file.isValid());
    fill(*file.tag());
    ASSERT_TRUE(file.save());
}

// Turns the false of writeMp3 into a fatal failure. That ends this function but not the caller,
// which has to look at HasFatalFailure itself where it matters.
void id3v2(const fs::path &path, const std::function<void(TagLib::ID3v2::Tag &)> &fill)
{
    ASSERT_TRUE(quillamy::test::writeMp3(path, fill));
}

void uslt(TagLib::ID3v2::Tag &tag, const char *language, const char *text)
{
    quillamy::test::addUslt(tag, language, text);
}

void flac(const fs::path &path, const std::function<void(TagLib::Ogg::XiphComment &)> &fill)
{
    ASSERT_TRUE(quillamy::test::writeFlac(path, fill));
}

// One row: a way to make the file, and what the program must answer. The name becomes part of the
// test's name, so it may hold only letters and digits and must be unique in its suite.
struct AudioCase
{
    const char *name;
    const char *fileName;
    // Gets the full path, already ending in fileName, and reports trouble through fatal
    // assertions.
    std::function<void(const fs::path &)> make;
    int status;
    std::string out;
    std::string err;

    // googletest finds this overload through the argument's type and uses it in messages. Without
    // it a failing row would be printed as raw bytes.
    friend void PrintTo(const AudioCase &row, std::ostream *stream) { *stream << row.name; }
};

// googletest builds a new fixture for each row, so rows may reuse a file name such as "song.mp3"
// without meeting an earlier row's files.
class Lrc2txtAudio : public ::testing::TestWithParam<AudioCase>
{
protected:
    // Handed to runProgram separately from the working folder, so nothing it keeps there gets
    // mixed up with the program's own files.
    TemporaryDirectory streams;
    TemporaryDirectory work;
};

TEST_P(Lrc2txtAudio, convertsTheEmbeddedLyricsAndLeavesTheMusicFileAlone)
{
    const AudioCase &row = GetParam();
    const fs::path music = work.path() / row.fileName;
    row.make(music);
    // A music file that could not be made would turn up below as a misleading difference in the
    // program's answer.
    if (testing::Test::HasFatalFailure())
        return;
    // Read after the tags were saved, so the later comparison covers the program's run alone.
    const std::string before = quillamy::test::readBytes(music);

    // The program runs inside the working folder and gets the bare file name, which is why the
    // expected messages contain no temporary path. The encoding is given so that the results can
    // be compared with the UTF-8 literals of this source.
    const ProgramRun run = quillamy::test::runProgram(
        LRC2TXT, {"--stdout", "--encoding", "utf-8", row.fileName}, work.path(), streams.path(),
        {.input = {}, .inputPath = {}, .terminal = false, .memoryLimit = 0});
    // Checked on its own, as a program ended by a signal has no exit status of its own to compare.
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.status, row.status) << run.err;
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(quillamy::test::readBytes(music), before);
}

// The body that most rows expect. Several of them store the second line before the first, so this
// result also shows that the lines were sorted by time.
const std::string twoLines = "一\r\n二\r\n\r\n";

// The rows vary the container and the tag field. A row with status 0 expects text and no messages;
// a failing row expects status 2, no text and one line of error.
INSTANTIATE_TEST_SUITE_P(
    Containers, Lrc2txtAudio,
    testing::Values(
        AudioCase {"Id3v2UnsynchronisedWithLrcText", "song.mp3",
                   [](const fs::path &path) {
                       id3v2(path, [](TagLib::ID3v2::Tag &tag) {
                           // The lyrics carry a title of their own, "歌", and the expected header
                           // shows that one: the tag's title is used only where the lyrics name
                           // none.
                           tag.setTitle(unicode("标签里的歌名"));
                           uslt(tag, "chi", "[ti:歌]\n[ar:人]\n[00:02.00]二\n[00:01.00]一\n");
                       });
                   },
                   0, "     歌曲：歌\r\n     艺术家：人\r\n" + twoLines, ""},
        AudioCase {"Id3v2SynchronisedBeforeUnsynchronised", "song.mp3",
                   [](const fs::path &path) {
                       // Synchronised lyrics have no header lines, so title and artist have to
                       // come from the tags. The other text must not appear in the result,
                       // although its frame is added first.
                       id3v2(path, [](TagLib::ID3v2::Tag &tag) {
                           tag.setTitle(unicode("歌"));
                           tag.setArtist(unicode("人"));
                           uslt(tag, "eng", "[00:01.00]unsynchronised\n");
                           auto *sylt =
                               new TagLib::ID3v2::SynchronizedLyricsFrame(TagLib::String::UTF8);
                           sylt->setTimestampFormat(
                               TagLib::ID3v2::SynchronizedLyricsFrame::AbsoluteMilliseconds);
                           TagLib::ID3v2::SynchronizedLyricsFrame::SynchedTextList entries;
                           entries.append({1500, unicode("一")});
                           // A line break at the start of an entry announces a new line in this
                           // kind of frame. It is not part of the text, so the result has no empty
                           // line between the two.
                           entries.append({2250, unicode("\n二")});
                           sylt->setSynchedText(entries);
                           // The tag takes ownership of the frame, so nothing deletes it here.
                           tag.addFrame(sylt);
                       });
                   },
                   0, "     歌曲：歌\r\n     艺术家：人\r\n" + twoLines, ""},
        AudioCase {"PlainTextWithoutTimes", "plain.mp3",
                   [](const fs::path &path) {
                       // Without any time the text is passed on line by line, and the blank line
                       // in the middle survives.
                       id3v2(path,
                             [](TagLib::ID3v2::Tag &tag) { uslt(tag, "chi", "一\r\n\r\n二"); });
                   },
                   0, "一\r\n\r\n二\r\n\r\n", ""},
        AudioCase {"FlacLyricsWithTheAlbumFromItsTags", "song.flac",
                   [](const fs::path &path) {
                       // Each header field is filled separately: the title comes from the lyrics
                       // and the album, which they lack, from the file's tags.
                       flac(path, [](TagLib::Ogg::XiphComment &tag) {
                           tag.setAlbum(unicode("专辑"));
                           tag.addField("LYRICS", unicode("[ti:歌]\n[00:01.00]一\n[00:02.00]二"));
                       });
                   },
                   0, "     所属专辑：专辑\r\n     歌曲：歌\r\n" + twoLines, ""},
        // A name that says another container than the bytes: the bytes decide.
        AudioCase {"FlacNamedLikeAnMp3", "misnamed.mp3",
                   [](const fs::path &path) {
                       flac(path, [](TagLib::Ogg::XiphComment &tag) {
                           tag.addField("LYRICS", unicode("[00:02.00]二\n[00:01.00]一"));
                       });
                   },
                   0, twoLines, ""},
        AudioCase {"FlacUnsynchronisedLyrics", "song.flac",
                   [](const fs::path &path) {
                       flac(path, [](TagLib::Ogg::XiphComment &tag) {
                           // This field counts as unsynchronised, yet the times inside its text
                           // are still read and removed from the result.
                           tag.addField("UNSYNCEDLYRICS", unicode("[00:01.00]一\n[00:02.00]二"));
                       });
                   },
                   0, twoLines, ""},
        AudioCase {"OggVorbisLyrics", "song.ogg",
                   [](const fs::path &path) {
                       xiph<TagLib::Ogg::Vorbis::File>(
                           path, silentVorbis(), [](TagLib::Ogg::XiphComment &tag) {
                               tag.addField("LYRICS", unicode("[00:02.00]二\n[00:01.00]一"));
                           });
                   },
                   0, twoLines, ""},
        AudioCase {"OpusLyricsWithTheArtistFromItsTags", "song.opus",
                   [](const fs::path &path) {
                       // The same hand-built pages as for Vorbis, but opened as Opus. The artist
                       // is taken from the Xiph comment because the lyrics have none.
                       xiph<TagLib::Ogg::Opus::File>(
                           path, silentOpus(), [](TagLib::Ogg::XiphComment &tag) {
                               tag.setArtist(unicode("人"));
                               tag.addField("LYRICS", unicode("[00:01.00]一\n[00:02.00]二"));
                           });
                   },
                   0, "     艺术家：人\r\n" + twoLines, ""},
        AudioCase {"Mp4Lyrics", "song.m4a",
                   [](const fs::path &path) {
                       ASSERT_TRUE(quillamy::test::writeBytes(path, silentM4a()));
                       TagLib::MP4::File file(path.c_str(), false);
                       ASSERT_TRUE(file.isValid());
                       // The item's name starts with the byte 0xA9, written in octal. An octal
                       // escape takes three digits at most, so the letters after it cannot be
                       // drawn into it.
                       file.tag()->setItem(
                           "\251lyr", TagLib::StringList(unicode("[00:01.00]一\n[00:02.00]二")));
                       ASSERT_TRUE(file.save());
                   },
                   0, twoLines, ""},
        AudioCase {"MusicFileWithoutLyrics", "none.mp3",
                   [](const fs::path &path) {
                       // A readable tag that lacks lyrics is an error of its own, with a message
                       // different from that for a damaged file.
                       id3v2(path, [](TagLib::ID3v2::Tag &tag) { tag.setTitle(unicode("歌")); });
                   },
                   2, "", "lrc2txt: none.mp3: 无法读取：没有内嵌歌词\n"},
        AudioCase {"Id3v2CutShort", "cut.mp3",
                   [](const fs::path &path) {
                       id3v2(path, [](TagLib::ID3v2::Tag &tag) {
                           uslt(tag, "chi", "[00:01.00]一\n[00:02.00]二");
                       });
                       const std::string whole = quillamy::test::readBytes(path);
                       // Cuts the file inside its tag: the ten bytes of the tag header survive and
                       // still announce the full length, so the tag can be recognised but not
                       // read.
                       ASSERT_TRUE(quillamy::test::writeBytes(path, whole.substr(0, 30)));
                   },
                   2, "", "lrc2txt: cut.mp3: 无法读取：音乐文件已损坏或不完整，读不出它的标签\n"},
        AudioCase {"TruncatedFlac", "cut.flac",
                   [](const fs::path &path) {
                       // The marker and the first metadata block of a FLAC file take 42 bytes, so
                       // 20 bytes end in the middle of that block.
                       ASSERT_TRUE(quillamy::test::writeBytes(path, silentFlac().substr(0, 20)));
                   },
                   2, "", "lrc2txt: cut.flac: 无法读取：音乐文件已损坏或不完整，读不出它的标签\n"}),
    [](const testing::TestParamInfo<AudioCase> &row) { return row.param.name; });

// In a batch, a music file without lyrics fails alone; the lyric files and the music file with
// lyrics beside it are converted, and a lyric file stays one whatever its first bytes.
TEST(Lrc2txtMusicBatch, convertsTheRestPastAMusicFileWithoutLyrics)
{
    const TemporaryDirectory streams;
    const TemporaryDirectory work;
    id3v2(work.path() / "none.mp3", [](TagLib::ID3v2::Tag &tag) { tag.setTitle(unicode("歌")); });
    id3v2(work.path() / "song.mp3",
          [](TagLib::ID3v2::Tag &tag) { uslt(tag, "chi", "[00:02.00]二\n[00:01.00]一"); });
    // The text starts with the three letters that open an ID3v2 tag. Its ".lrc" name keeps it a
    // lyric file, and the first line, which has no time, does not reach the result.
    ASSERT_TRUE(quillamy::test::writeBytes(work.path() / "id3.lrc", "ID3\n[00:01.00]一\n"));
    // Without --stdout the results are written beside the inputs, where the checks below look for
    // them.
    const ProgramRun run = quillamy::test::runProgram(
        LRC2TXT, {"--encoding", "utf-8", "none.mp3", "song.mp3", "id3.lrc"}, work.path(),
        streams.path(), {.input = {}, .inputPath = {}, .terminal = false, .memoryLimit = 0});
    // One failed file is enough for status 2, though the other two were converted.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "lrc2txt: none.mp3: 无法读取：没有内嵌歌词\n"
              "lrc2txt: 共 3 个文件：已转换 2 个（其中有报错 0 个），失败 1 个\n");
    // The failed file must not leave an empty result behind.
    EXPECT_FALSE(fs::exists(work.path() / "none.txt"));
    EXPECT_EQ(quillamy::test::readBytes(work.path() / "song.txt"), twoLines);
    EXPECT_EQ(quillamy::test::readBytes(work.path() / "id3.txt"), "一\r\n\r\n");
}

// -v names the tag that each music file's lyrics came from, with the frame's language, says when
// they had no times, and lists the lyrics the file held.
TEST(Lrc2txtMusicBatch, saysWhereTheLyricsCameFromWithVerbose)
{
    const TemporaryDirectory streams;
    const TemporaryDirectory work;
    id3v2(work.path() / "plain.mp3", [](TagLib::ID3v2::Tag &tag) { uslt(tag, "chi", "一\n二"); });
    flac(work.path() / "song.flac", [](TagLib::Ogg::XiphComment &tag) {
        // The text has times, so the expected message for this file lacks the remark about missing
        // ones that the MP3 gets.
        tag.addField("UNSYNCEDLYRICS", unicode("[00:01.00]一"));
    });
    ASSERT_TRUE(quillamy::test::writeBytes(work.path() / "song.lrc", "[00:01.00]一\n"));
    const ProgramRun run = quillamy::test::runProgram(
        LRC2TXT, {"-v", "--stdout", "plain.mp3", "song.flac", "song.lrc"}, work.path(),
        streams.path(), {.input = {}, .inputPath = {}, .terminal = false, .memoryLimit = 0});
    EXPECT_EQ(run.status, 0) << run.err;
    // The order counts: for each music file first the source taken, then the list of its lyrics,
    // and the summary after the last file. The lyric file reports its encoding instead.
    EXPECT_EQ(run.err,
              "plain.mp3：内嵌歌词，来自 ID3v2 USLT（chi），没有时间标记，逐行给出原文\n"
              "plain.mp3：歌词 1/1：ID3v2 USLT（chi），不同步，已选用\n"
              "song.flac：内嵌歌词，来自 Xiph 注释 UNSYNCEDLYRICS\n"
              "song.flac：歌词 1/1：Xiph 注释 UNSYNCEDLYRICS，不同步，已选用\n"
              "song.lrc：按 UTF-8 读取\n"
              "lrc2txt: 共 3 个文件：已转换 3 个（其中有报错 0 个），失败 0 个\n");
}

// Adds a synchronised frame with a language. The numbers in the pairs are milliseconds from the
// start, as the timestamp format set below declares, and a text may begin with a line break to
// mark a new line.
void sylt(TagLib::ID3v2::Tag &tag, const char *language,
          const std::vector<std::pair<unsigned int, const char *>> &lines)
{
    auto *frame = new TagLib::ID3v2::SynchronizedLyricsFrame(TagLib::String::UTF8);
    frame->setLanguage(language);
    frame->setTimestampFormat(TagLib::ID3v2::SynchronizedLyricsFrame::AbsoluteMilliseconds);
    TagLib::ID3v2::SynchronizedLyricsFrame::SynchedTextList entries;
    for (const auto &[time, text] : lines)
        entries.append({time, unicode(text)});
    frame->setSynchedText(entries);
    // From here the tag owns the frame. Frames added one after the other stay separate, which the
    // rows with two languages rely on.
    tag.addFrame(frame);
}

// Like uslt, but with a description, which the verbose list quotes after the language.
void describedUslt(TagLib::ID3v2::Tag &tag, const char *language, const char *description,
                   const char *text)
{
    auto *frame = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF8);
    frame->setLanguage(language);
    frame->setDescription(unicode(description));
    frame->setText(unicode(text));
    tag.addFrame(frame);
}

// A music file holding several lyrics, what --lyrics-language asks for, and which lyrics -v says
// were taken among those it lists.
struct LanguageCase
{
    const char *name;
    const char *fileName;
    std::function<void(const fs::path &)> make;
    // Placed between the fixed arguments and the file name. An empty list leaves the choice to the
    // program's default.
    std::vector<std::string> options;
    std::string out;
    std::string err;

    friend void PrintTo(const LanguageCase &row, std::ostream *stream) { *stream << row.name; }
};

// Has the same two folders as Lrc2txtAudio; it is a class of its own because a parameterised
// fixture is tied to one row type.
class Lrc2txtLyricsLanguage : public ::testing::TestWithParam<LanguageCase>
{
protected:
    TemporaryDirectory streams;
    TemporaryDirectory work;
};

// The rows follow one order of choice: synchronised lyrics come before unsynchronised ones, then
// the language asked for decides, and the first of those left is taken. A language that is not
// found is no error, so status 0 is expected throughout.
TEST_P(Lrc2txtLyricsLanguage, takesTheSynchronisedThenTheChosenLanguageThenTheFirst)
{
    const LanguageCase &row = GetParam();
    const fs::path music = work.path() / row.fileName;
    row.make(music);
    if (testing::Test::HasFatalFailure())
        return;
    const std::string before = quillamy::test::readBytes(music);
    // The verbose output is part of the check, since it shows the whole list and marks the lyrics
    // that were taken.
    std::vector<std::string> arguments {"-v", "--stdout", "--encoding", "utf-8"};
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());
    arguments.emplace_back(row.fileName);
    const ProgramRun run = quillamy::test::runProgram(
        LRC2TXT, arguments, work.path(), streams.path(),
        {.input = {}, .inputPath = {}, .terminal = false, .memoryLimit = 0});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, row.err);
    // Choosing among several lyrics must not reorder or rewrite the tag.
    EXPECT_EQ(quillamy::test::readBytes(music), before);
}

void englishAndChinese(const fs::path &path)
{
    id3v2(path, [](TagLib::ID3v2::Tag &tag) {
        uslt(tag, "eng", "[00:01.00]one");
        // The description contains a line break, and the expected messages show a space in its
        // place, so that each of the lyrics keeps to one line of the list.
        describedUslt(tag, "chi", "中文\n歌词", "[00:01.00]一");
    });
}

// The first four rows use the same file and differ in the option: none, "chi", "zh-CN" and "jpn".
// A two-letter code with a region finds the three-letter code of the frame, and "jpn", which the
// file lacks, falls back to the first lyrics.
INSTANTIATE_TEST_SUITE_P(
    SeveralLyrics, Lrc2txtLyricsLanguage,
    testing::Values(
        LanguageCase {"TheFirstWithoutALanguage",
                      "song.mp3",
                      englishAndChinese,
                      {},
                      "one\r\n\r\n",
                      "song.mp3：内嵌歌词，来自 ID3v2 USLT（eng）\n"
                      "song.mp3：歌词 1/2：ID3v2 USLT（eng），不同步，已选用\n"
                      "song.mp3：歌词 2/2：ID3v2 USLT（chi），描述“中文 歌词”，不同步\n"},
        LanguageCase {"TheOneInTheLanguageAsked",
                      "song.mp3",
                      englishAndChinese,
                      {"--lyrics-language", "chi"},
                      "一\r\n\r\n",
                      "song.mp3：内嵌歌词，来自 ID3v2 USLT（chi）\n"
                      "song.mp3：歌词 1/2：ID3v2 USLT（eng），不同步\n"
                      "song.mp3：歌词 2/2：ID3v2 USLT（chi），描述“中文 歌词”，不同步，已选用\n"},
        LanguageCase {"TwoLettersAndARegionForTheLanguage",
                      "song.mp3",
                      englishAndChinese,
                      {"--lyrics-language=zh-CN"},
                      "一\r\n\r\n",
                      "song.mp3：内嵌歌词，来自 ID3v2 USLT（chi）\n"
                      "song.mp3：歌词 1/2：ID3v2 USLT（eng），不同步\n"
                      "song.mp3：歌词 2/2：ID3v2 USLT（chi），描述“中文 歌词”，不同步，已选用\n"},
        LanguageCase {"TheFirstWhenNoneIsInTheLanguage",
                      "song.mp3",
                      englishAndChinese,
                      {"--lyrics-language", "jpn"},
                      "one\r\n\r\n",
                      "song.mp3：内嵌歌词，来自 ID3v2 USLT（eng）\n"
                      "song.mp3：歌词 1/2：ID3v2 USLT（eng），不同步，已选用\n"
                      "song.mp3：歌词 2/2：ID3v2 USLT（chi），描述“中文 歌词”，不同步\n"},
        LanguageCase {"TheTerminologyCodeForTheBibliographicOne",
                      "song.mp3",
                      [](const fs::path &path) {
                          id3v2(path, [](TagLib::ID3v2::Tag &tag) {
                              uslt(tag, "eng", "[00:01.00]one");
                              // The frame says "deu" and the option "GER": both are codes for
                              // German, and the capitals make no difference.
                              uslt(tag, "deu", "[00:01.00]eins");
                          });
                      },
                      {"--lyrics-language", "GER"},
                      "eins\r\n\r\n",
                      "song.mp3：内嵌歌词，来自 ID3v2 USLT（deu）\n"
                      "song.mp3：歌词 1/2：ID3v2 USLT（eng），不同步\n"
                      "song.mp3：歌词 2/2：ID3v2 USLT（deu），不同步，已选用\n"},
        LanguageCase {"SynchronisedBeforeTheLanguageAsked",
                      "song.mp3",
                      [](const fs::path &path) {
                          id3v2(path, [](TagLib::ID3v2::Tag &tag) {
                              uslt(tag, "chi", "[00:01.00]一");
                              // The list shows the synchronised lyrics first although they are
                              // added second. They are also taken, against the language asked for,
                              // because that kind comes before the language in the choice.
                              sylt(tag, "eng", {{1000, "one"}});
                          });
                      },
                      {"--lyrics-language", "chi"},
                      "one\r\n\r\n",
                      "song.mp3：内嵌歌词，来自 ID3v2 SYLT（eng）\n"
                      "song.mp3：歌词 1/2：ID3v2 SYLT（eng），同步，已选用\n"
                      "song.mp3：歌词 2/2：ID3v2 USLT（chi），不同步\n"},
        LanguageCase {"TheSynchronisedInTheLanguageAsked",
                      "song.mp3",
                      [](const fs::path &path) {
                          id3v2(path, [](TagLib::ID3v2::Tag &tag) {
                              sylt(tag, "eng", {{1000, "one"}});
                              // Of the two synchronised frames the second matches the language, so
                              // here the option does decide.
                              sylt(tag, "chi", {{1000, "一"}});
                              // ID3v2 uses "XXX" for an unknown language, and the expected list
                              // line accordingly shows none.
                              uslt(tag, "XXX", "[00:01.00]uno");
                          });
                      },
                      {"--lyrics-language", "zh"},
                      "一\r\n\r\n",
                      "song.mp3：内嵌歌词，来自 ID3v2 SYLT（chi）\n"
                      "song.mp3：歌词 1/3：ID3v2 SYLT（eng），同步\n"
                      "song.mp3：歌词 2/3：ID3v2 SYLT（chi），同步，已选用\n"
                      "song.mp3：歌词 3/3：ID3v2 USLT，不同步\n"},
        LanguageCase {"XiphLyricsHaveNoLanguage",
                      "song.flac",
                      [](const fs::path &path) {
                          flac(path, [](TagLib::Ogg::XiphComment &tag) {
                              // With false the field is appended. The default would replace the
                              // earlier LYRICS value, and the row would hold two lyrics instead of
                              // three.
                              tag.addField("LYRICS", unicode("[00:01.00]one"), false);
                              tag.addField("LYRICS", unicode("[00:01.00]一"), false);
                              // The field is new, so the default replacement does no harm here. It
                              // comes last in the list, and having no language, none of the three
                              // matches the option.
                              tag.addField("UNSYNCEDLYRICS", unicode("[00:01.00]二"));
                          });
                      },
                      {"--lyrics-language", "chi"},
                      "one\r\n\r\n",
                      "song.flac：内嵌歌词，来自 Xiph 注释 LYRICS\n"
                      "song.flac：歌词 1/3：Xiph 注释 LYRICS，不同步，已选用\n"
                      "song.flac：歌词 2/3：Xiph 注释 LYRICS，不同步\n"
                      "song.flac：歌词 3/3：Xiph 注释 UNSYNCEDLYRICS，不同步\n"}),
    [](const testing::TestParamInfo<LanguageCase> &row) { return row.param.name; });

TEST(Lrc2txtLyricsLanguageOption, refusesALanguageItDoesNotKnowBeforeReadingAnything)
{
    const TemporaryDirectory streams;
    const TemporaryDirectory work;
    id3v2(work.path() / "song.mp3",
          [](TagLib::ID3v2::Tag &tag) { uslt(tag, "chi", "[00:01.00]一"); });
    // Four ways to be wrong: a word instead of a code, two letters that are no known code, a digit
    // among the letters, and nothing at all.
    for (const char *language : {"chinese", "zz", "c1i", ""}) {
        const ProgramRun run = quillamy::test::runProgram(
            LRC2TXT, {"--lyrics-language", language, "song.mp3"}, work.path(), streams.path(),
            {.input = {}, .inputPath = {}, .terminal = false, .memoryLimit = 0});
        EXPECT_EQ(run.status, 2) << language;
        EXPECT_EQ(run.err,
                  "lrc2txt: 无法识别歌词语言“" + std::string(language) +
                      "”，应为 ISO 639 的三个字母（如 chi、eng、jpn）或两个字母（如 zh、en、"
                      "ja）（用法见“lrc2txt --help”）\n");
        // The file has usable lyrics, so a missing result shows that the option was refused before
        // any conversion.
        EXPECT_FALSE(fs::exists(work.path() / "song.txt")) << language;
    }
}

// A folder of lyric files and music files, with lyrics and without, one of them beside a lyric
// file of its name, a file of another kind, and a subfolder that no walk without -r enters.
class Lrc2txtAudioWalk : public ::testing::Test
{
protected:
    // Builds the folder and then records it. A fatal assertion here keeps the test body from
    // running.
    void SetUp() override
    {
        const fs::path music = work.path() / "music";
        ASSERT_TRUE(quillamy::test::writeBytes(music / "a.lrc", "[00:01.00]一\n"));
        id3v2(music / "b.mp3", [](TagLib::ID3v2::Tag &tag) { uslt(tag, "chi", "[00:01.00]二"); });
        flac(music / "c.flac", [](TagLib::Ogg::XiphComment &tag) {
            tag.addField("LYRICS", unicode("[00:01.00]三"));
        });
        // A title and no lyrics: walks that take music files must report this one as a failure.
        id3v2(music / "d.mp3", [](TagLib::ID3v2::Tag &tag) { tag.setTitle(unicode("歌")); });
        id3v2(music / "e.mp3",
              [](TagLib::ID3v2::Tag &tag) { uslt(tag, "chi", "[00:01.00]音乐文件里的"); });
        // The extension in capitals still makes this the lyric file beside e.mp3. The two texts
        // differ, so the result tells which of them was read.
        ASSERT_TRUE(quillamy::test::writeBytes(music / "e.LRC", "[00:01.00]歌词文件里的\n"));
        // Frames without a tag before them: an MP3 by its name, which keeps no lyrics.
        ASSERT_TRUE(quillamy::test::writeBytes(music / "f.MP3", silentMp3()));
        // The content would pass as lyrics, so only the name keeps this file out of a walk.
        ASSERT_TRUE(quillamy::test::writeBytes(music / "notes.txt", "[00:01.00]not lyrics\n"));
        id3v2(music / "sub" / "g.mp3",
              [](TagLib::ID3v2::Tag &tag) { uslt(tag, "chi", "[00:01.00]下层"); });
        // Has to come last, since files made after it would count as added by the program. The
        // names are relative to the folder, with the subfolder in front where there is one.
        for (const std::string &name : quillamy::test::filesBelow(music))
            before[name] = quillamy::test::readBytes(music / name);
    }

    // Runs the program in the folder above "music", so that arguments and messages both read like
    // "music/b.mp3".
    ProgramRun run(const std::vector<std::string> &arguments)
    {
        return quillamy::test::runProgram(
            LRC2TXT, arguments, work.path(), streams.path(),
            {.input = {}, .inputPath = {}, .terminal = false, .memoryLimit = 0});
    }

    // The files that the run added to the folder; those that were there are unchanged.
    std::set<std::string> added()
    {
        std::set<std::string> names;
        // Looks into subfolders too, so a result beside the deeper file appears as "sub/g.txt".
        for (const std::string &name : quillamy::test::filesBelow(work.path() / "music")) {
            const auto found = before.find(name);
            // A new name is collected. A known one is compared with its recorded bytes, so calling
            // this function also checks that the inputs are unchanged, even where the expected set
            // is empty.
            if (found == before.end())
                names.insert(name);
            else
                EXPECT_EQ(quillamy::test::readBytes(work.path() / "music" / name), found->second)
                    << name;
        }
        return names;
    }

    TemporaryDirectory streams;
    TemporaryDirectory work;
    // File name to content, as SetUp left them. A test that puts further files into the folder has
    // to enter them here, or added() reports them as the program's work.
    std::map<std::string, std::string> before;
};

TEST_F(Lrc2txtAudioWalk, convertsTheMusicFilesOfAFolderAndLeavesOneToItsLyricFile)
{
    const ProgramRun walked = run({"--audio", "-v", "--encoding", "utf-8", "music"});
    EXPECT_EQ(walked.status, 2) << "two music files hold no lyrics";
    // The remark about e.mp3 comes first, before any file is read, and the rest follow by name.
    // The total of 6 is made up of a, b, c, d, e.LRC and f: the shadowed e.mp3 is not counted and
    // the subfolder is not entered.
    EXPECT_EQ(walked.err,
              "music/e.mp3：旁边有同名的歌词文件 e.LRC，不读它的内嵌歌词\n"
              "music/a.lrc：按 UTF-8 读取\n"
              "music/b.mp3：内嵌歌词，来自 ID3v2 USLT（chi）\n"
              "music/b.mp3：歌词 1/1：ID3v2 USLT（chi），不同步，已选用\n"
              "music/c.flac：内嵌歌词，来自 Xiph 注释 LYRICS\n"
              "music/c.flac：歌词 1/1：Xiph 注释 LYRICS，不同步，已选用\n"
              "lrc2txt: music/d.mp3: 无法读取：没有内嵌歌词\n"
              "music/e.LRC：按 UTF-8 读取\n"
              "lrc2txt: music/f.MP3: 无法读取：没有内嵌歌词\n"
              "lrc2txt: 共 6 个文件：已转换 4 个（其中有报错 0 个），失败 2 个\n");
    EXPECT_EQ(added(), (std::set<std::string> {"a.txt", "b.txt", "c.txt", "e.txt"}));
    const fs::path music = work.path() / "music";
    EXPECT_EQ(quillamy::test::readBytes(music / "b.txt"), "二\r\n\r\n");
    EXPECT_EQ(quillamy::test::readBytes(music / "c.txt"), "三\r\n\r\n");
    // The text of the lyric file and not that of e.mp3, whose result would have the same name.
    EXPECT_EQ(quillamy::test::readBytes(music / "e.txt"), "歌词文件里的\r\n\r\n");
}

// The exit statuses of a walk: 0 when every file it took was converted, 2 when a music file held
// no lyrics, 1 for a folder without any file to take; without --audio it is the walk of before.
struct WalkCase
{
    const char *name;
    std::vector<std::string> arguments;
    int status;
    std::string err;
    // Relative to the music folder, as added() returns them.
    std::set<std::string> added;

    friend void PrintTo(const WalkCase &row, std::ostream *stream) { *stream << row.name; }
};

// Combines an existing fixture with rows. TestWithParam already derives from Test, so only the
// parameter interface is added here, which keeps a single Test base.
class Lrc2txtAudioWalkStatus : public Lrc2txtAudioWalk,
                               public ::testing::WithParamInterface<WalkCase>
{ };

TEST_P(Lrc2txtAudioWalkStatus, endsWithTheDocumentedStatus)
{
    const WalkCase &row = GetParam();
    // Made beside the music folder, where added() does not look, and present for each row whether
    // or not it is named.
    if (!fs::exists(work.path() / "empty"))
        fs::create_directory(work.path() / "empty");
    const ProgramRun walked = run(row.arguments);
    EXPECT_EQ(walked.status, row.status) << walked.err;
    EXPECT_EQ(walked.err, row.err);
    EXPECT_EQ(added(), row.added);
}

// A summary closes a run over more than one file and appears even with -q; the rows with a single
// file expect none. With -r the total is 7, the six files of the plain walk and sub/g.mp3. The
// check rows add no files, and the last row shows that a lyric file beside it shadows a music file
// only in a walk, not when it is named.
INSTANTIATE_TEST_SUITE_P(
    Walks, Lrc2txtAudioWalkStatus,
    testing::Values(
        WalkCase {"WithoutAudioOnlyLyricFiles",
                  {"music"},
                  0,
                  "lrc2txt: 共 2 个文件：已转换 2 个（其中有报错 0 个），失败 0 个\n",
                  {"a.txt", "e.txt"}},
        WalkCase {"WithoutAudioAFolderOfMusicFilesHoldsNoLyricFile",
                  {"music/sub"},
                  1,
                  "lrc2txt: music/sub: 目录中没有 .lrc 文件\n",
                  {}},
        WalkCase {"AFolderOfMusicFilesWithLyrics", {"--audio", "music/sub"}, 0, "", {"sub/g.txt"}},
        WalkCase {"SubfoldersToo",
                  {"--audio", "-r", "-q", "music"},
                  2,
                  "lrc2txt: music/d.mp3: 无法读取：没有内嵌歌词\n"
                  "lrc2txt: music/f.MP3: 无法读取：没有内嵌歌词\n"
                  "lrc2txt: 共 7 个文件：已转换 5 个（其中有报错 0 个），失败 2 个\n",
                  {"a.txt", "b.txt", "c.txt", "e.txt", "sub/g.txt"}},
        WalkCase {"AFolderWithNeither",
                  {"--audio", "empty"},
                  1,
                  "lrc2txt: empty: 目录中没有 .lrc 文件或音乐文件\n",
                  {}},
        WalkCase {"TheCheckTakesMusicFilesToo", {"--check", "--audio", "music/sub"}, 0, "", {}},
        WalkCase {"TheCheckOfAMusicFileWithoutLyrics",
                  {"--check", "--audio", "music/d.mp3", "music/sub"},
                  2,
                  "lrc2txt: music/d.mp3: 无法读取：没有内嵌歌词\n"
                  "lrc2txt: 共检查 2 个文件：有错误 0 个，无法读取 1 个；共 0 处错误，0 处警告\n",
                  {}},
        WalkCase {"AShadowedMusicFileNamedItselfIsRead",
                  {"--audio", "--stdout", "music/e.mp3", "music/sub"},
                  0,
                  "lrc2txt: 共 2 个文件：已转换 2 个（其中有报错 0 个），失败 0 个\n",
                  {}}),
    [](const testing::TestParamInfo<WalkCase> &row) { return row.param.name; });

// --extract-lrc over one music file: the lyric file it writes, byte for byte, where it writes it,
// and that this lyric file converts as the music file does.
struct ExtractCase
{
    const char *name;
    std::function<void(const fs::path &)> make;
    // Further arguments for the extraction alone. The conversions that follow it take theirs from
    // the last field.
    std::vector<std::string> options;
    std::string lrcPath; // relative to the folder of the music file
    std::string lrc;
    // What converting the music file and the lyric file takes to read the same lyrics.
    std::vector<std::string> converting = {};

    friend void PrintTo(const ExtractCase &row, std::ostream *stream) { *stream << row.name; }
};

// Starts from an empty folder instead of the prepared one, so that its whole content can be
// compared after the run.
class Lrc2txtExtractLrc : public ::testing::TestWithParam<ExtractCase>
{
protected:
    ProgramRun run(const std::vector<std::string> &arguments)
    {
        return quillamy::test::runProgram(
            LRC2TXT, arguments, work.path(), streams.path(),
            {.input = {}, .inputPath = {}, .terminal = false, .memoryLimit = 0});
    }

    TemporaryDirectory streams;
    TemporaryDirectory work;
};

// Two stages: extract the lyrics and compare them byte for byte, then convert the music file and
// the extracted file and expect the same text from both.
TEST_P(Lrc2txtExtractLrc, writesTheLyricsThatConvertAsTheMusicFileDoes)
{
    const ExtractCase &row = GetParam();
    const fs::path music = work.path() / "song.mp3";
    row.make(music);
    if (testing::Test::HasFatalFailure())
        return;
    const std::string before = quillamy::test::readBytes(music);
    std::vector<std::string> arguments {"--extract-lrc"};
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());
    arguments.emplace_back("song.mp3");
    const ProgramRun extracted = run(arguments);
    EXPECT_EQ(extracted.status, 0) << extracted.err;
    // A single file extracted without trouble is silent on both outputs.
    EXPECT_EQ(extracted.err, "");
    EXPECT_EQ(extracted.out, "");
    EXPECT_EQ(quillamy::test::readBytes(work.path() / row.lrcPath), row.lrc);
    EXPECT_EQ(quillamy::test::readBytes(music), before);
    // Exact, so that neither a converted text nor a temporary file may remain. The path may
    // include a folder, as in "lyrics/song.lrc".
    std::set<std::string> expected {"song.mp3", row.lrcPath};
    EXPECT_EQ(quillamy::test::filesBelow(work.path()), expected) << "no result is converted";

    std::vector<std::string> converting = row.converting;
    // Both conversions write to standard output, so neither can touch the files of the other.
    converting.emplace_back("--stdout");
    // Copied before the file name is appended, so the two runs differ in the input alone.
    std::vector<std::string> lrcArguments = converting;
    converting.emplace_back("song.mp3");
    lrcArguments.push_back(row.lrcPath);
    const ProgramRun fromMusic = run(converting);
    const ProgramRun fromLrc = run(lrcArguments);
    EXPECT_EQ(fromMusic.status, 0) << fromMusic.err;
    // Two empty results would also be equal, and the last comparison would then say nothing.
    EXPECT_NE(fromMusic.out, "");
    EXPECT_EQ(fromLrc.status, 0) << fromLrc.err;
    EXPECT_EQ(fromLrc.out, fromMusic.out);
}

// The rows fix the form of the written file: lines end in CR LF whatever the tag used, missing
// header lines are added from the tags, and the lines keep the order and the times that the lyrics
// had.
INSTANTIATE_TEST_SUITE_P(
    Lyrics, Lrc2txtExtractLrc,
    testing::Values(ExtractCase {"UnsynchronisedWithTheHeaderFromTheTags",
                                 [](const fs::path &path) {
                                     // The artist is missing in the lyrics and is put in front,
                                     // while the title stays the one in the text. The blank line
                                     // and the unsorted times are kept, since extracting does not
                                     // convert.
                                     id3v2(path, [](TagLib::ID3v2::Tag &tag) {
                                         tag.setTitle(unicode("标签里的歌名"));
                                         tag.setArtist(unicode("人"));
                                         uslt(tag, "chi",
                                              "[ti:歌]\r\n[00:02.00]二\n\n[00:01.00]一");
                                     });
                                 },
                                 {},
                                 "song.lrc",
                                 "[ar:人]\r\n[ti:歌]\r\n[00:02.00]二\r\n\r\n[00:01.00]一\r\n"},
                    ExtractCase {"SynchronisedWithTimesInMilliseconds",
                                 [](const fs::path &path) {
                                     id3v2(path, [](TagLib::ID3v2::Tag &tag) {
                                         // 62250 milliseconds are one minute, 2 seconds and 250
                                         // milliseconds, hence "[01:02.250]". Three decimals keep
                                         // the full precision of the frame.
                                         sylt(tag, "chi", {{1500, "一"}, {62250, "\n二"}});
                                     });
                                 },
                                 {},
                                 "song.lrc",
                                 "[00:01.500]一\r\n[01:02.250]二\r\n"},
                    ExtractCase {"PlainLyricsEachLineAtZero",
                                 [](const fs::path &path) {
                                     id3v2(path, [](TagLib::ID3v2::Tag &tag) {
                                         // A lone carriage return ends a line as well. The lines
                                         // get the time zero, and because equal times keep their
                                         // order, converting the result gives the original text
                                         // again.
                                         uslt(tag, "chi", "一\r二");
                                     });
                                 },
                                 {},
                                 "song.lrc",
                                 "[00:00.000]一\r\n[00:00.000]二\r\n"},
                    ExtractCase {"TheLanguageAskedInGb18030",
                                 [](const fs::path &path) {
                                     id3v2(path, [](TagLib::ID3v2::Tag &tag) {
                                         uslt(tag, "eng", "[00:01.00]one");
                                         // The character is the two bytes D2 BB in GB18030. The
                                         // row's last field repeats language and encoding, since
                                         // the second stage has to pick the same lyrics and read
                                         // the file in that encoding.
                                         uslt(tag, "chi", "[00:01.00]一");
                                     });
                                 },
                                 {"--lyrics-language", "zh", "--encoding", "gb18030"},
                                 "song.lrc",
                                 "[00:01.00]\xd2\xbb\r\n",
                                 {"--lyrics-language", "zh", "-e", "gb18030"}},
                    ExtractCase {"IntoTheOutputFolder",
                                 [](const fs::path &path) {
                                     // The folder "lyrics" does not exist beforehand, so the row
                                     // also needs the program to create it.
                                     id3v2(path, [](TagLib::ID3v2::Tag &tag) {
                                         uslt(tag, "chi", "[00:01.00]一");
                                     });
                                 },
                                 {"-o", "lyrics"},
                                 "lyrics/song.lrc",
                                 "[00:01.00]一\r\n"}),
    [](const testing::TestParamInfo<ExtractCase> &row) { return row.param.name; });

// In a folder, --extract-lrc takes the music files alone: a lyric file is neither converted nor
// replaced, the music file beside it is left to it, one without lyrics fails; a lyric file named
// on the command line is refused.
TEST_F(Lrc2txtAudioWalk, extractsTheLyricsOfAFolderAndRefusesALyricFile)
{
    // The folder contains a.lrc and the command line names it again. The walk passes it over
    // silently, and just the named one is refused.
    const ProgramRun extracted = run({"--extract-lrc", "music", "music/a.lrc"});
    EXPECT_EQ(extracted.status, 2);
    // The 5 files are b, c, d and f from the folder and the named a.lrc. The two extracted ones
    // leave 3 failures, and each failure has its line in the order of processing.
    EXPECT_EQ(extracted.err,
              "lrc2txt: music/d.mp3: 无法读取：没有内嵌歌词\n"
              "lrc2txt: music/f.MP3: 无法读取：没有内嵌歌词\n"
              "lrc2txt: music/a.lrc: 不是音乐文件，没有可写出的内嵌歌词\n"
              "lrc2txt: 共 5 个文件：已转换 2 个（其中有报错 0 个），失败 3 个\n");
    EXPECT_EQ(added(), (std::set<std::string> {"b.lrc", "c.lrc"}));
    EXPECT_EQ(quillamy::test::readBytes(work.path() / "music" / "b.lrc"), "[00:01.00]二\r\n");
    EXPECT_EQ(quillamy::test::readBytes(work.path() / "music" / "c.lrc"), "[00:01.00]三\r\n");
}

// With --stdout the lyric files go to standard output one after the other, and nothing is written.
TEST_F(Lrc2txtAudioWalk, extractsTheLyricsToStandardOutput)
{
    const ProgramRun extracted =
        run({"--extract-lrc", "--stdout", "-q", "music/b.mp3", "music/c.flac"});
    EXPECT_EQ(extracted.status, 0) << extracted.err;
    // In the order of the arguments, with nothing between the two. Both carry their own line ends.
    EXPECT_EQ(extracted.out, "[00:01.00]二\r\n[00:01.00]三\r\n");
    EXPECT_EQ(extracted.err, "lrc2txt: 共 2 个文件：已转换 2 个（其中有报错 0 个），失败 0 个\n");
    EXPECT_EQ(added(), std::set<std::string> {});
}

// A lyric file that is an input is never replaced by the lyrics of a music file of its name.
TEST_F(Lrc2txtAudioWalk, neverReplacesALyricFileThatIsAnInput)
{
    ASSERT_TRUE(quillamy::test::writeBytes(work.path() / "music" / "b.lrc", "mine"));
    // Entered in the record too, so that added() checks its content and does not report it as new.
    before["b.lrc"] = "mine";
    const ProgramRun extracted = run({"--extract-lrc", "music/b.lrc", "music/b.mp3"});
    EXPECT_EQ(extracted.status, 2);
    // Both inputs fail for different reasons: the first is no music file, and the second would
    // write its result over the first. The second is refused although the first has already
    // failed.
    EXPECT_EQ(extracted.err,
              "lrc2txt: music/b.lrc: 不是音乐文件，没有可写出的内嵌歌词\n"
              "lrc2txt: music/b.mp3: 结果文件“music/b.lrc”是输入文件，不予覆盖\n"
              "lrc2txt: 共 2 个文件：已转换 0 个（其中有报错 0 个），失败 2 个\n");
    EXPECT_EQ(added(), std::set<std::string> {});
}

// A folder of results that cannot be written keeps its older lyric file whole, and the music file
// is as it was. Root passes every permission check, so for root the folder is mounted read-only in
// a namespace of the run's own.
TEST_F(Lrc2txtAudioWalk, leavesAReadOnlyFolderAndTheMusicFileAsTheyWere)
{
    const fs::path results = work.path() / "out";
    // An older result of the same name, so the test can tell an untouched file from one emptied
    // before the write failed.
    ASSERT_TRUE(quillamy::test::writeBytes(results / "b.lrc", "older lyrics"));
    ProgramRun extracted;
    if (quillamy::test::runningAsRoot()) {
        // Tries the mount alone first. A machine that forbids it, as containers often do, then
        // skips the test instead of failing it.
        const ProgramRun probe = quillamy::test::runProgram(
            "/bin/sh", {"-c", "exec unshare -m sh -c 'mount --bind -o ro out out'"}, work.path(),
            streams.path(), {});
        if (probe.status != 0)
            GTEST_SKIP() << "this machine cannot mount in a namespace of its own: " << probe.err;
        // The program's path passes through both shells as $0, which spares a further level of
        // quoting. Each step uses exec, so the status that arrives is the program's own, and the
        // mount disappears with the namespace when it ends.
        extracted = quillamy::test::runProgram(
            "/bin/sh",
            {"-c",
             "exec unshare -m sh -c 'mount --bind -o ro out out && exec \"$0\" --extract-lrc "
             "-o out music/b.mp3' \"$0\"",
             LRC2TXT},
            work.path(), streams.path(), {});
        EXPECT_EQ(extracted.err, "lrc2txt: out/b.lrc: 无法写入：文件系统只读\n");
    } else {
        // Reading and entering stay allowed, so the program can see the older file but cannot
        // create or replace anything in the folder.
        fs::permissions(results, fs::perms::owner_read | fs::perms::owner_exec);
        extracted = run({"--extract-lrc", "-o", "out", "music/b.mp3"});
        // Given back before the checks, so that the temporary folder can be cleaned up whatever
        // they find.
        fs::permissions(results, fs::perms::owner_all);
        // The message differs from the one for root: there the file system is read-only, here the
        // permission is missing.
        EXPECT_EQ(extracted.err, "lrc2txt: out/b.lrc: 无法写入：没有访问权限\n");
    }
    EXPECT_EQ(extracted.status, 2);
    EXPECT_EQ(quillamy::test::readBytes(results / "b.lrc"), "older lyrics");
    // Looks at the music folder, and through its comparison also confirms that b.mp3 is unchanged.
    EXPECT_EQ(added(), std::set<std::string> {});
}

// A result that is itself a lyric file never replaces a lyric file beside its source, which is
// most likely the user's own ("song.zh.lrc" and "song.mp3" both give "song.lrc"); in a folder of
// results named by -o away from the sources, an older result is replaced as every result is.
struct LyricResultCase
{
    const char *name;
    std::vector<std::string> arguments;
    int status;
    std::string err;
    std::string mine; // what music/b.lrc holds afterwards

    friend void PrintTo(const LyricResultCase &row, std::ostream *out) { *out << row.name; }
};

// Built like Lrc2txtAudioWalkStatus, on the prepared folder and with rows of its own type.
class Lrc2txtLyricResult : public Lrc2txtAudioWalk,
                           public ::testing::WithParamInterface<LyricResultCase>
{ };

TEST_P(Lrc2txtLyricResult, replacesNoLyricFileBesideItsSource)
{
    const LyricResultCase &row = GetParam();
    ASSERT_TRUE(quillamy::test::writeBytes(work.path() / "music" / "b.lrc", "mine"));
    // Its name without the language part gives "b.lrc", so a clean lyric file made from it would
    // land on the file written just above.
    ASSERT_TRUE(quillamy::test::writeBytes(work.path() / "music" / "b.zh.lrc", "[00:01.00]译\n"));
    // Lies away from the sources, where the row that names this folder with -o is allowed to
    // replace it.
    ASSERT_TRUE(quillamy::test::writeBytes(work.path() / "out" / "b.lrc", "older result"));
    // The two files are entered in the record, which makes the empty set at the end mean that
    // nothing was added and nothing changed.
    before["b.lrc"] = "mine";
    before["b.zh.lrc"] = "[00:01.00]译\n";
    const ProgramRun ran = run(row.arguments);
    EXPECT_EQ(ran.status, row.status);
    EXPECT_EQ(ran.err, row.err);
    EXPECT_EQ(quillamy::test::readBytes(work.path() / "music" / "b.lrc"), row.mine);
    EXPECT_EQ(added(), std::set<std::string> {});
}

// The common end of three messages. Each row puts its own input in front, while the result named
// here is the same for all three.
const std::string refusedBeside =
    "结果文件“music/b.lrc”是已有的歌词文件，不予覆盖；可用 -o 写到另一个目录\n";

// The third row gives -o and is still refused, because the folder it names is the source's own:
// what counts is where the result lands, not whether -o was used. The last row writes into "out"
// and succeeds without a message.
INSTANTIATE_TEST_SUITE_P(
    Results, Lrc2txtLyricResult,
    testing::Values(LyricResultCase {"ExtractedBesideTheMusicFile",
                                     {"--extract-lrc", "music/b.mp3"},
                                     2,
                                     "lrc2txt: music/b.mp3: " + refusedBeside,
                                     "mine"},
                    LyricResultCase {"CleanLrcOfATranslationBesideTheOriginal",
                                     {"--to", "lrc", "music/b.zh.lrc"},
                                     2,
                                     "lrc2txt: music/b.zh.lrc: " + refusedBeside,
                                     "mine"},
                    LyricResultCase {"CleanLrcOfAMusicFileIntoItsOwnFolder",
                                     {"--to", "lrc", "-o", "music", "music/b.mp3"},
                                     2,
                                     "lrc2txt: music/b.mp3: " + refusedBeside,
                                     "mine"},
                    LyricResultCase {"ExtractedIntoAFolderOfResults",
                                     {"--extract-lrc", "-o", "out", "music/b.mp3"},
                                     0,
                                     "",
                                     "mine"}),
    [](const testing::TestParamInfo<LyricResultCase> &row) { return row.param.name; });

} // namespace
