#pragma once

// The generate command: the default output directory (asked for once and remembered in the
// settings file), the base name of the result file, the save dialog, and the writing of the
// result file with its closing message.

#include "output/settingsfile.h"
#include "road/output.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace quillamy::desktop {
class UserInterface;
struct Message;
} // namespace quillamy::desktop

namespace quillamy::windows {

class LyricDocument;

// The two option groups of the main window.
enum class DirectoryOption { defaultDirectory, newDirectory };
enum class NameOption { lyricName, customName };

// How a generate command ended.
enum class Generated {
    written, // the result file was written
    dircancel, // the user declined to choose a default directory: nothing written, no message
    savecancel, // the save dialog was cancelled: nothing written
    failed, // the result file could not be written, and the user was told why
};

// The output-directory label's caption for a stored directory, or for none.
[[nodiscard]] QString directoryCaption(const std::optional<std::filesystem::path> &defaultdir);

// The file types that the save dialog offers, the text file first, and the format each writes.
struct ResultType
{
    QString caption;
    road::Format format;
};
[[nodiscard]] const std::vector<ResultType> &resultTypes();

class Generator
{
public:
    Generator(desktop::UserInterface &userInterface, QWidget *parent,
              output::SettingsFile settings);

    // Called with the output-directory label's new caption whenever a directory is stored.
    std::function<void(const QString &)> onLabel1Caption;

    // The whole generate command for the converted lyric file of `document`, which writes it.
    Generated generate(const LyricDocument &document, DirectoryOption directory, NameOption name);

    // The label's caption at the first pointer move over the generate button.
    [[nodiscard]] QString label1Caption();
    // The label's menu: "更改默认目录…" asks for a default directory with the chooser of the first
    // use and stores it (a cancel keeps the stored one); "忘记默认目录" removes the settings file,
    // so that the next generate command asks again.
    void changeDefaultDir();
    void forgetDefaultDir();
    // A click on the label: opens the stored directory, read afresh from the settings file, and
    // tells why when the desktop could not open it.
    void label1Click();

    [[nodiscard]] const std::filesystem::path &defaultdir() const { return defaultdir_; }
    [[nodiscard]] const std::filesystem::path &basename() const { return basename_; }
    [[nodiscard]] const std::filesystem::path &savepath() const { return savepath_; }
    [[nodiscard]] const output::SettingsFile &settings() const { return settings_; }

    // Forgets the base name and the confirmed save path, as when another lyric file is loaded.
    void resetall();

private:
    // The first step of every generate command: the default directory from the settings file, or
    // on first use from the folder picker. False when the user declined to choose one.
    [[nodiscard]] bool defaultDirectoryStep();
    // Asks for a default directory until one can be stored, and stores it; false for a cancel,
    // which on first use is told.
    enum class Choosing { firstUse, change };
    [[nodiscard]] bool chooseDefaultDir(Choosing choosing);
    // The folder picker's answer: the chosen directory, or nothing for a cancel (`dircancel`).
    [[nodiscard]] std::optional<std::filesystem::path> askdefaultdir();
    void getbasename(const std::filesystem::path &path);
    // The save dialog's answer: the confirmed path, with the extension of the chosen type when
    // it has none (the text file's name stays as typed), and the format of that type; nothing for
    // a cancel (`savecancel`).
    struct SavePath
    {
        std::filesystem::path path;
        road::Format format = road::Format::txt;
    };
    [[nodiscard]] std::optional<SavePath> asksavepath();
    // The stored default directory, read afresh.
    [[nodiscard]] std::optional<std::filesystem::path> storedDefaultDir() const;

    void tell(const desktop::Message &message);
    // Has `document` write its result file in `format`; false, after telling the user why, when
    // it could not be written. A result in another format than the text file never replaces the
    // lyric file it was made from, nor any result a music file: such a path is refused with a
    // message.
    [[nodiscard]] bool writeResult(const LyricDocument &document, const std::filesystem::path &path,
                                   road::Format format);

    desktop::UserInterface &userInterface_;
    QWidget *parent_;
    output::SettingsFile settings_;
    std::filesystem::path defaultdir_;
    std::filesystem::path basename_;
    std::filesystem::path savepath_;
};

} // namespace quillamy::windows
