// A large text read, checked and gathered in parts, one a thread, the parts' tables and logs put
// together in order: each stage gives what the rules (rules.cpp) give on one thread.

#include "conversion/workspace.h"

#include <algorithm>

namespace quillamy::conversion {

void Workspace::readInParts(std::u16string_view whole)
{
    // The text is cut into parts after line ends, never between a CR and its LF, so that the
    // lines of the parts are the lines of the whole. Each part is read by a workspace of its own
    // that looks into this one's text, its body lines counted from the body lines before it; the
    // parts' tables and messages are then put together in order.
    std::vector<std::size_t> cuts {0};
    const std::size_t threads = parallelism_.threads;
    for (std::size_t part = 1; part < threads; ++part) {
        std::size_t end = whole.find_first_of(
            u"\r\n", std::max(cuts.back(), partStart(whole.size(), threads, part)));
        if (end == std::u16string_view::npos)
            break;
        end += whole[end] == u'\r' && end + 1 < whole.size() && whole[end + 1] == u'\n'
            ? std::size_t {2}
            : std::size_t {1};
        if (end >= whole.size())
            break;
        cuts.push_back(end);
    }
    cuts.push_back(whole.size());
    const std::size_t parts = cuts.size() - 1;
    const auto partText = [&](std::size_t part) {
        return whole.substr(cuts[part], cuts[part + 1] - cuts[part]);
    };
    std::vector<std::int64_t> bodyLinesBefore(parts + 1);
    inParallel(threads, parts, [&](std::size_t part) {
        std::int64_t count = 0;
        forLines(partText(part), [&count](std::u16string_view line) {
            count += classifyLine(line) == LineKind::body;
        });
        bodyLinesBefore[part + 1] = count;
    });
    for (std::size_t part = 0; part < parts; ++part)
        bodyLinesBefore[part + 1] += bodyLinesBefore[part];
    std::vector<Workspace> read(parts);
    inParallel(threads, parts, [&](std::size_t part) {
        Workspace &reader = read[part];
        reader.source_ = whole;
        reader.bodyline_ = bodyLinesBefore[part];
        reader.reserveFor(partText(part));
        forLines(partText(part), [&](std::u16string_view line) {
            reader.readAt(static_cast<std::size_t>(line.data() - whole.data()), line.size());
        });
    });
    std::size_t lineCount = 0;
    std::size_t tagCount = 0;
    std::size_t runCount = 0;
    for (const Workspace &reader : read) {
        lineCount += reader.lines_.size();
        tagCount += reader.tags_.size();
        runCount += reader.droppedRuns_.size();
    }
    // The joined tables take their pages as they fill, while each part's tables go: taken all
    // at once beforehand, they stood beside every part's, the most memory of the conversion.
    lines_.reserve(lineCount);
    tags_.reserve(tagCount);
    droppedRuns_.reserve(runCount);
    for (Workspace &reader : read) {
        const std::size_t firstTag = tags_.size();
        for (StoredLine line : reader.lines_) {
            line.firstTag += firstTag;
            lines_.push_back(line);
        }
        tags_.insert(tags_.end(), reader.tags_.begin(), reader.tags_.end());
        // A part's runs count the dropped lines of the parts before it too; a run may go on
        // where the last part's ended, and is then two runs.
        for (const DroppedRun &run : reader.droppedRuns_)
            droppedRuns_.push_back({run.first, run.before + droppedCount_});
        droppedCount_ += reader.droppedCount_;
        txthead_ += reader.txthead_;
        log_.append(reader.log_);
        // Each part's tables go as soon as they are taken over.
        reader = Workspace();
    }
    bodyline_ = bodyLinesBefore[parts];
}

void Workspace::checkInParallel()
{
    // The stored lines in runs, each logging into a log of its own; the logs are then put
    // together in the order of the runs, which is the order of one thread.
    const std::size_t runs = parallelism_.threads;
    std::vector<ProblemLog> logs(runs);
    inParallel(runs, runs, [&](std::size_t run) {
        checkLines(partStart(lines_.size(), runs, run), partStart(lines_.size(), runs, run + 1),
                   logs[run]);
    });
    for (const ProblemLog &log : logs)
        log_.append(log);
}

void Workspace::collectInParallel()
{
    // The stored lines in runs: each run counts its valid tags, and then writes its entries after
    // those of the runs before it, in the order in which one thread gathers them.
    const std::size_t runs = parallelism_.threads;
    const std::size_t lineCount = lines_.size();
    std::vector<std::size_t> before(runs + 1);
    inParallel(runs, runs, [&](std::size_t run) {
        std::size_t valid = 0;
        for (std::size_t index = partStart(lineCount, runs, run);
             index < partStart(lineCount, runs, run + 1); ++index) {
            for (const TimeTag &tag : tags(lines_[index]))
                valid += !tag.tagbad;
        }
        before[run + 1] = valid;
    });
    for (std::size_t run = 0; run < runs; ++run)
        before[run + 1] += before[run];
    const std::size_t first = entries_.size();
    entries_.reserve(first + before[runs]);
    parallelism_.populateRoom(entries_);
    entries_.resize(first + before[runs]);
    inParallel(runs, runs, [&](std::size_t run) {
        TimelineEntry *out = entries_.data() + first + before[run];
        for (std::size_t index = partStart(lineCount, runs, run);
             index < partStart(lineCount, runs, run + 1); ++index) {
            for (const TimeTag &tag : tags(lines_[index])) {
                if (!tag.tagbad)
                    *out++ = {tag.tagtime, index};
            }
        }
    });
}

} // namespace quillamy::conversion
