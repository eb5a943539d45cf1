#pragma once

// The command line of lrc2txt.

#include "conversion/workspace.h"
#include "platform/files/outcome.h"
#include "platform/files/sizelimit.h"
#include "platform/files/textcodec.h"
#include "road/output.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillamy::cli {

enum class Action { convert, help, version, listRules };

// How --check prints what it found.
enum class CheckFormat { text, json };

struct Options
{
    Action action = Action::convert;
    std::optional<std::filesystem::path> outputDir; // -o DIR
    bool toStdout = false; // --stdout
    files::Encoding encoding = files::Encoding::gb18030; // --encoding
    road::Format to = road::Format::txt; // --to: the result's format, and its file's extension
    // -e, --input-encoding: the code page every input is read in; none to detect each one's.
    std::optional<files::CodePage> inputEncoding;
    bool verbose = false; // -v
    bool recursive = false; // -r
    bool quiet = false; // -q
    bool check = false; // -c, --check: no result file, the problems and warnings of each input
    std::optional<CheckFormat> format; // --format, for --check only
    conversion::WordTimes wordTimes = conversion::WordTimes::keep; // --strip-word-times
    conversion::Translations translations = conversion::Translations::keep; // --translation
    bool dropCredits = false; // --drop-credits
    // --translation-file: a lyric file whose timed lines are the translations of every input's.
    std::optional<std::filesystem::path> translationFile;
    // --chinese CONFIG: the OpenCC conversion that the lyric text and the header values of the
    // result go through; none to leave them as they are.
    std::optional<std::string> chinese;
    // --lyrics-language LANG: among a music file's lyrics, those in LANG come first (the three
    // letters road::lyricsLanguage gives); empty for none.
    std::string lyricsLanguage;
    bool audio = false; // --audio: a folder's walk takes music files too
    // --extract-lrc: each music file's embedded lyrics written as NAME.lrc instead of a result
    // (in UTF-8 unless --encoding is given); a folder's walk takes music files alone.
    bool extractLrc = false;
    std::int64_t shift = 0; // --shift: milliseconds by which every time moves
    bool applyOffset = false; // --apply-offset: "[offset:]" folded into the times of --to lrc
    bool fixTags = false; // --fix: the time tags' plain mistakes repaired before the conversion
    std::uint64_t maxSize = files::defaultSizeLimit; // --max-size: standard input, growing files
    std::size_t jobs = 0; // -j N: files converted at once; 0 for one per processor
    std::vector<std::string> paths; // "-" stands for standard input
};

// The arguments after the program's name, or what is wrong with them (the first mistake). `--help`,
// `--version` and `--list-rules` win over everything else, in that order, so that they work even
// on a command line that is otherwise wrong.
[[nodiscard]] files::Outcome<Options> parseOptions(std::span<const std::string_view> arguments);

[[nodiscard]] std::string helpText();
[[nodiscard]] std::string versionText();

} // namespace quillamy::cli
