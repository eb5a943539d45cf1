#pragma once

// What the road takes from TagLib and OpenCC: the lyrics in a music file's tags, and the
// conversion between the Chinese scripts with OpenCC's character tables. Only a music file, the
// Chinese shaping step and the check's mixed-script rule need them, and the two libraries with
// theirs were half of the dynamic linker's work at every start of lrc2txt, whose run is often
// over in a few milliseconds. So lrc2txt loads them from a module of its own the first time they
// are needed (road_extras_loaded), while everything else links them (road_extras). What the
// libraries throw is caught on their side and given back as a value that says so; both sides
// share the one standard library, so that running out of memory is thrown through as anywhere.

#include "platform/files/outcome.h"
#include "road/audio.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillamy::road::extras {

// One of OpenCC's conversions, loaded from its configuration.
class TextConverter
{
public:
    TextConverter() = default;
    TextConverter(const TextConverter &) = delete;
    TextConverter &operator=(const TextConverter &) = delete;
    virtual ~TextConverter() = default;
    // `utf8` converted; none when OpenCC cannot take it.
    [[nodiscard]] virtual std::optional<std::string> convert(const std::string &utf8) const = 0;
};

// An entry of one of OpenCC's dictionaries: a text and what it converts into.
struct DictionaryEntry
{
    std::string key;
    std::vector<std::string> values;
};

struct Functions
{
    // sizeof(Functions), the program's version and a digest of the declarations that cross
    // between the two sides, so that a module left from another build is refused instead of
    // called.
    std::size_t size = sizeof(Functions);
    const char *version = nullptr;
    const char *declarations = nullptr;
    // The lyrics of the music file at `path`, or of one held in memory, which its first bytes
    // showed to be one (see embeddedLyrics).
    files::Outcome<EmbeddedLyrics> (*lyricsAt)(const std::filesystem::path &path,
                                               std::string_view language) = nullptr;
    files::Outcome<EmbeddedLyrics> (*lyricsIn)(std::string_view bytes,
                                               std::string_view language) = nullptr;
    // OpenCC's conversion configured by the file `configuration`; a failure gives OpenCC's own
    // words.
    files::Outcome<std::unique_ptr<TextConverter>> (*openConverter)(
        const std::string &configuration) = nullptr;
    // The entries of the dictionary file `file` (OpenCC's .ocd2); none when it cannot be read.
    std::optional<std::vector<DictionaryEntry>> (*dictionary)(const std::filesystem::path &file) =
        nullptr;
};

// The functions as this program has them: linked, or loaded on the first call and kept. A
// failure says which module could not be loaded, and why.
[[nodiscard]] const files::Outcome<const Functions *> &functions();

// The functions themselves, which the module hands over.
[[nodiscard]] const Functions &linkedFunctions();

// Each of them on its own, as the side that links TagLib and OpenCC defines them.
[[nodiscard]] files::Outcome<EmbeddedLyrics> tagLyricsAt(const std::filesystem::path &path,
                                                         std::string_view language);
[[nodiscard]] files::Outcome<EmbeddedLyrics> tagLyricsIn(std::string_view bytes,
                                                         std::string_view language);
[[nodiscard]] files::Outcome<std::unique_ptr<TextConverter>>
openConverter(const std::string &configuration);
[[nodiscard]] std::optional<std::vector<DictionaryEntry>>
dictionary(const std::filesystem::path &file);

} // namespace quillamy::road::extras
