/*
 * Slices a base name out of a path, and encodes result text closed by CR LF.
 */
#include "resultfile.h"

namespace quillamy::files {

std::string getbasename(std::string_view path)
{
    const std::size_t separator = path.rfind('/');
    const std::string_view name
        = separator == std::string_view::npos ? path : path.substr(separator + 1);
    // Without a dot, find gives npos and substr keeps the whole name.
    return std::string(name.substr(0, name.find('.')));
}

std::string resultfilebytes(std::u16string_view txtall, Encoding encoding)
{
    std::u16string text;
    // The 2 leaves room for CR LF.
    text.reserve(txtall.size() + 2);
    text.append(txtall).append(u"\r\n");
    return encodetext(text, encoding);
}

} // namespace quillamy::files
