#pragma once

// The last stages of the road: a converted workspace written in an output format to a sink.
//
// The format decides what the bytes are; the sink where they go: a file replaced whole or not at
// all, a descriptor such as standard output, or memory. Every sink takes the bytes a piece at a
// time, as the format makes them, so that no sink needs the whole result at once.

#include "conversion/workspace.h"
#include "output/resultfile.h"
#include "platform/files/outcome.h"
#include "platform/files/replacingfile.h"
#include "platform/files/textcodec.h"
#include "platform/files/textfile.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quillamy::road {

enum class Format {
    txt, // the result file: the header block, a line for every timeline entry, a last line end
    srt, // SubRip subtitles, a cue for every distinct time (subtitles.h), in the chosen encoding
    vtt, // WebVTT subtitles, the same cues, always in UTF-8 as the format demands
    lrc, // a clean LRC (cleanlrc.h), in the chosen encoding
    json, // the tags, the lines and the problems as one JSON object (json.h), always in UTF-8
};

// The extension of a result file in `format`, its dot included: ".txt", ".srt", ".vtt", ".lrc",
// ".json".
[[nodiscard]] std::string_view extension(Format format);

struct Writing
{
    Format format = Format::txt;
    files::Encoding encoding = files::Encoding::gb18030;
    // For the clean LRC only: "[offset:]" folded into the times, as players apply it, and its
    // line left out.
    bool applyOffset = false;
};

using output::ByteSink;

// Hands the bytes of `workspace`'s result in `writing`'s format to `sink`, a piece at a time.
// Gives the sink's first failure.
[[nodiscard]] files::Outcome<void> write(const conversion::Workspace &workspace,
                                         const Writing &writing, const ByteSink &sink);

// The same bytes, gathered in memory.
[[nodiscard]] std::string bytes(const conversion::Workspace &workspace,
                                const Writing &writing = {});

// The result written to `descriptor`, such as standard output, however many calls it takes.
[[nodiscard]] files::Outcome<void> writeTo(int descriptor, const conversion::Workspace &workspace,
                                           const Writing &writing = {});

struct FileWriting
{
    // Whether the folder that holds the new name is synced at once, or by the caller, which then
    // syncs a folder once for many files put in place there.
    files::FolderSync folderSync = files::FolderSync::now;
};

// The result written to `path`, which is replaced whole or not at all: a failure, or a signal
// that ends the process, leaves an older file there as it was and nothing written half. A file
// that is replaced keeps its permissions.
[[nodiscard]] files::Outcome<void> writeFile(const std::filesystem::path &path,
                                             const conversion::Workspace &workspace,
                                             const Writing &writing = {},
                                             const FileWriting &fileWriting = {});

} // namespace quillamy::road
