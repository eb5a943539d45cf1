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

} // namespace quillamy::windows
