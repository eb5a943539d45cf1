// lrc2txt: converts LRC lyric files to plain text from the command line.

#include "cli/lrc2txt.h"
#include "platform/files/standardstreams.h"

#include <string_view>
#include <vector>

int main(int argc, char **argv)
{
    quillamy::files::reserveStandardStreams();
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return quillamy::cli::lrc2txt(arguments);
}
