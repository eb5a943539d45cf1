// Writes the benchmark lyric files, in GB18030:
//
//   makelargelrc OUTPUT.lrc            the large lyric file
//   makelargelrc OUTPUT.lrc TIMES      its header once and its body lines TIMES times over
//   makelargelrc --small DIR COUNT     COUNT small lyric files of 60 body lines each, cut from the
//                                      large one, named 0000.lrc, 0001.lrc, ...
#include "bench/largelyric.h"
#include "platform/files/textcodec.h"
#include "platform/files/textfile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace quillamy;

constexpr std::size_t smallBodyLines = 60;

bool write(const std::string &path, std::string_view bytes)
{
    const files::Outcome<void> written = files::writeFile(path, bytes);
    if (!written)
        std::fprintf(stderr, "%s: %s\n", path.c_str(), written.error().reason.c_str());
    return static_cast<bool>(written);
}

// The header lines of the large lyric, and its body lines one by one.
struct Parts
{
    std::u16string header;
    std::u16string body;
};

Parts parts()
{
    const std::u16string text = bench::largeLyric();
    constexpr std::u16string_view lastHeader = u"[by:Quillamy]\r\n";
    const std::size_t bodyStart = text.find(lastHeader) + lastHeader.size();
    return {text.substr(0, bodyStart), text.substr(bodyStart)};
}

int large(const std::string &path, std::size_t times)
{
    const Parts text = parts();
    const std::string body = files::encodeText(text.body, files::Encoding::gb18030);
    std::string bytes = files::encodeText(text.header, files::Encoding::gb18030);
    bytes.reserve(bytes.size() + body.size() * times);
    for (std::size_t k = 0; k < times; ++k)
        bytes += body;
    return write(path, bytes) ? 0 : 1;
}

int small(const std::string &directory, std::size_t count)
{
    const Parts text = parts();
    std::size_t start = 0;
    for (std::size_t file = 0; file < count; ++file) {
        std::size_t end = start;
        for (std::size_t line = 0; line < smallBodyLines; ++line) {
            end = text.body.find(u"\r\n", end);
            if (end == std::u16string::npos) {
                start = 0;
                end = 0;
                line = 0;
                continue;
            }
            end += 2;
        }
        const std::u16string lyric = text.header + text.body.substr(start, end - start);
        start = end;
        char name[32];
        std::snprintf(name, sizeof name, "/%04zu.lrc", file);
        if (!write(directory + name, files::encodeText(lyric, files::Encoding::gb18030)))
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::string_view(argv[1]) == "--small")
        return small(argv[2], std::strtoul(argv[3], nullptr, 10));
    if (argc == 2 || argc == 3)
        return large(argv[1], argc == 3 ? std::strtoul(argv[2], nullptr, 10) : 1);
    std::fprintf(stderr,
                 "usage: makelargelrc OUTPUT.lrc [TIMES] | makelargelrc --small DIR "
                 "COUNT\n");
    return 2;
}
