#include "output/resultfile.h"

#include "conversion/resultlines.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <span>
#include <vector>

namespace quillamy::output {

std::string getbasename(std::string_view path)
{
    const std::size_t separator = path.rfind('/');
    const std::string_view name =
        separator == std::string_view::npos ? path : path.substr(separator + 1);
    return std::string(name.substr(0, name.find('.')));
}

std::filesystem::path resultPath(const std::filesystem::path &directory, std::string_view lrcpath)
{
    return resultPath(directory, lrcpath, ".txt");
}

std::filesystem::path resultPath(const std::filesystem::path &directory, std::string_view lrcpath,
                                 std::string_view extension)
{
    return directory / (getbasename(lrcpath) + std::string(extension));
}

std::string resultFileBytes(std::u16string_view txtall, files::Encoding encoding)
{
    std::u16string text;
    text.reserve(txtall.size() + 2);
    text.append(txtall).append(u"\r\n");
    return files::encodeText(text, encoding);
}

namespace {

// Bytes are handed on once this many have gathered.
constexpr std::size_t piece = std::size_t {1} << 20;
// On several threads, each writes the lines of at most this many entries at a time, and of
// enough for every thread to have a few blocks.
constexpr std::size_t largestBlock = std::size_t {1} << 14;
constexpr std::size_t smallestBlock = 256;

// The encoded text of every stored line that has tags. The lines are cut into runs of a power of
// two of lines, each run encoded into a string of its own (on a thread of its own when the work
// is split); line(k) gives where line k's bytes stand in them.
class EncodedLines
{
public:
    EncodedLines(const conversion::Workspace &workspace, files::Encoding encoding)
    {
        const std::vector<conversion::StoredLine> &lines = workspace.storedLines();
        const std::size_t size = lines.size();
        size_ = size;
        const conversion::Parallelism parallelism = workspace.parallelism();
        const std::size_t count = parallelism.splits(textSize(workspace)) ? parallelism.threads : 1;
        // From `runs` to twice as many runs, of which the run of a line is a shift away. Split
        // over threads, a few runs a thread: with a run or two each, the last ones took the time
        // of a whole run with most threads idle.
        constexpr std::size_t runsPerThread = 4;
        const std::size_t runs = count > 1 ? count * runsPerThread : 1;
        shift_ = static_cast<unsigned>(
            std::countr_zero(std::bit_floor(std::max<std::size_t>(1, (size + runs - 1) / runs))));
        const std::size_t perPart = std::size_t {1} << shift_;
        parts_.resize((size + perPart - 1) / perPart);
        // Left unfilled here, so that each thread is the first to touch the share it writes:
        // filling it first on this thread had the kernel clear its pages with the others idle.
        starts_ = std::make_unique_for_overwrite<std::size_t[]>(size);
        conversion::inParallel(count, parts_.size(), [&](std::size_t part) {
            files::Encoder encoder(encoding);
            std::string &bytes = parts_[part];
            const std::size_t begin = part * perPart;
            const std::size_t end = std::min(size, begin + perPart);
            // Most lyric text takes two bytes a unit or fewer in either encoding.
            std::size_t units = 0;
            for (std::size_t k = begin; k < end; ++k)
                units += lines[k].tagcount > 0 ? lines[k].textLength : 0;
            bytes.reserve(units * 2);
            for (std::size_t k = begin; k < end; ++k) {
                starts_[k] = bytes.size();
                if (lines[k].tagcount > 0)
                    encoder.append(workspace.linetext(lines[k]), bytes);
            }
            // The bytes stay where they are from here on.
        });
    }

    [[nodiscard]] std::string_view line(std::size_t k) const
    {
        const std::string &part = parts_[k >> shift_];
        // A line's bytes end where the next line's of its run start, the last line's at the end
        // of the run.
        const std::size_t end =
            (k + 1) >> shift_ == k >> shift_ && k + 1 < size_ ? starts_[k + 1] : part.size();
        return std::string_view(part).substr(starts_[k], end - starts_[k]);
    }

    // Ask the processor to fetch where line k stands, and its first bytes.
    void prefetchPlace(std::size_t k) const { __builtin_prefetch(&starts_[k]); }
    void prefetchBytes(std::size_t k) const
    {
        __builtin_prefetch(parts_[k >> shift_].data() + starts_[k]);
    }

private:
    static std::size_t textSize(const conversion::Workspace &workspace)
    {
        std::size_t size = 0;
        for (const conversion::StoredLine &line : workspace.storedLines())
            size += line.textLength;
        return size;
    }

    std::vector<std::string> parts_;
    std::size_t size_ = 0;
    unsigned shift_ = 0;
    // Where each line's bytes start in its run: one word a line, for millions of lines.
    std::unique_ptr<std::size_t[]> starts_;
};

// The entries of a large timeline, split over the threads: in rounds of blocks, each block's
// lines copied from the lines encoded once each by whichever thread comes free first, and the
// round's blocks handed on in order. A round holds a few blocks for every thread, so that a thread
// held up by the system delays its round less. Encoding a stored line once for each of its entries
// instead took three times the encoding for the largest files, whose lines have three tags each.
files::Outcome<void> writeEntriesInParallel(const conversion::Workspace &workspace,
                                            const EncodedLines &lines, const ByteSink &sink)
{
    const std::vector<conversion::TimelineEntry> &entries = workspace.entries();
    const std::size_t threads = workspace.parallelism().threads;
    constexpr std::size_t blocksPerThread = 4;
    const std::size_t entriesPerBlock =
        std::clamp(entries.size() / (threads * blocksPerThread), smallestBlock, largestBlock);
    const std::size_t perRound = threads * blocksPerThread;
    // The entries' lines stand all over memory: each look-up asks for where the line of an entry
    // further on stands, and for the bytes of a nearer one, whose place has come by then, so that
    // they are on their way when their turn comes.
    constexpr std::ptrdiff_t placeAhead = 16;
    constexpr std::ptrdiff_t bytesAhead = 8;
    const conversion::TimelineEntry *const last = entries.data() + entries.size();
    const auto lineText = [&lines, last](const conversion::TimelineEntry &entry) {
        const std::ptrdiff_t left = last - &entry;
        if (left > placeAhead)
            lines.prefetchPlace((&entry + placeAhead)->line);
        if (left > bytesAhead)
            lines.prefetchBytes((&entry + bytesAhead)->line);
        return lines.line(entry.line);
    };
    // Each block keeps its room from round to round; what a block holds is its first `filled`
    // bytes.
    std::vector<std::string> blocks(perRound);
    std::vector<std::size_t> filled(perRound);
    for (std::size_t first = 0; first < entries.size(); first += perRound * entriesPerBlock) {
        const std::size_t count =
            std::min(perRound, (entries.size() - first + entriesPerBlock - 1) / entriesPerBlock);
        conversion::inParallel(threads, count, [&](std::size_t block) {
            const std::size_t from = first + block * entriesPerBlock;
            const std::size_t to = std::min(entries.size(), from + entriesPerBlock);
            const std::span<const conversion::TimelineEntry> run(entries.data() + from, to - from);
            filled[block] = conversion::resultLinesSize(run, lineText);
            if (blocks[block].size() < filled[block])
                blocks[block].resize(filled[block]);
            (void)conversion::writeResultLines(run, lineText, blocks[block].data());
        });
        for (std::size_t block = 0; block < count; ++block) {
            const std::string_view bytes(blocks[block].data(), filled[block]);
            if (files::Outcome<void> taken = sink(bytes); !taken)
                return taken;
        }
    }
    return {};
}

// The entries of a timeline on one thread, from the lines encoded once each, handed on in pieces
// of about a mebibyte; a small result is one piece of its own size.
files::Outcome<void> writeEntries(const conversion::Workspace &workspace, const EncodedLines &lines,
                                  const ByteSink &sink)
{
    const std::vector<conversion::TimelineEntry> &entries = workspace.entries();
    const auto lineText = [&lines](const conversion::TimelineEntry &entry) {
        return lines.line(entry.line);
    };
    std::string buffer;
    for (std::size_t first = 0; first < entries.size();) {
        std::size_t end = first;
        std::size_t size = 0;
        while (end < entries.size() && size < piece)
            size += lineText(entries[end++]).size() + 2;
        if (buffer.size() < size)
            buffer.resize(size);
        const std::span<const conversion::TimelineEntry> run(entries.data() + first, end - first);
        (void)conversion::writeResultLines(run, lineText, buffer.data());
        if (files::Outcome<void> taken = sink(std::string_view(buffer.data(), size)); !taken)
            return taken;
        first = end;
    }
    return {};
}

} // namespace

files::Outcome<void> writeResultFile(const conversion::Workspace &workspace,
                                     files::Encoding encoding, const ByteSink &sink)
{
    std::string head;
    files::Encoder(encoding).append(workspace.txthead(), head);
    if (files::Outcome<void> taken = sink(head); !taken)
        return taken;
    const EncodedLines lines(workspace, encoding);
    if (workspace.parallelism().splits(workspace.entries().size())) {
        if (files::Outcome<void> taken = writeEntriesInParallel(workspace, lines, sink); !taken)
            return taken;
    } else {
        if (files::Outcome<void> taken = writeEntries(workspace, lines, sink); !taken)
            return taken;
    }
    return sink("\r\n");
}

std::string resultFileBytes(const conversion::Workspace &workspace, files::Encoding encoding)
{
    std::string bytes;
    // Memory cannot refuse a piece; running out of it throws.
    (void)writeResultFile(workspace, encoding,
                          [&bytes](std::string_view taken) -> files::Outcome<void> {
                              bytes.append(taken);
                              return {};
                          });
    return bytes;
}

} // namespace quillamy::output
