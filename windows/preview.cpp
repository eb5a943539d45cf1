#include "windows/preview.h"

#include "conversion/workspace.h"

#include <cstdint>

namespace quillamy::windows {

std::u16string previewText(std::u16string_view text)
{
    using namespace quillamy::conversion;
    constexpr std::u16string_view hyphens = u"------";
    constexpr std::u16string_view lineEnd = u"\r\n";
    constexpr std::size_t numberwidth = 4;

    std::u16string preview;
    preview.reserve(text.size() + text.size() / 2);
    std::uint64_t bodyline = 0;
    forLines(text, [&](std::u16string_view line) {
        if (!isHeaderLine(line)) {
            const std::u16string number = decimal(++bodyline);
            preview.append(number).append(hyphens);
            if (number.size() < numberwidth)
                preview.append(numberwidth - number.size(), u' ');
        }
        preview.append(line).append(lineEnd);
    });
    return preview;
}

std::optional<std::size_t> previewRow(std::u16string_view preview, std::uint64_t bodyline)
{
    // A preview line is a header line as it stands in the file, or starts with a number: the
    // preview's body lines are the lines that are no header lines, as in the file.
    std::size_t row = 0;
    std::uint64_t counted = 0;
    std::optional<std::size_t> found;
    conversion::forLines(preview, [&](std::u16string_view line) {
        if (!found && !conversion::isHeaderLine(line) && ++counted == bodyline)
            found = row;
        ++row;
    });
    return found;
}

} // namespace quillamy::windows
