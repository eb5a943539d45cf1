/*
 * Turns the command line into one Options value or one error message, and holds the help and
 * version texts. Small helpers each read the text of one value and give an empty optional for text
 * they refuse. parseOptions scans the arguments once from left to right, storing what it accepts
 * and remembering the first mistake without stopping. After the scan, a request for help, the
 * version or the rule list is returned at once and drops a remembered mistake. Otherwise the
 * combinations of options are checked, and the caller gets either the filled options or the
 * mistake.
 */
#include "cli/options.h"

#include "road/chinese.h"
#include "road/lyricslanguage.h"
#include "road/source.h"
#include "version.h"

#include <algorithm>
#include <limits>

namespace quillamy::cli {

namespace {

// The name is lowercased before the comparison, so "UTF-8" and "Utf8" are both taken. Other names,
// such as "gbk", give an empty optional, which the caller turns into its message.
std::optional<files::Encoding> encodingNamed(std::string_view name)
{
    const std::string lower = files::asciiLowercase(name);
    if (lower == "gb18030")
        return files::Encoding::gb18030;
    if (lower == "utf-8" || lower == "utf8")
        return files::Encoding::utf8;
    return std::nullopt;
}

// Compared exactly, without the lowercasing that encodingNamed does: "JSON" is refused.
std::optional<CheckFormat> formatNamed(std::string_view name)
{
    if (name == "text")
        return CheckFormat::text;
    if (name == "json")
        return CheckFormat::json;
    return std::nullopt;
}

// Exact, case-sensitive match. The names are spelled out again in the two --to messages of
// parseOptions and in the help text, so a new format has to be added in those places too.
std::optional<road::Format> resultFormatNamed(std::string_view name)
{
    if (name == "txt")
        return road::Format::txt;
    if (name == "srt")
        return road::Format::srt;
    if (name == "vtt")
        return road::Format::vtt;
    if (name == "lrc")
        return road::Format::lrc;
    if (name == "json")
        return road::Format::json;
    return std::nullopt;
}

// Exact match like resultFormatNamed. "keep" is an accepted value of its own, which lets
// parseOptions tell a mode that was asked for from one that was never given.
std::optional<conversion::Translations> translationsNamed(std::string_view name)
{
    if (name == "keep")
        return conversion::Translations::keep;
    if (name == "original")
        return conversion::Translations::original;
    if (name == "translation")
        return conversion::Translations::translation;
    if (name == "both")
        return conversion::Translations::both;
    return std::nullopt;
}

// A number of one or more in at most `digits` plain decimal digits.
std::optional<std::uint64_t> positiveNumber(std::string_view text, std::size_t digits)
{
    // Bounding the length before the loop is what keeps the sum below from overflowing, so callers
    // must pass at most 19 digits. Leading zeros count towards the limit.
    if (text.empty() || text.size() > digits)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // "512" goes 5, then 51, then 512. A sign, a space or a decimal point has already ended
        // the function, as none of them is a digit.
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Zero is refused here, so "0" and "000" fail just as text without digits does.
    return value > 0 ? std::optional<std::uint64_t>(value) : std::nullopt;
}

// A count of bytes: decimal digits and an optional K, M or G (any case) for 2^10, 2^20 or 2^30.
std::optional<std::uint64_t> byteCount(std::string_view text)
{
    std::uint64_t unit = 1;
    // back() must not be called on an empty view; empty text goes on to positiveNumber, which
    // refuses it.
    if (!text.empty()) {
        switch (text.back()) {
        case 'K':
        case 'k':
            unit = std::uint64_t {1} << 10;
            break;
        case 'M':
        case 'm':
            unit = std::uint64_t {1} << 20;
            break;
        case 'G':
        case 'g':
            unit = std::uint64_t {1} << 30;
            break;
        default:
            break;
        }
        // A unit other than 1 means that a suffix letter was found. "K" alone leaves nothing after
        // the removal and is refused below for having no digits.
        if (unit != 1)
            text.remove_suffix(1);
    }
    // Nineteen digits are the most that always fit: 9999999999999999999 is below 2^64 - 1, while
    // some numbers of twenty digits are not.
    const std::optional<std::uint64_t> count = positiveNumber(text, 19);
    // Dividing the maximum by the unit tests the product without computing it, as unsigned
    // multiplication would silently wrap. With G the largest count accepted is 17179869183, since
    // 17179869184 times 2^30 is exactly 2^64. "8G" gives 8589934592.
    if (!count || *count > std::numeric_limits<std::uint64_t>::max() / unit)
        return std::nullopt;
    return *count * unit;
}

// Milliseconds of --shift: at most nine decimal digits, more than a day, with an optional sign.
std::optional<std::int64_t> signedMilliseconds(std::string_view text)
{
    // The sign is kept apart and removed once, so "-500" is read as 500 and negated at the end.
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    // A bare "-" is empty by now, and "+-5" still holds a sign; both are refused. The nine digits
    // are counted without the sign, so the result lies between -999999999 and 999999999.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    return negative ? -value : value;
}

// A count of one or more in plain decimal digits.
std::optional<std::size_t> positiveCount(std::string_view text)
{
    // Six digits limit the count to 999999, which the message for -j also names and which fits a
    // size_t of 32 bits.
    return positiveNumber(text, 6);
}

// Whether `text` is a number in plain decimal digits too large for positiveCount.
bool tooManyDigits(std::string_view text)
{
    // Leading zeros do not make a number large, so the digits are counted from the first other
    // character. Text of zeros alone finds none and is not called too large.
    const std::size_t first = text.find_first_not_of('0');
    // "1000000" has seven digits from its first nonzero one and gives true. "1000000x" gives false
    // because of the letter, so parseOptions reports it as no positive number instead of as too
    // large.
    return first != std::string_view::npos &&
        text.find_first_not_of("0123456789") == std::string_view::npos && text.size() - first > 6;
}

// Copies the text into the result, so the view has to stay valid only during the call. The
// unknown-letter branch of parseOptions relies on this when it passes a view of a temporary
// string.
std::string quoted(std::string_view text)
{
    return "“" + std::string(text) + "”";
}

// The names --chinese takes, as a message lists them.
std::string chineseNames()
{
    std::string names;
    // The separator goes in front of each name but the first, so none is left at the end. The list
    // comes from the same function that parseOptions checks a name against, so message and check
    // cannot drift apart.
    for (const std::string_view name : road::chineseConversions())
        names.append(names.empty() ? "" : "、").append(name);
    return names;
}

} // namespace

files::Outcome<Options> parseOptions(std::span<const std::string_view> arguments)
{
    Options options;
    // Only the first mistake is told; the rest of the line is still scanned for --help.
    std::string mistake;
    // An empty string stands for "no mistake yet", so every message passed in must have text.
    // Recording does not leave parseOptions: a caller that has no value to go on with must skip
    // the rest itself.
    auto fail = [&mistake](std::string error) {
        if (mistake.empty())
            mistake = std::move(error);
    };
    // The name is checked at once, so that a wrong one stops the run before anything is read.
    auto chooseInput = [&](std::string_view name) {
        // The looked-up code page itself is stored, not its name, so later steps need no second
        // lookup. A failed lookup leaves inputEncoding as it was and records the mistake. Both
        // --input-encoding and -e come through here.
        files::Outcome<files::CodePage> codePage = files::CodePage::named(name);
        if (codePage)
            options.inputEncoding = std::move(*codePage);
        else
            fail("无法识别输入编码" + quoted(name) + "：ICU 没有这个名称的编码");
    };
    bool optionsEnded = false;
    // These three flags record that an option was given, which its value cannot show when it
    // equals the default. "--to txt --check", for example, is refused although txt is the default.
    bool translationChosen = false; // --translation was given
    bool formatChosen = false; // --to was given
    bool encodingChosen = false; // --encoding was given
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string_view argument = arguments[k];
        // Taken before k moves on to a value, so it keeps describing the option itself. The -j
        // branch still needs that answer after its ++k.
        const bool hasNext = k + 1 < arguments.size();
        // A lone "-" is a path, meaning standard input. After "--" everything is a path, so "--
        // --help" names a file called "--help"; this test must therefore come before the options
        // are compared.
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            options.paths.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            options.action = Action::help;
        } else if (argument == "--version") {
            // Help wins over the version and the version over the rule list, in whichever order
            // they are given: --help sets the action outright, this line yields only to help, and
            // --list-rules replaces nothing but the default.
            if (options.action != Action::help)
                options.action = Action::version;
        } else if (argument == "--stdout") {
            options.toStdout = true;
        } else if (argument == "--encoding" || argument.starts_with("--encoding=")) {
            std::string_view name;
            // The pattern of the long options with a value: "--encoding=utf-8" carries it after
            // the sign, "--encoding utf-8" takes the next argument.
            if (argument != "--encoding") {
                name = argument.substr(std::string_view("--encoding=").size());
            } else if (hasNext) {
                // Advancing k consumes the value, so the loop does not read it again as a path or
                // an option. It is taken whatever it looks like: in "--encoding --help" the second
                // word is the name, and no help is shown.
                name = arguments[++k];
            } else {
                fail("选项“--encoding”缺少编码名称（gb18030 或 utf-8）");
                // Without this the empty name would go on to the lookup below.
                continue;
            }
            // A refused name leaves the earlier value and the flag alone. When an option is
            // repeated with good values, the last one holds.
            if (const std::optional<files::Encoding> encoding = encodingNamed(name)) {
                options.encoding = *encoding;
                encodingChosen = true;
            } else
                fail("不支持的编码" + quoted(name) + "，可用 gb18030 或 utf-8");
        } else if (argument == "--to" || argument.starts_with("--to=")) {
            std::string_view name;
            if (argument != "--to") {
                name = argument.substr(std::string_view("--to=").size());
            } else if (hasNext) {
                name = arguments[++k];
            } else {
                fail("选项“--to”缺少结果格式（txt、srt、vtt、lrc 或 json）");
                continue;
            }
            if (const std::optional<road::Format> format = resultFormatNamed(name)) {
                options.to = *format;
                formatChosen = true;
            } else {
                fail("不支持的结果格式" + quoted(name) + "，可用 txt、srt、vtt、lrc 或 json");
            }
        } else if (argument == "--check") {
            options.check = true;
        } else if (argument == "--format" || argument.starts_with("--format=")) {
            std::string_view name;
            if (argument != "--format") {
                name = argument.substr(std::string_view("--format=").size());
            } else if (hasNext) {
                name = arguments[++k];
            } else {
                fail("选项“--format”缺少格式名称（text 或 json）");
                continue;
            }
            if (const std::optional<CheckFormat> format = formatNamed(name))
                options.format = *format;
            else
                fail("不支持的格式" + quoted(name) + "，可用 text 或 json");
        } else if (argument == "--list-rules") {
            if (options.action == Action::convert)
                options.action = Action::listRules;
        } else if (argument == "--strip-word-times") {
            // The comparison with "--translation=" includes the sign, so "--translation-file=x"
            // does not match here and reaches its own branch.
            options.wordTimes = conversion::WordTimes::strip;
        } else if (argument == "--translation" || argument.starts_with("--translation=")) {
            std::string_view name;
            if (argument != "--translation") {
                name = argument.substr(std::string_view("--translation=").size());
            } else if (hasNext) {
                name = arguments[++k];
            } else {
                fail("选项“--translation”缺少方式（keep、original、translation 或 both）");
                continue;
            }
            if (const std::optional<conversion::Translations> mode = translationsNamed(name)) {
                options.translations = *mode;
                translationChosen = true;
            } else
                fail("不支持的译文方式" + quoted(name) +
                     "，可用 keep、original、translation 或 both");
        } else if (argument == "--translation-file" ||
                   argument.starts_with("--translation-file=")) {
            if (argument != "--translation-file")
                options.translationFile =
                    std::string(argument.substr(std::string_view("--translation-file=").size()));
            else if (hasNext)
                options.translationFile = std::string(arguments[++k]);
            else
                fail("选项“--translation-file”缺少译文文件");
            // Covers both spellings, "--translation-file=" and an empty next argument. The
            // optional then holds an empty string, which the checks after the loop would count as
            // a file that was given.
            if (options.translationFile && options.translationFile->empty())
                fail("选项“--translation-file”的译文文件为空");
        } else if (argument == "--drop-credits") {
            options.dropCredits = true;
        } else if (argument == "--chinese" || argument.starts_with("--chinese=")) {
            std::string_view name;
            if (argument != "--chinese") {
                name = argument.substr(std::string_view("--chinese=").size());
            } else if (hasNext) {
                name = arguments[++k];
            } else {
                fail("选项“--chinese”缺少简繁转换的名称（" + chineseNames() + "）");
                continue;
            }
            const auto known = road::chineseConversions();
            // An exact match against the known names; the name is copied into the options, which
            // do not depend on the list afterwards.
            if (std::find(known.begin(), known.end(), name) != known.end())
                options.chinese = std::string(name);
            else
                fail("不支持的简繁转换" + quoted(name) + "，可用 " + chineseNames());
        } else if (argument == "--lyrics-language" || argument.starts_with("--lyrics-language=")) {
            std::string_view name;
            if (argument != "--lyrics-language") {
                name = argument.substr(std::string_view("--lyrics-language=").size());
            } else if (hasNext) {
                name = arguments[++k];
            } else {
                fail("选项“--lyrics-language”缺少语言（如 chi、eng、jpn 或 zh、en、ja）");
                continue;
            }
            // What is stored is the language that the lookup returns, not the text as typed.
            if (const std::optional<std::string> language = road::lyricsLanguage(name))
                options.lyricsLanguage = *language;
            else
                fail("无法识别歌词语言" + quoted(name) +
                     "，应为 ISO 639 的三个字母（如 chi、eng、jpn）或两个字母（如 zh、en、ja）");
        } else if (argument == "--audio") {
            options.audio = true;
        } else if (argument == "--extract-lrc") {
            options.extractLrc = true;
        } else if (argument == "--shift" || argument.starts_with("--shift=")) {
            // The next argument is the value even when it starts with "-", as a negative one does.
            std::string_view count;
            if (argument != "--shift") {
                count = argument.substr(std::string_view("--shift=").size());
            } else if (hasNext) {
                count = arguments[++k];
            } else {
                fail("选项“--shift”缺少毫秒数");
                continue;
            }
            // A shift of 0 is accepted, and the checks after the loop treat it as no shift at all.
            if (const std::optional<std::int64_t> milliseconds = signedMilliseconds(count))
                options.shift = *milliseconds;
            else
                fail("毫秒数" + quoted(count) + "无效，应为至多 9 位的整数，可带 + 或 -");
        } else if (argument == "--apply-offset") {
            options.applyOffset = true;
        } else if (argument == "--fix") {
            options.fixTags = true;
        } else if (argument == "--max-size" || argument.starts_with("--max-size=")) {
            std::string_view count;
            if (argument != "--max-size") {
                count = argument.substr(std::string_view("--max-size=").size());
            } else if (hasNext) {
                count = arguments[++k];
            } else {
                fail("选项“--max-size”缺少字节数");
                continue;
            }
            if (const std::optional<std::uint64_t> bytes = byteCount(count))
                options.maxSize = *bytes;
            else
                fail("字节数" + quoted(count) + "无效，应为正整数，可带 K、M 或 G");
        } else if (argument == "--input-encoding" || argument.starts_with("--input-encoding=")) {
            if (argument != "--input-encoding")
                chooseInput(argument.substr(std::string_view("--input-encoding=").size()));
            else if (hasNext)
                chooseInput(arguments[++k]);
            else
                fail("选项“--input-encoding”缺少编码名称");
        } else if (argument.starts_with("--")) {
            // Must stay after the known long options and before the groups; otherwise "--foo"
            // would be read as a group starting with the letter "-".
            fail("未知选项" + quoted(argument));
        } else {
            // A group of one-letter options, such as "-rq"; "-o" takes the rest of the group or the
            // next argument as its directory.
            for (std::size_t position = 1; position < argument.size(); ++position) {
                // Starts past the dash, and at least one letter follows, since a lone "-" was
                // taken as a path above. "-rq" sets recursive and then quiet.
                const char letter = argument[position];
                if (letter == 'r') {
                    options.recursive = true;
                } else if (letter == 'q') {
                    options.quiet = true;
                } else if (letter == 'c') {
                    options.check = true;
                } else if (letter == 'h') {
                    options.action = Action::help;
                } else if (letter == 'v') {
                    options.verbose = true;
                } else if (letter == 'e') {
                    // Like -o: the rest of the group or the next argument is the name.
                    if (position + 1 < argument.size())
                        chooseInput(argument.substr(position + 1));
                    else if (hasNext)
                        chooseInput(arguments[++k]);
                    else
                        fail("选项“-e”缺少编码名称");
                    // The name used up the rest of the group, so its characters must not be read
                    // as letters: "-ebig5" chooses big5. In "-re big5" the r is handled first and
                    // the name is the next argument.
                    break;
                } else if (letter == 'o') {
                    if (position + 1 < argument.size())
                        options.outputDir = std::string(argument.substr(position + 1));
                    else if (hasNext)
                        options.outputDir = std::string(arguments[++k]);
                    else
                        fail("选项“-o”缺少输出目录");
                    // An empty directory can only come from an empty next argument, as the rest of
                    // a group has at least one character when it is used.
                    if (options.outputDir && options.outputDir->empty())
                        fail("选项“-o”的输出目录为空");
                    break;
                } else if (letter == 'j') {
                    std::string_view count;
                    if (position + 1 < argument.size())
                        count = argument.substr(position + 1);
                    else if (hasNext)
                        count = arguments[++k];
                    else
                        fail("选项“-j”缺少同时转换的文件数");
                    // An empty count has two causes. If nothing followed -j, the missing value is
                    // already recorded and the last branch stays silent; if an empty argument
                    // followed, hasNext is true and it is reported as no positive number.
                    if (const std::optional<std::size_t> jobs = positiveCount(count))
                        options.jobs = *jobs;
                    else if (tooManyDigits(count))
                        fail("选项“-j”的文件数" + quoted(count) + "太大（最多 999999）");
                    else if (!count.empty() || position + 1 < argument.size() || hasNext)
                        fail("选项“-j”的文件数" + quoted(count) + "不是正整数");
                    break;
                } else {
                    fail("未知选项" + quoted(std::string_view(std::string("-") + letter)));
                    break;
                }
            }
        }
    }
    // Returns before the mistake is looked at, so "--foo --help" still shows the help. The checks
    // below, the one for missing paths included, therefore apply to conversion and checking only.
    if (options.action != Action::convert)
        return options;
    // The combinations are tested after the whole scan, so the order of the options makes no
    // difference. They use the same fail, so a mistake found during the scan is the one told, and
    // among these checks the first that applies.
    if (options.outputDir && options.toStdout)
        fail("选项“-o”与“--stdout”不能同时使用");
    if (options.check && (options.outputDir || options.toStdout))
        fail("选项“--check”不写结果，不能与“-o”或“--stdout”同时使用");
    if (options.chinese && options.check)
        fail("选项“--chinese”只改写结果，不能与“--check”同时使用");
    if (formatChosen && options.check)
        fail("选项“--check”不写结果，不能与“--to”同时使用");
    if (options.shift != 0 && options.check)
        fail("选项“--check”不转换，不能与“--shift”同时使用");
    if (options.applyOffset && options.to != road::Format::lrc)
        fail("选项“--apply-offset”只用于“--to lrc”");
    if (options.format && !options.check)
        fail("选项“--format”只能与“--check”一起使用");
    if (options.translationFile && options.check)
        fail("选项“--check”不转换，不能与“--translation-file”同时使用");
    // A file of translations is merged to be chosen from: without a mode, both are kept.
    if (options.translationFile && !translationChosen)
        options.translations = conversion::Translations::both;
    // Has to follow the step above, which replaces an unchosen mode with both. The keep seen here
    // was therefore asked for explicitly, and it contradicts merging a file.
    if (options.translationFile && options.translations == conversion::Translations::keep)
        fail("选项“--translation-file”不能与“--translation keep”同时使用");
    // The flags catch options given with their default value, so even "--translation keep" is
    // refused here.
    if (options.extractLrc &&
        (options.check || formatChosen || translationChosen || options.translationFile ||
         options.chinese || options.dropCredits || options.shift != 0 || options.fixTags ||
         options.wordTimes != conversion::WordTimes::keep))
        fail("选项“--extract-lrc”只写出内嵌歌词，不转换，不能与“--check”“--to”或改写结果的选项"
             "同时使用");
    // Lyric files are written in UTF-8 nowadays; GB18030 only when asked for.
    if (options.extractLrc && !encodingChosen)
        options.encoding = files::Encoding::utf8;
    if (options.paths.empty())
        fail("没有给出要转换的文件或目录");
    // Standard input can be read to its end only once, so a second path standing for it would find
    // nothing left. The count uses the test from road instead of comparing with "-" here.
    if (std::count_if(options.paths.begin(), options.paths.end(),
                      [](const std::string &path) { return road::isStandardInputPath(path); }) > 1)
        fail("标准输入（“-”）只能读取一次");
    // The one place where a recorded mistake becomes a failure; the options gathered so far are
    // then discarded.
    if (!mistake.empty())
        return files::fail(std::move(mistake));
    return options;
}

std::string helpText()
{
    // A raw string, printed exactly as laid out here, line breaks and indentation included. A
    // closing parenthesis followed directly by a straight double quote would end it early, so
    // quotations in the text use curly quotes. Names, limits and conflicts described in it are
    // enforced by parseOptions and its helpers, so a change there needs one here.
    return R"(用法：lrc2txt [-o 目录] [--stdout] [--to 格式] [--encoding gb18030|utf-8] [-e 编码] [-r]
              [-q] [-v] [-j 数目] [--strip-word-times] [--translation 方式]
              [--translation-file 文件] [--drop-credits] [--chinese 转换] [--shift 毫秒数]
              [--apply-offset] [--fix] [--max-size 字节数] [--lyrics-language 语言] [--audio]
              [--extract-lrc] 路径...
      lrc2txt --check [--format text|json] [--fix] [-e 编码] [-r] [--audio]
              [--lyrics-language 语言] 路径...
      lrc2txt --list-rules | --help | --version

把 LRC 歌词文件转换成纯文本文件，与桌面程序“生成TXT”写出的文件逐字节相同：艺术家、歌曲和
所属专辑写在开头，每个有效的时间标记给出一行歌词，全部按时间排序。

每个路径是一个歌词文件，或是一个目录：转换目录中所有“*.lrc”文件（不区分大小写）。
“-”从标准输入读取一个歌词文件，结果写到标准输出。结果文件名是歌词文件名中第一个“.”之前
的部分加上“.txt”，写在歌词文件旁边。输入文件从不被覆盖。

选项：
  -o 目录             把结果文件写到该目录（不存在时自动创建）
  --stdout            把各个结果依次写到标准输出，中间不加任何内容
  --to 格式           结果的格式，结果文件的扩展名随之而定：txt（默认，纯文本）、
                      srt（SRT 字幕）、vtt（WebVTT 字幕，总是 UTF-8）、lrc（整理后的 LRC：
                      保留标签行，每个有效时间标记按时间一行，标记原样，去掉格式有误的标记）或
                      json（标签、每行的毫秒时间和歌词、报错的行和列，总是 UTF-8）；
                      字幕中同一时间的几行是一条，到下一个时间为止，最后一条到[length:]给出的
                      长度，没有时持续 5 秒；空歌词行结束前一条；按[offset:]调整时间（正数提前）
  --encoding 编码     结果的编码：gb18030（默认）或 utf-8（不带字节顺序标记）
  -e, --input-encoding 编码
                      按该编码读取所有歌词文件，可用 ICU 认识的任何编码名称，如 big5、
                      big5-hkscs、shift_jis、euc-jp、euc-kr、gb18030、utf-8、utf-16le；
                      不给出时逐个识别（见下）
  -r                  目录中的各级子目录也一并转换
  -q                  不列出每一处报错，只给出每个文件的报错数
  --strip-word-times  去掉结果歌词中的逐字时间标记（如“<00:01.50>”）；行首时间标记的切分
                      与检查照旧，按文件中原样的文字计算
  --translation 方式  双语歌词中的原文与译文：keep（默认，照原样）、original（只要原文）、
                      translation（有译文处只要译文）或 both（原文之后一行是译文）；同一时间
                      的几行中第一行是原文，用别的文字写的是译文，同一文字的是合唱的另一句；
                      “[tr:语言]”标明译文，“[tt]”逐字时间行去掉，紧跟在一行之后的无时间行是它
                      的译文
  --translation-file 文件
                      把该歌词文件中带时间的行按时间并入每个歌词文件，作为译文，再按
                      --translation 的方式（未给出时为 both）选取
  --drop-credits      去掉开头的作词、作曲、编曲、制作人、演唱等行（如“作词 : 方文山”）
  --chinese 转换      用 OpenCC 把结果中的歌词和艺术家、歌曲、专辑名按词语转换成另一种
                      汉字写法：s2t（简体→繁体）、s2tw（简体→台湾正体）、s2twp（简体→
                      台湾正体，并换用台湾用语，如“软件”→“軟體”）、s2hk（简体→香港繁体）、
                      t2s（繁体→简体）、tw2s（台湾正体→简体）、tw2sp（台湾正体→简体，并换用
                      大陆用语）、hk2s（香港繁体→简体）；时间标记、标签和报错不变
  --shift 毫秒数      把每个时间推后这么多毫秒（负数为提前），如同文件中的时间标记就是这样
                      写的，不早于 00:00（有时间早于 00:00 时，每个文件警告一次）；各行的顺序
                      不变（同被记为 00:00 的几行按原来的时间先后），因此纯文本结果不变
  --apply-offset      只用于 --to lrc：按播放器的做法把[offset:]并入各个时间（正数提前，
                      不早于 00:00），并去掉[offset:]行
  --fix               转换或检查之前，修正时间标记中显而易见的错误：百分之一秒前的冒号或逗号
                      （[00:14:00]、[00:17,00]）、全角括号和冒号（［］：）、一位数的分钟
                      （[0:15.00]）和括号内的空白（[ 00:19.00]）；每个文件有一行警告给出修正
                      的个数，检查时每处修正是一条警告（fixed-tag），不再是错误；修正不了的
                      照旧报错
  -c, --check         只检查，不写结果文件：把每个文件的错误和警告按行、列顺序写到标准输出，
                      如“歌词.lrc:7:3: error: 说明”和“歌词.lrc:9:1: warning: 说明 [规则]”；
                      --fix 能修正的错误后面注明“(可用 --fix 修正)”
  --format 格式       检查结果的格式：text（默认）或 json（一个数组，每个文件一个对象）
  --list-rules        列出检查的全部规则及其说明
  --max-size 字节数   从标准输入最多读取的字节数，以及文件在读取时最多还能增长多少
                      （默认 1G，可带 K、M 或 G）；已有的文件不论多大都整个读取
  --lyrics-language 语言
                      音乐文件中有几份歌词时，先取同步歌词（SYLT），再取该语言的，否则取第一份；
                      语言为 ISO 639 的三个字母（chi 与 zho 相同）或两个字母（如 zh、en、ja），
                      只有 ID3v2 的歌词标明语言
  --audio             目录中的音乐文件（.mp3 .flac .ogg .oga .opus .m4a .mp4 .wma .ape .wv）
                      也一并转换其内嵌歌词；旁边有同名 .lrc 文件的音乐文件留给该歌词文件
  --extract-lrc       不转换，把音乐文件的内嵌歌词写成“文件名.lrc”，在音乐文件旁边或 -o 目录
                      中（UTF-8，除非给出 --encoding；每行以 CR LF 结束）；目录中只取音乐文件，
                      命令行上的歌词文件不予处理，算作失败
  -v                  每个文件一行，说明按什么编码读取，如“big5.lrc：按 Big5 读取”；音乐文件
                      说明歌词来自哪个标签，并逐行列出其中的每份歌词
  -j 数目             同时转换的文件数（默认：处理器个数）；报错仍按命令行的顺序给出
  -h, --help          显示本帮助
  --version           显示版本

编码：带字节顺序标记的文件（UTF-8、UTF-16、UTF-32）按标记读取；否则识别不带标记的 UTF-16
和 UTF-8，其余由 ICU 和 uchardet 的编码识别在 GB18030（含 GBK、GB2312）、Big5（及
Big5-HKSCS）、Shift_JIS、EUC-JP、EUC-KR（及 CP949）、Windows-1252、Windows-1251 和
Windows-1250 中选择，拿不准时按 GB18030。进度和最后的统计行会指出不是按 UTF-8 或 GB18030
读取的文件。无法解码的字节换成“�”，结果照常写出，每个这样的文件有一行警告，给出第一处所在
的行和共有几处。

报错写到标准错误：有报错的文件先有一行“文件名: 此次转换共有N处报错”，然后每处报错一行，
如“*错误*1   正文第3行第1个时间标记[01:23:45]格式有误，在该时间点不予显示！”。
无法读取或写入的文件各有一行说明原因，其余文件照常转换。只读取普通文件：命名管道、设备和
套接字都不予读取。

退出状态：0 全部转换且没有报错；1 全部转换，但有报错，或某个目录中没有 .lrc 文件；2 有文件
无法转换或写入，或命令行有误。
检查时：0 没有文件有错误（警告不算）；1 有文件有错误；2 有文件无法读取，或命令行有误。

示例：
  lrc2txt 歌词/晴天.lrc            在“歌词”目录中写出“晴天.txt”
  lrc2txt -r -o 文本 歌词          把“歌词”及其子目录中的 .lrc 文件转换到“文本”目录
  lrc2txt --encoding utf-8 - < 晴天.lrc > 晴天.txt
  lrc2txt --check --format json -r 歌词   检查“歌词”及其子目录中的每个 .lrc 文件
)";
}

std::string versionText()
{
    // The text ends with its own line break, as the help text does, so the caller need not add
    // one.
    return "lrc2txt " + std::string(version) + "\n";
}

} // namespace quillamy::cli
