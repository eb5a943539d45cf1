/*
 * Turns a workspace into bytes of the chosen format and passes them to a sink. All the ways out
 * (memory, descriptor, file) go through write and differ only in the sink they give it, so a
 * format is handled in one place. Failures travel back as outcomes.
 */
#include "road/output.h"

#include "road/cleanlrc.h"
#include "road/json.h"
#include "road/subtitles.h"

#include <cassert>

namespace quillamy::road {

files::Outcome<void> write(const conversion::Workspace &workspace, const Writing &writing,
                           const ByteSink &sink)
{
    // The text format gets the sink itself and may call it repeatedly; the others build their
    // whole text first and call it once. There is no default case, which lets a compiler warn
    // about a format left out.
    switch (writing.format) {
    case Format::txt:
        return output::writeResultFile(workspace, writing.encoding, sink);
    case Format::srt:
        return sink(files::encodeText(srtText(workspace), writing.encoding));
    case Format::vtt:
        // The chosen encoding is ignored here, and for JSON below, whose text is already UTF-8 and
        // goes out unconverted.
        return sink(files::encodeText(vttText(workspace), files::Encoding::utf8));
    case Format::lrc:
        return sink(
            files::encodeText(cleanLrcText(workspace, writing.applyOffset), writing.encoding));
    case Format::json:
        return sink(jsonText(workspace));
    }
    assert(false && "every format is written above");
    return {};
}

std::string_view extension(Format format)
{
    switch (format) {
    case Format::txt:
        return ".txt";
    case Format::srt:
        return ".srt";
    case Format::vtt:
        return ".vtt";
    case Format::lrc:
        return ".lrc";
    case Format::json:
        return ".json";
    }
    assert(false && "every format has its extension above");
    return ".txt";
}

std::string bytes(const conversion::Workspace &workspace, const Writing &writing)
{
    std::string gathered;
    // Memory cannot refuse a piece; running out of it throws.
    (void)write(workspace, writing, [&gathered](std::string_view piece) -> files::Outcome<void> {
        gathered.append(piece);
        return {};
    });
    return gathered;
}

files::Outcome<void> writeTo(int descriptor, const conversion::Workspace &workspace,
                             const Writing &writing)
{
    return write(workspace, writing, [descriptor](std::string_view piece) {
        return files::writeAll(descriptor, piece);
    });
}

files::Outcome<void> writeFile(const std::filesystem::path &path,
                               const conversion::Workspace &workspace, const Writing &writing,
                               const FileWriting &fileWriting)
{
    // The steps are chained: a failed open skips the writing, and a failed write skips the commit,
    // which alone puts the new file in place. The lambda owns the file, so it lives until the
    // commit has returned.
    return files::ReplacingFile::open(path).and_then([&](files::ReplacingFile file) {
        return write(workspace, writing,
                     [&file](std::string_view piece) { return file.write(piece); })
            .and_then([&] { return file.commit(fileWriting.folderSync); });
    });
}

} // namespace quillamy::road
