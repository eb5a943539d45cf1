#include "cli/check.h"

#include "cli/terminaltext.h"
#include "conversion/fixtags.h"
#include "conversion/lint.h"
#include "conversion/workspace.h"
#include "platform/files/textcodec.h"
#include "platform/files/textfile.h"
#include "road/extras.h"
#include "road/reading.h"
#include "road/report.h"
#include "road/shaping.h"
#include "road/source.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quillamy::cli {

namespace {

namespace fs = std::filesystem;
using conversion::Finding;
using conversion::Severity;

constexpr int standardOutput = 1;
constexpr int standardError = 2;

std::string utf8(std::u16string_view text)
{
    return files::encodeText(text, files::Encoding::utf8);
}

// The code page a file was read in, as scripts compare it: "gb18030", "utf-8", "big5" and so on,
// or the name given with --input-encoding.
std::string encodingName(const files::DecodedText &lyric, const road::ChosenCodePage &chosen)
{
    return files::asciiLowercase(road::codePageName(lyric, chosen));
}

std::string_view severityName(Severity severity)
{
    switch (severity) {
    case Severity::error:
        return "error";
    case Severity::warning:
        return "warning";
    case Severity::note:
        return "note";
    }
    return "warning";
}

// A line for standard error; on a terminal, with its control characters shown as \xNN.
void tell(std::string_view line)
{
    static const bool terminal = ::isatty(standardError) == 1;
    (void)files::writeAll(standardError,
                          (terminal ? shownOnTerminal(line, false) : std::string(line)) + "\n");
}

// One checked input: the path as the command line named it ("-" for standard input), the code
// page it was read in and what the check found.
struct CheckedFile
{
    std::string path;
    std::string encoding; // the code page the file was read in
    std::vector<Finding> findings;
};

// "PATH:LINE:COLUMN: error: MESSAGE" or "PATH:LINE:COLUMN: warning: TEXT [RULE]", a line each.
// For a terminal, a line feed in the path is shown as \x0A, as the line's other control
// characters are once it is written, so that it cannot begin a line of its own.
std::string asText(const CheckedFile &file, const Finding &finding, bool terminal)
{
    const conversion::RuleInfo &rule = conversion::ruleInfo(finding.rule);
    std::string text = (terminal ? shownOnTerminal(file.path, false) : file.path) + ":" +
        std::to_string(finding.position.line) + ":" + std::to_string(finding.position.column) +
        ": " + std::string(severityName(rule.severity)) + ": " + utf8(finding.message);
    if (finding.fixable)
        text += " (可用 --fix 修正)";
    if (rule.severity != Severity::error)
        text += " [" + std::string(rule.id) + "]";
    text += "\n";
    return text;
}

// A JSON string, as the document's writer would give it: UTF-8 kept, bytes that are not UTF-8
// replaced.
std::string jsonString(std::string_view text)
{
    return nlohmann::ordered_json(text).dump(-1, ' ', false,
                                             nlohmann::ordered_json::error_handler_t::replace);
}

// Whether `text` is valid UTF-8, which a JSON string can carry as it is.
bool isUtf8(std::string_view text)
{
    try {
        (void)nlohmann::ordered_json(text).dump();
        return true;
    } catch (const nlohmann::ordered_json::type_error &) {
        return false;
    }
}

// `bytes` in base64, so that a path that is not UTF-8 reaches a script whole.
std::string base64(std::string_view bytes)
{
    static constexpr std::string_view digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    for (std::size_t k = 0; k < bytes.size(); k += 3) {
        const std::size_t left = std::min<std::size_t>(3, bytes.size() - k);
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 3; ++j)
            group = group << 8 |
                (j < left ? static_cast<unsigned char>(bytes[k + j]) : std::uint32_t {0});
        for (std::size_t j = 0; j < 4; ++j)
            encoded.push_back(j <= left ? digits[group >> (18 - 6 * j) & 0x3F] : '=');
    }
    return encoded;
}

// One problem of the JSON document, laid out as a whole document indented by two would be, at
// the depth of the problems.
std::string asJson(const Finding &finding)
{
    const conversion::RuleInfo &rule = conversion::ruleInfo(finding.rule);
    return "      {\n"
           "        \"line\": " +
        std::to_string(finding.position.line) +
        ",\n"
        "        \"column\": " +
        std::to_string(finding.position.column) +
        ",\n"
        "        \"severity\": " +
        jsonString(severityName(rule.severity)) +
        ",\n"
        "        \"rule\": " +
        jsonString(rule.id) +
        ",\n"
        "        \"message\": " +
        jsonString(utf8(finding.message)) +
        (finding.fixable ? ",\n        \"fixable\": true" : "") +
        "\n"
        "      }";
}

class Check
{
public:
    explicit Check(const Options &chosen) : options_(chosen) { }

    int run()
    {
        const std::vector<road::Source> inputs = expand();
        // The mixed-script rule takes its characters from OpenCC's tables, through the module.
        if (!inputs.empty() && !road::extras::functions())
            tell("lrc2txt: " + road::extras::functions().error().reason + "；不检查简繁混用");
        // The JSON document is written a file at a time and a problem at a time, so that
        // millions of problems take no more memory than their findings.
        const bool json = options_.format == CheckFormat::json;
        if (json)
            write("[");
        for (const road::Source &input : inputs) {
            std::optional<CheckedFile> file = checkEach(input);
            if (!file)
                continue;
            ++checked_;
            const auto isError = [](const Finding &finding) {
                return conversion::ruleInfo(finding.rule).severity == Severity::error;
            };
            const auto fileErrors = static_cast<std::size_t>(
                std::count_if(file->findings.begin(), file->findings.end(), isError));
            errors_ += fileErrors;
            // Notes are neither errors nor warnings.
            warnings_ += static_cast<std::size_t>(std::count_if(
                file->findings.begin(), file->findings.end(), [](const Finding &finding) {
                    return conversion::ruleInfo(finding.rule).severity == Severity::warning;
                }));
            if (fileErrors > 0)
                ++withErrors_;
            if (json)
                writeJson(*file, checked_ == 1);
            else
                for (const Finding &finding : file->findings)
                    write(terminal_ ? shownOnTerminal(asText(*file, finding, true), true)
                                    : asText(*file, finding, false));
            // Its findings go before the next file is checked.
            file.reset();
            flush();
        }
        if (json)
            write(checked_ == 0 ? "]\n" : "\n]\n");
        flush();
        if (checked_ + unreadable_ > 1) {
            tell("lrc2txt: 共检查 " + std::to_string(checked_ + unreadable_) + " 个文件：有错误 " +
                 std::to_string(withErrors_) + " 个，无法读取 " + std::to_string(unreadable_) +
                 " 个；共 " + std::to_string(errors_) + " 处错误，" + std::to_string(warnings_) +
                 " 处警告");
        }
        if (unreadable_ > 0 || writeFailed_)
            return someUnreadable;
        return withErrors_ > 0 ? someErrors : noErrors;
    }

private:
    // The inputs that the command line's paths stand for, as the converter takes them: standard
    // input, files, and the lyric files of directories (with -r those of their subdirectories too),
    // each file once however often it is named.
    std::vector<road::Source> expand()
    {
        road::Sources sources(
            options_.recursive ? road::Depth::subfolders : road::Depth::folderOnly,
            // A path that cannot be examined is told when its turn to be read comes, in the
            // order of the command line.
            {.unreadablePath = {},
             .unreadableFolder =
                 [this](const fs::path &folder, int reason) {
                     tell("lrc2txt: " + folder.string() + ": 无法读取目录：" +
                          files::describeError(reason));
                     ++unreadable_;
                 },
             .emptyFolder =
                 [this](const fs::path &folder) {
                     tell("lrc2txt: " + folder.string() +
                          (options_.audio ? ": 目录中没有 .lrc 文件或音乐文件"
                                          : ": 目录中没有 .lrc 文件"));
                 },
             .shadowed = {}},
            options_.audio ? road::Walk::lyricAndMusicFiles : road::Walk::lyricFiles);
        sources.add(options_.paths);
        return sources.take();
    }

    // Checks one input; whatever keeps it from being read or checked is told, and counted.
    std::optional<CheckedFile> checkEach(const road::Source &input)
    {
        // As the command line named it, standard input too.
        const std::string path = input.path.string();
        const auto failure = [&](std::string_view what) {
            tell("lrc2txt: " + path + ": " + std::string(what));
            ++unreadable_;
            return std::nullopt;
        };
        try {
            files::Outcome<files::DecodedText> lyric = road::read(
                input, {options_.inputEncoding, options_.maxSize, {}, options_.lyricsLanguage});
            if (!lyric)
                return failure("无法读取：" + lyric.error().reason);
            CheckedFile file {path, encodingName(*lyric, options_.inputEncoding), {}};
            // The check reports the text as it stands in the file: word times are kept.
            files::DecodedText &decoded = *lyric;
            std::u16string text = std::move(decoded.text);
            // With --fix, the text that the repair makes is checked, and each repair told; the
            // file's own text stays for the places of the findings.
            conversion::RepairedTags repaired;
            if (options_.fixTags)
                repaired = conversion::repairTags(text);
            if (!repaired.repairs.empty()) {
                road::convert(workspace_, std::move(repaired.text),
                              {.wordTimes = conversion::WordTimes::keep});
                const conversion::RepairedFile fixed {text, repaired.repairs};
                file.findings = road::findings(workspace_, decoded, &fixed);
                return file;
            }
            road::convert(workspace_, std::move(text), {.wordTimes = conversion::WordTimes::keep});
            file.findings = road::findings(workspace_, decoded);
            return file;
        } catch (const std::bad_alloc &) {
            return failure("无法检查：内存不足");
        } catch (const std::exception &error) {
            return failure("无法检查：" + std::string(error.what()));
        }
    }

    // The object of one file in the JSON document, `first` of them or after another.
    void writeJson(const CheckedFile &file, bool first)
    {
        write(first ? "\n" : ",\n");
        write("  {\n"
              "    \"path\": " +
              jsonString(file.path) + ",\n");
        // A path that is not UTF-8 carries U+FFFD in "path"; its bytes come whole beside it.
        if (!isUtf8(file.path))
            write("    \"path_base64\": " + jsonString(base64(file.path)) + ",\n");
        write("    \"encoding\": " + jsonString(file.encoding) + ",\n");
        if (file.findings.empty()) {
            write("    \"problems\": []\n  }");
            return;
        }
        write("    \"problems\": [\n");
        for (std::size_t k = 0; k < file.findings.size(); ++k)
            write((k > 0 ? ",\n" : "") + asJson(file.findings[k]));
        write("\n    ]\n  }");
    }

    // Writes to standard output, gathered into pieces; when that fails, it is told once and the
    // check ends with status 2.
    void write(std::string_view bytes)
    {
        if (writeFailed_)
            return;
        pending_.append(bytes);
        if (pending_.size() >= pieceSize)
            flush();
    }
    void flush()
    {
        if (writeFailed_ || pending_.empty())
            return;
        if (const files::Outcome<void> written = files::writeAll(standardOutput, pending_);
            !written) {
            tell("lrc2txt: 标准输出: 无法写入：" + written.error().reason);
            writeFailed_ = true;
        }
        pending_.clear();
    }

    static constexpr std::size_t pieceSize = 1 << 16;
    const Options &options_;
    conversion::Workspace workspace_;
    std::size_t checked_ = 0;
    std::size_t unreadable_ = 0;
    std::size_t withErrors_ = 0;
    std::size_t errors_ = 0;
    std::size_t warnings_ = 0;
    bool writeFailed_ = false;
    std::string pending_; // written to standard output a piece at a time
    // The text form on a terminal shows control characters as \xNN; JSON escapes them itself.
    bool terminal_ = ::isatty(standardOutput) == 1;
};

} // namespace

int checkAll(const Options &options)
{
    // Each input has its own guard; this one is for what goes wrong around them, such as memory
    // that runs out while a large folder is listed.
    try {
        return Check(options).run();
    } catch (const std::bad_alloc &) {
        tell("lrc2txt: 内存不足，检查中止");
    } catch (const std::exception &error) {
        tell("lrc2txt: 检查中止：" + std::string(error.what()));
    }
    return someUnreadable;
}

std::string rulesText()
{
    std::string text;
    for (const conversion::RuleInfo &rule : conversion::rules()) {
        std::string id(rule.id);
        id.resize(std::max<std::size_t>(id.size() + 2, 20), ' ');
        std::string severity(severityName(rule.severity));
        severity.resize(9, ' ');
        text += id + severity + utf8(rule.explanation) + "\n";
    }
    return text;
}

} // namespace quillamy::cli
