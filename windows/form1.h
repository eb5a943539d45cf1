#pragma once

// The main window: the preview pane and the result pane, the load, convert and exit commands,
// the generate button's hover colour, the credit label, and the problem window it shows.

#include "conversion/workspace.h"
#include "output/generator.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace quillamy::desktop {
class Userinterface;
struct Message;
} // namespace quillamy::desktop

namespace quillamy::windows {

class Textpane;
class Wrongfrm;

// The file types that the open dialog offers, lyric files first.
[[nodiscard]] QStringList lyricfilters();

// The maker's web page, which the credit label opens.
[[nodiscard]] QString makerpage();

class Form1 : public QWidget
{
public:
    explicit Form1(desktop::Userinterface &userinterface, QWidget *parent = nullptr);
    ~Form1() override;
    Form1(const Form1 &) = delete;
    Form1 &operator=(const Form1 &) = delete;

    // The load command after its open dialog: checks the path, remembers it, clears the previous
    // file's work from the second counted load on, and shows the preview.
    void loadlyric(const QString &path);

    [[nodiscard]] const QString &lrcpath() const { return lrcpath_; }
    [[nodiscard]] std::int64_t loadcount() const { return loadcount_; }
    [[nodiscard]] const conversion::Workspace &workspace() const { return workspace_; }
    [[nodiscard]] const output::Generator &generator() const { return generator_; }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void command1click();
    void command2click();
    void command3click();
    void command3mousemove();
    void backgroundmousemove();
    void command4click();
    void command5click();
    void label1click();
    void label2click();

    void resetall();
    void showproblems();
    void tell(const desktop::Message &message);

    desktop::Userinterface &userinterface_;
    conversion::Workspace workspace_;
    output::Generator generator_;
    QString lrcpath_;
    std::int64_t loadcount_ = 0;
    QPointer<Wrongfrm> wrongfrm_;

    Textpane *text1;
    Textpane *text2;
    QPushButton *command1;
    QPushButton *command2;
    QPushButton *command3;
    QPushButton *command4;
    QPushButton *command5;
    QLabel *label1;
    QLabel *label2;
    QGroupBox *frame1;
    QRadioButton *option1;
    QRadioButton *option2;
    QGroupBox *frame2;
    QRadioButton *option3;
    QRadioButton *option4;
};

} // namespace quillamy::windows
