#pragma once

// What both programs tell the user of a conversion's problems: the summary sentence and the
// numbered problem list.

#include "conversion/workspace.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillamy::conversion {

// "此次转换共有N处报错": the summary after a conversion that logged `wrongcount` problems.
[[nodiscard]] std::u16string summary(std::size_t wrongcount);

// Problem k as the problem list shows it: "*错误*", k, three blanks and the message.
[[nodiscard]] std::u16string problemLine(std::size_t k, std::u16string_view message);

// Every problem of `problems` as its line, each followed by `lineEnd`.
[[nodiscard]] std::u16string problemList(const ProblemLog &problems, std::u16string_view lineEnd);

// The body line that a line of the problem list names ("歌词正文第N行…" or "正文第N行…"), or
// nothing for a line that names none.
[[nodiscard]] std::optional<std::uint64_t> namedBodyLine(std::u16string_view line);

} // namespace quillamy::conversion
