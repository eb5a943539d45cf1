// Writes the large benchmark lyric file, in GB18030: makelargelrc OUTPUT.lrc
#include "bench/largelyric.h"
#include "platform/files/textcodec.h"
#include "platform/files/textfile.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makelargelrc OUTPUT.lrc\n");
        return 2;
    }
    using namespace quillamy;
    const std::string bytes = files::encodeText(bench::largeLyric(), files::Encoding::gb18030);
    const files::Outcome<void> written = files::writeFile(argv[1], bytes);
    if (!written) {
        std::fprintf(stderr, "%s: %s\n", argv[1], written.error().reason.c_str());
        return 1;
    }
    return 0;
}
