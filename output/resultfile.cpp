#include "output/resultfile.h"

#include <cstring>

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
    return directory / (getbasename(lrcpath) + ".txt");
}

std::string resultFileBytes(std::u16string_view txtall, files::Encoding encoding)
{
    std::u16string text;
    text.reserve(txtall.size() + 2);
    text.append(txtall).append(u"\r\n");
    return files::encodeText(text, encoding);
}

std::string resultFileBytes(const conversion::Workspace &workspace, files::Encoding encoding)
{
    files::Encoder encoder(encoding);
    const std::vector<conversion::StoredLine> &lines = workspace.storedLines();
    // The encoded text of every stored line, one after another; line k's bytes start at start[k].
    std::string lineBytes;
    std::vector<std::size_t> start(lines.size() + 1);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        start[k] = lineBytes.size();
        if (lines[k].tagcount > 0)
            encoder.append(workspace.linetext(lines[k]), lineBytes);
    }
    start[lines.size()] = lineBytes.size();

    std::string bytes;
    encoder.append(workspace.txthead(), bytes);
    std::size_t size = bytes.size() + 2;
    for (const conversion::TimelineEntry &entry : workspace.entries())
        size += start[entry.line + 1] - start[entry.line] + 2;
    const std::size_t head = bytes.size();
    bytes.resize(size);
    char *out = bytes.data() + head;
    const char *const encoded = lineBytes.data();
    for (const conversion::TimelineEntry &entry : workspace.entries()) {
        const std::size_t length = start[entry.line + 1] - start[entry.line];
        std::memcpy(out, encoded + start[entry.line], length);
        out += length;
        *out++ = '\r';
        *out++ = '\n';
    }
    *out++ = '\r';
    *out = '\n';
    return bytes;
}

} // namespace quillamy::output
