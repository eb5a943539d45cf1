#include "lrc2txt.h"

#include "conversion/workspace.h"
#include "platform/files/resultfile.h"
#include "platform/files/textcodec.h"
#include "platform/files/textfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <malloc.h>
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

constexpr int standardinput = 0;
constexpr int standardoutput = 1;
constexpr int standarderror = 2;

// What messages call standard input and standard output.
constexpr std::string_view standardinputname = "标准输入";
constexpr std::string_view standardoutputname = "标准输出";

// A large lyric file makes the conversion touch some ten times its size in fresh memory, and with
// pages of 4 KiB the faults of that memory took a third of the whole run. This keeps large blocks
// on the heap, grows the heap ahead in one step and asks for transparent huge pages there, so that
// a few faults of 2 MiB take their place. Where huge pages are not available, nothing changes.
void preparememory()
{
    constexpr int mib = 1 << 20;
    constexpr std::uintptr_t hugepage = 2 * mib;
    mallopt(M_MMAP_THRESHOLD, 32 * mib); // the largest that glibc takes
    mallopt(M_TRIM_THRESHOLD, 256 * mib);
    mallopt(M_TOP_PAD, 64 * mib);
    const auto start = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    // A block that is really taken and given back; the compiler may drop a plain free(malloc()).
    void *volatile block = ::malloc(mib);
    ::free(block);
    const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    const std::uintptr_t first = (start + hugepage - 1) & ~(hugepage - 1);
    if (end > first)
        (void)::madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
}

int writeall(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

files::Readresult readstandardinput()
{
    files::Readresult result {true, {}, {}};
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(standardinput, buffer, sizeof buffer);
        if (count == 0)
            return result;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return {false, {}, files::describeerror(errno)};
        }
        result.bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

std::string utf8(std::u16string_view text)
{
    return files::encodetext(text, files::Encoding::utf8);
}

std::string digits(std::size_t number)
{
    return std::to_string(number);
}

// A name ending in ".lrc" in any case; a file named ".lrc" alone is a lyric file too.
bool islyricfilename(const fs::path &path)
{
    std::string name = path.filename().string();
    if (name.size() < 4)
        return false;
    name.erase(0, name.size() - 4);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return name == ".lrc";
}

// A file on disk, whatever path names it.
using Fileid = std::pair<dev_t, ino_t>;

std::optional<Fileid> fileid(const fs::path &path)
{
    struct stat status
    { };
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return Fileid {status.st_dev, status.st_ino};
}

// Everything that goes to standard error: one line at a time, and the progress count, which stands
// alone on the last line of a terminal and is wiped before any other line is written.
class Reporter
{
public:
    explicit Reporter(bool onterminal) : terminal(onterminal) { }

    void line(std::string_view text)
    {
        wipeprogress();
        std::string bytes(text);
        bytes.push_back('\n');
        (void)writeall(standarderror, bytes);
    }
    void error(std::string_view path, std::string_view what)
    {
        line("lrc2txt: " + std::string(path) + ": " + std::string(what));
    }
    void progress(std::size_t done, std::size_t total)
    {
        if (!terminal || total < 2)
            return;
        const std::string text =
            "\rlrc2txt: 正在转换 " + digits(done + 1) + "/" + digits(total) + "\x1b[K";
        (void)writeall(standarderror, text);
        progressshown = true;
    }
    void wipeprogress()
    {
        if (!progressshown)
            return;
        (void)writeall(standarderror, "\r\x1b[K");
        progressshown = false;
    }

private:
    bool terminal;
    bool progressshown = false;
};

struct Input
{
    std::string path; // as the user will recognise it; empty for standard input
    bool fromstandardinput = false;
};

class Batch
{
public:
    explicit Batch(const Options &chosen) : options(chosen), reporter(::isatty(standarderror) == 1)
    { }

    int run()
    {
        for (const std::string &path : options.paths)
            expand(path);
        // A file named twice, by the same path or through a directory, is converted once.
        std::vector<Input> unique;
        for (Input &input : inputs) {
            const std::optional<Fileid> id =
                input.fromstandardinput ? std::nullopt : fileid(input.path);
            if (id && !inputids.insert(*id).second)
                continue;
            unique.push_back(std::move(input));
        }
        inputs = std::move(unique);
        if (options.outputdir)
            makeoutputdir(*options.outputdir);
        for (std::size_t k = 0; k < inputs.size(); ++k) {
            reporter.progress(k, inputs.size());
            convertone(inputs[k]);
        }
        reporter.wipeprogress();
        const std::size_t total = inputs.size() + failedpaths;
        if (total > 1) {
            reporter.line("lrc2txt: 共 " + digits(total) + " 个文件：已转换 " + digits(converted) +
                          " 个（其中有报错 " + digits(withproblems) + " 个），失败 " +
                          digits(failed + failedpaths) + " 个");
        }
        if (failed + failedpaths > 0)
            return somefailed;
        return withproblems > 0 ? someproblems : allconverted;
    }

private:
    void expand(const std::string &path)
    {
        if (path == "-") {
            inputs.push_back({std::string(), true});
            return;
        }
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (error) {
            reporter.error(path, "无法读取：" + files::describeerror(error.value()));
            ++failedpaths;
            return;
        }
        if (!fs::is_directory(status)) {
            inputs.push_back({path, false});
            return;
        }
        std::vector<std::string> found;
        const std::size_t failedbefore = failedpaths;
        listdirectory(path, found);
        if (found.empty() && failedpaths == failedbefore) {
            reporter.error(path, "目录中没有 .lrc 文件");
            return;
        }
        std::sort(found.begin(), found.end());
        for (std::string &file : found)
            inputs.push_back({std::move(file), false});
    }

    // The lyric files of `directory`, and with -r those of its subdirectories. Links to files are
    // followed, links to directories are not, so that a link cannot lead the walk round in a
    // circle. Entries that cannot be examined, such as a link that leads nowhere, are kept: reading
    // them tells the user what is wrong with them.
    void listdirectory(const fs::path &directory, std::vector<std::string> &found)
    {
        std::error_code error;
        fs::directory_iterator entries(directory, error);
        for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
            const fs::directory_entry &entry = *entries;
            std::error_code statuserror;
            const bool isdirectory = entry.is_directory(statuserror);
            if (isdirectory) {
                if (options.recursive && !entry.is_symlink(statuserror))
                    listdirectory(entry.path(), found);
                continue;
            }
            if (islyricfilename(entry.path()))
                found.push_back(entry.path().string());
        }
        if (error) {
            reporter.error(directory.string(),
                           "无法读取目录：" + files::describeerror(error.value()));
            ++failedpaths;
        }
    }

    void makeoutputdir(const std::string &directory)
    {
        std::error_code error;
        fs::create_directories(directory, error);
        if (error)
            reporter.error(directory, "无法创建输出目录：" + files::describeerror(error.value()));
    }

    void convertone(const Input &input)
    {
        const std::string name =
            input.fromstandardinput ? std::string(standardinputname) : input.path;
        files::Readresult read =
            input.fromstandardinput ? readstandardinput() : files::readfile(input.path);
        if (!read.ok) {
            reporter.error(name, "无法读取：" + read.reason);
            ++failed;
            return;
        }
        files::Decodedtext decoded = files::decodetext(read.bytes);
        read.bytes = std::string();
        workspace.convert(std::move(decoded.text));
        const conversion::Problemlog &problems = workspace.problems();
        const bool hasproblems = problems.wrongcount() > 0;
        if (hasproblems)
            reportproblems(name, problems);
        const std::string bytes = files::resultfilebytes(workspace, options.encoding);
        if (!write(input, bytes))
            return;
        ++converted;
        if (hasproblems)
            ++withproblems;
    }

    void reportproblems(const std::string &name, const conversion::Problemlog &problems)
    {
        std::string report = name + ": 此次转换共有" + digits(problems.wrongcount()) + "处报错";
        if (!options.quiet) {
            std::u16string lines;
            for (std::size_t k = 1; k <= problems.wrongcount(); ++k) {
                lines.append(u"\n*错误*").append(conversion::decimal(k)).append(u"   ");
                lines.append(problems.message(k));
            }
            report += utf8(lines);
        }
        reporter.line(report);
    }

    // Writes the result of `input` where the options send it; false, with the error told, when it
    // cannot be written.
    bool write(const Input &input, std::string_view bytes)
    {
        if (input.fromstandardinput || options.tostdout) {
            if (const int error = writeall(standardoutput, bytes)) {
                reporter.error(standardoutputname, "无法写入：" + files::describeerror(error));
                ++failed;
                return false;
            }
            return true;
        }
        const fs::path directory =
            options.outputdir ? fs::path(*options.outputdir) : fs::path(input.path).parent_path();
        const fs::path output = directory / (files::getbasename(input.path) + ".txt");
        const std::optional<Fileid> existing = fileid(output);
        if (existing && inputids.contains(*existing)) {
            reporter.error(input.path, "结果文件“" + output.string() + "”是输入文件，不予覆盖");
            ++failed;
            return false;
        }
        if (existing && writtenids.contains(*existing)) {
            reporter.error(input.path,
                           "结果文件“" + output.string() + "”已由本次的另一个输入写出，不予覆盖");
            ++failed;
            return false;
        }
        const files::Writeresult written = files::writefile(output, bytes);
        if (!written.ok) {
            reporter.error(output.string(), "无法写入：" + written.reason);
            ++failed;
            return false;
        }
        if (const std::optional<Fileid> id = fileid(output))
            writtenids.insert(*id);
        return true;
    }

    const Options &options;
    Reporter reporter;
    conversion::Workspace workspace;
    std::vector<Input> inputs;
    std::set<Fileid> inputids;
    std::set<Fileid> writtenids;
    std::size_t converted = 0;
    std::size_t withproblems = 0;
    std::size_t failed = 0; // inputs that could not be read or whose result could not be written
    std::size_t failedpaths = 0; // paths and directories that gave no input at all
};

} // namespace

int convertall(const Options &options)
{
    preparememory();
    return Batch(options).run();
}

int lrc2txt(std::span<const std::string_view> arguments)
{
    const Parsedoptions parsed = parseoptions(arguments);
    switch (parsed.options.action) {
    case Action::help:
        return writeall(standardoutput, helptext()) == 0 ? allconverted : somefailed;
    case Action::version:
        return writeall(standardoutput, versiontext()) == 0 ? allconverted : somefailed;
    case Action::convert:
        break;
    }
    if (!parsed.error.empty()) {
        (void)writeall(standarderror, "lrc2txt: " + parsed.error + "（用法见“lrc2txt --help”）\n");
        return somefailed;
    }
    return convertall(parsed.options);
}

} // namespace quillamy::cli
