/*
 * Splits the lyrics at their line ends, writes them back with CR LF after each line, and encodes
 * the result.
 */
#include "road/embeddedlrc.h"

namespace quillamy::road {

std::string embeddedLrcBytes(std::u16string_view text, files::Encoding encoding)
{
    std::u16string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find_first_of(u"\r\n", start);
        // A last line without a line end still gets CR LF: "a\n\nb" becomes "a\r\n\r\nb\r\n", its
        // blank line kept.
        if (end == std::u16string_view::npos)
            end = text.size();
        lines.append(text.substr(start, end - start)).append(u"\r\n");
        // CR LF, LF and CR alone each end one line.
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() &&
            text[end + 1] == u'\n')
            ++end;
        // After an unended last line this passes text.size(), which stops the loop.
        start = end + 1;
    }
    return files::encodeText(lines, encoding);
}

} // namespace quillamy::road
