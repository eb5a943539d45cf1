#include "windows/form1.h"

#include "platform/desktop/fonts.h"
#include "platform/desktop/paths.h"
#include "platform/desktop/userinterface.h"
#include "platform/files/textcodec.h"
#include "platform/files/textfile.h"
#include "windows/appicon.h"
#include "windows/colours.h"
#include "windows/geometry.h"
#include "windows/preview.h"
#include "windows/textpane.h"
#include "windows/wrongfrm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include <array>

namespace quillamy::windows {

namespace {

const QColor generateface(255, 255, 255);
const QColor generatehover(192, 0, 192);
const QColor framebackground(255, 192, 192);
const QColor optionbackground(0, 255, 0);

QPushButton *button(QWidget *parent, const char *name, const QString &caption, QRect place)
{
    auto *pushbutton = new QPushButton(caption, parent);
    pushbutton->setObjectName(QString::fromLatin1(name));
    pushbutton->setGeometry(place);
    // Every button hears pointer movements, so that the window can count one over a disabled
    // button as one over its background.
    pushbutton->setMouseTracking(true);
    pushbutton->installEventFilter(parent);
    return pushbutton;
}

QRadioButton *option(QGroupBox *frame, const char *name, const QString &caption, QRect place)
{
    auto *radiobutton = new QRadioButton(caption, frame);
    radiobutton->setObjectName(QString::fromLatin1(name));
    radiobutton->setGeometry(place);
    setbackground(radiobutton, optionbackground);
    return radiobutton;
}

QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, QRect place)
{
    auto *groupbox = new QGroupBox(caption, parent);
    groupbox->setObjectName(QString::fromLatin1(name));
    groupbox->setGeometry(place);
    setbackground(groupbox, framebackground);
    return groupbox;
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, QRect place)
{
    auto *text = new QLabel(caption, parent);
    text->setObjectName(QString::fromLatin1(name));
    text->setGeometry(place);
    return text;
}

desktop::Message unreadablelyric(const QString &path, const std::string &reason)
{
    return {QStringLiteral("无法读取歌词文件“%1”：%2").arg(path, QString::fromStdString(reason)),
            QStringLiteral("错误"), desktop::Icon::critical};
}

} // namespace

QStringList lyricfilters()
{
    return {QStringLiteral("lyric歌词文件 (*.lrc)"), QStringLiteral("所有文件 (*)")};
}

QString makerpage()
{
    return QStringLiteral("https://github.com/quillamy/quillamy");
}

Form1::Form1(desktop::Userinterface &userinterface, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      userinterface_(userinterface),
      generator_(userinterface, this),
      text1(new Textpane(Editing::readonly, this)),
      text2(new Textpane(Editing::readonly, this)),
      command1(button(this, "Command1", QStringLiteral("加载歌词"), twips(480, 5400, 1695, 615))),
      command2(
          button(this, "Command2", QStringLiteral("转换成TXT格式"), twips(4560, 5400, 1935, 615))),
      command3(button(this, "Command3", QStringLiteral("生成TXT"), twips(9360, 5160, 1215, 855))),
      command4(button(this, "Command4", QStringLiteral("×"), twips(11760, 0, 495, 375))),
      command5(button(this, "Command5", QStringLiteral("显示错误"), twips(11760, 4440, 855, 375))),
      label1(
          label(this, "Label1", QStringLiteral("TXT文件将生成在："), twips(1560, 4320, 9975, 615))),
      label2(label(this, "Label2", QStringLiteral("Quillamy 歌词转换 · 制作：Quillamy 开发组"),
                   twips(3720, 6360, 5895, 255))),
      frame1(frame(this, "Frame1", QStringLiteral("保存目录"), twips(10680, 5040, 1935, 975))),
      option1(
          option(frame1, "Option1", QStringLiteral("保存到默认目录"), twips(120, 240, 1575, 255))),
      option2(
          option(frame1, "Option2", QStringLiteral("保存到新目录"), twips(120, 600, 1455, 255))),
      frame2(frame(this, "Frame2", QStringLiteral("保存文件名"), twips(7080, 5040, 1815, 975))),
      option3(option(frame2, "Option3", QStringLiteral("原文件名"), twips(120, 240, 1575, 255))),
      option4(option(frame2, "Option4", QStringLiteral("自定义文件名"), twips(120, 600, 1455, 255)))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("QuillamyV1.6.0"));
    setWindowIcon(applicationicon());
    setFixedSize(twips(12795, 6795));
    setFont(desktop::windowfont(desktop::songti, 9));
    setbackground(this, QColor(255, 255, 192));
    setMouseTracking(true);
    setAcceptDrops(true);

    text1->setObjectName(QStringLiteral("Text1"));
    text1->setGeometry(twips(360, 360, 6135, 3855));

    text2->setObjectName(QStringLiteral("Text2"));
    text2->setGeometry(twips(6480, 360, 6135, 3855));
    text2->setFont(desktop::windowfont(desktop::kaiti, 12));
    setcolour(text2, QPalette::Text, QColor(255, 128, 0));

    command2->setEnabled(false);

    command3->setEnabled(false);
    setcolour(command3, QPalette::Button, generateface);

    command4->setFont(desktop::windowfont(desktop::heiti, 18, desktop::Weight::bold));
    command4->setToolTip(QStringLiteral("Close"));
    setcolour(command4, QPalette::Button, QColor(255, 0, 0));

    setcolour(command5, QPalette::Button, QColor(255, 128, 0));
    command5->hide();

    label1->setFont(desktop::windowfont(desktop::heiti, 15));
    label1->setToolTip(QStringLiteral("打开目录"));
    label1->setCursor(Qt::PointingHandCursor);
    setbackground(label1, QColor(255, 128, 0));
    label1->hide();
    label1->installEventFilter(this);
    generator_.onlabel1caption = [this](const QString &caption) { label1->setText(caption); };

    label2->setAlignment(Qt::AlignCenter);
    label2->setCursor(Qt::PointingHandCursor);
    setbackground(label2, QColor(192, 192, 0));
    setcolour(label2, QPalette::WindowText, QColor(255, 0, 255));
    label2->installEventFilter(this);

    option1->setChecked(true);
    option3->setChecked(true);

    // Labels and frames take no focus; disabled and hidden buttons are skipped.
    const std::array<QWidget *, 11> focusorder {text1,   command1, command2, command3,
                                                text2,   command4, option1,  option2,
                                                option3, option4,  command5};
    for (std::size_t k = 1; k < focusorder.size(); ++k)
        setTabOrder(focusorder[k - 1], focusorder[k]);
    text1->setFocus();

    connect(command1, &QPushButton::clicked, this, [this] { command1click(); });
    connect(command2, &QPushButton::clicked, this, [this] { command2click(); });
    connect(command3, &QPushButton::clicked, this, [this] { command3click(); });
    connect(command4, &QPushButton::clicked, this, [this] { command4click(); });
    connect(command5, &QPushButton::clicked, this, [this] { command5click(); });
}

Form1::~Form1()
{
    delete wrongfrm_;
}

void Form1::command1click()
{
    const std::optional<QString> path = userinterface_.askopenfile(this, lyricfilters());
    if (!path)
        return;
    loadlyric(*path);
}

void Form1::loadlyric(const QString &path)
{
    if (path.isEmpty()) {
        tell({QStringLiteral("不能为空值"), QStringLiteral("错误"), desktop::Icon::critical});
        return;
    }
    if (!QFileInfo(path).isFile()) {
        tell({QStringLiteral("对不起，制定路径不存在，请查证后再次输入"),
              QStringLiteral("错误提示"), desktop::Icon::critical});
        return;
    }
    lrcpath_ = path;
    ++loadcount_;
    if (loadcount_ != 1)
        resetall();

    // The file is read whole and released before anything is shown. A file that cannot be read
    // ends the command quietly: the convert button stays as it was.
    const files::Readresult read = files::readfile(desktop::filesystempath(lrcpath_));
    if (!read.ok)
        return;
    const std::u16string preview = previewtext(files::decodetext(read.bytes).text);
    text1->settext(desktop::qttext(preview));
    command2->setEnabled(true);
}

void Form1::resetall()
{
    text1->settext({});
    text2->settext({});
    workspace_.resetall();
    generator_.resetall();
    command5->hide();
    command3->setEnabled(false);
}

void Form1::command2click()
{
    // The lyric file is read again: it may have changed, vanished or become unreadable since
    // the load. Then nothing changes but the message, and the program goes on.
    const files::Readresult read = files::readfile(desktop::filesystempath(lrcpath_));
    if (!read.ok) {
        tell(unreadablelyric(lrcpath_, read.reason));
        return;
    }
    workspace_.convert(files::decodetext(read.bytes).text);
    text2->settext(desktop::qttext(workspace_.txtall()));
    command3->setEnabled(true);

    const std::size_t wrongcount = workspace_.problems().wrongcount();
    if (wrongcount < 1)
        return;
    tell({QStringLiteral("此次转换共有%1处报错")
              .arg(desktop::qtview(conversion::decimal(wrongcount))),
          QStringLiteral("报错"), desktop::Icon::exclamation});
    showproblems();
    command5->show();
}

void Form1::command3click()
{
    generator_.generate(lrcpath_, workspace_,
                        option1->isChecked() ? output::Directoryoption::defaultdirectory
                                             : output::Directoryoption::newdirectory,
                        option3->isChecked() ? output::Nameoption::lyricname
                                             : output::Nameoption::customname);
}

void Form1::command3mousemove()
{
    setcolour(command3, QPalette::Button, generatehover);
    // The first movement over the button shows where the result will go; later captions come
    // only from storing a directory.
    if (!label1->isHidden())
        return;
    label1->show();
    label1->setText(generator_.label1caption());
}

void Form1::backgroundmousemove()
{
    setcolour(command3, QPalette::Button, generateface);
}

void Form1::command4click()
{
    delete wrongfrm_;
    close();
    QCoreApplication::exit(0);
}

void Form1::command5click()
{
    showproblems();
}

void Form1::label1click()
{
    generator_.label1click();
}

void Form1::label2click()
{
    const QUrl page(makerpage());
    if (userinterface_.openurl(page))
        return;
    tell({QStringLiteral("无法打开网页“%1”：没有找到能打开它的程序").arg(page.toString()),
          QStringLiteral("错误"), desktop::Icon::critical});
}

void Form1::showproblems()
{
    // A window that its OK button has closed is on its way out; the next show loads a new one
    // from the log of that moment.
    Wrongfrm *shown = wrongfrm_.data();
    if (shown == nullptr || !shown->isVisible()) {
        shown = new Wrongfrm(workspace_.problems());
        wrongfrm_ = shown;
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void Form1::tell(const desktop::Message &message)
{
    userinterface_.showmessage(this, message);
}

void Form1::mouseMoveEvent(QMouseEvent *event)
{
    // Movements over a control that does not take them come here too; only the bare background
    // counts.
    const QPoint position = event->position().toPoint();
    if (rect().contains(position) && childAt(position) == nullptr)
        backgroundmousemove();
    QWidget::mouseMoveEvent(event);
}

void Form1::closeEvent(QCloseEvent *event)
{
    // Some window managers close a window whatever its title bar shows; the program then ends as
    // by the exit button, and the problem window goes with it.
    delete wrongfrm_;
    QWidget::closeEvent(event);
}

namespace {

// The one local file that a drag carries, or nothing.
std::optional<QString> droppedfile(const QMimeData *data)
{
    if (data == nullptr || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    return urls.front().toLocalFile();
}

} // namespace

void Form1::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedfile(event->mimeData()))
        event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent *event)
{
    const std::optional<QString> path = droppedfile(event->mimeData());
    if (!path)
        return;
    event->acceptProposedAction();
    // Loaded as the load command loads the file its dialog gave.
    loadlyric(*path);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        // A disabled button hears no pointer: the movement is one over the background.
        const auto *pushbutton = qobject_cast<const QPushButton *>(watched);
        if (pushbutton != nullptr && !pushbutton->isEnabled())
            backgroundmousemove();
        else if (watched == command3)
            command3mousemove();
    }
    if ((watched == label1 || watched == label2) && event->type() == QEvent::MouseButtonRelease) {
        const auto *release = static_cast<QMouseEvent *>(event);
        const auto *clicked = static_cast<QLabel *>(watched);
        if (release->button() == Qt::LeftButton &&
            clicked->rect().contains(release->position().toPoint())) {
            if (clicked == label1)
                label1click();
            else
                label2click();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillamy::windows
