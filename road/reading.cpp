/*
 * Turns a source into decoded text, from the lyrics in a music file's tags when `embeddedLyrics`
 * gives an answer, and otherwise from the whole bytes of the file or of standard input, which end
 * in `decode`.
 */
#include "road/reading.h"

#include "platform/files/textfile.h"
#include "road/audio.h"

namespace quillamy::road {

files::DecodedText decode(std::string_view bytes, const Reading &reading)
{
    return files::decodeTextInParts(bytes, reading.parallelism, reading.codePage);
}

files::Outcome<files::DecodedText> read(const Source &source, const Reading &reading)
{
    constexpr int standardInput = 0;
    // A music file gives the lyrics in its tags, which TagLib gives back as Unicode already.
    if (!source.isStandardInput()) {
        // An empty optional sends the file on to be read as plain bytes below; a value, even a
        // failed outcome, ends the read here.
        if (std::optional<files::Outcome<EmbeddedLyrics>> lyrics =
                embeddedLyrics(source.path, reading.lyricsLanguage, source.musicByName)) {
            return std::move(*lyrics).map([](const EmbeddedLyrics &embedded) {
                // The code page of `reading` is passed over here, because it applies to a lyric
                // file's bytes and not to this text.
                files::DecodedText text = files::decodeTextInParts(
                    embedded.text, {}, files::CodePage(files::Encoding::utf8));
                text.origin = embedded.origin;
                text.heldLyrics = heldLyricsLines(embedded);
                return text;
            });
        }
    }
    files::Outcome<std::string> bytes = source.isStandardInput()
        ? files::readAll(standardInput, reading.sizeLimit)
        : files::readFile(source.path, reading.sizeLimit, reading.parallelism);
    return std::move(bytes).map([&](const std::string &whole) { return decode(whole, reading); });
}

} // namespace quillamy::road
