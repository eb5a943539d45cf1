// lrc2txt's command line, parsed without running anything.

#include "cli/options.h"
#include "version.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace quillamy;
using cli::Action;

// One command line and what its parse must give. A row fills either options or mistake: the test
// reads an empty mistake as "this line is accepted" and compares the options, while a filled one
// makes it look at the message alone. Rows are positional aggregates, so the order of the fields
// matters to all the tables below, and the trailing {} of an accepted row is its empty mistake.
struct OptionCase
{
    // It becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must not repeat within one instantiation.
    const char *name;
    // The program's own name is not among them: the first element is already an option or a path.
    // The views point at string literals, which outlive the tests.
    std::vector<std::string_view> arguments;
    // What the parse gives: the options, or a part of the message for a wrong command line.
    cli::Options options;
    // A part is enough, as the test searches for it inside the reason. Many rows include the
    // quotation marks around the argument, which pins the whole argument: “0” does not match a
    // message about “10”.
    std::string mistake;

    // GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
    // failing row would be shown as a dump of its bytes instead of its name.
    friend void PrintTo(const OptionCase &row, std::ostream *out) { *out << row.name; }
};

// Gives the expected options of a plain conversion: these paths, with everything else at the
// defaults of cli::Options. As the test compares the other fields too, a row built on this also
// checks that the parse left them at their defaults.
cli::Options convert(std::vector<std::string> paths)
{
    cli::Options options;
    options.paths = std::move(paths);
    return options;
}

// Changes a copy of the options and returns it, so that a row can state its differences from the
// defaults inside one expression. The change gets the copy by reference and whatever it returns is
// ignored; a lambda taking its argument by value would alter nothing. For example,
// with(convert({"a"}), ...) setting jobs to 4 gives the path "a", four jobs and defaults
// elsewhere.
cli::Options with(cli::Options options, auto &&change)
{
    change(options);
    return options;
}

// Needs no state of its own; it only ties the test body below to the tables that are instantiated
// under its name.
class OptionParsing : public ::testing::TestWithParam<OptionCase>
{ };

// Runs once for each row of each table. A row with a mistake must fail to parse with that text in
// its reason; any other row must parse into exactly the options given, field by field.
TEST_P(OptionParsing, givesTheOptionsOrTheFirstMistake)
{
    const OptionCase &row = GetParam();
    const files::Outcome<cli::Options> parsed = cli::parseOptions(row.arguments);
    // The row itself chooses the branch, so a wrong command line cannot pass by having its options
    // compared with the unused {} of its row.
    if (!row.mistake.empty()) {
        // This has to be an ASSERT: it leaves the test when the parse succeeded, and the next
        // statement reads an error that exists only after a failure.
        ASSERT_FALSE(parsed);
        EXPECT_NE(parsed.error().reason.find(row.mistake), std::string::npos)
            << parsed.error().reason;
        // Without this return the row would go on to the check for success below and fail there.
        return;
    }
    // Leaves the test before the parsed options are dereferenced, and shows the parser's reason
    // when a line that should be accepted was refused.
    ASSERT_TRUE(parsed) << parsed.error().reason;
    // From here on EXPECT is used, so one run reports every field that differs. A field added to
    // cli::Options needs its own line here, otherwise no row notices a wrong value in it.
    EXPECT_EQ(parsed->action, row.options.action);
    EXPECT_EQ(parsed->outputDir, row.options.outputDir);
    EXPECT_EQ(parsed->toStdout, row.options.toStdout);
    // The row encodingApart passes gb18030 and expects an unchanged encoding, so these comparisons
    // also hold gb18030 to be the default.
    EXPECT_EQ(parsed->encoding, row.options.encoding);
    EXPECT_EQ(parsed->recursive, row.options.recursive);
    EXPECT_EQ(parsed->quiet, row.options.quiet);
    EXPECT_EQ(parsed->check, row.options.check);
    EXPECT_EQ(parsed->format, row.options.format);
    EXPECT_EQ(parsed->wordTimes, row.options.wordTimes);
    // Counted in bytes, after the suffix has been applied: "2K" must arrive here as 2 * 1024 =
    // 2048.
    EXPECT_EQ(parsed->maxSize, row.options.maxSize);
    EXPECT_EQ(parsed->jobs, row.options.jobs);
    // Vectors compare element by element, so the order of the paths counts, and an option's value
    // that slipped in among the paths would be noticed.
    EXPECT_EQ(parsed->paths, row.options.paths);
    EXPECT_EQ(parsed->inputEncoding, row.options.inputEncoding);
    EXPECT_EQ(parsed->verbose, row.options.verbose);
    // This can differ from the default even when no mode was passed, because a translation file on
    // its own selects both.
    EXPECT_EQ(parsed->translations, row.options.translations);
    EXPECT_EQ(parsed->dropCredits, row.options.dropCredits);
    EXPECT_EQ(parsed->translationFile, row.options.translationFile);
    EXPECT_EQ(parsed->chinese, row.options.chinese);
    EXPECT_EQ(parsed->to, row.options.to);
    // Holds the three-letter code the parse arrives at, not the argument as typed: "zh" is
    // expected as "chi" and "ENG" as "eng".
    EXPECT_EQ(parsed->lyricsLanguage, row.options.lyricsLanguage);
    EXPECT_EQ(parsed->audio, row.options.audio);
    EXPECT_EQ(parsed->extractLrc, row.options.extractLrc);
    // Signed milliseconds: "+250" gives 250 and "-1500" gives -1500.
    EXPECT_EQ(parsed->shift, row.options.shift);
    EXPECT_EQ(parsed->applyOffset, row.options.applyOffset);
    EXPECT_EQ(parsed->fixTags, row.options.fixTags);
}

// General options. A value may be joined or stand apart, and help is chosen even after an unknown
// option, while otherwise the first mistake is the one told. Sizes take K or G in either case:
// "4g" is 4 * 2^30 = 4294967296, which no longer fits 32 bits, hence 4ull. 99999999999999999G is
// about 10^26 bytes, beyond 64 bits, and must be refused rather than wrap. For jobs the limit is
// 999999, yet "0000000" has seven digits and must still be reported as not positive, so the number
// of digits alone cannot decide that a count is too large.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, OptionParsing,
    ::testing::Values(
        OptionCase {"onePath", {"a.lrc"}, convert({"a.lrc"}), {}},
        OptionCase {"groupedLetters",
                    {"-rq", "d"},
                    with(convert({"d"}), [](cli::Options &o) { o.recursive = o.quiet = true; }),
                    {}},
        OptionCase {"outputDirectoryJoined",
                    {"-oout", "a.lrc"},
                    with(convert({"a.lrc"}), [](cli::Options &o) { o.outputDir = "out"; }),
                    {}},
        OptionCase {"outputDirectoryApart",
                    {"-r", "-o", "out", "a.lrc"},
                    with(convert({"a.lrc"}),
                         [](cli::Options &o) {
                             // "-o" at the end of its argument takes the next one, so "out" must
                             // turn up here and not among the paths.
                             o.outputDir = "out";
                             o.recursive = true;
                         }),
                    {}},
        OptionCase {
            "encodingInAnyCase",
            {"--encoding=UTF-8", "a.lrc"},
            with(convert({"a.lrc"}), [](cli::Options &o) { o.encoding = files::Encoding::utf8; }),
            {}},
        OptionCase {"encodingApart",
                    {"--encoding", "gb18030", "--stdout", "-"},
                    with(convert({"-"}), [](cli::Options &o) { o.toStdout = true; }),
                    {}},
        OptionCase {"maxSizeByDefault",
                    {"-"},
                    with(convert({"-"}), [](cli::Options &o) { o.maxSize = 1u << 30; }),
                    {}},
        OptionCase {"maxSizeInBytesApart",
                    {"--max-size", "1500", "-"},
                    with(convert({"-"}), [](cli::Options &o) { o.maxSize = 1500; }),
                    {}},
        OptionCase {"maxSizeInGibibytesJoined",
                    {"--max-size=4g", "-"},
                    with(convert({"-"}), [](cli::Options &o) { o.maxSize = 4ull << 30; }),
                    {}},
        OptionCase {"maxSizeInKibibytes",
                    {"--max-size", "2K", "-"},
                    with(convert({"-"}), [](cli::Options &o) { o.maxSize = 2048; }),
                    {}},
        OptionCase {"maxSizeWithoutCount", {"-", "--max-size"}, {}, "缺少字节数"},
        OptionCase {"maxSizeZero", {"--max-size", "0", "-"}, {}, "字节数“0”无效"},
        OptionCase {"maxSizeNotANumber", {"--max-size", "1T", "-"}, {}, "字节数“1T”无效"},
        OptionCase {
            "maxSizeBeyondEveryCount", {"--max-size", "99999999999999999G", "-"}, {}, "无效"},
        OptionCase {"inputEncodingByAnyOfItsNames",
                    {"--input-encoding", "csBig5", "a.lrc"},
                    with(convert({"a.lrc"}),
                         [](cli::Options &o) { o.inputEncoding = files::Encoding::big5; }),
                    {}},
        OptionCase {"inputEncodingJoined",
                    {"--input-encoding=shift_jis", "a.lrc"},
                    with(convert({"a.lrc"}),
                         [](cli::Options &o) { o.inputEncoding = files::Encoding::shiftJis; }),
                    {}},
        OptionCase {"inputEncodingLetterInAGroup",
                    {"-ve", "euc-kr", "a.lrc"},
                    with(convert({"a.lrc"}),
                         [](cli::Options &o) {
                             // In "-ve" the e is the last letter and nothing follows it, so its
                             // name is the next argument, "euc-kr". In "-eUTF-16LE" the rest of
                             // the same argument is the name.
                             o.inputEncoding = files::Encoding::eucKr;
                             // The letters before the one that takes a value still count as
                             // options of their own.
                             o.verbose = true;
                         }),
                    {}},
        OptionCase {"inputEncodingLetterJoined",
                    {"-eUTF-16LE", "a.lrc"},
                    with(convert({"a.lrc"}),
                         [](cli::Options &o) { o.inputEncoding = files::Encoding::utf16le; }),
                    {}},
        OptionCase {"inputEncodingThatDetectionNeverGives",
                    {"-e", "windows-1252", "a.lrc"},
                    with(convert({"a.lrc"}),
                         [](cli::Options &o) {
                             // The expected value is looked up by name here, where the
                             // neighbouring rows use a constant of files::Encoding; inputEncoding
                             // can be set from either. The row needs the lookup to know this name.
                             o.inputEncoding = *files::CodePage::named("windows-1252");
                         }),
                    {}},
        OptionCase {"pathsAfterTheEndOfOptions", {"--", "-q", "--x"}, convert({"-q", "--x"}), {}},
        OptionCase {"helpWinsOverMistakes",
                    {"--bogus", "--help"},
                    with(cli::Options(), [](cli::Options &o) { o.action = Action::help; }),
                    {}},
        OptionCase {"helpWinsOverVersion",
                    {"--version", "-h"},
                    with(cli::Options(), [](cli::Options &o) { o.action = Action::help; }),
                    {}},
        OptionCase {"version",
                    {"--version"},
                    with(cli::Options(), [](cli::Options &o) { o.action = Action::version; }),
                    {}},
        OptionCase {"noPath", {"-r"}, {}, "没有给出要转换的文件或目录"},
        OptionCase {"unknownLongOption", {"--bogus", "a"}, {}, "未知选项“--bogus”"},
        OptionCase {"unknownLetter", {"-x", "a"}, {}, "未知选项“-x”"},
        OptionCase {"unknownEncoding", {"--encoding", "latin1", "a"}, {}, "不支持的编码“latin1”"},
        OptionCase {"encodingWithoutName", {"a", "--encoding"}, {}, "缺少编码名称"},
        OptionCase {"unknownInputEncoding", {"-e", "big6", "a"}, {}, "无法识别输入编码“big6”"},
        OptionCase {"emptyInputEncoding", {"--input-encoding=", "a"}, {}, "无法识别输入编码“”"},
        OptionCase {"inputEncodingWithoutName", {"a", "--input-encoding"}, {}, "缺少编码名称"},
        OptionCase {"inputEncodingLetterWithoutName", {"a", "-e"}, {}, "选项“-e”缺少编码名称"},
        OptionCase {"outputWithoutDirectory", {"a", "-o"}, {}, "缺少输出目录"},
        OptionCase {"emptyOutputDirectory", {"-o", "", "a"}, {}, "输出目录为空"},
        OptionCase {"outputAndStandardOutput", {"-o", "d", "--stdout", "a"}, {}, "不能同时使用"},
        OptionCase {"standardInputTwice", {"-", "-"}, {}, "只能读取一次"},
        OptionCase {"jobsApart",
                    {"-j", "4", "a"},
                    with(convert({"a"}), [](cli::Options &o) { o.jobs = 4; }),
                    {}},
        OptionCase {"jobsJoinedAfterOtherLetters",
                    {"-qj12", "a"},
                    with(convert({"a"}),
                         [](cli::Options &o) {
                             // "-qj12" is read letter by letter: q is a plain switch, then j takes
                             // all that is left, "12", as its count.
                             o.quiet = true;
                             o.jobs = 12;
                         }),
                    {}},
        OptionCase {"jobsWithoutCount", {"a", "-j"}, {}, "缺少同时转换的文件数"},
        OptionCase {"jobsOfNone", {"-j0", "a"}, {}, "“0”不是正整数"},
        OptionCase {"jobsNotANumber", {"-j", "x2", "a"}, {}, "“x2”不是正整数"},
        OptionCase {
            "jobsTooMany", {"-j", "99999999999", "a"}, {}, "“99999999999”太大（最多 999999）"},
        OptionCase {"jobsOfManyNoughts", {"-j", "0000000", "a"}, {}, "“0000000”不是正整数"},
        OptionCase {"firstMistakeIsTold", {"--bogus", "-x"}, {}, "“--bogus”"},
        OptionCase {"chinese",
                    {"--chinese", "s2twp", "a"},
                    with(convert({"a"}), [](cli::Options &o) { o.chinese = "s2twp"; }),
                    {}},
        OptionCase {"chineseJoined",
                    {"--chinese=hk2s", "a"},
                    with(convert({"a"}), [](cli::Options &o) { o.chinese = "hk2s"; }),
                    {}},
        OptionCase {"chineseUnknown", {"--chinese", "zh-tw", "a"}, {}, "不支持的简繁转换“zh-tw”"},
        OptionCase {"chineseWithoutName", {"a", "--chinese"}, {}, "缺少简繁转换的名称"},
        OptionCase {"toSrt",
                    {"--to", "srt", "a"},
                    with(convert({"a"}), [](cli::Options &o) { o.to = road::Format::srt; }),
                    {}},
        OptionCase {"toVttJoined",
                    {"--to=vtt", "a"},
                    with(convert({"a"}), [](cli::Options &o) { o.to = road::Format::vtt; }),
                    {}},
        OptionCase {"toLrc",
                    {"--to", "lrc", "a"},
                    with(convert({"a"}), [](cli::Options &o) { o.to = road::Format::lrc; }),
                    {}},
        OptionCase {"toJson",
                    {"--to=json", "a"},
                    with(convert({"a"}), [](cli::Options &o) { o.to = road::Format::json; }),
                    {}},
        OptionCase {"toTxt", {"--to", "txt", "a"}, convert({"a"}), {}},
        OptionCase {"toUnknown", {"--to", "ass", "a"}, {}, "不支持的结果格式“ass”"},
        OptionCase {"toWithoutFormat", {"a", "--to"}, {}, "缺少结果格式"},
        OptionCase {"toWithCheck", {"--check", "--to", "srt", "a"}, {}, "不能与“--to”同时使用"}),
    [](const ::testing::TestParamInfo<OptionCase> &row) { return std::string(row.param.name); });

// Options for music files. --extract-lrc refuses the options that would change or check the
// lyrics, in whichever order the two are given: some rows put it first and others last. In the row
// with --shift, "-300" belongs to the shift, so the conflict is what gets reported and not an
// unknown option.
INSTANTIATE_TEST_SUITE_P(
    MusicCommandLines, OptionParsing,
    ::testing::Values(
        OptionCase {"lyricsLanguageApart",
                    {"--lyrics-language", "zh", "a.mp3"},
                    with(convert({"a.mp3"}), [](cli::Options &o) { o.lyricsLanguage = "chi"; }),
                    {}},
        OptionCase {"lyricsLanguageJoined",
                    {"--lyrics-language=ENG", "a.mp3"},
                    with(convert({"a.mp3"}), [](cli::Options &o) { o.lyricsLanguage = "eng"; }),
                    {}},
        OptionCase {"lyricsLanguageUnknown", {"--lyrics-language", "xy", "a"}, {}, "“xy”"},
        OptionCase {"lyricsLanguageMissing", {"a", "--lyrics-language"}, {}, "缺少语言"},
        OptionCase {"audio",
                    {"--audio", "d"},
                    with(convert({"d"}), [](cli::Options &o) { o.audio = true; }),
                    {}},
        OptionCase {"extractLrcInUtf8",
                    {"--extract-lrc", "a.mp3"},
                    with(convert({"a.mp3"}),
                         [](cli::Options &o) {
                             // Asking for extraction also moves the default encoding, which the
                             // next line expects.
                             o.extractLrc = true;
                             // No --encoding was passed, yet UTF-8 is expected instead of the
                             // usual default. The next row passes gb18030 explicitly and must keep
                             // it, even though that equals the default. The parser therefore has
                             // to know whether an encoding was given; comparing the value with the
                             // default would not tell the two apart.
                             o.encoding = files::Encoding::utf8;
                         }),
                    {}},
        OptionCase {"extractLrcInGb18030",
                    {"--encoding", "gb18030", "--extract-lrc", "a.mp3"},
                    with(convert({"a.mp3"}), [](cli::Options &o) { o.extractLrc = true; }),
                    {}},
        OptionCase {"extractLrcWithTo", {"--extract-lrc", "--to", "srt", "a"}, {}, "不转换"},
        OptionCase {"extractLrcWithCheck", {"--extract-lrc", "-c", "a"}, {}, "不转换"},
        OptionCase {
            "extractLrcWithChinese", {"--chinese", "s2t", "--extract-lrc", "a"}, {}, "不转换"},
        OptionCase {
            "extractLrcWithWordTimes", {"--strip-word-times", "--extract-lrc", "a"}, {}, "不转换"},
        OptionCase {"extractLrcWithShift", {"--extract-lrc", "--shift", "-300", "a"}, {}, "不转换"},
        OptionCase {"extractLrcWithFix", {"--fix", "--extract-lrc", "a"}, {}, "不转换"}),
    [](const ::testing::TestParamInfo<OptionCase> &row) { return std::string(row.param.name); });

// Options around --check and --list-rules. Checking writes no result, so it excludes an output
// directory, standard output and the Chinese conversion, and it still needs a path. --list-rules
// needs none. When several actions are asked for, help comes before version and version before the
// list of rules, whichever stands last on the line.
INSTANTIATE_TEST_SUITE_P(
    CheckCommandLines, OptionParsing,
    ::testing::Values(
        OptionCase {"check",
                    {"--check", "a.lrc"},
                    with(convert({"a.lrc"}), [](cli::Options &o) { o.check = true; }),
                    {}},
        OptionCase {"checkGroupedLetters",
                    {"-rc", "d"},
                    with(convert({"d"}), [](cli::Options &o) { o.recursive = o.check = true; }),
                    {}},
        OptionCase {"jsonApart",
                    {"-c", "--format", "json", "a.lrc"},
                    with(convert({"a.lrc"}),
                         [](cli::Options &o) {
                             o.check = true;
                             // --format is accepted only along with --check; the row
                             // formatWithoutCheck shows the same value refused without it.
                             o.format = cli::CheckFormat::json;
                         }),
                    {}},
        OptionCase {"textJoined",
                    {"--format=text", "--check", "-"},
                    with(convert({"-"}),
                         [](cli::Options &o) {
                             // Here --format comes before --check and is still valid, so whether
                             // the two go together can be judged only once all the arguments are
                             // read.
                             o.check = true;
                             o.format = cli::CheckFormat::text;
                         }),
                    {}},
        OptionCase {"stripWordTimes",
                    {"--strip-word-times", "a.lrc"},
                    with(convert({"a.lrc"}),
                         [](cli::Options &o) { o.wordTimes = conversion::WordTimes::strip; }),
                    {}},
        OptionCase {"listRulesWithoutPaths",
                    {"--list-rules"},
                    with(cli::Options(), [](cli::Options &o) { o.action = Action::listRules; }),
                    {}},
        OptionCase {"helpWinsOverListRules",
                    {"--list-rules", "--help"},
                    with(cli::Options(), [](cli::Options &o) { o.action = Action::help; }),
                    {}},
        OptionCase {"versionWinsOverListRules",
                    {"--version", "--list-rules"},
                    with(cli::Options(), [](cli::Options &o) { o.action = Action::version; }),
                    {}},
        OptionCase {"unknownFormat", {"-c", "--format", "xml", "a"}, {}, "不支持的格式“xml”"},
        OptionCase {"formatWithoutName", {"-c", "a", "--format"}, {}, "缺少格式名称"},
        OptionCase {"formatWithoutCheck", {"--format", "json", "a"}, {}, "只能与“--check”一起"},
        OptionCase {"checkWithOutputDirectory", {"-c", "-o", "d", "a"}, {}, "不写结果"},
        OptionCase {"checkWithStandardOutput", {"--check", "--stdout", "a"}, {}, "不写结果"},
        OptionCase {"checkWithoutPath", {"--check"}, {}, "没有给出要转换的文件或目录"},
        OptionCase {"checkWithChinese", {"-c", "--chinese", "s2t", "a"}, {}, "不能与“--check”"}),
    [](const ::testing::TestParamInfo<OptionCase> &row) { return std::string(row.param.name); });

// Options that shape the text, above all what happens to translations. "keep" is the default, so
// passing it alone changes nothing. Together with a translation file it is a mistake, while the
// same file with no mode at all is accepted; the parser must tell a "keep" that was typed from one
// that is merely the default.
INSTANTIATE_TEST_SUITE_P(
    ShapingCommandLines, OptionParsing,
    ::testing::Values(
        OptionCase {
            "translationApart",
            {"--translation", "original", "a.lrc"},
            with(convert({"a.lrc"}),
                 [](cli::Options &o) { o.translations = conversion::Translations::original; }),
            {}},
        OptionCase {
            "translationJoined",
            {"--translation=translation", "a.lrc"},
            with(convert({"a.lrc"}),
                 [](cli::Options &o) { o.translations = conversion::Translations::translation; }),
            {}},
        OptionCase {"translationBothWithCredits",
                    {"--drop-credits", "--translation", "both", "a.lrc"},
                    with(convert({"a.lrc"}),
                         [](cli::Options &o) {
                             // "both" is not the default, so unlike "keep" it has to be stated in
                             // the expected options.
                             o.translations = conversion::Translations::both;
                             o.dropCredits = true;
                         }),
                    {}},
        OptionCase {
            "translationKeepIsTheDefault", {"--translation=keep", "a.lrc"}, convert({"a.lrc"}), {}},
        OptionCase {"unknownTranslationMode",
                    {"--translation", "chinese", "a"},
                    {},
                    "不支持的译文方式“chinese”"},
        OptionCase {"translationWithoutMode", {"a", "--translation"}, {}, "缺少方式"},
        OptionCase {"translationFileKeepsBoth",
                    {"--translation-file", "a.zh.lrc", "a.lrc"},
                    with(convert({"a.lrc"}),
                         [](cli::Options &o) {
                             o.translationFile = "a.zh.lrc";
                             // Only the file was given: its presence turns the default "keep" into
                             // "both".
                             o.translations = conversion::Translations::both;
                         }),
                    {}},
        OptionCase {"translationFileWithAMode",
                    {"--translation=translation", "--translation-file=a.zh.lrc", "a.lrc"},
                    with(convert({"a.lrc"}),
                         [](cli::Options &o) {
                             o.translationFile = "a.zh.lrc";
                             // A mode that was passed explicitly stays as it is; the file replaces
                             // only the default.
                             o.translations = conversion::Translations::translation;
                         }),
                    {}},
        OptionCase {"translationFileWithKeep",
                    {"--translation", "keep", "--translation-file", "a.zh.lrc", "a.lrc"},
                    {},
                    "不能与“--translation keep”同时使用"},
        OptionCase {"translationFileWithCheck",
                    {"--check", "--translation-file", "a.zh.lrc", "a.lrc"},
                    {},
                    "不能与“--translation-file”同时使用"},
        OptionCase {"translationFileWithoutName", {"a", "--translation-file"}, {}, "缺少译文文件"}),
    [](const ::testing::TestParamInfo<OptionCase> &row) { return std::string(row.param.name); });

// Options that change times or tags. --shift takes the next argument whatever it starts with, so
// "-1500" is a number here and not a group of letters, and a lone "-" is an invalid number rather
// than standard input. Up to nine digits are accepted: 999999999 passes and -1000000000, with ten,
// is refused. --apply-offset is accepted only when the result is LRC, so both the default text and
// SRT are refused.
INSTANTIATE_TEST_SUITE_P(
    TimeCommandLines, OptionParsing,
    ::testing::Values(
        OptionCase {"shiftLaterApart",
                    {"--shift", "+250", "a"},
                    with(convert({"a"}), [](cli::Options &o) { o.shift = 250; }),
                    {}},
        OptionCase {"shiftEarlierTakesTheNextArgumentThoughItStartsWithAMinus",
                    {"--shift", "-1500", "a"},
                    with(convert({"a"}), [](cli::Options &o) { o.shift = -1500; }),
                    {}},
        OptionCase {"shiftJoinedWithoutSign",
                    {"--shift=999999999", "a"},
                    with(convert({"a"}), [](cli::Options &o) { o.shift = 999999999; }),
                    {}},
        OptionCase {
            "shiftOfTenDigits", {"--shift", "-1000000000", "a"}, {}, "毫秒数“-1000000000”无效"},
        OptionCase {"shiftNotANumber", {"--shift=1.5", "a"}, {}, "毫秒数“1.5”无效"},
        OptionCase {"shiftOfASignAlone", {"--shift", "-", "a"}, {}, "毫秒数“-”无效"},
        OptionCase {"shiftWithoutValue", {"a", "--shift"}, {}, "缺少毫秒数"},
        OptionCase {"shiftWithCheck", {"--check", "--shift", "10", "a"}, {}, "不能与“--shift”"},
        OptionCase {"applyOffsetToLrc",
                    {"--apply-offset", "--to", "lrc", "a"},
                    with(convert({"a"}),
                         [](cli::Options &o) {
                             o.applyOffset = true;
                             // Needed for the row to be accepted at all, as --apply-offset is
                             // refused with any other result format tried here.
                             o.to = road::Format::lrc;
                         }),
                    {}},
        OptionCase {"applyOffsetToTheDefaultText", {"--apply-offset", "a"}, {}, "只用于“--to lrc”"},
        OptionCase {
            "applyOffsetToSubtitles", {"--to=srt", "--apply-offset", "a"}, {}, "只用于“--to lrc”"},
        OptionCase {"fix",
                    {"--fix", "--to", "json", "a"},
                    with(convert({"a"}),
                         [](cli::Options &o) {
                             // Unlike --apply-offset, --fix is not tied to LRC: JSON as the result
                             // is accepted.
                             o.fixTags = true;
                             o.to = road::Format::json;
                         }),
                    {}},
        OptionCase {"fixWithCheck",
                    {"-c", "--fix", "a"},
                    with(convert({"a"}),
                         [](cli::Options &o) {
                             o.fixTags = true;
                             // --check refuses --shift, --to and --chinese, but --fix may go with
                             // it, so both switches must be set after the parse.
                             o.check = true;
                         }),
                    {}}),
    [](const ::testing::TestParamInfo<OptionCase> &row) { return std::string(row.param.name); });

// Covers the two texts the program prints about itself, which the tables above do not reach: they
// check only which action is chosen.
TEST(OptionText, versionNamesTheProgramAndItsVersion)
{
    // The whole text is compared, including the line break at its end. The number is taken from
    // the version constant, so a new version needs no change here.
    EXPECT_EQ(cli::versionText(), "lrc2txt " + std::string(version) + "\n");
    // Only the start of the usage line is looked for, which leaves the rest of the help free to
    // change.
    EXPECT_NE(cli::helpText().find("用法：lrc2txt"), std::string::npos);
}

} // namespace
