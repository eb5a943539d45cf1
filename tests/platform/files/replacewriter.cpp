// A small program that replaces files as the desktop program's generate command does, through the
// one writer: `replacewriter whole|pieces BYTES PATH...` writes BYTES bytes to every PATH, each on
// a thread of its own, with writeFile (whole) or with a ReplacingFile a piece at a time (pieces).
// The tests run it under a preloaded library that stalls its writes, and signal it there.

#include "platform/files/replacingfile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace quillamy;

files::Outcome<void> writePieces(const std::string &path, std::string_view bytes)
{
    constexpr std::size_t pieceSize = 16 * 1024;
    return files::ReplacingFile::open(path).and_then([&](files::ReplacingFile file) {
        for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
            if (files::Outcome<void> written = file.write(bytes.substr(at, pieceSize)); !written)
                return written;
        }
        return file.commit();
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    const std::string_view mode = argv[1];
    if (mode != "whole" && mode != "pieces")
        return 2;
    // Bytes that tell a complete file from one cut short.
    std::string bytes(std::strtoul(argv[2], nullptr, 10), '\0');
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<char>('a' + k % 26);
    std::vector<std::string> paths(argv + 3, argv + argc);
    std::vector<int> failed(paths.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < paths.size(); ++k) {
        threads.emplace_back([&, k] {
            const files::Outcome<void> written =
                mode == "whole" ? files::writeFile(paths[k], bytes) : writePieces(paths[k], bytes);
            if (!written) {
                std::fprintf(stderr, "%s: %s\n", paths[k].c_str(), written.error().reason.c_str());
                failed[k] = 1;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (const int failure : failed) {
        if (failure != 0)
            return 1;
    }
    return 0;
}
