#pragma once

// Bilingual lyrics and credit lines: the rules by which a line is told to be an original, a
// translation, a word-timing line or a credit, for the shaping steps that the workspace runs on
// request (translations.cpp) and for the check.
//
// Music services write a translation in one of a few ways: under the same time as its original,
// on the next line; behind a "[tr:LANG]" mark after the time ("[00:15.01][tr:zh-Hans]翻译"), with
// word-timing lines "[00:15.01][tt]<0,0><614,5>" beside it; or on a line of its own without a time,
// right after its original.
//
// Standard C++ only.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillamy::conversion {

// What becomes of the translations in a bilingual lyric file.
enum class Translations {
    keep, // every line as the rules make it, "[tr:" marks and "[tt]" lines included
    original, // each original once, without its translations
    translation, // each line's translation where it has one, the original where it has none
    both, // each original, then its translations on the next lines
};

// The writing system of a line's lyric text, by which an original and its translation under one
// time are told apart from two singers' lines: a translation is written in another one.
enum class Script : std::uint8_t {
    none, // no letter at all: punctuation, digits, an empty text
    han, // Chinese characters and nothing of the scripts below
    kana, // Japanese: any hiragana or katakana
    hangul, // Korean: any hangul
    latin, // letters of the Latin alphabet and no other script's
    other, // letters of any other alphabet
};

[[nodiscard]] Script scriptOf(std::u16string_view text);

// Whether `text` is a "[tr:LANG]" mark: where it ends, or 0. The mark is a "[tr:" followed by a
// language code of letters, digits and "-" and a "]".
[[nodiscard]] std::size_t translationMarkLength(std::u16string_view text);
// Whether `text` is a word-timing line of LRCX, which starts with "[tt]".
[[nodiscard]] bool isWordTimingText(std::u16string_view text);

// Whether `text` is a credit: after blanks, one of 作词, 作曲, 编曲, 制作人, 演唱 (or their
// traditional forms), "Lyrics by" or "Composed by" (any case), then blanks and ":" or "：".
[[nodiscard]] bool isCreditText(std::u16string_view text);

} // namespace quillamy::conversion
