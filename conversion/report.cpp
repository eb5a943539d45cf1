/*
 * Builds the user's text from a problem log, and goes the other way to find a body line's number
 * in a shown problem. The way back relies on the wording of ProblemLog::message, so the two must
 * change together.
 */
#include "conversion/report.h"

namespace quillamy::conversion {

std::u16string summary(std::size_t wrongcount)
{
    return u"此次转换共有" + decimal(wrongcount) + u"处报错";
}

std::u16string problemLine(std::size_t k, std::u16string_view message)
{
    std::u16string line = u"*错误*" + decimal(k) + u"   ";
    line.append(message);
    return line;
}

std::u16string problemList(const ProblemLog &problems, std::u16string_view lineEnd)
{
    std::u16string list;
    // Problems count from 1, as message(k) reads entry k - 1; an empty log gives an empty list.
    for (std::size_t k = 1; k <= problems.wrongcount(); ++k)
        list.append(problemLine(k, problems.message(k))).append(lineEnd);
    return list;
}

std::optional<std::uint64_t> namedBodyLine(std::u16string_view line)
{
    // Both messages name the body line as "正文第N行"; the splitter's has "歌词" in front.
    constexpr std::u16string_view before = u"正文第";
    constexpr std::u16string_view after = u"行";
    // More digits than any count of lines can have are no line number.
    constexpr std::size_t longestNumber = 18;
    const std::size_t found = line.find(before);
    if (found == std::u16string_view::npos)
        return std::nullopt;
    const std::u16string_view rest = line.substr(found + before.size());
    std::size_t digits = 0;
    std::uint64_t number = 0;
    while (digits < rest.size() && rest[digits] >= u'0' && rest[digits] <= u'9') {
        // Tested before a 19th digit is added, so the number stays below 10^18 and cannot overflow
        // 64 bits.
        if (digits == longestNumber)
            return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(rest[digits] - u'0');
        ++digits;
    }
    // Body lines count from 1, so 0 names none; "正文第12" without "行" right after the digits gives
    // nothing either.
    if (digits == 0 || number == 0 || !rest.substr(digits).starts_with(after))
        return std::nullopt;
    return number;
}

} // namespace quillamy::conversion
