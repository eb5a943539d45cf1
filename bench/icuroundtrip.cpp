// The benchmark's plain round trip through ICU on every processor, the least a conversion of a
// large GB18030 file can cost: the file read in parts at once, decoded in parts into UTF-16, the
// text encoded back to GB18030 in parts, and the bytes written in order to standard output.
// Nothing of the conversion is done. With --decode-only, the file is read and decoded, and nothing
// is written: what a conversion pays before its own work begins.
//
//   icuroundtrip [--decode-only] FILE >/dev/null
#include "conversion/parallel.h"
#include "platform/files/textcodec.h"
#include "platform/files/textfile.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

int main(int argc, char **argv)
{
    using namespace quillamy;
    const bool decodeOnly = argc == 3 && std::string_view(argv[1]) == "--decode-only";
    if (argc != 2 && !decodeOnly) {
        std::fprintf(stderr, "usage: icuroundtrip [--decode-only] FILE\n");
        return 2;
    }
    const char *const name = argv[argc - 1];
    const conversion::Parallelism parallelism = conversion::allProcessors();
    const files::Outcome<std::string> bytes =
        files::readFile(name, files::defaultSizeLimit, parallelism);
    if (!bytes) {
        std::fprintf(stderr, "%s: %s\n", name, bytes.error().reason.c_str());
        return 1;
    }
    const files::DecodedText decoded =
        files::decodeTextInParts(*bytes, parallelism, files::CodePage(files::Encoding::gb18030));
    if (decodeOnly)
        return decoded.text.empty() && !bytes->empty() ? 1 : 0;
    // The text cut after line ends, as the conversion cuts it, and each part encoded on its own.
    const std::u16string_view text = decoded.text;
    const std::size_t threads = parallelism.threads;
    std::vector<std::size_t> starts {0};
    for (std::size_t part = 1; part < threads; ++part) {
        const std::size_t end = text.find(u'\n', conversion::partStart(text.size(), threads, part));
        if (end == std::u16string_view::npos)
            break;
        if (end + 1 > starts.back())
            starts.push_back(end + 1);
    }
    starts.push_back(text.size());
    std::vector<std::string> encoded(starts.size() - 1);
    conversion::inParallel(threads, encoded.size(), [&](std::size_t part) {
        encoded[part] = files::encodeText(
            text.substr(starts[part], starts[part + 1] - starts[part]), files::Encoding::gb18030);
    });
    for (const std::string &part : encoded) {
        if (!files::writeAll(STDOUT_FILENO, part)) {
            std::fprintf(stderr, "icuroundtrip: cannot write the result\n");
            return 1;
        }
    }
    return 0;
}
