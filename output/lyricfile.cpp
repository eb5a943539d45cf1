#include "output/lyricfile.h"

#include "platform/files/textfile.h"

#include <utility>

namespace quillamy::output {

files::DecodedText decodeLyric(std::string_view bytes)
{
    return files::decodeText(bytes);
}

files::Outcome<files::DecodedText> readLyric(const std::filesystem::path &path,
                                             std::uint64_t sizeLimit)
{
    // The bytes go as soon as the text is made.
    return files::readFile(path, sizeLimit).map([](std::string bytes) {
        return decodeLyric(bytes);
    });
}

files::Outcome<files::DecodedText> readLyricFrom(int descriptor, std::uint64_t sizeLimit)
{
    return files::readAll(descriptor, sizeLimit).map([](std::string bytes) {
        return decodeLyric(bytes);
    });
}

files::Outcome<files::Encoding> convertLyric(conversion::Workspace &workspace,
                                             const std::filesystem::path &path)
{
    return readLyric(path).map([&workspace](files::DecodedText decoded) {
        workspace.convert(std::move(decoded.text));
        return decoded.encoding;
    });
}

} // namespace quillamy::output
