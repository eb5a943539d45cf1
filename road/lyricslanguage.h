#pragma once

// The language of lyrics in a music file's tags, as --lyrics-language names it and as ID3v2's
// lyrics frames carry it: three letters of ISO 639-2. Xiph comments, MP4 and APE tags keep no
// language with their lyrics, so that a language never chooses among them.

#include <optional>
#include <string>
#include <string_view>

namespace quillamy::road {

// The language that `name` stands for, in the three small letters of ISO 639-2's bibliographic
// form, which ID3v2 frames carry ("chi", "ger"): three letters in any case ("chi", "ZHO"), or
// two of ISO 639-1 ("zh"), either of them with a region or script after "-" or "_" ("zh-Hans",
// "en_GB"), which is not looked at. None when `name` is none of these.
[[nodiscard]] std::optional<std::string> lyricsLanguage(std::string_view name);

// The language of an ID3v2 frame, its three bytes in small letters as the frame writes them
// ("zho" stays "zho", so that messages show what the tag holds; lyricsLanguage compares it); none
// when they are no language ("XXX" and "und" stand for an unknown one).
[[nodiscard]] std::optional<std::string> frameLanguage(std::string_view bytes);

} // namespace quillamy::road
