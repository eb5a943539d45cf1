#pragma once

// A shaping step of the road: the lyric text and the header values of a result written in the
// other Chinese script, or in a region's vocabulary, by OpenCC's conversions, which work on whole
// phrases (天后 stays 天后 where a character-by-character table would write 天後).
//
// OpenCC works in UTF-8 and the conversion in UTF-16: each distinct text is encoded once, all of
// them are converted together, and the results are decoded once. Only the road links OpenCC; the
// conversion knows nothing of it.

#include "conversion/lint.h"
#include "conversion/parallel.h"
#include "conversion/workspace.h"
#include "platform/files/outcome.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillamy::road {

// The conversions offered, by OpenCC's own names: Simplified to Traditional (s2t), to Taiwan's
// forms (s2tw), to Taiwan's forms and vocabulary (s2twp), to Hong Kong's forms (s2hk), and back
// (t2s, tw2s, tw2sp, hk2s).
[[nodiscard]] std::span<const std::string_view> chineseConversions();

// The text as OpenCC takes it and gives it back, UTF-8, and the way back into the conversion's
// UTF-16, apart so that what the round trip costs can be measured. A surrogate without its other
// half takes the three bytes of its code point, which OpenCC passes through like any character
// it does not know, so that every text comes back exactly; `appendUtf16` is false for bytes that
// `appendUtf8` never writes.
void appendUtf8(std::string &out, std::u16string_view text);
[[nodiscard]] bool appendUtf16(std::u16string &out, std::string_view bytes);

// The characters that only Simplified or only Traditional Chinese writes, as the check's
// mixed-script rule takes them: those that OpenCC's character tables convert into others, never
// into themselves (发 has 發 and 髮, 后 has 後 and itself, so 后 is in neither). Read from
// OpenCC's data once; empty when it cannot be read, which leaves the rule out.
[[nodiscard]] const conversion::ChineseScripts &chineseScripts();
// The same from the OpenCC data in `folder`.
[[nodiscard]] conversion::ChineseScripts chineseScripts(const std::filesystem::path &folder);

class ChineseConversion
{
public:
    // OpenCC's conversion `name`, one of chineseConversions(), with its dictionaries loaded; a
    // name not among them, or OpenCC's data missing or unreadable, is a failure that says so.
    [[nodiscard]] static files::Outcome<std::shared_ptr<const ChineseConversion>>
    load(std::string_view name);
    // The same from the OpenCC data in `folder`, instead of the one OpenCC was installed with.
    [[nodiscard]] static files::Outcome<std::shared_ptr<const ChineseConversion>>
    load(std::string_view name, const std::filesystem::path &folder);

    ChineseConversion(const ChineseConversion &) = delete;
    ChineseConversion &operator=(const ChineseConversion &) = delete;
    ~ChineseConversion();

    [[nodiscard]] const std::string &name() const { return name_; }

    // Each text converted on its own: no phrase reaches from one text into the next. Large work
    // is split over the threads that `parallelism` allows; the result is the same.
    [[nodiscard]] std::vector<std::u16string>
    convert(std::span<const std::u16string_view> texts,
            conversion::Parallelism parallelism = {}) const;
    [[nodiscard]] std::u16string convert(std::u16string_view text) const;

    // The shaping step: the lyric text of every line of the result and every header value of
    // `workspace` converted, each distinct text once. Time tags, labels and problems stay.
    void shape(conversion::Workspace &workspace) const;

private:
    struct Converter;
    ChineseConversion(std::string name, std::unique_ptr<Converter> converter);

    std::string name_;
    std::unique_ptr<Converter> converter_;
};

} // namespace quillamy::road
