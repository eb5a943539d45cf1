// The large-file path on small inputs: the reading, conversion and output that a file of many
// megabytes takes over several threads, reached by lowering the size from which work is split and
// choosing the threads, both parameters of the one path (conversion::Parallelism) rather than a
// second copy of it. Every input is decoded, converted, reported and written both ways, and the
// split way must give what one thread gives, byte for byte.
//
// The first byte chooses the threads (2 to 9), the second the size from which work is split (1 to
// 256 characters or bytes); the rest are the lyric file's bytes.

#include "conversion/workspace.h"
#include "fuzz/conversionmodel.h"
#include "platform/files/textcodec.h"
#include "road/output.h"
#include "road/report.h"
#include "road/shaping.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace quillamy;
using fuzz::require;

namespace {

// The problem list, as the programs write it.
std::u16string problemLines(const conversion::Workspace &workspace)
{
    std::u16string lines;
    road::forProblemLines(workspace.problems(), 64,
                          [&lines](std::u16string_view piece) { lines += piece; });
    return lines;
}

bool sameFindings(const std::vector<conversion::Finding> &one,
                  const std::vector<conversion::Finding> &other)
{
    if (one.size() != other.size())
        return false;
    for (std::size_t k = 0; k < one.size(); ++k) {
        if (!(one[k].position == other[k].position) || one[k].rule != other[k].rule ||
            one[k].message != other[k].message)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const conversion::Parallelism split {.threads = 2 + std::size_t {data[0]} % 8,
                                         .splitFrom = 1 + std::size_t {data[1]}};
    const std::string_view bytes(reinterpret_cast<const char *>(data) + 2, size - 2);

    const files::DecodedText whole = files::decodeText(bytes);
    const files::DecodedText parts = files::decodeTextInParts(bytes, split);
    require(parts.encoding == whole.encoding, "the code page read in parts");
    require(parts.byteOrderMark == whole.byteOrderMark, "the byte-order mark read in parts");
    require(parts.text == whole.text, "the text decoded in parts");
    require(parts.undecodable == whole.undecodable, "the undecodable count in parts");
    require(whole.undecodable == 0 || parts.firstUndecodable == whole.firstUndecodable,
            "the first undecodable place in parts");

    for (const conversion::WordTimes wordTimes :
         {conversion::WordTimes::keep, conversion::WordTimes::strip}) {
        conversion::Workspace one;
        conversion::Workspace many;
        many.setParallelism(split);
        road::convert(one, whole.text, {.wordTimes = wordTimes});
        road::convert(many, parts.text, {.wordTimes = wordTimes});
        require(many.problems().wrongcount() == one.problems().wrongcount(),
                "the number of problems over threads");
        require(problemLines(many) == problemLines(one), "the problem list over threads");
        for (const files::Encoding encoding : {files::Encoding::gb18030, files::Encoding::utf8})
            require(road::bytes(many, {.encoding = encoding}) ==
                        road::bytes(one, {.encoding = encoding}),
                    "the result bytes over threads");
        if (wordTimes == conversion::WordTimes::keep)
            require(sameFindings(road::findings(many, parts), road::findings(one, whole)),
                    "the check's findings over threads");
    }
    return 0;
}
