#pragma once

// The repair of the time tags that people plainly meant and wrote wrong, for --fix: a colon or a
// comma before the fraction ("[00:14:00]", "[00:17,00]"), full-width brackets and colons
// ("［00:13.00］", "[00：12.00]"), one-digit minutes ("[0:15.00]") and blanks inside the brackets
// ("[ 00:19.00]"). Each such tag is written anew as the valid tag it means; what cannot be read
// as one stays as it is, and stays the problem it was.
//
// The repair works on the text before the conversion and changes only tags that the splitter
// cuts off a body line once they are repaired, so that no lyric text changes; lines, line ends
// and everything between the tags stay as they were.
//
// Standard C++ only.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillamy::conversion {

// One tag repaired: where it stood in the text as it was, and where its repaired form stands in
// the repaired text.
struct TagRepair
{
    std::size_t offset = 0;
    std::size_t length = 0;
    std::size_t fixedOffset = 0;
    std::size_t fixedLength = 0;
};

struct RepairedTags
{
    std::u16string text; // the whole text with every repair made; empty when none was
    std::vector<TagRepair> repairs; // in the order of the text
};

// The valid tag that `written`, a "[" or "［" up to its "]" or "］", plainly means, or none when
// it means none or is valid as it stands: "[mm:ss]", or with a fraction of up to three digits
// behind a dot, a colon or a comma; minutes of one or two digits, seconds of two, blanks
// (spaces, tabs, ideographic spaces) anywhere inside, full-width colons for colons.
[[nodiscard]] std::optional<std::u16string> repairedTag(std::u16string_view written);

// Every repair in the body lines of `text`.
[[nodiscard]] RepairedTags repairTags(std::u16string_view text);

// Where a place of the repaired text stood in the text as it was: inside a repaired tag, at the
// tag's start; elsewhere, the same character.
[[nodiscard]] std::size_t originalOffset(std::span<const TagRepair> repairs,
                                         std::size_t fixedOffset);

} // namespace quillamy::conversion
