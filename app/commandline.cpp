/*
 * Turns the argument list into a StartRequest and supplies the texts that main prints for it.
 * readCommandLine lets QCommandLineParser split the line, then reads the raw arguments again
 * through optionsOf, to word its refusals with the option as the user typed it. displayMissing
 * looks for a usable display before Qt starts, and withoutDisplayOptions prepares the line for
 * readCommandLine in that case, when no QApplication has yet removed Qt's own options. Nothing
 * here prints or exits, and no state is kept between calls.
 */
#include "app/commandline.h"

#include "app/startup.h"
#include "version.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <optional>

namespace quillamy::app {

namespace {

QString quoted(const QString &text)
{
    return QStringLiteral("“") + text + QStringLiteral("”");
}

// Spelled with their dashes, because they are compared with raw arguments. An option added to the
// parser below needs each of its spellings here too, or the messages would call it unknown.
const QStringList knownOptions {QStringLiteral("-h"), QStringLiteral("--help"),
                                QStringLiteral("-help"), QStringLiteral("--version"),
                                QStringLiteral("-version")};

// The options of the line, as they were written, up to a "--".
QStringList optionsOf(const QStringList &arguments)
{
    QStringList options;
    for (const QString &argument : arguments.mid(1)) {
        if (argument == QStringLiteral("--"))
            break;
        // A lone "-" is not an option but a positional argument, as it is for the parser.
        if (argument.size() > 1 && argument.startsWith(QLatin1Char('-')))
            options.append(argument);
    }
    return options;
}

// What is wrong with an option that the program knows but that was given a value, such as
// "--version=2", or nothing.
QString valueMistake(const QStringList &arguments)
{
    for (const QString &option : optionsOf(arguments)) {
        const QString name = option.section(QLatin1Char('='), 0, 0);
        // "--version=2" is cut to "--version", which differs from the whole and is known, so it is
        // reported. "--foo=2" is left for unknownOption.
        if (name != option && knownOptions.contains(name))
            return QStringLiteral("选项") + quoted(name) + QStringLiteral("不接受值");
    }
    return {};
}

// The first option that the program does not know, as it was written.
QString unknownOption(const QStringList &arguments)
{
    for (const QString &option : optionsOf(arguments)) {
        const QString name = option.section(QLatin1Char('='), 0, 0);
        if (!knownOptions.contains(name))
            return QStringLiteral("未知选项") + quoted(name);
    }
    // Reached when parsing failed although each option is known, so that a refusal still carries a
    // message.
    return QStringLiteral("命令行有误");
}

} // namespace

StartRequest readCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("显示本帮助"));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("显示版本"));
    // "-stylesheet" is one unknown option, not "-s -t -y ... -h ..." asking for help.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    // Unlike process(), parse() neither prints nor exits on a mistake, and isSet still answers
    // afterwards. That lets help and version win over an unknown option.
    const bool parsed = parser.parse(arguments);

    StartRequest request;
    // Has to come before the isSet tests: otherwise "--help --version=2" would show the help
    // instead of being refused.
    if (const QString mistake = valueMistake(arguments); !mistake.isEmpty()) {
        request.action = StartAction::refuse;
        request.error = mistake;
    } else if (parser.isSet(helpOption)) {
        request.action = StartAction::showHelp;
    } else if (parser.isSet(versionOption)) {
        request.action = StartAction::showVersion;
    } else if (!parsed) {
        request.action = StartAction::refuse;
        request.error = unknownOption(arguments);
    } else if (const QStringList files = parser.positionalArguments(); files.size() > 1) {
        request.action = StartAction::refuse;
        request.error = QStringLiteral("只能给出一个歌词文件");
    } else {
        // startLyric expects the program's name first and the file second, so the list is rebuilt
        // without options. With no file it has one element, and lyricFile stays empty.
        request.lyricFile = startLyric(QStringList {arguments.value(0)} + files);
    }
    return request;
}

QString helpText()
{
    return QStringLiteral(
        R"(用法：quillamy [选项] [歌词文件]

Quillamy 把 LRC 歌词文件转换成纯文本文件：左栏显示带行号的歌词文件，“转换成TXT格式”把它
转换到右栏（艺术家、歌曲和所属专辑写在开头，每个有效的时间标记给出一行歌词，全部按时间
排序），问题窗口列出格式有误的标记和行，“生成TXT”把结果写成 .txt 文件。

给出歌词文件时，程序启动后立即加载它，如同“加载歌词”加载对话框选中的文件。

选项：
  -h, --help          显示本帮助
  --version           显示版本

Qt 的通用选项（如 -platform 和 -style）也可使用。

退出状态：0 正常结束；2 命令行有误；3 没有可用的图形显示。

命令行转换请用 lrc2txt(1)。
)");
}

QString versionText()
{
    return QStringLiteral("quillamy ") + QString::fromLatin1(version) + QLatin1Char('\n');
}

QString refusalText(const QString &error)
{
    return QStringLiteral("quillamy: ") + error +
        QStringLiteral("\n请用“quillamy --help”查看用法。\n");
}

namespace {

const QStringList displayOptions {QStringLiteral("-platform"), QStringLiteral("--platform"),
                                  QStringLiteral("-display"), QStringLiteral("--display")};

// The value of Qt's option `name` ("-platform", "-display") on the line, or nothing.
std::optional<QString> qtOption(const QStringList &arguments, const QString &name)
{
    std::optional<QString> value;
    // The bound k + 1 skips an option that ends the line without a value. The loop runs on after a
    // match, so the last occurrence wins.
    for (qsizetype k = 1; k + 1 < arguments.size(); ++k) {
        if (arguments.at(k) == QStringLiteral("--"))
            break;
        if (arguments.at(k) == name || arguments.at(k) == QLatin1Char('-') + name)
            value = arguments.at(k + 1);
    }
    return value;
}

} // namespace

bool displayMissing(const QStringList &arguments)
{
    // The option overrides the environment variable, which is read only as the fallback.
    const QString platforms = qtOption(arguments, QStringLiteral("-platform"))
                                  .value_or(qEnvironmentVariable("QT_QPA_PLATFORM"));
    const bool x11 = qtOption(arguments, QStringLiteral("-display")).has_value() ||
        !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (platforms.isEmpty())
        return !x11 && !wayland;
    // Qt tries the platforms of a list in turn.
    for (const QString &platform : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Drops a platform's parameters, which follow a colon: "xcb:name=value" counts as "xcb".
        const QString name = platform.section(QLatin1Char(':'), 0, 0);
        // One usable platform is enough. For "wayland;xcb" with only DISPLAY set, wayland fails
        // but xcb passes, so the answer is false. Names other than these two kinds, such as
        // "offscreen", need neither variable and pass at once.
        if (name == QStringLiteral("xcb")
                ? x11
                : (!name.startsWith(QStringLiteral("wayland")) || wayland))
            return false;
    }
    return true;
}

QStringList withoutDisplayOptions(const QStringList &arguments)
{
    QStringList kept;
    for (qsizetype k = 0; k < arguments.size(); ++k) {
        if (arguments.at(k) == QStringLiteral("--")) {
            // The "--" is kept with what follows it, so a file named "-platform" after it remains
            // a file name.
            kept += arguments.mid(k);
            break;
        }
        // An option without a value at the end of the line is kept, and readCommandLine then
        // refuses it as unknown.
        if (k > 0 && k + 1 < arguments.size() && displayOptions.contains(arguments.at(k))) {
            // Together with the loop's own step this passes over the value: "quillamy -platform
            // xcb a.lrc" becomes "quillamy a.lrc".
            ++k;
            continue;
        }
        kept.append(arguments.at(k));
    }
    return kept;
}

QString noDisplayText()
{
    return QStringLiteral("quillamy: 没有可用的图形显示，无法打开窗口（DISPLAY 和 WAYLAND_DISPLAY "
                          "都未设置）。\n请在图形桌面中启动，转换文件也可用 lrc2txt(1)。\n");
}

} // namespace quillamy::app
