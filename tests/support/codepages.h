#pragma once

// Lyric files in the code pages they come in, for tests: a few natural lines in each script,
// encoded by ICU when a test asks for them.

#include <unicode/ucnv.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace quillamy::test {

// Three lines of a lyric file in each script.
inline constexpr std::u16string_view simplifiedLyric =
    u"[ti:月亮代表我的心]\n[ar:邓丽君]\n[00:01.00]你问我爱你有多深，我爱你有几分\n";
inline constexpr std::u16string_view traditionalLyric =
    u"[ti:月亮代表我的心]\n[ar:鄧麗君]\n[00:01.00]你問我愛你有多深，我愛你有幾分\n";
// Cantonese, with characters that Big5 has only in its Hong Kong supplement.
inline constexpr std::u16string_view hongKongLyric =
    u"[ti:講你知]\n[ar:陳奕迅]\n[00:01.00]我哋啲嘢冇人知，佢咗去邊度嘅\n";
inline constexpr std::u16string_view japaneseLyric =
    u"[ti:上を向いて歩こう]\n[ar:坂本九]\n[00:01.00]上を向いて歩こう、涙がこぼれないように\n";
inline constexpr std::u16string_view koreanLyric =
    u"[ti:아리랑]\n[ar:민요]\n[00:01.00]아리랑 아리랑 아라리요, 아리랑 고개로 넘어간다\n";
// Simplified Chinese whose GB18030 bytes are, for half of its characters, valid UTF-8 too.
inline constexpr std::u16string_view utf8LikeLyric =
    u"[00:01.00]漫漫路上，时时思念\n[00:02.00]默默无语，谁是谁的谁\n[00:03.00]每时每刻，失落的我\n";

// `text` in the code page that ICU knows as `codePage`, without a byte-order mark. A test whose
// fixture cannot be made cannot go on.
inline std::string encodeIn(const char *codePage, std::u16string_view text)
{
    UErrorCode error = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(codePage, &error);
    if (U_FAILURE(error))
        std::abort();
    // Characters that the code page lacks stop the test rather than become "?" unseen.
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    std::string bytes(text.size() * 4 + 16, '\0');
    const auto length = ucnv_fromUChars(converter, bytes.data(), static_cast<int32_t>(bytes.size()),
                                        reinterpret_cast<const UChar *>(text.data()),
                                        static_cast<int32_t>(text.size()), &error);
    ucnv_close(converter);
    if (U_FAILURE(error))
        std::abort();
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

} // namespace quillamy::test
