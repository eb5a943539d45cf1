#include "output/lyricfile.h"

#include "platform/files/textfile.h"

#include <utility>

namespace quillamy::output {

files::DecodedText decodeLyric(std::string_view bytes, const conversion::Parallelism &parallelism)
{
    return files::decodeTextInParts(bytes, parallelism);
}

files::Outcome<files::DecodedText> readLyric(const std::filesystem::path &path,
                                             const conversion::Parallelism &parallelism)
{
    // The bytes go as soon as the text is made.
    return files::readFile(path).map(
        [&parallelism](std::string bytes) { return decodeLyric(bytes, parallelism); });
}

files::Outcome<files::DecodedText> readLyricFrom(int descriptor)
{
    return files::readAll(descriptor).map([](std::string bytes) { return decodeLyric(bytes); });
}

files::Outcome<files::Encoding> convertLyric(conversion::Workspace &workspace,
                                             const std::filesystem::path &path)
{
    return readLyric(path, workspace.parallelism()).map([&workspace](files::DecodedText decoded) {
        workspace.convert(std::move(decoded.text));
        return decoded.encoding;
    });
}

} // namespace quillamy::output
