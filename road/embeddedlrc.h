#pragma once

// The lyrics of a music file written out as a lyric file of their own (lrc2txt --extract-lrc).

#include "platform/files/textcodec.h"

#include <string>
#include <string_view>

namespace quillamy::road {

// The bytes of the lyric file that holds `text`, the lyrics road::read gave for a music file, so
// that the lyric file converts as the music file does: every line ended by CR LF, as the other
// results are, in `encoding` without a byte-order mark.
[[nodiscard]] std::string embeddedLrcBytes(std::u16string_view text, files::Encoding encoding);

} // namespace quillamy::road
