#pragma once

// What the road tells of a lyric file beside its result: the code page it was read in, where its
// bytes did not decode, its problems a piece at a time, and the check's findings. The programs
// put these into their own words and places (standard error, a message box, the problem window).

#include "conversion/lint.h"
#include "conversion/workspace.h"
#include "platform/files/textcodec.h"
#include "road/reading.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillamy::road {

// The code page `lyric` was read in as the user reads it: the one chosen, or the one detected.
[[nodiscard]] std::string codePageName(const files::DecodedText &lyric,
                                       const ChosenCodePage &chosen);

// Whether the code page is one of the two that lyric files usually come in, UTF-8 and GB18030,
// so that a program need not point it out.
[[nodiscard]] bool isUsualCodePage(files::Encoding encoding);

// The number of the line, counted from 1 as the conversion splits lines, in which the first byte
// sequence that did not decode stands. Meaningful only when some did not.
[[nodiscard]] std::size_t firstUndecodableLine(const files::DecodedText &lyric);

// Calls `onPiece` with the lines of the problem list ("*错误*1   MESSAGE" and a line feed each),
// gathered into pieces of about `pieceSize` characters, so that millions of problems take no more
// memory than a few.
void forProblemLines(const conversion::ProblemLog &problems, std::size_t pieceSize,
                     const std::function<void(std::u16string_view piece)> &onPiece);

// What the check finds in a file: its problems and the warnings of the check's rules. The
// workspace holds the conversion of the file's text with its word times kept, as the check
// reports the text as it stands in the file.
// With `repaired`, the workspace holds the conversion of the text that the repair of time tags
// made of the file's: the repairs are told among the findings, and every finding stands at its
// place in the file.
[[nodiscard]] std::vector<conversion::Finding>
findings(const conversion::Workspace &workspace, const files::DecodedText &lyric,
         const conversion::RepairedFile *repaired = nullptr);

} // namespace quillamy::road
