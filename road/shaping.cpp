#include "road/shaping.h"

#include <utility>

namespace quillamy::road {

void convert(conversion::Workspace &workspace, std::u16string text, const Shaping &shaping)
{
    workspace.convert(std::move(text), shaping.wordTimes);
}

} // namespace quillamy::road
