#include "windows/generator.h"

#include "output/resultfile.h"
#include "platform/desktop/paths.h"
#include "platform/desktop/pathtext.h"
#include "platform/desktop/userinterface.h"
#include "platform/files/textfile.h"
#include "windows/lyricdocument.h"

#include <QDir>
#include <QUrl>

#include <cerrno>
#include <system_error>

namespace quillamy::windows {

namespace fs = std::filesystem;

using desktop::Icon;
using desktop::Message;

QString directoryCaption(const std::optional<fs::path> &defaultdir)
{
    return QStringLiteral("TXT文件将生成在") +
        (defaultdir ? desktop::qtPath(*defaultdir) : QStringLiteral("（暂未指定！）"));
}

const std::vector<ResultType> &resultTypes()
{
    static const std::vector<ResultType> types {
        {QStringLiteral("纯文本 (*.txt)"), road::Format::txt},
        {QStringLiteral("SRT 字幕 (*.srt)"), road::Format::srt},
        {QStringLiteral("WebVTT 字幕 (*.vtt)"), road::Format::vtt},
        {QStringLiteral("整理后的 LRC (*.lrc)"), road::Format::lrc},
        {QStringLiteral("JSON (*.json)"), road::Format::json},
    };
    return types;
}

namespace {

QStringList typeCaptions()
{
    QStringList captions;
    for (const ResultType &type : resultTypes())
        captions << type.caption;
    return captions;
}

// What the closing message calls a result written in `format`: the text file keeps its old words.
QString writtenMessage(road::Format format)
{
    for (const ResultType &type : resultTypes()) {
        if (type.format == format && format != road::Format::txt)
            return QStringLiteral("恭喜，成功写入%1！")
                .arg(type.caption.section(u'(', 0, 0).trimmed());
    }
    return QStringLiteral("恭喜，成功写入TXT！");
}

} // namespace

Generator::Generator(desktop::UserInterface &userInterface, QWidget *parent,
                     output::SettingsFile settings)
    : userInterface_(userInterface), parent_(parent), settings_(std::move(settings))
{ }

void Generator::tell(const Message &message)
{
    userInterface_.showMessage(parent_, message);
}

Generated Generator::generate(const LyricDocument &document, DirectoryOption directory,
                              NameOption name)
{
    if (!defaultDirectoryStep())
        return Generated::dircancel;
    getbasename(document.lrcpath());
    road::Format format = road::Format::txt;
    if (directory == DirectoryOption::defaultDirectory && name == NameOption::lyricName) {
        if (!writeResult(document, output::resultPath(defaultdir_, document.lrcpath().native()),
                         format))
            return Generated::failed;
    } else {
        const std::optional<SavePath> confirmed = asksavepath();
        if (!confirmed) {
            tell({QStringLiteral("用户放弃写入"), QStringLiteral("放弃提示"), Icon::none});
            return Generated::savecancel;
        }
        format = confirmed->format;
        if (!writeResult(document, confirmed->path, format))
            return Generated::failed;
    }
    tell({writtenMessage(format), QStringLiteral("成功提示"), Icon::none});
    return Generated::written;
}

std::optional<fs::path> Generator::storedDefaultDir() const
{
    const std::optional<std::u16string> stored = settings_.readDefaultDir();
    if (!stored)
        return std::nullopt;
    return desktop::textPath(*stored);
}

bool Generator::defaultDirectoryStep()
{
    if (const std::optional<fs::path> stored = storedDefaultDir()) {
        defaultdir_ = *stored;
        return true;
    }
    tell({QStringLiteral("您还未设置默认保存目录，请设置"), QStringLiteral("设置默认目录"),
          Icon::none});
    return chooseDefaultDir(Choosing::firstUse);
}

bool Generator::chooseDefaultDir(Choosing choosing)
{
    for (;;) {
        const std::optional<fs::path> chosen = askdefaultdir();
        if (!chosen) {
            // A change given up keeps the folder there was, without a word.
            if (choosing == Choosing::change)
                return false;
            tell(
                {QStringLiteral("用户放弃定义默认路径！"), QStringLiteral("空值"), Icon::critical});
            return false;
        }
        // The settings file holds one line: a name with a line break cannot be stored in it.
        if (output::hasLineBreak(desktop::pathText(*chosen))) {
            tell({QStringLiteral("目录名中有换行符，无法保存为默认目录，请另选一个目录"),
                  QStringLiteral("错误"), Icon::exclamation});
            continue;
        }
        defaultdir_ = *chosen;
        std::error_code ignored;
        if (fs::exists(defaultdir_, ignored))
            break;
        tell({QStringLiteral("重新录入！"), QStringLiteral("错误"), Icon::exclamation});
    }
    const files::Outcome<void> written = settings_.writeDefaultDir(desktop::pathText(defaultdir_));
    if (!written) {
        // The directory still serves this command; the next one asks for it again, and the
        // label keeps showing what is stored.
        tell({QStringLiteral("默认目录无法保存到设置文件：\n%1\n原因：%2")
                  .arg(desktop::qtPath(settings_.path()), desktop::qtText(written.error().reason)),
              QStringLiteral("错误"), Icon::critical});
        return true;
    }
    if (onLabel1Caption)
        onLabel1Caption(directoryCaption(defaultdir_));
    return true;
}

std::optional<fs::path> Generator::askdefaultdir()
{
    return userInterface_.askDirectory(parent_, desktop::filesystemPath(QDir::homePath()));
}

void Generator::getbasename(const fs::path &path)
{
    // Cut from the file system's own name, so that a name that is not valid UTF-8 keeps its
    // bytes in the save dialog's proposal too.
    basename_ = output::getbasename(path.native());
}

std::optional<Generator::SavePath> Generator::asksavepath()
{
    fs::path name = basename_;
    name += ".txt";
    const std::optional<desktop::SaveAnswer> chosen =
        userInterface_.askSaveFileOfType(parent_, defaultdir_ / name, typeCaptions());
    // A confirmation without a path names nothing to write: it counts as a cancel.
    if (!chosen || chosen->path.empty())
        return std::nullopt;
    const std::vector<ResultType> &types = resultTypes();
    const road::Format format =
        chosen->type > 0 && chosen->type < static_cast<qsizetype>(types.size())
        ? types[static_cast<std::size_t>(chosen->type)].format
        : road::Format::txt;
    savepath_ = chosen->path;
    // A name typed without an extension gets that of the chosen format; the text file's name has
    // always been taken as it was typed.
    if (format != road::Format::txt && !savepath_.has_extension())
        savepath_ += std::string(road::extension(format));
    return SavePath {savepath_, format};
}

void Generator::changeDefaultDir()
{
    (void)chooseDefaultDir(Choosing::change);
}

void Generator::forgetDefaultDir()
{
    // Without the settings file the next generate command asks again, as on first use.
    std::error_code error;
    fs::remove(settings_.path(), error);
    if (error) {
        tell({QStringLiteral("无法删除设置文件：\n%1\n原因：%2")
                  .arg(desktop::qtPath(settings_.path()),
                       desktop::qtText(files::describeError(error.value()))),
              QStringLiteral("错误"), Icon::critical});
        return;
    }
    defaultdir_.clear();
    if (onLabel1Caption)
        onLabel1Caption(directoryCaption(std::nullopt));
}

QString Generator::label1Caption()
{
    const std::optional<fs::path> stored = storedDefaultDir();
    if (stored)
        defaultdir_ = *stored;
    return directoryCaption(stored);
}

void Generator::label1Click()
{
    const std::optional<fs::path> stored = storedDefaultDir();
    if (!stored) {
        tell({QStringLiteral("目录未指定！！！"), QStringLiteral("错误"), Icon::critical});
        return;
    }
    defaultdir_ = *stored;
    // A folder that has gone is said so at once, without starting the desktop's opener.
    std::error_code ignored;
    if (!fs::is_directory(defaultdir_, ignored)) {
        tell({QStringLiteral("无法打开目录：\n%1\n原因：%2")
                  .arg(desktop::qtPath(defaultdir_),
                       desktop::qtText(files::describeError(
                           fs::exists(defaultdir_, ignored) ? ENOTDIR : ENOENT))),
              QStringLiteral("错误"), Icon::critical});
        return;
    }
    // The verdict comes later; the message names the folder that was asked for then.
    const QString folder = desktop::qtPath(defaultdir_);
    userInterface_.openUrl(parent_, QUrl::fromLocalFile(folder),
                           [this, folder](const files::Outcome<void> &opened) {
                               if (!opened) {
                                   tell({QStringLiteral("无法打开目录：\n%1\n原因：%2")
                                             .arg(folder, desktop::qtText(opened.error().reason)),
                                         QStringLiteral("错误"), Icon::critical});
                               }
                           });
}

void Generator::resetall()
{
    basename_.clear();
    savepath_.clear();
}

bool Generator::writeResult(const LyricDocument &document, const fs::path &path,
                            road::Format format)
{
    // A clean LRC or subtitles in their own lyric file's place would leave no original to make
    // them again from, and a music file is never written at all. The text file goes where it was
    // asked to, as it always has.
    std::error_code ignored;
    if ((format != road::Format::txt || document.music()) &&
        fs::equivalent(path, document.lrcpath(), ignored)) {
        tell({QStringLiteral("结果不能替换它所转换的文件本身，没有写入：\n%1\n请另选一个文件名")
                  .arg(desktop::qtPath(path)),
              QStringLiteral("写入失败"), Icon::critical});
        return false;
    }
    const files::Outcome<void> written = document.write(path, {.format = format});
    if (!written) {
        tell({QStringLiteral("无法写入文件：\n%1\n原因：%2")
                  .arg(desktop::qtPath(path), desktop::qtText(written.error().reason)),
              QStringLiteral("写入失败"), Icon::critical});
    }
    return written.has_value();
}

} // namespace quillamy::windows
