/*
 * Turns language names and frame bytes into lower-case codes that can be compared. Both public
 * functions accept ASCII letters only and check them before lowering the case. lyricsLanguage then
 * maps to the bibliographic form through one table, while frameLanguage keeps the form it was
 * given.
 */
#include "road/lyricslanguage.h"

#include <algorithm>
#include <array>

namespace quillamy::road {

namespace {

// A language with a code of ISO 639-1, its bibliographic code of ISO 639-2, and the terminology
// code where that is another one. Tag editors write either three-letter form, so both are the
// same language here.
struct Language
{
    std::string_view two;
    std::string_view bibliographic;
    std::string_view terminology;
};

// Searched from the front by either the two-letter or the terminology column, so each of those
// codes must stand in one row only. The array's size has to grow with a new row.
constexpr std::array<Language, 62> languages = {{
    {"ar", "ara", "ara"}, {"be", "bel", "bel"}, {"bg", "bul", "bul"}, {"bn", "ben", "ben"},
    {"bo", "tib", "bod"}, {"ca", "cat", "cat"}, {"cs", "cze", "ces"}, {"cy", "wel", "cym"},
    {"da", "dan", "dan"}, {"de", "ger", "deu"}, {"el", "gre", "ell"}, {"en", "eng", "eng"},
    {"eo", "epo", "epo"}, {"es", "spa", "spa"}, {"et", "est", "est"}, {"eu", "baq", "eus"},
    {"fa", "per", "fas"}, {"fi", "fin", "fin"}, {"fr", "fre", "fra"}, {"ga", "gle", "gle"},
    {"gl", "glg", "glg"}, {"he", "heb", "heb"}, {"hi", "hin", "hin"}, {"hr", "hrv", "hrv"},
    {"hu", "hun", "hun"}, {"hy", "arm", "hye"}, {"id", "ind", "ind"}, {"is", "ice", "isl"},
    {"it", "ita", "ita"}, {"ja", "jpn", "jpn"}, {"ka", "geo", "kat"}, {"kk", "kaz", "kaz"},
    {"km", "khm", "khm"}, {"ko", "kor", "kor"}, {"la", "lat", "lat"}, {"lo", "lao", "lao"},
    {"lt", "lit", "lit"}, {"lv", "lav", "lav"}, {"mi", "mao", "mri"}, {"mk", "mac", "mkd"},
    {"mn", "mon", "mon"}, {"ms", "may", "msa"}, {"my", "bur", "mya"}, {"nl", "dut", "nld"},
    {"no", "nor", "nor"}, {"pl", "pol", "pol"}, {"pt", "por", "por"}, {"ro", "rum", "ron"},
    {"ru", "rus", "rus"}, {"sk", "slo", "slk"}, {"sl", "slv", "slv"}, {"sq", "alb", "sqi"},
    {"sr", "srp", "srp"}, {"sv", "swe", "swe"}, {"ta", "tam", "tam"}, {"th", "tha", "tha"},
    {"tl", "tgl", "tgl"}, {"tr", "tur", "tur"}, {"uk", "ukr", "ukr"}, {"ur", "urd", "urd"},
    {"vi", "vie", "vie"}, {"zh", "chi", "zho"},
}};

// Compares ranges instead of asking the C library, so the locale has no say and bytes above 0x7F
// are refused.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Setting bit 0x20 lowers ASCII letters only ('Z' 0x5A becomes 'z' 0x7A) and would change other
// characters, so callers check with isLetter first.
std::string lowercase(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower)
        c = static_cast<char>(c | 0x20);
    return lower;
}

// Three letters of ISO 639-2 in the bibliographic form.
std::string bibliographic(std::string lower)
{
    // "zho" finds the row of "zh" and gives "chi". "chi" itself matches no terminology code and
    // comes back unchanged, as does a code that the table lacks.
    const auto found = std::find_if(languages.begin(), languages.end(),
                                    [&](const Language &row) { return row.terminology == lower; });
    return found == languages.end() ? lower : std::string(found->bibliographic);
}

} // namespace

std::optional<std::string> lyricsLanguage(std::string_view name)
{
    // Without a separator find_first_of gives npos, and substr keeps the whole name.
    name = name.substr(0, name.find_first_of("-_"));
    // An empty name passes this test, as all_of holds for no letters; the length checks below turn
    // it away.
    if (!std::all_of(name.begin(), name.end(), isLetter))
        return std::nullopt;
    const std::string lower = lowercase(name);
    // Any three letters are accepted, listed or not, whereas two letters need a row in the table.
    if (lower.size() == 3)
        return bibliographic(lower);
    if (lower.size() != 2)
        return std::nullopt;
    const auto found = std::find_if(languages.begin(), languages.end(),
                                    [&](const Language &row) { return row.two == lower; });
    if (found == languages.end())
        return std::nullopt;
    return std::string(found->bibliographic);
}

std::optional<std::string> frameLanguage(std::string_view bytes)
{
    if (bytes.size() != 3 || !std::all_of(bytes.begin(), bytes.end(), isLetter))
        return std::nullopt;
    std::string lower = lowercase(bytes);
    // Compared after lowering, so "XXX" and "Und" are caught too.
    if (lower == "xxx" || lower == "und")
        return std::nullopt;
    return lower;
}

} // namespace quillamy::road
