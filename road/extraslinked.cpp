// The functions of road/extras.h where TagLib and OpenCC are linked with the program, and the
// table that the module hands over.

#include "road/extras.h"
#include "version.h"

namespace quillamy::road::extras {

const Functions &linkedFunctions()
{
    static const Functions linked {.size = sizeof(Functions),
                                   .version = quillamy::version,
                                   .declarations = QUILLAMY_EXTRAS_ABI,
                                   .lyricsAt = tagLyricsAt,
                                   .lyricsIn = tagLyricsIn,
                                   .openConverter = openConverter,
                                   .dictionary = dictionary};
    return linked;
}

const files::Outcome<const Functions *> &functions()
{
    static const files::Outcome<const Functions *> linked = &linkedFunctions();
    return linked;
}

} // namespace quillamy::road::extras
