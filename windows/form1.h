#pragma once

// The main window: the preview pane and the result pane, the load, convert and exit commands,
// the generate button's hover colour, the credit label, and the problem window it shows.

#include "conversion/workspace.h"
#include "output/settingsfile.h"
#include "road/reading.h"
#include "windows/generator.h"
#include "windows/lyricdocument.h"
#include "windows/shapingmenu.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <filesystem>

class QAction;
class QActionGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

namespace quillamy::desktop {
class UserInterface;
struct Message;
} // namespace quillamy::desktop

namespace quillamy::windows {

class TextPane;
class Wrongfrm;

// The file types that the open dialog offers, lyric files first.
[[nodiscard]] QStringList lyricFilters();

// The maker's web page, which the credit label opens.
[[nodiscard]] QString makerPage();

class Form1 : public QWidget
{
public:
    // The main window on `userInterface`, keeping its default output directory in `settings`.
    Form1(desktop::UserInterface &userInterface, output::SettingsFile settings,
          QWidget *parent = nullptr);
    ~Form1() override;
    Form1(const Form1 &) = delete;
    Form1 &operator=(const Form1 &) = delete;

    // The load command after its open dialog: has the document check and take the path, clears
    // the previous file's panes from the second counted load on, and shows the preview.
    void loadLyric(const std::filesystem::path &path);

    [[nodiscard]] const LyricDocument &document() const { return document_; }
    [[nodiscard]] const std::filesystem::path &lrcpath() const { return document_.lrcpath(); }
    [[nodiscard]] std::int64_t loadcount() const { return document_.loadcount(); }
    [[nodiscard]] const conversion::Workspace &workspace() const { return document_.workspace(); }
    [[nodiscard]] const Generator &generator() const { return generator_; }
    // Where the open dialog starts: the folder of the lyric file loaded last, in this session or
    // the one before; empty before the first.
    [[nodiscard]] const std::filesystem::path &lyricFolder() const
    {
        return document_.lyricFolder();
    }
    // The code page chosen in the preview pane's menu "编码" for the loaded file; none while it is
    // read in the code page its bytes show.
    [[nodiscard]] const road::ChosenCodePage &codePage() const { return document_.codePage(); }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void command1Click();
    void command2Click();
    void command3Click();
    void command3MouseMove();
    void backgroundMouseMove();
    void command4Click();
    void command5Click();
    void label1Click();
    void label2Click();

    void convertLyric();
    // Empties the panes and forgets the generate command's names, as before another file.
    void resetall();
    // The preview of the lyric file as read, the code page in the preview pane's tooltip, and a
    // message when bytes did not decode.
    void showLyric(const Preview &preview);
    // Has the document read the loaded file again in `codePage` (none: in the code page its bytes
    // show) and shows it; the next conversion reads it so too.
    void chooseCodePage(road::ChosenCodePage codePage);
    // Marks in the submenu "编码" the code page that came close to the detected one (bold, with a
    // tooltip that says so), and no other; none: marks none.
    void markCloseCodePage(std::optional<files::Encoding> alternative);
    void showProblems();
    // Selects body line `bodyline` in the preview and brings the window forward.
    void showBodyLine(std::uint64_t bodyline);
    void tell(const desktop::Message &message);
    // Runs `command`; an exception beneath it ends it with a message that begins with `what`.
    // False when it ended so.
    template<typename Command> bool guarded(const QString &what, Command &&command);

    desktop::UserInterface &userInterface_;
    LyricDocument document_;
    Generator generator_;
    QPointer<Wrongfrm> wrongfrm_;

    TextPane *text1_;
    TextPane *text2_;
    QPushButton *command1_;
    QPushButton *command2_;
    QPushButton *command3_;
    QPushButton *command4_;
    QPushButton *command5_;
    QLabel *label1_;
    QLabel *label2_;
    QGroupBox *frame1_;
    QRadioButton *option1_;
    QRadioButton *option2_;
    QGroupBox *frame2_;
    QRadioButton *option3_;
    QRadioButton *option4_;
    // The submenu "编码" of the preview pane's context menu: "自动识别" and the code pages.
    QMenu *encodingMenu_;
    QActionGroup *encodingChoices_;
    QAction *automaticEncoding_;
    // The submenu "译文" and the item "去掉作词作曲行" of the result pane's context menu.
    ShapingMenu *shapingMenu_ = nullptr;
    // Gives the heap's free pages back to the system once the program has been idle a moment
    // after a load or a conversion, which free texts and tables of several times the file's size.
    // Given back at once, they would have to be faulted in again by the next command.
    QTimer giveBackMemory_;
};

} // namespace quillamy::windows
