#pragma once

// The ICU converter behind textcodec.h, for the codec itself and for tests that make its pieces
// small enough to see every boundary between them on short texts.

#include "platform/files/textcodec.h"

#include <cstddef>
#include <string>
#include <string_view>

struct UConverter;

namespace quillamy::files::detail {

// How much one call of ICU is given at most: ICU counts in 32-bit integers and refuses 2^31 bytes
// or more at once, so a longer text is handed over in pieces of this many bytes (decoding) or code
// units (encoding). A character whose bytes or surrogates a boundary splits is kept by ICU until
// the next piece completes it.
inline constexpr std::size_t defaultPieceSize = std::size_t {1} << 20;

enum class OnError { replace, stop };

// What the decoder counts of the sequences it replaced with U+FFFD.
struct Substitutions
{
    const void *chunkStart = nullptr; // the buffer that the converter is filling
    std::size_t before = 0; // units of the text in front of that buffer
    std::size_t count = 0;
    std::size_t first = 0; // where the first of them stands in the text
};

// One ICU converter, closed with its owner. A failure that is no bad input (ICU out of memory, a
// broken installation) is thrown as std::runtime_error, so that no text is ever lost in silence.
class Converter
{
public:
    explicit Converter(Encoding encoding);
    // The converter that ICU knows as `name`.
    explicit Converter(const char *name);
    ~Converter();
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Decodes all of `bytes` onto the end of `text`, `pieceSize` bytes at a time. With
    // OnError::stop, false at the first sequence that does not decode; `text` then holds part of
    // the text. With OnError::replace, the replaced sequences are counted in `substitutions`.
    bool decode(std::string_view bytes, std::u16string &text, OnError onError,
                std::size_t pieceSize = defaultPieceSize, Substitutions *substitutions = nullptr);

    // Encodes all of `text` onto the end of `bytes`, `pieceSize` code units at a time.
    void encode(std::u16string_view text, std::string &bytes,
                std::size_t pieceSize = defaultPieceSize);

private:
    UConverter *handle_ = nullptr;
    std::string name_;
};

} // namespace quillamy::files::detail
