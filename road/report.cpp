/*
 * Gathers what a program can tell its user from the decoded text and the conversion's workspace,
 * and leaves the showing to the caller: short answers about the code page and bad bytes, the
 * problem list in pieces, and the findings of the check.
 */
#include "road/report.h"

#include "conversion/report.h"
#include "road/chinese.h"

namespace quillamy::road {

std::string codePageName(const files::DecodedText &lyric, const ChosenCodePage &chosen)
{
    return chosen ? chosen->displayName() : std::string(files::displayName(lyric.encoding));
}

bool isUsualCodePage(files::Encoding encoding)
{
    return encoding == files::Encoding::utf8 || encoding == files::Encoding::gb18030;
}

std::size_t firstUndecodableLine(const files::DecodedText &lyric)
{
    return conversion::lineNumberAt(lyric.text, lyric.firstUndecodable);
}

void forProblemLines(const conversion::ProblemLog &problems, std::size_t pieceSize,
                     const std::function<void(std::u16string_view piece)> &onPiece)
{
    std::u16string piece;
    const std::size_t count = problems.wrongcount();
    for (std::size_t k = 1; k <= count; ++k) {
        piece += conversion::problemLine(k, problems.message(k));
        piece.push_back(u'\n');
        // The size is tested after a whole line is added, so a line is never split and a piece may
        // run over: with a `pieceSize` of 10 and lines of 6 characters, pieces hold 12. The test
        // for the last problem hands over a shorter remainder; with no problems `onPiece` is not
        // called.
        if (piece.size() >= pieceSize || k == count) {
            // The view points into `piece`, which is cleared next, so `onPiece` must copy what it
            // wants to keep.
            onPiece(piece);
            piece.clear();
        }
    }
}

std::vector<conversion::Finding> findings(const conversion::Workspace &workspace,
                                          const files::DecodedText &lyric,
                                          const conversion::RepairedFile *repaired)
{
    // Code pages' names are ASCII.
    const auto wide = [](std::string_view name) {
        return std::u16string(name.begin(), name.end());
    };
    return conversion::lint(
        workspace,
        {lyric.byteOrderMark, lyric.undecodable, lyric.firstUndecodable,
         lyric.alternative ? wide(files::displayName(lyric.encoding)) : std::u16string(),
         lyric.alternative ? wide(files::displayName(*lyric.alternative)) : std::u16string()},
        chineseScripts(), repaired);
}

} // namespace quillamy::road
