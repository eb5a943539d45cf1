#pragma once

// The generate command: the default output directory (asked for once and remembered in the
// settings file), the base name of the result file, the save dialog, and the writing of the
// result file with its closing message.

#include "output/settingsfile.h"

#include <QString>

#include <functional>

class QWidget;

namespace quillamy::conversion {
class Workspace;
}

namespace quillamy::desktop {
class Userinterface;
struct Message;
} // namespace quillamy::desktop

namespace quillamy::output {

// The two option groups of the main window.
enum class Directoryoption { defaultdirectory, newdirectory };
enum class Nameoption { lyricname, customname };

// The output-directory label's caption for a stored directory, or for none.
[[nodiscard]] QString directorycaption(const std::optional<QString> &defaultdir);

class Generator
{
public:
    Generator(desktop::Userinterface &userinterface, QWidget *parent,
              Settingsfile settings = Settingsfile());

    // Called with the output-directory label's new caption whenever a directory is stored.
    std::function<void(const QString &)> onlabel1caption;

    // The whole generate command for the converted lyric file at `lrcpath`.
    void generate(const QString &lrcpath, const conversion::Workspace &workspace,
                  Directoryoption directory, Nameoption name);

    // The first step of every generate command: the default directory from the settings file, or
    // on first use from the folder picker. False when the user declined to choose one.
    [[nodiscard]] bool defaultdirectorystep();
    void askdefaultdir();
    void getbasename(const QString &path);
    void asksavepath();

    // The label's caption at the first pointer move over the generate button.
    [[nodiscard]] QString label1caption();
    // A click on the label: opens the stored directory, read afresh from the settings file.
    void label1click();

    [[nodiscard]] const QString &defaultdir() const { return defaultdir_; }
    [[nodiscard]] bool dircancel() const { return dircancel_; }
    [[nodiscard]] const QString &basename() const { return basename_; }
    [[nodiscard]] const QString &savepath() const { return savepath_; }
    [[nodiscard]] bool savecancel() const { return savecancel_; }
    [[nodiscard]] const Settingsfile &settings() const { return settings_; }

    // Forgets the base name and the confirmed save path, as when another lyric file is loaded.
    void resetall();

private:
    void tell(const desktop::Message &message);
    // Writes the result file; false, after telling the user why, when it could not be written.
    [[nodiscard]] bool writeresult(const QString &path, const conversion::Workspace &workspace);

    desktop::Userinterface &userinterface_;
    QWidget *parent_;
    Settingsfile settings_;
    QString defaultdir_;
    bool dircancel_ = false;
    QString basename_;
    QString savepath_;
    bool savecancel_ = false;
};

} // namespace quillamy::output
