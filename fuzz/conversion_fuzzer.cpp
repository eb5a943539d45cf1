// Arbitrary bytes through the whole road of a lyric file: decoding, the conversion and the bytes of
// the result file in both encodings.
//
// Besides the sanitizers, every input is checked against a second, deliberately plain model of the
// conversion (conversionmodel.h), and against invariants that any conversion must keep. A
// difference aborts, so the fuzzer reports it as a crash.

#include "conversion/fixtags.h"
#include "conversion/lint.h"
#include "conversion/workspace.h"
#include "fuzz/conversionmodel.h"
#include "output/resultfile.h"
#include "platform/files/textcodec.h"
#include "road/output.h"
#include "road/reading.h"
#include "road/report.h"
#include "road/shaping.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace quillamy;
using fuzz::encodable;
using fuzz::Model;
using fuzz::modelConvert;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const files::DecodedText decoded = road::decode(bytes);

    conversion::Workspace workspace;
    road::convert(workspace, decoded.text);
    const std::u16string txtall = workspace.txtall();
    const std::vector<std::u16string> problems = workspace.problems().messages();

    // The result against the plain model.
    const Model model = modelConvert(decoded.text);
    require(workspace.txthead() == model.head, "header block as in the model");
    require(workspace.txtbody() == std::u16string_view(model.all).substr(model.head.size()),
            "body text as in the model");
    require(txtall == model.all, "result text as in the model");
    require(problems == model.problems, "problems as in the model");

    // The timeline: one entry per valid tag, ordered by time, equal times in file order.
    const std::vector<conversion::TimelineEntry> &entries = workspace.entries();
    require(entries.size() == model.entrycount, "one entry per valid tag");
    for (std::size_t k = 1; k < entries.size(); ++k) {
        require(entries[k - 1].entrytime <= entries[k].entrytime, "entries ordered by time");
        if (entries[k - 1].entrytime == entries[k].entrytime)
            require(entries[k - 1].line <= entries[k].line, "equal times keep file order");
    }

    // A second conversion in the same workspace gives the same result, not a doubled one.
    road::convert(workspace, decoded.text);
    require(workspace.txtall() == txtall, "converting twice gives the same result text");
    require(workspace.problems().messages() == problems, "converting twice gives the same log");

    // Every problem has its place in the text, and the check reports each of them, sorted, at a
    // line of the text.
    const conversion::ProblemLog &log = workspace.problems();
    for (std::size_t k = 1; k <= log.wrongcount(); ++k)
        require(log.place(k).offset < decoded.text.size(), "a problem's place lies in the text");
    const std::vector<conversion::Finding> findings = road::findings(workspace, decoded);
    const std::size_t lineCount = conversion::LineIndex(decoded.text).lineCount();
    std::size_t errors = 0;
    for (std::size_t k = 0; k < findings.size(); ++k) {
        const conversion::Position &position = findings[k].position;
        require(position.line >= 1 && position.line <= lineCount && position.column >= 1,
                "a finding stands at a line of the text");
        if (k > 0) {
            const conversion::Position &before = findings[k - 1].position;
            require(before.line < position.line ||
                        (before.line == position.line && before.column <= position.column),
                    "findings sorted by line and column");
        }
        if (conversion::ruleInfo(findings[k].rule).severity == conversion::Severity::error)
            ++errors;
    }
    require(errors == log.wrongcount(), "the check reports every problem");

    // Stripping word times changes the lyric text only: the same problems, the same times.
    conversion::Workspace stripped;
    stripped.convert(decoded.text, conversion::WordTimes::strip);
    require(stripped.problems().messages() == problems, "stripping keeps the problems");
    require(stripped.entries().size() == entries.size(), "stripping keeps the timeline");
    require(stripped.txthead() == workspace.txthead(), "stripping keeps the header block");

    // The translation modes: keep gives the result above; the others keep the header block, only
    // take problems away (those of "[tr:" marks cut off as tags), and hold no mark and no
    // word-timing line, nor more lines than there are entries and untimed lines.
    for (const conversion::Translations mode :
         {conversion::Translations::keep, conversion::Translations::original,
          conversion::Translations::translation, conversion::Translations::both}) {
        conversion::Workspace shaped;
        road::convert(shaped, decoded.text, {.translations = mode});
        if (mode == conversion::Translations::keep) {
            require(shaped.txtall() == txtall, "keep gives the result of today");
            require(shaped.problems().messages() == problems, "keep gives the problems of today");
            continue;
        }
        require(shaped.txthead() == workspace.txthead(), "translations keep the header block");
        require(shaped.problems().wrongcount() <= problems.size(),
                "translations only take problems away");
        for (const conversion::TimelineEntry &entry : shaped.entries()) {
            const std::u16string_view text = shaped.entrytext(entry);
            require(conversion::translationMarkLength(text) == 0, "no mark in a translation mode");
            require(!conversion::isWordTimingText(text),
                    "no word-timing line in a translation mode");
        }
        for (std::size_t k = 1; k < shaped.entries().size(); ++k)
            require(shaped.entries()[k - 1].entrytime <= shaped.entries()[k].entrytime,
                    "translation modes keep the timeline's order");
    }

    // The repair of time tags changes tags only: the same lines and header block, nothing left to
    // repair, each repair mapped back to the tag it replaced, and no line of the timeline lost.
    const conversion::RepairedTags repaired = conversion::repairTags(decoded.text);
    if (!repaired.repairs.empty()) {
        require(conversion::LineIndex(repaired.text).lineCount() == lineCount,
                "the repair keeps the lines");
        require(conversion::repairTags(repaired.text).repairs.empty(),
                "a repaired text needs no repair");
        for (const conversion::TagRepair &repair : repaired.repairs) {
            require(conversion::repairedTag(
                        std::u16string_view(decoded.text).substr(repair.offset, repair.length)) ==
                        repaired.text.substr(repair.fixedOffset, repair.fixedLength),
                    "a repair writes the tag that was meant");
            require(conversion::originalOffset(repaired.repairs, repair.fixedOffset) ==
                        repair.offset,
                    "a repair maps back to its tag");
        }
        conversion::Workspace fixed;
        road::convert(fixed, decoded.text, {.fixTags = true});
        require(fixed.txthead() == workspace.txthead(), "the repair keeps the header block");
        require(fixed.entries().size() >= entries.size(), "the repair loses no line");
    } else {
        conversion::Workspace fixed;
        road::convert(fixed, decoded.text, {.fixTags = true});
        require(fixed.txtall() == txtall, "nothing to repair gives the result of today");
    }

    // A shift moves the times and keeps the lines and their order, so the text stays as it was.
    constexpr std::int64_t shift = -1500;
    conversion::Workspace shifted;
    road::convert(shifted, decoded.text, {.shift = shift});
    require(shifted.txtall() == txtall, "a shift keeps the text result");
    for (std::size_t k = 0; k < entries.size(); ++k)
        require(shifted.entries()[k].entrytime ==
                    conversion::Workspace::shiftedTime(entries[k].entrytime, shift),
                "a shift moves every time alike");

    // The result file in both encodings holds the result text and one more line end, nothing lost.
    const std::u16string expected = encodable(txtall + u"\r\n");
    const std::string utf8 = output::resultFileBytes(txtall, files::Encoding::utf8);
    const std::string gb18030 = output::resultFileBytes(txtall, files::Encoding::gb18030);
    require(utf8.ends_with("\r\n") && gb18030.ends_with("\r\n"), "result file ends in CR LF");
    // The result file built straight from the workspace, as lrc2txt writes it, holds the same
    // bytes.
    require(road::bytes(workspace, {.encoding = files::Encoding::utf8}) == utf8,
            "UTF-8 result file from the workspace");
    require(road::bytes(workspace, {.encoding = files::Encoding::gb18030}) == gb18030,
            "GB18030 result file from the workspace");
    require(!utf8.starts_with("\xEF\xBB\xBF") || expected.starts_with(u"\uFEFF"),
            "no byte-order mark of its own");
    // Read back as GB18030 outright, so that the check does not rest on the guess of decodeText.
    require(files::decodeText(gb18030, files::Encoding::gb18030) == expected,
            "GB18030 result file holds the result text");
    // The zero bytes of U+0000, the only ones UTF-8 has, can fall like those of UTF-16 without a
    // mark; a result that holds one is read back as UTF-8 outright.
    const bool holdsZeros = expected.find(u'\0') != std::u16string::npos;
    const files::DecodedText reread =
        holdsZeros ? files::decodeAs(utf8, files::Encoding::utf8) : files::decodeText(utf8);
    // A result text that itself begins with U+FEFF reads back without it, as a byte-order mark.
    const std::u16string_view rereadExpected =
        std::u16string_view(expected).substr(expected.starts_with(u"\uFEFF") ? 1 : 0);
    require(reread.text == rereadExpected, "UTF-8 result file reads back as the result text");
    return 0;
}
