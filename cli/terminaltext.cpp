/*
 * Copies text byte by byte without decoding UTF-8, replacing each control byte with four visible
 * characters.
 */
#include "cli/terminaltext.h"

namespace quillamy::cli {

std::string shownOnTerminal(std::string_view text, bool keepLineFeeds)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto byte = static_cast<unsigned char>(text[k]);
        // C1 controls, U+0080 to U+009F, are C2 80 to C2 9F in UTF-8.
        const bool c1 = byte == 0xC2 && k + 1 < text.size() &&
            static_cast<unsigned char>(text[k + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[k + 1]) <= 0x9F;
        // Bytes from 0x80 up pass unchanged, which keeps multi-byte characters whole; only a C2
        // that starts a C1 control is held back.
        if ((byte >= 0x20 && byte != 0x7F && !c1) || (keepLineFeeds && byte == '\n')) {
            escaped.push_back(text[k]);
            continue;
        }
        const auto hex = [&escaped](unsigned char value) {
            static constexpr std::string_view digits = "0123456789ABCDEF";
            escaped.append("\\x").push_back(digits[value >> 4]);
            escaped.push_back(digits[value & 0xF]);
        };
        hex(byte);
        // Takes the pair's second byte too, so C2 85 gives \xC2\x85; left to the next round, 85
        // would be copied raw.
        if (c1)
            hex(static_cast<unsigned char>(text[++k]));
    }
    return escaped;
}

} // namespace quillamy::cli
