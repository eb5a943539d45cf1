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
    for (std::size_t k = 1; k <= problems.wrongcount(); ++k)
        list.append(problemLine(k, problems.message(k))).append(lineEnd);
    return list;
}

} // namespace quillamy::conversion
