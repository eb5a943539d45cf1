#include "cli/lrc2txt.h"

#include "cli/check.h"
#include "cli/heldlines.h"
#include "cli/jobs.h"
#include "cli/terminaltext.h"
#include "conversion/report.h"
#include "conversion/workspace.h"
#include "output/resultfile.h"
#include "platform/files/prefault.h"
#include "platform/files/replacingfile.h"
#include "platform/files/textcodec.h"
#include "platform/files/textfile.h"
#include "road/chinese.h"
#include "road/embeddedlrc.h"
#include "road/output.h"
#include "road/reading.h"
#include "road/report.h"
#include "road/shaping.h"
#include "road/source.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <sched.h>
#include <set>
#include <string>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quillamy::cli {

namespace {

namespace fs = std::filesystem;

using road::FileId;
using road::Source;

constexpr int standardOutput = 1;
constexpr int standardError = 2;

// What messages call standard output.
constexpr std::string_view standardOutputName = "标准输出";

// A large lyric file makes the conversion touch several times its size in fresh memory, and with
// pages of 4 KiB the faults of that memory took a third of the whole run. This grows the heap
// ahead in one step and asks for transparent huge pages there, so that a few faults of 2 MiB take
// the place of many; blocks from 4 MiB on are mapped apart, so that the tables and parts that one
// stage of a large conversion gives back go back to the system at once and the next stage does not
// find them still held, and each of them asks for huge pages of its own (cli/hugeblocks.cpp).
// Where huge pages are not available, nothing changes.
void prepareMemory()
{
    constexpr int mib = 1 << 20;
    constexpr std::uintptr_t hugePage = 2 * mib;
    mallopt(M_MMAP_THRESHOLD, 4 * mib);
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

// Everything that goes to standard error: one line at a time, and the progress count, which stands
// alone on the last line of a terminal and is wiped before any other line is written. A reporter
// of a conversion on a thread of its own gathers its lines for the batch, which writes them in the
// order of the command line; one that forwards writes them through the batch's at once.
class Reporter
{
public:
    explicit Reporter(bool onTerminal) : terminal_(onTerminal), namesShown_(onTerminal) { }
    // A reporter that gathers its lines in `lines` for `batch`.
    Reporter(HeldLines &lines, const Reporter &batch)
        : terminal_(false), namesShown_(batch.namesShown_), gathered_(&lines)
    { }
    // A reporter that writes through `batch`, for a conversion in the batch's own order.
    explicit Reporter(Reporter &batch)
        : terminal_(false), namesShown_(batch.namesShown_), forwarded_(&batch)
    { }

    // A name as it goes into a line: where the lines reach a terminal, with its line feeds and
    // other control characters shown as \xNN, since the lines keep their own line ends there and
    // a line feed in a name would begin a line of its own.
    [[nodiscard]] std::string name(std::string_view path) const
    {
        return namesShown_ ? shownOnTerminal(path, false) : std::string(path);
    }

    void line(std::string_view text)
    {
        std::string bytes(text);
        bytes.push_back('\n');
        lines(bytes);
    }
    // Writes `bytes` as they are: whole lines with their line ends, or pieces of a report too
    // large to be built whole, whose line ends are kept.
    void lines(std::string_view bytes)
    {
        if (bytes.empty())
            return;
        if (gathered_ != nullptr) {
            gathered_->append(bytes);
            return;
        }
        if (forwarded_ != nullptr) {
            forwarded_->lines(bytes);
            return;
        }
        wipeProgress();
        (void)files::writeAll(standardError, terminal_ ? shownLines(bytes) : std::string(bytes));
    }
    void error(std::string_view path, std::string_view what)
    {
        line("lrc2txt: " + name(path) + ": " + std::string(what));
    }
    // `note` follows the count, such as the code page a file was read in.
    void progress(std::size_t done, std::size_t total, std::string_view note = {})
    {
        if (!terminal_ || total < 2)
            return;
        std::string text =
            "\rlrc2txt: 正在转换 " + std::to_string(done + 1) + "/" + std::to_string(total);
        if (!note.empty())
            text.append(" ").append(shown(note));
        text += "\x1b[K";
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
    // On a terminal, a control character in a name or a lyric would move the cursor, clear the
    // screen or forge a line: each is shown as \xNN instead. Elsewhere the bytes stay as they are.
    [[nodiscard]] std::string shown(std::string_view text) const
    {
        return terminal_ ? shownOnTerminal(text, false) : std::string(text);
    }
    [[nodiscard]] static std::string shownLines(std::string_view text)
    {
        return shownOnTerminal(text, true);
    }

    bool terminal_;
    bool namesShown_; // the lines end up on a terminal
    bool progressShown_ = false;
    HeldLines *gathered_ = nullptr;
    Reporter *forwarded_ = nullptr;
};

// What the conversion of one input leaves for the batch: its lines for standard error and its
// counts.
struct Done
{
    HeldLines report;
    std::string readIn; // "NAME：按 CODEPAGE 读取" for a code page other than the usual two
    std::string codePage; // that code page
    std::size_t converted = 0;
    std::size_t withProblems = 0;
    std::size_t failed = 0;
    // A result for standard output converted before its turn, written when the input is released.
    std::optional<std::string> heldResult;
};

// The conversion of one input: where its lines go, the workspace of its thread and its counts.
struct Job
{
    Reporter reporter;
    conversion::Workspace &workspace;
    Done &done;
    std::size_t slot = 0; // the input's place in the batch
};

// What the system refused, in the user's words rather than the library's.
std::string systemFailure(const std::system_error &error)
{
    const int code = error.code().value();
    return code == EAGAIN ? "系统资源暂时不足" : files::describeError(code);
}

// The processors this process may run on.
std::size_t processorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<std::size_t>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// The largest lyric text (in characters) whose result for standard output is made ahead of its
// turn, and the most bytes that the results held until their turn take together.
constexpr std::size_t largestHeldText = std::size_t {1} << 20;
constexpr std::size_t heldResultsBound = std::size_t {64} << 20;

class Batch
{
public:
    explicit Batch(const Options &chosen)
        : options_(chosen), reporter_(::isatty(standardError) == 1)
    { }

    int run()
    {
        if (options_.translationFile && !readTranslationFile())
            return someFailed;
        // The conversion's dictionaries are loaded once for every input, and a conversion that
        // cannot be had stops the run before anything is read or written.
        if (options_.chinese) {
            files::Outcome<std::shared_ptr<const road::ChineseConversion>> loaded =
                road::ChineseConversion::load(*options_.chinese);
            if (!loaded) {
                reporter_.line("lrc2txt: " + loaded.error().reason);
                return someFailed;
            }
            chinese_ = std::move(*loaded);
        }
        expand();
        if (options_.outputDir)
            makeOutputDir(*options_.outputDir);
        const std::vector<std::vector<std::size_t>> inputChains = chains();
        const std::size_t threads = std::max<std::size_t>(
            1, std::min(options_.jobs != 0 ? options_.jobs : processorCount(), inputChains.size()));
        // One file at a time: the threads that split its conversion take their memory from the
        // main heap, where the next stage finds again what one stage gave back, and not from
        // arenas of their own, which would hold on to it.
        if (threads == 1)
            mallopt(M_ARENA_MAX, 1);
        // The processors that the batch leaves over go to the conversion of each large file, never
        // more than there are: a thread beyond them only takes memory for a part of its own.
        const std::size_t processors = options_.jobs != 0 ? options_.jobs : processorCount();
        const std::size_t fileThreads =
            std::clamp<std::size_t>(processors / threads, 1, processorCount());
        std::vector<conversion::Workspace> workspaces(threads);
        for (conversion::Workspace &workspace : workspaces)
            workspace.setParallelism(
                {.threads = fileThreads, .populate = files::populateInParallel});
        std::vector<Done> done(inputs_.size());
        if (!inputs_.empty())
            reporter_.progress(0, inputs_.size());
        std::size_t released = 0; // the inputs whose lines are written
        inTurns_ = threads > 1;
        runInOrder(
            threads, inputs_.size(), inputChains,
            [&](std::size_t k, std::size_t worker) {
                // One conversion at a time reports at once when its turn has come, so that the
                // problems of a large file are written as they are formatted rather than held;
                // one taken early for its chain (a result name shared with a later input) waits.
                const bool atOnce = threads == 1 && k == released;
                Job job {atOnce ? Reporter(reporter_) : Reporter(done[k].report, reporter_),
                         workspaces[worker], done[k], k};
                convertEach(job, inputs_[k]);
            },
            [&](std::size_t k) {
                // However this release ends, an input that waits for its turn is let go: after
                // it, or, when it throws and the batch ends, without its turn.
                const PassTurn passTurn(*this, k + 1);
                released = k + 1;
                done[k].report.release([this](std::string_view piece) { reporter_.lines(piece); });
                writeHeld(done[k]);
                if (!done[k].readIn.empty()) {
                    reporter_.progress(k, inputs_.size(), done[k].readIn);
                    countCodePage(done[k].codePage);
                }
                converted_ += done[k].converted;
                withProblems_ += done[k].withProblems;
                failed_ += done[k].failed;
                done[k] = {};
                if (k + 1 < inputs_.size())
                    reporter_.progress(k + 1, inputs_.size());
            });
        for (const fs::path &folder : writtenFolders_)
            files::syncFolder(folder);
        reporter_.wipeProgress();
        const std::size_t total = inputs_.size() + failedPaths_;
        if (total > 1) {
            reporter_.line("lrc2txt: 共 " + std::to_string(total) + " 个文件：已转换 " +
                           std::to_string(converted_) + " 个（其中有报错 " +
                           std::to_string(withProblems_) + " 个），失败 " +
                           std::to_string(failed_ + failedPaths_) + " 个" + codePageCounts());
        }
        if (failed_ + failedPaths_ > 0)
            return someFailed;
        return withProblems_ > 0 || emptyFolders_ > 0 ? someProblems : allConverted;
    }

private:
    // Reads the file of translations once for every input, as an input is read; a file that
    // cannot be read converts nothing.
    bool readTranslationFile()
    {
        const Source source = Source::file(*options_.translationFile);
        files::Outcome<files::DecodedText> text =
            road::read(source, {options_.inputEncoding, options_.maxSize, {}});
        if (!text) {
            reporter_.error(source.name(), "无法读取译文文件：" + text.error().reason);
            return false;
        }
        translationText_ = std::move(text->text);
        return true;
    }

    // Converts one input; whatever goes wrong with it (a code page that the system cannot
    // convert, memory that runs out) is told, and the batch goes on with the next.
    void convertEach(Job &job, const Source &input)
    {
        const auto failure = [&](std::string_view what) noexcept {
            ++job.done.failed;
            // Memory that ran out may leave no room even for the message: the input is then
            // counted as failed without it, rather than ending the program on its thread.
            try {
                job.reporter.error(input.name(), "无法转换：" + std::string(what));
            } catch (const std::exception &) { }
        };
        try {
            convertOne(job, input);
        } catch (const std::bad_alloc &) {
            failure("内存不足");
        } catch (const std::system_error &error) {
            failure(systemFailure(error));
        } catch (const std::exception &error) {
            failure(error.what());
        }
    }

    // The inputs that the command line's paths stand for, each file once however often it is
    // named, by the same path or through a directory.
    void expand()
    {
        road::Sources sources(
            options_.recursive ? road::Depth::subfolders : road::Depth::folderOnly,
            {.unreadablePath =
                 [this](const fs::path &path, int reason) {
                     reporter_.error(path.string(), "无法读取：" + files::describeError(reason));
                     ++failedPaths_;
                 },
             .unreadableFolder =
                 [this](const fs::path &folder, int reason) {
                     reporter_.error(folder.string(),
                                     "无法读取目录：" + files::describeError(reason));
                     ++failedPaths_;
                 },
             .emptyFolder =
                 [this](const fs::path &folder) {
                     reporter_.error(folder.string(),
                                     options_.extractLrc ? "目录中没有音乐文件"
                                         : options_.audio ? "目录中没有 .lrc 文件或音乐文件"
                                                          : "目录中没有 .lrc 文件");
                     ++emptyFolders_;
                 },
             .shadowed =
                 [this](const fs::path &music, const fs::path &lyric) {
                     if (options_.verbose)
                         reporter_.line(reporter_.name(music.string()) + "：旁边有同名的歌词文件 " +
                                        reporter_.name(lyric.filename().string()) +
                                        "，不读它的内嵌歌词");
                 }},
            options_.extractLrc  ? road::Walk::musicFiles
                : options_.audio ? road::Walk::lyricAndMusicFiles
                                 : road::Walk::lyricFiles);
        sources.add(options_.paths);
        inputIds_ = sources.fileIds();
        inputs_ = sources.take();
    }

    void makeOutputDir(const fs::path &directory)
    {
        std::error_code error;
        fs::create_directories(directory, error);
        if (error) {
            reporter_.error(directory.string(),
                            "无法创建输出目录：" + files::describeError(error.value()));
        }
    }

    void convertOne(Job &job, const Source &input)
    {
        if (options_.extractLrc) {
            extractOne(job, input);
            return;
        }
        const std::string name = job.reporter.name(input.name());
        files::Outcome<files::DecodedText> lyric =
            road::read(input,
                       {options_.inputEncoding, options_.maxSize, job.workspace.parallelism(),
                        options_.lyricsLanguage});
        if (!lyric) {
            // Only reading past the limit gives EFBIG: the option that raises it is named.
            job.reporter.error(
                name,
                "无法读取：" + lyric.error().reason +
                    (lyric.error().error == EFBIG ? "（可用 --max-size 调高）" : ""));
            ++job.done.failed;
            return;
        }
        tellCodePage(job, name, *lyric);
        // A large text was decoded in parts, which went back to the heap once joined; their pages
        // go back to the system before the conversion's tables, blocks of their own, are made.
        if (job.workspace.parallelism().splits(lyric->text.size()))
            (void)malloc_trim(0);
        const road::ShapingNotes notes =
            road::convert(job.workspace, std::move(lyric->text),
                          {.fixTags = options_.fixTags,
                           .wordTimes = options_.wordTimes,
                           .translations = options_.translations,
                           .dropCredits = options_.dropCredits,
                           .translationFile = translationText_,
                           .chinese = chinese_,
                           .shift = options_.shift,
                           .keepTags = options_.to == road::Format::lrc});
        if (notes.repairedTags > 0)
            job.reporter.error(name,
                               "警告：已修正 " + std::to_string(notes.repairedTags) +
                                   " 个时间标记，第一个在第" +
                                   std::to_string(notes.firstRepairLine) + "行，" +
                                   utf8(notes.firstWritten) + " 改为 " + utf8(notes.firstRepaired));
        if (notes.clampedTimes > 0)
            job.reporter.error(name,
                               "警告：时间平移 " + std::to_string(options_.shift) + " 毫秒后有 " +
                                   std::to_string(notes.clampedTimes) +
                                   " 个时间早于 00:00，已记为 00:00");
        const conversion::ProblemLog &problems = job.workspace.problems();
        const bool hasProblems = problems.wrongcount() > 0;
        if (hasProblems)
            reportProblems(job, name, problems);
        if (!write(job, input))
            return;
        ++job.done.converted;
        if (hasProblems)
            ++job.done.withProblems;
    }

    // Writes the embedded lyrics of the music file `input` as a lyric file, NAME.lrc; a lyric
    // file holds none, and is not read as one more time only to be written again.
    void extractOne(Job &job, const Source &input)
    {
        const std::string name = job.reporter.name(input.name());
        const auto refuse = [&] {
            job.reporter.error(name, "不是音乐文件，没有可写出的内嵌歌词");
            ++job.done.failed;
        };
        if (input.isStandardInput() || road::isLyricFileName(input.path)) {
            refuse();
            return;
        }
        files::Outcome<files::DecodedText> lyric =
            road::read(input,
                       {options_.inputEncoding, options_.maxSize, job.workspace.parallelism(),
                        options_.lyricsLanguage});
        if (!lyric) {
            job.reporter.error(name, "无法读取：" + lyric.error().reason);
            ++job.done.failed;
            return;
        }
        if (lyric->origin.empty()) {
            refuse();
            return;
        }
        tellCodePage(job, name, *lyric);
        std::string bytes = road::embeddedLrcBytes(lyric->text, options_.encoding);
        if (options_.toStdout) {
            if (toStandardOutput(job, std::move(bytes)))
                ++job.done.converted;
            return;
        }
        const fs::path result = resultPathOf(input);
        if (!mayReplace(job, name, input, result))
            return;
        const files::Outcome<void> written =
            files::ReplacingFile::open(result).and_then([&](files::ReplacingFile file) {
                return file.write(bytes).and_then(
                    [&] { return file.commit(files::FolderSync::byCaller); });
            });
        if (!written) {
            job.reporter.error(result.string(), "无法写入：" + written.error().reason);
            ++job.done.failed;
            return;
        }
        noteWritten(result);
        ++job.done.converted;
    }

    // The other code page that came close to the detected one, for the line of -v: "（X
    // 也相差无几）".
    static std::string closeCodePage(const files::DecodedText &lyric)
    {
        if (!lyric.alternative)
            return {};
        return "（" + std::string(files::displayName(*lyric.alternative)) + " 也相差无几）";
    }

    // The code page `lyric` was read in: on the progress line and in the summary when it is
    // neither of the usual two, on a line of its own with -v, and a warning when bytes did not
    // decode.
    void tellCodePage(Job &job, const std::string &name, const files::DecodedText &lyric)
    {
        const std::string codePage = road::codePageName(lyric, options_.inputEncoding);
        const std::string readIn = lyric.origin.empty() ? name + "：按 " + codePage + " 读取"
                                                        : name + "：内嵌歌词，来自 " + lyric.origin;
        if (!road::isUsualCodePage(lyric.encoding)) {
            job.done.readIn = readIn;
            job.done.codePage = codePage;
        }
        if (options_.verbose) {
            job.reporter.line(readIn + closeCodePage(lyric));
            for (const std::string &held : lyric.heldLyrics)
                job.reporter.line(name + "：" + held);
        }
        if (lyric.undecodable > 0) {
            job.reporter.error(name,
                               "警告：第" + std::to_string(road::firstUndecodableLine(lyric)) +
                                   "行起有无法按 " + codePage + " 解码的字节，共 " +
                                   std::to_string(lyric.undecodable) + " 处，已换成“\uFFFD”");
        }
    }

    void countCodePage(const std::string &codePage)
    {
        const auto counted =
            std::find_if(codePageCounts_.begin(), codePageCounts_.end(),
                         [&](const auto &entry) { return entry.first == codePage; });
        if (counted == codePageCounts_.end())
            codePageCounts_.emplace_back(codePage, 1);
        else
            ++counted->second;
    }

    // For the summary: how many files were read in each code page other than the usual two.
    std::string codePageCounts() const
    {
        std::string counts;
        for (const auto &[codePage, count] : codePageCounts_) {
            counts += counts.empty() ? "；" : "，";
            counts += "按 " + codePage + " 读取 " + std::to_string(count) + " 个";
        }
        return counts;
    }

    // The count line, then the problems written as they are formatted, a piece at a time, so
    // that millions of them take no more memory than a few.
    void reportProblems(Job &job, const std::string &name, const conversion::ProblemLog &problems)
    {
        job.reporter.line(name + ": " + utf8(conversion::summary(problems.wrongcount())));
        if (options_.quiet)
            return;
        constexpr std::size_t pieceSize = 1 << 16;
        road::forProblemLines(problems, pieceSize, [&job](std::u16string_view piece) {
            job.reporter.lines(utf8(piece));
        });
    }

    // Holds `result`, a result for standard output made ahead of its turn, until the input is
    // released, where the results held then leave room for it under heldResultsBound; false,
    // leaving it where it is, when they do not.
    bool tryHolding(Job &job, std::string &result)
    {
        if (!inTurns_)
            return false;
        {
            const std::lock_guard lock(turnMutex_);
            if (result.size() > heldResultsBound - heldBytes_)
                return false;
            heldBytes_ += result.size();
        }
        job.done.heldResult = std::move(result);
        return true;
    }

    // Lets the input `next` write, or, when the release before it ends by an exception (memory
    // that runs out, which ends the batch), every input that waits: none of them writes then.
    class PassTurn
    {
    public:
        PassTurn(Batch &batch, std::size_t next)
            : batch_(batch), next_(next), exceptions_(std::uncaught_exceptions())
        { }
        PassTurn(const PassTurn &) = delete;
        PassTurn &operator=(const PassTurn &) = delete;
        ~PassTurn()
        {
            {
                const std::lock_guard lock(batch_.turnMutex_);
                if (std::uncaught_exceptions() > exceptions_)
                    batch_.abandoned_ = true;
                else
                    batch_.turn_ = next_;
            }
            batch_.turnCame_.notify_all();
        }

    private:
        Batch &batch_;
        std::size_t next_;
        int exceptions_;
    };

    // Writes the held result of the input `done` on its release; one that cannot be written makes
    // the input a failed one.
    void writeHeld(Done &done)
    {
        if (!done.heldResult)
            return;
        const files::Outcome<void> written = files::writeAll(standardOutput, *done.heldResult);
        {
            const std::lock_guard lock(turnMutex_);
            heldBytes_ -= done.heldResult->size();
        }
        if (!written) {
            reporter_.error(standardOutputName, "无法写入：" + written.error().reason);
            done.converted = 0;
            done.withProblems = 0;
            ++done.failed;
        }
    }

    // Waits until the inputs before `job`'s have been released, then writes the lines that the
    // job has reported so far: a result for standard output follows the results and the reports
    // of the inputs before it, its own report first, as when the inputs are converted one by one.
    // The conversions before the writing run side by side; only the writing takes turns. False
    // when the batch ended before the turn came.
    bool awaitTurn(Job &job)
    {
        if (!inTurns_)
            return true;
        {
            std::unique_lock lock(turnMutex_);
            turnCame_.wait(lock, [&] { return turn_ == job.slot || abandoned_; });
            if (turn_ != job.slot)
                return false;
        }
        // The batch's reporter is idle now: the calling thread waits for this input to be done.
        job.done.report.release([this](std::string_view piece) { reporter_.lines(piece); });
        return true;
    }

    // Writes `bytes`, the whole result of `job` for standard output: held until its turn where
    // there is room for it, at its turn otherwise; false, with the error told and the input
    // counted as failed, when it cannot be written.
    bool toStandardOutput(Job &job, std::string bytes)
    {
        if (tryHolding(job, bytes))
            return true;
        if (!awaitTurn(job)) {
            ++job.done.failed;
            return false;
        }
        if (const files::Outcome<void> written = files::writeAll(standardOutput, bytes); !written) {
            job.reporter.error(standardOutputName, "无法写入：" + written.error().reason);
            ++job.done.failed;
            return false;
        }
        return true;
    }

    // Where the result of `input` goes when it goes to a file.
    fs::path resultPathOf(const Source &input) const
    {
        const fs::path directory =
            options_.outputDir ? *options_.outputDir : input.path.parent_path();
        return output::resultPath(directory, input.path.native(),
                                  options_.extractLrc ? road::extension(road::Format::lrc)
                                                      : road::extension(options_.to));
    }

    // Writes the result of `input` where the options send it; false, with the error told, when it
    // cannot be written.
    bool write(Job &job, const Source &input)
    {
        const road::Writing writing {.format = options_.to,
                                     .encoding = options_.encoding,
                                     .applyOffset = options_.applyOffset};
        if (input.isStandardInput() || options_.toStdout) {
            // A small result is made ahead of its turn; a large one is written as it is made.
            if (inTurns_ && job.workspace.text().size() <= largestHeldText)
                return toStandardOutput(job, road::bytes(job.workspace, writing));
            if (!awaitTurn(job)) {
                ++job.done.failed;
                return false;
            }
            if (const files::Outcome<void> written =
                    road::writeTo(standardOutput, job.workspace, writing);
                !written) {
                job.reporter.error(standardOutputName, "无法写入：" + written.error().reason);
                ++job.done.failed;
                return false;
            }
            return true;
        }
        const std::string name = job.reporter.name(input.name());
        const fs::path result = resultPathOf(input);
        if (!mayReplace(job, name, input, result))
            return false;
        const files::Outcome<void> written = road::writeFile(
            result, job.workspace, writing, {.folderSync = files::FolderSync::byCaller});
        if (!written) {
            job.reporter.error(result.string(), "无法写入：" + written.error().reason);
            ++job.done.failed;
            return false;
        }
        noteWritten(result);
        return true;
    }

    // Whether the result `result` of the input `name` may be written: never over an input, nor
    // over a result that another input has just written, nor, for a result that is itself a lyric
    // file, over a lyric file beside its source; false, with the reason told, when not.
    bool mayReplace(Job &job, const std::string &name, const Source &input, const fs::path &result)
    {
        const std::optional<FileId> existing = road::fileId(result);
        if (existing && inputIds_.contains(*existing)) {
            job.reporter.error(
                name, "结果文件“" + job.reporter.name(result.string()) + "”是输入文件，不予覆盖");
            ++job.done.failed;
            return false;
        }
        if (existing && wasWritten(*existing)) {
            job.reporter.error(name,
                               "结果文件“" + job.reporter.name(result.string()) +
                                   "”已由本次的另一个输入写出，不予覆盖");
            ++job.done.failed;
            return false;
        }
        if (existing && writesLyricFiles() && besideItsSource(input)) {
            // The result's name is the source's up to its first ".": "song.zh.lrc" and
            // "song.mp3" both give "song.lrc", which beside them is most likely the user's own
            // lyric file (or the translation file). Older results are replaced only in a folder
            // of results that -o names away from the sources.
            job.reporter.error(name,
                               "结果文件“" + job.reporter.name(result.string()) +
                                   "”是已有的歌词文件，不予覆盖；可用 -o 写到另一个目录");
            ++job.done.failed;
            return false;
        }
        return true;
    }

    // Whether the results are lyric files themselves (--to lrc, --extract-lrc).
    bool writesLyricFiles() const
    {
        return options_.extractLrc || options_.to == road::Format::lrc;
    }

    // Whether the results of `input` go into the folder it is in.
    bool besideItsSource(const Source &input) const
    {
        if (!options_.outputDir)
            return true;
        const fs::path folder =
            input.path.has_parent_path() ? input.path.parent_path() : fs::path(".");
        std::error_code error;
        return fs::equivalent(*options_.outputDir, folder, error) || error;
    }

    // Notes a result put in place: its folder is synced once, when the batch has put all its
    // files there, and no other input of the batch may replace it.
    void noteWritten(const fs::path &result)
    {
        noteFolder(result.has_parent_path() ? result.parent_path() : fs::path("."));
        if (const std::optional<FileId> id = road::fileId(result)) {
            const std::lock_guard lock(writtenMutex_);
            writtenIds_.insert(*id);
        }
    }

    void noteFolder(const fs::path &folder)
    {
        const std::lock_guard lock(writtenMutex_);
        writtenFolders_.insert(folder);
    }

    bool wasWritten(const FileId &id)
    {
        const std::lock_guard lock(writtenMutex_);
        return writtenIds_.contains(id);
    }

    // Inputs whose results go to the same file form one chain, converted in the order of the
    // command line, so that the first of them writes it as when the inputs are converted one by
    // one; results on standard output are all one chain.
    std::vector<std::vector<std::size_t>> chains() const
    {
        std::vector<std::vector<std::size_t>> chains;
        std::map<std::string, std::size_t> chainOf;
        for (std::size_t k = 0; k < inputs_.size(); ++k) {
            const Source &input = inputs_[k];
            std::string key;
            if (input.isStandardInput() || options_.toStdout) {
                // Results on standard output are written in the inputs' order (awaitTurn), and
                // are converted side by side.
                key = "-" + std::to_string(k);
            } else {
                const fs::path result = resultPathOf(input);
                std::error_code error;
                const fs::path resolved = fs::weakly_canonical(result, error);
                key = "/" +
                    (error ? fs::absolute(result, error) : resolved).lexically_normal().string();
            }
            const auto [place, added] = chainOf.try_emplace(key, chains.size());
            if (added)
                chains.emplace_back();
            chains[place->second].push_back(k);
        }
        return chains;
    }

    const Options &options_;
    std::u16string translationText_; // of --translation-file, read before the inputs
    Reporter reporter_;
    std::shared_ptr<const road::ChineseConversion> chinese_; // --chinese, shared by every thread
    std::mutex writtenMutex_; // guards writtenIds_ and writtenFolders_, which the threads share
    bool inTurns_ = false; // the inputs are converted on several threads
    std::mutex turnMutex_; // guards turn_
    std::condition_variable turnCame_;
    std::size_t turn_ = 0; // the first input not yet released
    std::size_t heldBytes_ = 0; // of the results held for standard output
    bool abandoned_ = false; // the batch ended while inputs waited for their turn
    std::set<fs::path> writtenFolders_; // folders that results were put in
    std::vector<Source> inputs_;
    std::set<FileId> inputIds_;
    std::set<FileId> writtenIds_;
    std::size_t converted_ = 0;
    std::size_t withProblems_ = 0;
    std::size_t failed_ = 0; // inputs that could not be read or whose result could not be written
    std::size_t failedPaths_ = 0; // paths and directories that gave no input at all
    std::size_t emptyFolders_ = 0; // directories without a lyric file
    std::vector<std::pair<std::string, std::size_t>> codePageCounts_; // in the order first met
};

} // namespace

int convertAll(const Options &options)
{
    prepareMemory();
    // Each input has its own guard; this one is for what goes wrong around them, such as memory
    // that runs out while a large folder is listed.
    try {
        return Batch(options).run();
    } catch (const std::bad_alloc &) {
        (void)files::writeAll(standardError, "lrc2txt: 内存不足，转换中止\n");
    } catch (const std::system_error &error) {
        (void)files::writeAll(standardError, "lrc2txt: 转换中止：" + systemFailure(error) + "\n");
    } catch (const std::exception &error) {
        (void)files::writeAll(standardError,
                              "lrc2txt: 转换中止：" + std::string(error.what()) + "\n");
    }
    return someFailed;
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
    case Action::listRules:
        return files::writeAll(standardOutput, rulesText()) ? allConverted : someFailed;
    case Action::convert:
        break;
    }
    if (options->check)
        return checkAll(*options);
    return convertAll(*options);
}

} // namespace quillamy::cli
