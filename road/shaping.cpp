#include "road/shaping.h"

#include <utility>

namespace quillamy::road {

void convert(conversion::Workspace &workspace, std::u16string text, const Shaping &shaping)
{
    workspace.convert(std::move(text),
                      conversion::Steps {.wordTimes = shaping.wordTimes,
                                         .translations = shaping.translations,
                                         .dropCredits = shaping.dropCredits});
}

} // namespace quillamy::road
