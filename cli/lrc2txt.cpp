#include "cli/lrc2txt.h"

#include "conversion/report.h"
#include "conversion/workspace.h"
#include "output/lyricfile.h"
#include "output/resultfile.h"
#include "platform/files/replacingfile.h"
#include "platform/files/textcodec.h"
#include "platform/files/textfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <malloc.h>
#include <new>
#include <set>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quillamy::cli {

namespace {

namespace fs = std::filesystem;

constexpr int standardInput = 0;
constexpr int standardOutput = 1;
constexpr int standardError = 2;

// What messages call standard input and standard output.
constexpr std::string_view standardInputName = "标准输入";
constexpr std::string_view standardOutputName = "标准输出";

// A large lyric file makes the conversion touch some ten times its size in fresh memory, and with
// pages of 4 KiB the faults of that memory took a third of the whole run. This keeps large blocks
// on the heap, grows the heap ahead in one step and asks for transparent huge pages there, so that
// a few faults of 2 MiB take their place. Where huge pages are not available, nothing changes.
void prepareMemory()
{
    constexpr int mib = 1 << 20;
    constexpr std::uintptr_t hugePage = 2 * mib;
    mallopt(M_MMAP_THRESHOLD, 32 * mib); // the largest that glibc takes
    mallopt(M_TRIM_THRESHOLD, 256 * mib);
    mallopt(M_TOP_PAD, 64 * mib);
    const auto start = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    // A block that is really taken and given back; the compiler may drop a plain free(malloc()).
    void *volatile block = ::malloc(mib);
    ::free(block);
    const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    const std::uintptr_t first = (start + hugePage - 1) & ~(hugePage - 1);
    if (end > first)
        (void)::madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
}

std::string utf8(std::u16string_view text)
{
    return files::encodeText(text, files::Encoding::utf8);
}

// A name ending in ".lrc" in any case; a file named ".lrc" alone is a lyric file too.
bool isLyricFileName(const fs::path &path)
{
    const std::string name = path.filename().string();
    return name.size() >= 4 && files::asciiLowercase(name.substr(name.size() - 4)) == ".lrc";
}

// A file on disk, whatever path names it.
using FileId = std::pair<dev_t, ino_t>;

std::optional<FileId> fileId(const fs::path &path)
{
    struct stat status
    { };
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileId {status.st_dev, status.st_ino};
}

// Everything that goes to standard error: one line at a time, and the progress count, which stands
// alone on the last line of a terminal and is wiped before any other line is written.
class Reporter
{
public:
    explicit Reporter(bool onTerminal) : terminal_(onTerminal) { }

    void line(std::string_view text)
    {
        wipeProgress();
        std::string bytes(text);
        bytes.push_back('\n');
        (void)files::writeAll(standardError, bytes);
    }
    void error(std::string_view path, std::string_view what)
    {
        line("lrc2txt: " + std::string(path) + ": " + std::string(what));
    }
    void progress(std::size_t done, std::size_t total)
    {
        if (!terminal_ || total < 2)
            return;
        const std::string text = "\rlrc2txt: 正在转换 " + std::to_string(done + 1) + "/" +
            std::to_string(total) + "\x1b[K";
        (void)files::writeAll(standardError, text);
        progressShown_ = true;
    }
    void wipeProgress()
    {
        if (!progressShown_)
            return;
        (void)files::writeAll(standardError, "\r\x1b[K");
        progressShown_ = false;
    }

private:
    bool terminal_;
    bool progressShown_ = false;
};

struct Input
{
    std::string path; // as the user will recognise it; empty for standard input
    bool fromStandardInput = false;
};

class Batch
{
public:
    explicit Batch(const Options &chosen)
        : options_(chosen), reporter_(::isatty(standardError) == 1)
    { }

    int run()
    {
        for (const std::string &path : options_.paths)
            expand(path);
        // A file named twice, by the same path or through a directory, is converted_ once.
        std::vector<Input> unique;
        for (Input &input : inputs_) {
            const std::optional<FileId> id =
                input.fromStandardInput ? std::nullopt : fileId(input.path);
            if (id && !inputIds_.insert(*id).second)
                continue;
            unique.push_back(std::move(input));
        }
        inputs_ = std::move(unique);
        if (options_.outputDir)
            makeOutputDir(*options_.outputDir);
        for (std::size_t k = 0; k < inputs_.size(); ++k) {
            reporter_.progress(k, inputs_.size());
            convertEach(inputs_[k]);
        }
        reporter_.wipeProgress();
        const std::size_t total = inputs_.size() + failedPaths_;
        if (total > 1) {
            reporter_.line("lrc2txt: 共 " + std::to_string(total) + " 个文件：已转换 " +
                           std::to_string(converted_) + " 个（其中有报错 " +
                           std::to_string(withProblems_) + " 个），失败 " +
                           std::to_string(failed_ + failedPaths_) + " 个");
        }
        if (failed_ + failedPaths_ > 0)
            return someFailed;
        return withProblems_ > 0 ? someProblems : allConverted;
    }

private:
    // Converts one input; whatever goes wrong with it (a code page that the system cannot
    // convert, memory that runs out) is told, and the batch goes on with the next.
    void convertEach(const Input &input)
    {
        const auto failure = [&](std::string_view what) {
            reporter_.error(input.fromStandardInput ? std::string(standardInputName) : input.path,
                            "无法转换：" + std::string(what));
            ++failed_;
        };
        try {
            convertOne(input);
        } catch (const std::bad_alloc &) {
            failure("内存不足");
        } catch (const std::exception &error) {
            failure(error.what());
        }
    }

    void expand(const std::string &path)
    {
        if (path == "-") {
            inputs_.push_back({std::string(), true});
            return;
        }
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (error) {
            reporter_.error(path, "无法读取：" + files::describeError(error.value()));
            ++failedPaths_;
            return;
        }
        if (!fs::is_directory(status)) {
            inputs_.push_back({path, false});
            return;
        }
        std::vector<std::string> found;
        const std::size_t failedBefore = failedPaths_;
        listDirectory(path, found);
        if (found.empty() && failedPaths_ == failedBefore) {
            reporter_.error(path, "目录中没有 .lrc 文件");
            return;
        }
        std::sort(found.begin(), found.end());
        for (std::string &file : found)
            inputs_.push_back({std::move(file), false});
    }

    // The lyric files of `directory`, and with -r those of its subdirectories. Links to files are
    // followed, links to directories are not, so that a link cannot lead the walk round in a
    // circle. Entries that cannot be examined, such as a link that leads nowhere, are kept: reading
    // them tells the user what is wrong with them.
    void listDirectory(const fs::path &directory, std::vector<std::string> &found)
    {
        std::error_code error;
        fs::directory_iterator entries(directory, error);
        for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
            const fs::directory_entry &entry = *entries;
            std::error_code statusError;
            const bool isDirectory = entry.is_directory(statusError);
            if (isDirectory) {
                if (options_.recursive && !entry.is_symlink(statusError))
                    listDirectory(entry.path(), found);
                continue;
            }
            if (isLyricFileName(entry.path()))
                found.push_back(entry.path().string());
        }
        if (error) {
            reporter_.error(directory.string(),
                            "无法读取目录：" + files::describeError(error.value()));
            ++failedPaths_;
        }
    }

    void makeOutputDir(const std::string &directory)
    {
        std::error_code error;
        fs::create_directories(directory, error);
        if (error)
            reporter_.error(directory, "无法创建输出目录：" + files::describeError(error.value()));
    }

    void convertOne(const Input &input)
    {
        const std::string name =
            input.fromStandardInput ? std::string(standardInputName) : input.path;
        files::Outcome<files::DecodedText> lyric = input.fromStandardInput
            ? output::readLyricFrom(standardInput)
            : output::readLyric(input.path);
        if (!lyric) {
            reporter_.error(name, "无法读取：" + lyric.error().reason);
            ++failed_;
            return;
        }
        workspace_.convert(std::move(lyric->text));
        const conversion::ProblemLog &problems = workspace_.problems();
        const bool hasProblems = problems.wrongcount() > 0;
        if (hasProblems)
            reportProblems(name, problems);
        if (!write(input))
            return;
        ++converted_;
        if (hasProblems)
            ++withProblems_;
    }

    void reportProblems(const std::string &name, const conversion::ProblemLog &problems)
    {
        std::string report = name + ": " + utf8(conversion::summary(problems.wrongcount()));
        if (!options_.quiet) {
            report.push_back('\n');
            report += utf8(conversion::problemList(problems, u"\n"));
            report.pop_back();
        }
        reporter_.line(report);
    }

    // Writes the result of `input` where the options_ send it; false, with the error told, when it
    // cannot be written.
    bool write(const Input &input)
    {
        if (input.fromStandardInput || options_.toStdout) {
            if (const files::Outcome<void> written = output::writeResultFile(
                    workspace_, options_.encoding,
                    [](std::string_view bytes) { return files::writeAll(standardOutput, bytes); });
                !written) {
                reporter_.error(standardOutputName, "无法写入：" + written.error().reason);
                ++failed_;
                return false;
            }
            return true;
        }
        const fs::path directory =
            options_.outputDir ? fs::path(*options_.outputDir) : fs::path(input.path).parent_path();
        const fs::path result = output::resultPath(directory, input.path);
        const std::optional<FileId> existing = fileId(result);
        if (existing && inputIds_.contains(*existing)) {
            reporter_.error(input.path, "结果文件“" + result.string() + "”是输入文件，不予覆盖");
            ++failed_;
            return false;
        }
        if (existing && writtenIds_.contains(*existing)) {
            reporter_.error(input.path,
                            "结果文件“" + result.string() + "”已由本次的另一个输入写出，不予覆盖");
            ++failed_;
            return false;
        }
        const files::Outcome<void> written =
            files::ReplacingFile::open(result).and_then([&](files::ReplacingFile file) {
                return output::writeResultFile(
                           workspace_, options_.encoding,
                           [&file](std::string_view bytes) { return file.write(bytes); })
                    .and_then([&file] { return file.commit(); });
            });
        if (!written) {
            reporter_.error(result.string(), "无法写入：" + written.error().reason);
            ++failed_;
            return false;
        }
        if (const std::optional<FileId> id = fileId(result))
            writtenIds_.insert(*id);
        return true;
    }

    const Options &options_;
    Reporter reporter_;
    conversion::Workspace workspace_;
    std::vector<Input> inputs_;
    std::set<FileId> inputIds_;
    std::set<FileId> writtenIds_;
    std::size_t converted_ = 0;
    std::size_t withProblems_ = 0;
    std::size_t failed_ = 0; // inputs_ that could not be read or whose result could not be written
    std::size_t failedPaths_ = 0; // paths and directories that gave no input at all
};

} // namespace

int convertAll(const Options &options)
{
    prepareMemory();
    return Batch(options).run();
}

int lrc2txt(std::span<const std::string_view> arguments)
{
    const files::Outcome<Options> options = parseOptions(arguments);
    if (!options) {
        (void)files::writeAll(
            standardError, "lrc2txt: " + options.error().reason + "（用法见“lrc2txt --help”）\n");
        return someFailed;
    }
    switch (options->action) {
    case Action::help:
        return files::writeAll(standardOutput, helpText()) ? allConverted : someFailed;
    case Action::version:
        return files::writeAll(standardOutput, versionText()) ? allConverted : someFailed;
    case Action::convert:
        break;
    }
    return convertAll(*options);
}

} // namespace quillamy::cli
