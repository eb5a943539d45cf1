#include "road/chinese.h"

#include "road/extras.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace quillamy::road {

namespace {

constexpr std::array<std::string_view, 8> conversionNames {"s2t", "s2tw", "s2twp", "s2hk",
                                                           "t2s", "tw2s", "tw2sp", "hk2s"};

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// OpenCC takes its input as a C string, so a text is handed over in runs between its NULs, and
// its runs are joined by line feeds, which no dictionary entry holds: one call converts many.
constexpr char runSeparator = '\n';

// Where each text's runs start among all runs, the last entry being the number of runs.
struct Runs
{
    std::vector<std::u16string_view> runs;
    std::vector<std::size_t> firstRun;
};

Runs runsOf(std::span<const std::u16string_view> texts)
{
    Runs runs;
    runs.firstRun.reserve(texts.size() + 1);
    for (const std::u16string_view text : texts) {
        runs.firstRun.push_back(runs.runs.size());
        std::size_t start = 0;
        for (;;) {
            const std::size_t nul = text.find(u'\0', start);
            runs.runs.push_back(text.substr(start, nul - start));
            if (nul == std::u16string_view::npos)
                break;
            start = nul + 1;
        }
    }
    runs.firstRun.push_back(runs.runs.size());
    return runs;
}

// The characters of one of OpenCC's character tables that it converts into others only, and
// those it may leave as they are; empty both when the table cannot be read.
struct OneWay
{
    std::vector<char32_t> only;
    std::vector<char32_t> both;
};

std::optional<char32_t> onlyCharacter(const std::string &utf8)
{
    std::u16string text;
    if (!appendUtf16(text, utf8) || text.empty() || text.size() > 2)
        return std::nullopt;
    if (text.size() == 1)
        return isHighSurrogate(text[0]) || isLowSurrogate(text[0])
            ? std::nullopt
            : std::optional<char32_t>(text[0]);
    if (!isHighSurrogate(text[0]) || !isLowSurrogate(text[1]))
        return std::nullopt;
    return 0x10000 + ((char32_t {text[0]} - 0xD800) << 10) + (char32_t {text[1]} - 0xDC00);
}

OneWay oneWay(const std::filesystem::path &table)
{
    OneWay characters;
    const files::Outcome<const extras::Functions *> &functions = extras::functions();
    if (!functions)
        return characters;
    const std::optional<std::vector<extras::DictionaryEntry>> entries =
        (*functions)->dictionary(table);
    if (!entries)
        return characters;
    for (const extras::DictionaryEntry &entry : *entries) {
        const std::optional<char32_t> c = onlyCharacter(entry.key);
        if (!c)
            continue;
        const bool keeps =
            std::find(entry.values.begin(), entry.values.end(), entry.key) != entry.values.end();
        (keeps ? characters.both : characters.only).push_back(*c);
    }
    std::sort(characters.only.begin(), characters.only.end());
    std::sort(characters.both.begin(), characters.both.end());
    return characters;
}

// `from` without the characters of `others` or `also`.
std::vector<char32_t> without(std::vector<char32_t> from, const std::vector<char32_t> &others,
                              const std::vector<char32_t> &also)
{
    std::erase_if(from, [&](char32_t c) {
        return std::binary_search(others.begin(), others.end(), c) ||
            std::binary_search(also.begin(), also.end(), c);
    });
    return from;
}

} // namespace

struct ChineseConversion::Converter
{
    explicit Converter(std::unique_ptr<extras::TextConverter> converter)
        : opencc(std::move(converter))
    { }

    // One run, or when OpenCC cannot take it, the run as it was.
    std::u16string convertRun(std::u16string_view run) const
    {
        std::string bytes;
        appendUtf8(bytes, run);
        std::u16string converted;
        if (const std::optional<std::string> done = opencc->convert(bytes);
            done && appendUtf16(converted, *done))
            return converted;
        return std::u16string(run);
    }

    // `runs` converted in one call into `out`; each on its own should the call not give back as
    // many runs as it was given.
    void convertRuns(std::span<const std::u16string_view> runs, std::span<std::u16string> out) const
    {
        std::string bytes;
        std::size_t size = runs.size();
        for (const std::u16string_view run : runs)
            size += run.size() * 3;
        bytes.reserve(size);
        for (std::size_t k = 0; k < runs.size(); ++k) {
            if (k > 0)
                bytes.push_back(runSeparator);
            appendUtf8(bytes, runs[k]);
        }
        const std::string converted = opencc->convert(bytes).value_or(std::string());
        const std::string_view all = converted;
        if (static_cast<std::size_t>(std::count(all.begin(), all.end(), runSeparator)) + 1 ==
            runs.size()) {
            std::size_t start = 0;
            bool decoded = true;
            for (std::size_t k = 0; k < runs.size() && decoded; ++k) {
                const std::size_t end = std::min(all.find(runSeparator, start), all.size());
                out[k].clear();
                decoded = appendUtf16(out[k], all.substr(start, end - start));
                start = end + 1;
            }
            if (decoded)
                return;
        }
        for (std::size_t k = 0; k < runs.size(); ++k)
            out[k] = convertRun(runs[k]);
    }

    std::unique_ptr<extras::TextConverter> opencc;
};

std::span<const std::string_view> chineseConversions()
{
    return conversionNames;
}

void appendUtf8(std::string &out, std::u16string_view text)
{
    const auto byte = [&out](std::uint32_t value) { out.push_back(static_cast<char>(value)); };
    for (std::size_t k = 0; k < text.size(); ++k) {
        std::uint32_t c = text[k];
        if (c < 0x80) {
            byte(c);
            continue;
        }
        if (c < 0x800) {
            byte(0xC0 | (c >> 6));
            byte(0x80 | (c & 0x3F));
            continue;
        }
        if (isHighSurrogate(text[k]) && k + 1 < text.size() && isLowSurrogate(text[k + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint32_t>(text[k + 1]) - 0xDC00);
            ++k;
            byte(0xF0 | (c >> 18));
            byte(0x80 | ((c >> 12) & 0x3F));
            byte(0x80 | ((c >> 6) & 0x3F));
            byte(0x80 | (c & 0x3F));
            continue;
        }
        byte(0xE0 | (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

bool appendUtf16(std::u16string &out, std::string_view bytes)
{
    const auto unit = [&bytes](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
    const auto continues = [&](std::size_t k, std::size_t count) {
        if (k + count > bytes.size())
            return false;
        for (std::size_t j = k + 1; j < k + count; ++j) {
            if ((unit(j) & 0xC0) != 0x80)
                return false;
        }
        return true;
    };
    for (std::size_t k = 0; k < bytes.size();) {
        const std::uint32_t lead = unit(k);
        if (lead < 0x80) {
            out.push_back(static_cast<char16_t>(lead));
            ++k;
        } else if ((lead & 0xE0) == 0xC0 && continues(k, 2)) {
            out.push_back(static_cast<char16_t>(((lead & 0x1F) << 6) | (unit(k + 1) & 0x3Fu)));
            k += 2;
        } else if ((lead & 0xF0) == 0xE0 && continues(k, 3)) {
            out.push_back(static_cast<char16_t>(
                ((lead & 0x0F) << 12) | ((unit(k + 1) & 0x3Fu) << 6) | (unit(k + 2) & 0x3Fu)));
            k += 3;
        } else if ((lead & 0xF8) == 0xF0 && continues(k, 4)) {
            const std::uint32_t c = ((lead & 0x07) << 18) | ((unit(k + 1) & 0x3Fu) << 12) |
                ((unit(k + 2) & 0x3Fu) << 6) | (unit(k + 3) & 0x3Fu);
            if (c < 0x10000 || c > 0x10FFFF)
                return false;
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            k += 4;
        } else {
            return false;
        }
    }
    return true;
}

ChineseConversion::ChineseConversion(std::string name, std::unique_ptr<Converter> converter)
    : name_(std::move(name)), converter_(std::move(converter))
{ }

ChineseConversion::~ChineseConversion() = default;

files::Outcome<std::shared_ptr<const ChineseConversion>>
ChineseConversion::load(std::string_view name)
{
    // OpenCC reads a bare configuration name from the working folder first, so the configuration
    // is named by its full path in OpenCC's own data folder, where its dictionaries stand too.
    return load(name, QUILLAMY_OPENCC_DATA_DIR);
}

files::Outcome<std::shared_ptr<const ChineseConversion>>
ChineseConversion::load(std::string_view name, const std::filesystem::path &folder)
{
    if (std::find(conversionNames.begin(), conversionNames.end(), name) == conversionNames.end()) {
        std::string known;
        for (const std::string_view each : conversionNames)
            known.append(known.empty() ? "" : "、").append(each);
        return files::fail("不认识简繁转换“" + std::string(name) + "”，可用 " + known);
    }
    const files::Outcome<const extras::Functions *> &functions = extras::functions();
    if (!functions)
        return files::fail(functions.error().reason);
    const std::filesystem::path configuration = folder / (std::string(name) + ".json");
    files::Outcome<std::unique_ptr<extras::TextConverter>> opened =
        (*functions)->openConverter(configuration.string());
    if (!opened)
        return files::fail("无法载入 OpenCC 的简繁转换“" + std::string(name) +
                           "”（是否装有 OpenCC 的数据？）：" + opened.error().reason);
    return std::shared_ptr<const ChineseConversion>(
        new ChineseConversion(std::string(name), std::make_unique<Converter>(std::move(*opened))));
}

conversion::ChineseScripts chineseScripts(const std::filesystem::path &folder)
{
    const OneWay simplified = oneWay(folder / "STCharacters.ocd2");
    const OneWay traditional = oneWay(folder / "TSCharacters.ocd2");
    if (simplified.only.empty() || traditional.only.empty())
        return {};
    // A character that either table converts into another, and the other table too or keeps,
    // is written in both scripts.
    return {without(simplified.only, traditional.only, traditional.both),
            without(traditional.only, simplified.only, simplified.both)};
}

const conversion::ChineseScripts &chineseScripts()
{
    static const conversion::ChineseScripts scripts = chineseScripts(QUILLAMY_OPENCC_DATA_DIR);
    return scripts;
}

std::vector<std::u16string> ChineseConversion::convert(std::span<const std::u16string_view> texts,
                                                       conversion::Parallelism parallelism) const
{
    const Runs runs = runsOf(texts);
    std::vector<std::u16string> converted(runs.runs.size());
    // OpenCC converts about two megabytes a second on one thread, so the work is split from a far
    // smaller size than the conversion's own stages are, and into many parts, since OpenCC's
    // threads slow each other down and some finish late: parts of whole runs of about this many
    // characters, taken as threads come free.
    constexpr std::size_t partCharacters = std::size_t {1} << 13;
    std::size_t characters = 0;
    for (const std::u16string_view run : runs.runs)
        characters += run.size() + 1;
    const std::size_t parts = std::max<std::size_t>(1, characters / partCharacters);
    const std::span<const std::u16string_view> all = runs.runs;
    const std::span<std::u16string> out = converted;
    conversion::inParallel(parallelism.threads, parts, [&](std::size_t part) {
        const std::size_t first = conversion::partStart(all.size(), parts, part);
        const std::size_t end = conversion::partStart(all.size(), parts, part + 1);
        converter_->convertRuns(all.subspan(first, end - first), out.subspan(first, end - first));
    });

    std::vector<std::u16string> result(texts.size());
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const std::size_t first = runs.firstRun[k];
        const std::size_t end = runs.firstRun[k + 1];
        if (end - first == 1) {
            result[k] = std::move(converted[first]);
            continue;
        }
        for (std::size_t run = first; run < end; ++run) {
            if (run > first)
                result[k].push_back(u'\0');
            result[k].append(converted[run]);
        }
    }
    return result;
}

std::u16string ChineseConversion::convert(std::u16string_view text) const
{
    return std::move(convert(std::span(&text, 1)).front());
}

void ChineseConversion::shape(conversion::Workspace &workspace) const
{
    const conversion::Parallelism parallelism = workspace.parallelism();
    workspace.rewriteTexts(
        [&](std::span<const std::u16string_view> texts) { return convert(texts, parallelism); });
}

} // namespace quillamy::road
