// Music files as raw bytes: whatever their tags hold, or however they are cut or broken, TagLib's
// reading gives lyrics or a reason, and lyrics go through the conversion like a lyric file's text.
// The seeds are small music files of each container with lyrics in their tags.

#include "conversion/workspace.h"
#include "fuzz/conversionmodel.h"
#include "platform/files/textcodec.h"
#include "road/audio.h"
#include "road/reading.h"
#include "road/shaping.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace quillamy;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::optional<files::Outcome<road::EmbeddedLyrics>> lyrics = road::embeddedLyrics(bytes);
    if (!lyrics)
        return 0;
    if (!*lyrics) {
        require(!lyrics->error().reason.empty(), "a music file without lyrics says why");
        return 0;
    }
    require(!(*lyrics)->text.empty(), "lyrics found are never empty");
    require(!(*lyrics)->origin.empty(), "lyrics found say where they came from");
    require((*lyrics)->taken < (*lyrics)->held.size(), "the lyrics taken are among those held");
    require(road::heldLyricsLines(**lyrics).size() == (*lyrics)->held.size(),
            "-v lists every lyrics held");
    // A language chooses among the lyrics held, never whether there are any.
    const std::optional<files::Outcome<road::EmbeddedLyrics>> inChinese =
        road::embeddedLyrics(bytes, "chi");
    require(inChinese && *inChinese && (*inChinese)->held.size() == (*lyrics)->held.size(),
            "a language finds the same lyrics");
    const files::DecodedText decoded =
        road::decode((*lyrics)->text, {.codePage = files::CodePage(files::Encoding::utf8)});
    conversion::Workspace workspace;
    road::convert(workspace, decoded.text);
    return 0;
}
