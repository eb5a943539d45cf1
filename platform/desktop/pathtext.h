#pragma once

// A path as the text that the settings files keep, and that text as a path again, for code that
// holds paths and no Qt. The text is the one that qtPath shows the user, so that a name that is
// not valid UTF-8 comes back as the same bytes.

#include <filesystem>
#include <string>
#include <string_view>

namespace quillamy::desktop {

[[nodiscard]] std::u16string pathText(const std::filesystem::path &path);
[[nodiscard]] std::filesystem::path textPath(std::u16string_view text);

} // namespace quillamy::desktop
