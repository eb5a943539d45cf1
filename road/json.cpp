/*
 * Builds the JSON result in three parts, each read from the same workspace and joined at the end:
 * header tags, timeline lines and problems. Tags and problems go through the library's ordered
 * values, while the lines are appended straight to a string. Text passes from UTF-16 to UTF-8
 * before the library escapes it.
 */
#include "road/json.h"

#include "conversion/lint.h"
#include "conversion/rules.h"
#include "platform/files/textcodec.h"
#include "road/cleanlrc.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace quillamy::road {

std::string jsonText(const conversion::Workspace &workspace)
{
    using Json = nlohmann::ordered_json;
    const auto utf8 = [](std::u16string_view text) {
        return files::encodeText(text, files::Encoding::utf8);
    };
    Json tags = Json::array();
    conversion::forLines(workspace.text(), [&](std::u16string_view written) {
        if (!isHeaderTag(written))
            return;
        const std::u16string shown = shownHeaderLine(workspace, written);
        std::u16string_view line = shown;
        // Drops whatever follows the closing bracket; the loop has no other stop, so the shown
        // line must hold a "]".
        while (line.back() != u']')
            line.remove_suffix(1);
        // For "[ti:晴天]" the colon is at 3 and the size is 7: the name is 2 units from 1, the value
        // 7 - 3 - 2 = 2 units from 4. Later colons stay in the value.
        const std::size_t colon = line.find(u':');
        tags.push_back({{"name", utf8(line.substr(1, colon - 1))},
                        {"value", utf8(line.substr(colon + 1, line.size() - colon - 2))}});
    });
    const auto dumped = [](const Json &value) {
        // With the replace handler, ill-formed UTF-8 becomes U+FFFD instead of making dump throw.
        return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    // The lines are written as the object's writer would write them, without a value of the
    // library's for each: a large file has hundreds of thousands. A line sung under many tags
    // is escaped once.
    std::string lines = "[";
    std::vector<std::string> texts(workspace.storedLines().size());
    for (const conversion::TimelineEntry &entry : workspace.entries()) {
        std::string &text = texts[entry.line];
        // Empty means not yet escaped: even an empty line is dumped as two quotes.
        if (text.empty())
            text = dumped(Json(utf8(workspace.entrytext(entry))));
        if (lines.size() > 1)
            lines += ',';
        lines.append("{\"time\":")
            .append(std::to_string(std::llround(entry.entrytime * 1000)))
            .append(",\"text\":")
            .append(text)
            .append("}");
    }
    lines += ']';
    Json problems = Json::array();
    const conversion::ProblemLog &log = workspace.problems();
    if (log.wrongcount() > 0) {
        const conversion::LineIndex index(workspace.text());
        // Problems are numbered from 1, so the last is wrongcount() itself.
        for (std::size_t k = 1; k <= log.wrongcount(); ++k) {
            const conversion::Position position = index.position(log.place(k).offset);
            problems.push_back({{"line", position.line},
                                {"column", position.column},
                                {"message", utf8(log.message(k))}});
        }
    }
    return "{\"tags\":" + dumped(tags) + ",\"lines\":" + lines +
        ",\"problems\":" + dumped(problems) + "}\n";
}

} // namespace quillamy::road
