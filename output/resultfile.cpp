#include "output/resultfile.h"

#include <algorithm>
#include <cassert>
#include <cstring>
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
    return directory / (getbasename(lrcpath) + ".txt");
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

// The encoded text of every stored line that has tags, one after another: line k's bytes are
// bytes[start[k], start[k + 1]).
struct EncodedLines
{
    std::string bytes;
    std::vector<std::size_t> start;
};

EncodedLines encodeLines(const conversion::Workspace &workspace, files::Encoding encoding)
{
    files::Encoder encoder(encoding);
    const std::vector<conversion::StoredLine> &lines = workspace.storedLines();
    EncodedLines encoded;
    encoded.start.resize(lines.size() + 1);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        encoded.start[k] = encoded.bytes.size();
        if (lines[k].tagcount > 0)
            encoder.append(workspace.linetext(lines[k]), encoded.bytes);
    }
    encoded.start[lines.size()] = encoded.bytes.size();
    return encoded;
}

} // namespace

files::Outcome<void> writeResultFile(const conversion::Workspace &workspace,
                                     files::Encoding encoding, const ByteSink &sink)
{
    const EncodedLines lines = encodeLines(workspace, encoding);
    std::string head;
    files::Encoder(encoding).append(workspace.txthead(), head);
    if (files::Outcome<void> taken = sink(head); !taken)
        return taken;
    // The longest line fits beside a full piece, so the buffer is made once.
    std::size_t longest = 0;
    for (std::size_t k = 0; k + 1 < lines.start.size(); ++k)
        longest = std::max(longest, lines.start[k + 1] - lines.start[k]);
    std::string buffer(piece + longest + 2, '\0');
    char *const first = buffer.data();
    char *out = first;
    const char *const encoded = lines.bytes.data();
    for (const conversion::TimelineEntry &entry : workspace.entries()) {
        const std::size_t from = lines.start[entry.line];
        const std::size_t length = lines.start[entry.line + 1] - from;
        std::memcpy(out, encoded + from, length);
        out += length;
        *out++ = '\r';
        *out++ = '\n';
        if (static_cast<std::size_t>(out - first) >= piece) {
            if (files::Outcome<void> taken = sink(std::string_view(first, out)); !taken)
                return taken;
            out = first;
        }
    }
    *out++ = '\r';
    *out++ = '\n';
    return sink(std::string_view(first, out));
}

std::string resultFileBytes(const conversion::Workspace &workspace, files::Encoding encoding)
{
    std::string bytes;
    [[maybe_unused]] const files::Outcome<void> written =
        writeResultFile(workspace, encoding, [&bytes](std::string_view part) {
            bytes.append(part);
            return files::Outcome<void> {};
        });
    assert(written);
    return bytes;
}

} // namespace quillamy::output
