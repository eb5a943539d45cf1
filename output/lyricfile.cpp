/*
 * Takes a lyric's bytes from a path, a descriptor or memory to decoded text, and on into a
 * workspace. Both readers get the bytes first and hand them through `map` to the one decoder, so a
 * failed read carries its error out with nothing decoded. Converting builds on the path reader in
 * the same way. Counting lines stands apart and works on text already decoded.
 */
#include "output/lyricfile.h"

#include "platform/files/textfile.h"

#include <utility>

namespace quillamy::output {

files::DecodedText decodeLyric(std::string_view bytes, const ChosenCodePage &codePage,
                               const conversion::Parallelism &parallelism)
{
    return files::decodeTextInParts(bytes, parallelism, codePage);
}

files::Outcome<files::DecodedText> readLyric(const std::filesystem::path &path,
                                             const ChosenCodePage &codePage,
                                             std::uint64_t sizeLimit,
                                             const conversion::Parallelism &parallelism)
{
    // The bytes go as soon as the text is made.
    return files::readFile(path, sizeLimit, parallelism).map([&](std::string bytes) {
        return decodeLyric(bytes, codePage, parallelism);
    });
}

files::Outcome<files::DecodedText> readLyricFrom(int descriptor, const ChosenCodePage &codePage,
                                                 std::uint64_t sizeLimit,
                                                 const conversion::Parallelism &parallelism)
{
    return files::readAll(descriptor, sizeLimit).map([&](std::string bytes) {
        // The lambda owns `bytes`, which keeps the view that decodeLyric takes valid for the whole
        // decoding.
        return decodeLyric(bytes, codePage, parallelism);
    });
}

files::Outcome<files::Encoding> convertLyric(conversion::Workspace &workspace,
                                             const std::filesystem::path &path,
                                             const ChosenCodePage &codePage)
{
    return readLyric(path, codePage, files::defaultSizeLimit, workspace.parallelism())
        .map([&workspace](files::DecodedText decoded) {
            // Only the text is moved out, so the encoding can still be returned below.
            workspace.convert(std::move(decoded.text));
            return decoded.encoding;
        });
}

} // namespace quillamy::output

namespace quillamy::output {

std::size_t lineNumberAt(std::u16string_view text, std::size_t position)
{
    std::size_t number = 0;
    conversion::forLines(text.substr(0, position), [&number](std::u16string_view) { ++number; });
    // A position at the start of a line, or of an empty text, stands in a line that the part
    // before it does not reach.
    const bool lineStarts = position == 0 || text[position - 1] == u'\n' ||
        (text[position - 1] == u'\r' && (position >= text.size() || text[position] != u'\n'));
    return lineStarts ? number + 1 : number;
}

} // namespace quillamy::output
