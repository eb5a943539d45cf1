#include "windows/form1.h"

#include "conversion/report.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/memory.h"
#include "platform/desktop/paths.h"
#include "platform/desktop/userinterface.h"
#include "version.h"
#include "windows/accessiblewindows.h"
#include "windows/appicon.h"
#include "windows/buttonface.h"
#include "windows/colours.h"
#include "windows/framestyle.h"
#include "windows/geometry.h"
#include "windows/preview.h"
#include "windows/widgets/textpane.h"
#include "windows/wrongfrm.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <new>

namespace quillamy::windows {

namespace {

// The result text, as the workspace would write it out: the header block and a line for every
// timeline entry. Written straight into the pane's string, so that the workspace holds no copy of
// its own of what is the largest text of a conversion.
QString resultText(const conversion::Workspace &workspace)
{
    QString text(static_cast<qsizetype>(workspace.txtallSize()), Qt::Uninitialized);
    // A QChar is a UTF-16 code unit, laid out as one.
    (void)workspace.writeTxtall(reinterpret_cast<char16_t *>(text.data()));
    return text;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, QRect place)
{
    auto *pushButton = new QPushButton(caption, parent);
    pushButton->setObjectName(QString::fromLatin1(name));
    pushButton->setGeometry(place);
    // Every button hears pointer movements, so that the window can count one over a disabled
    // button as one over its background.
    pushButton->setMouseTracking(true);
    pushButton->installEventFilter(parent);
    // Enter and the keypad's Enter press the focused button, as Space does. The window is no
    // dialog, so no button is its default one.
    pushButton->setAutoDefault(true);
    return pushButton;
}

QRadioButton *option(QGroupBox *frame, const char *name, const QString &caption, QRect place)
{
    auto *radioButton = new QRadioButton(caption, frame);
    radioButton->setObjectName(QString::fromLatin1(name));
    radioButton->setGeometry(place);
    setBackground(radioButton, colours::green);
    // A button fills its background with its Button colour unless told otherwise.
    radioButton->setBackgroundRole(QPalette::Window);
    return radioButton;
}

QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, QRect place)
{
    auto *groupBox = new QGroupBox(caption, parent);
    groupBox->setObjectName(QString::fromLatin1(name));
    groupBox->setGeometry(place);
    setBackground(groupBox, colours::rose);
    keepFrameColourInside(groupBox);
    return groupBox;
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, QRect place)
{
    auto *text = new QLabel(caption, parent);
    text->setObjectName(QString::fromLatin1(name));
    text->setGeometry(place);
    return text;
}

QAction *label1Action(QLabel *label, const char *name, const QString &caption)
{
    auto *action = new QAction(caption, label);
    action->setObjectName(QString::fromLatin1(name));
    label->addAction(action);
    return action;
}

desktop::Message unreadableLyric(const std::filesystem::path &path, const files::Failure &failure)
{
    return {QStringLiteral("无法读取歌词文件“%1”：%2")
                .arg(desktop::qtPath(path), desktop::qtText(failure.reason)),
            QStringLiteral("错误"), desktop::Icon::critical};
}

// The code pages that the menu "编码" offers, after "自动识别".
constexpr std::array menuCodePages {
    files::Encoding::gb18030,     files::Encoding::big5,        files::Encoding::big5hkscs,
    files::Encoding::shiftJis,    files::Encoding::eucJp,       files::Encoding::eucKr,
    files::Encoding::utf8,        files::Encoding::utf16le,     files::Encoding::utf16be,
    files::Encoding::cp949,       files::Encoding::windows1252, files::Encoding::windows1251,
    files::Encoding::windows1250,
};

// A code page in the menu, with the script it is for as Chinese users name it; Unicode's forms
// are for every script and keep their bare names.
QString codePageName(files::Encoding encoding)
{
    const QString name = desktop::qtText(files::displayName(encoding));
    switch (encoding) {
    case files::Encoding::gb18030:
        return QStringLiteral("简体 %1").arg(name);
    case files::Encoding::big5:
    case files::Encoding::big5hkscs:
        return QStringLiteral("繁体 %1").arg(name);
    case files::Encoding::shiftJis:
    case files::Encoding::eucJp:
        return QStringLiteral("日文 %1").arg(name);
    case files::Encoding::eucKr:
        return QStringLiteral("韩文 %1").arg(name);
    case files::Encoding::cp949:
        return QStringLiteral("韩文 UHC (%1)").arg(name);
    case files::Encoding::windows1252:
        return QStringLiteral("西欧 %1").arg(name);
    case files::Encoding::windows1251:
        return QStringLiteral("西里尔 %1").arg(name);
    case files::Encoding::windows1250:
        return QStringLiteral("中欧 %1").arg(name);
    default:
        break;
    }
    return name;
}

} // namespace

QStringList lyricFilters()
{
    return {QStringLiteral("lyric歌词文件 (*.lrc)"),
            QStringLiteral("音乐文件中的歌词 (*.mp3 *.flac *.ogg *.oga *.opus *.m4a *.mp4 *.wma "
                           "*.ape *.wv)"),
            QStringLiteral("所有文件 (*)")};
}

QString makerPage()
{
    // The one place of the maker's address.
    return QStringLiteral("https://github.com/quillamy/quillamy");
}

Form1::Form1(desktop::UserInterface &userInterface, output::SettingsFile settings, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      userInterface_(userInterface),
      document_(settings),
      generator_(userInterface, this, std::move(settings)),
      text1_(new TextPane(Editing::readonly, this)),
      text2_(new TextPane(Editing::readonly, this)),
      command1_(button(this, "Command1", QStringLiteral("加载歌词"), twips(480, 5400, 1695, 615))),
      command2_(
          button(this, "Command2", QStringLiteral("转换成TXT格式"), twips(4560, 5400, 1935, 615))),
      command3_(button(this, "Command3", QStringLiteral("生成TXT"), twips(9360, 5160, 1215, 855))),
      command4_(button(this, "Command4", QStringLiteral("×"), twips(11760, 0, 495, 375))),
      command5_(button(this, "Command5", QStringLiteral("显示错误"), twips(11760, 4440, 855, 375))),
      label1_(
          label(this, "Label1", QStringLiteral("TXT文件将生成在："), twips(1560, 4320, 9975, 615))),
      label2_(label(this, "Label2", QStringLiteral("Quillamy 歌词转换 · 制作：Quillamy 开发组"),
                    twips(3720, 6360, 5895, 255))),
      frame1_(frame(this, "Frame1", QStringLiteral("保存目录"), twips(10680, 5040, 1935, 975))),
      option1_(
          option(frame1_, "Option1", QStringLiteral("保存到默认目录"), twips(120, 240, 1575, 255))),
      option2_(
          option(frame1_, "Option2", QStringLiteral("保存到新目录"), twips(120, 600, 1455, 255))),
      frame2_(frame(this, "Frame2", QStringLiteral("保存文件名"), twips(7080, 5040, 1815, 975))),
      option3_(option(frame2_, "Option3", QStringLiteral("原文件名"), twips(120, 240, 1575, 255))),
      option4_(
          option(frame2_, "Option4", QStringLiteral("自定义文件名"), twips(120, 600, 1455, 255))),
      encodingMenu_(new QMenu(QStringLiteral("编码"), this)),
      encodingChoices_(new QActionGroup(this)),
      automaticEncoding_(encodingMenu_->addAction(QStringLiteral("自动识别")))
{
    installAccessibleWindows();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("QuillamyV") + QString::fromLatin1(version));
    setWindowIcon(applicationIcon());
    setFixedSize(twips(12795, 6795));
    setFont(desktop::windowFont(desktop::songti, 9));
    setBackground(this, colours::cream);
    setMouseTracking(true);
    setAcceptDrops(true);

    constexpr int idleMilliseconds = 1000;
    giveBackMemory_.setSingleShot(true);
    giveBackMemory_.setInterval(idleMilliseconds);
    connect(&giveBackMemory_, &QTimer::timeout, this, [] { desktop::giveBackFreeMemory(); });

    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setAccessibleName(QStringLiteral("预览"));
    text1_->setGeometry(twips(360, 360, 6135, 3855));
    text1_->setFont(desktop::readableSongti(9));

    text2_->setObjectName(QStringLiteral("Text2"));
    text2_->setAccessibleName(QStringLiteral("结果"));
    text2_->setGeometry(twips(6480, 360, 6135, 3855));
    text2_->setFont(desktop::windowFont(desktop::kaiti, 12));
    setColour(text2_, QPalette::Text, colours::orange);

    command2_->setEnabled(false);

    command3_->setEnabled(false);
    setFace(command3_, colours::white);

    command4_->setFont(desktop::windowFont(desktop::heiti, 18, desktop::Weight::bold));
    command4_->setToolTip(QStringLiteral("Close"));
    // A screen reader says what the button does, not its sign or its tooltip.
    command4_->setAccessibleName(QStringLiteral("退出"));
    setFace(command4_, colours::red);

    setFace(command5_, colours::orange);
    command5_->hide();

    label1_->setFont(desktop::windowFont(desktop::heiti, 15));
    label1_->setToolTip(QStringLiteral("打开目录"));
    label1_->setCursor(Qt::PointingHandCursor);
    setBackground(label1_, colours::orange);
    label1_->hide();
    label1_->installEventFilter(this);
    generator_.onLabel1Caption = [this](const QString &caption) { showLabel1Caption(caption); };
    // The default folder is changed or forgotten here, with the chooser of its first use.
    label1_->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(label1Action(label1_, "changeDefaultDir", QStringLiteral("更改默认目录…")),
            &QAction::triggered, this, [this] { generator_.changeDefaultDir(); });
    connect(label1Action(label1_, "forgetDefaultDir", QStringLiteral("忘记默认目录")),
            &QAction::triggered, this, [this] { generator_.forgetDefaultDir(); });

    label2_->setAlignment(Qt::AlignCenter);
    label2_->setCursor(Qt::PointingHandCursor);
    setBackground(label2_, colours::olive);
    setColour(label2_, QPalette::WindowText, colours::magenta);
    label2_->installEventFilter(this);

    option1_->setChecked(true);
    option3_->setChecked(true);

    // The two labels that do something take the focus from the keyboard, each after the button it
    // belongs to; frames take none, and disabled and hidden controls are skipped.
    for (QLabel *link : {label1_, label2_})
        link->setFocusPolicy(Qt::TabFocus);
    const std::array<QWidget *, 13> focusOrder {text1_,   command1_, command2_, command3_, label1_,
                                                text2_,   command4_, option1_,  option2_,  option3_,
                                                option4_, command5_, label2_};
    for (std::size_t k = 1; k < focusOrder.size(); ++k)
        setTabOrder(focusOrder[k - 1], focusOrder[k]);
    text1_->setFocus();

    // Until a file is loaded there is nothing to read again.
    encodingMenu_->setObjectName(QStringLiteral("encodingMenu"));
    encodingMenu_->setEnabled(false);
    automaticEncoding_->setCheckable(true);
    automaticEncoding_->setChecked(true);
    encodingChoices_->addAction(automaticEncoding_);
    connect(automaticEncoding_, &QAction::triggered, this, [this] { chooseCodePage({}); });
    encodingMenu_->addSeparator();
    for (const files::Encoding encoding : menuCodePages) {
        QAction *choice = encodingMenu_->addAction(codePageName(encoding));
        choice->setData(static_cast<int>(encoding));
        choice->setCheckable(true);
        encodingChoices_->addAction(choice);
        connect(choice, &QAction::triggered, this,
                [this, encoding] { chooseCodePage(files::CodePage(encoding)); });
    }
    text1_->addContextAction(encodingMenu_->menuAction());

    // The result pane's shaping steps, as the last session left them, for the next conversion.
    shapingMenu_ = new ShapingMenu(document_.settings().directory(), this);
    document_.setShaping(shapingMenu_->shaping());
    shapingMenu_->onChanged = [this](const road::Shaping &shaping) {
        document_.setShaping(shaping);
    };
    // The script of a result shown changes at once: the file is converted again, and its problems,
    // which the script does not change, are not told again.
    shapingMenu_->onChineseChanged = [this](const road::Shaping &shaping) {
        document_.setShaping(shaping);
        if (command3_->isEnabled())
            command2Click(Telling::quietly);
    };
    shapingMenu_->onChineseFailed = [this](const std::string &reason) {
        tell({QStringLiteral("无法简繁转换：%1").arg(desktop::qtText(std::string_view(reason))),
              QStringLiteral("错误"), desktop::Icon::critical});
    };
    text2_->addContextAction(shapingMenu_->translationMenu()->menuAction());
    text2_->addContextAction(shapingMenu_->dropCreditsAction());
    text2_->addContextAction(shapingMenu_->chineseMenu()->menuAction());
    text1_->addContextAction(shapingMenu_->fixTagsAction());

    connect(command1_, &QPushButton::clicked, this, [this] { command1Click(); });
    connect(command2_, &QPushButton::clicked, this, [this] { command2Click(); });
    connect(command3_, &QPushButton::clicked, this, [this] { command3Click(); });
    connect(command4_, &QPushButton::clicked, this, [this] { command4Click(); });
    connect(command5_, &QPushButton::clicked, this, [this] { command5Click(); });
}

Form1::~Form1()
{
    delete wrongfrm_;
}

template<typename Command> bool Form1::guarded(const QString &what, Command &&command)
{
    // A lyric file too large for the memory, or any other failure beneath the command, ends the
    // command with a message rather than the program.
    try {
        command();
        return true;
    } catch (const std::bad_alloc &) {
        tell({QStringLiteral("%1：内存不足").arg(what), QStringLiteral("错误"),
              desktop::Icon::critical});
    } catch (const std::exception &error) {
        tell({QStringLiteral("%1：%2").arg(what, desktop::qtText(std::string_view(error.what()))),
              QStringLiteral("错误"), desktop::Icon::critical});
    }
    return false;
}

void Form1::command1Click()
{
    const std::optional<std::filesystem::path> path =
        userInterface_.askOpenFile(this, document_.lyricFolder(), lyricFilters());
    if (!path)
        return;
    loadLyric(*path);
}

void Form1::loadLyric(const std::filesystem::path &path)
{
    switch (document_.load(path)) {
    case Loaded::emptyName:
        tell({QStringLiteral("不能为空值"), QStringLiteral("错误"), desktop::Icon::critical});
        return;
    case Loaded::noSuchFile:
        tell({QStringLiteral("对不起，制定路径不存在，请查证后再次输入"),
              QStringLiteral("错误提示"), desktop::Icon::critical});
        return;
    case Loaded::notRegular:
        tell(unreadableLyric(path, files::Failure {document_.refusal()}));
        return;
    case Loaded::again:
        // The previous file's panes go before the new file is read, and their memory with them.
        resetall();
        break;
    case Loaded::first:
        break;
    }
    // The document reads the file in the code page its bytes show, whatever was chosen before.
    automaticEncoding_->setChecked(true);

    // The file is read whole and released before anything is shown. A file that cannot be read
    // ends the command with the reason: the convert button stays as it was.
    if (!guarded(QStringLiteral("无法加载歌词文件“%1”").arg(desktop::qtPath(path)), [this] {
            const files::Outcome<Preview> preview = document_.read();
            if (!preview) {
                // A music file without lyrics, or one too damaged to show its tags, is a failed
                // load: there is nothing to convert, in any code page.
                if (document_.music()) {
                    command2_->setEnabled(false);
                    encodingMenu_->setEnabled(false);
                }
                tell(unreadableLyric(document_.lrcpath(), preview.error()));
                return;
            }
            // Enabled before a message about the reading can hold the command up.
            command2_->setEnabled(true);
            showLyric(*preview);
        })) {
        // A load broken off shows no file, and leaves none to convert.
        text1_->setText({});
        command2_->setEnabled(false);
    }
    giveBackMemory_.start();
}

void Form1::showLyric(const Preview &preview)
{
    text1_->setText(desktop::qtText(preview.text));
    if (!preview.origin.empty()) {
        // The lyrics of a music file come from its tags as Unicode: another code page would read
        // nothing else, so the menu has nothing to offer.
        text1_->setToolTip(
            QStringLiteral("来自 %1").arg(desktop::qtText(std::string_view(preview.origin))));
        markCloseCodePage(std::nullopt);
        encodingMenu_->setEnabled(false);
        return;
    }
    const QString codePage = desktop::qtText(std::string_view(preview.codePage));
    text1_->setToolTip(preview.chosen ? QStringLiteral("编码：%1").arg(codePage)
                                      : QStringLiteral("编码：%1（自动识别）").arg(codePage));
    // A reading in the chosen code page leaves the mark of the detection's close one.
    if (!preview.chosen)
        markCloseCodePage(preview.alternative);
    encodingMenu_->setEnabled(true);
    if (preview.binary) {
        // One word instead of the count of undecodable bytes, which says little about an image.
        tell({QStringLiteral(
                  "这个文件看来不是歌词文件（LRC 是文本文件），按 %1 读取的内容可能无意义。")
                  .arg(codePage),
              QStringLiteral("编码"), desktop::Icon::exclamation});
        return;
    }
    if (preview.undecodable == 0)
        return;
    tell({QStringLiteral(
              "歌词文件按 %1 读取时有 %2 处字节无法解码，已换成“\uFFFD”，第一处在文件的第 %3 "
              "行。可在左侧窗格的右键菜单“编码”中另选编码。")
              .arg(codePage)
              .arg(preview.undecodable)
              .arg(preview.firstUndecodableLine),
          QStringLiteral("编码"), desktop::Icon::exclamation});
}

void Form1::markCloseCodePage(std::optional<files::Encoding> alternative)
{
    for (QAction *choice : encodingChoices_->actions()) {
        const bool close = alternative && choice != automaticEncoding_ &&
            choice->data().toInt() == static_cast<int>(*alternative);
        QFont font = choice->font();
        font.setBold(close);
        choice->setFont(font);
        choice->setToolTip(close ? QStringLiteral("与自动识别的编码相差无几，文字不对时可改选此项")
                                 : QString());
    }
    encodingMenu_->setToolTipsVisible(alternative.has_value());
}

void Form1::chooseCodePage(road::ChosenCodePage codePage)
{
    {
        const files::Outcome<Preview> preview = document_.chooseCodePage(std::move(codePage));
        if (!preview) {
            tell(unreadableLyric(document_.lrcpath(), preview.error()));
            return;
        }
        // The result of the previous reading is gone from the document: nothing of it may be
        // shown or written any more.
        text2_->setText({});
        command3_->setEnabled(false);
        command5_->hide();
        showLyric(*preview);
    }
    giveBackMemory_.start();
}

void Form1::resetall()
{
    text1_->setText({});
    text2_->setText({});
    generator_.resetall();
    command5_->hide();
    command3_->setEnabled(false);
}

void Form1::command2Click(Telling telling)
{
    if (!guarded(QStringLiteral("无法转换歌词文件“%1”").arg(desktop::qtPath(document_.lrcpath())),
                 [this, telling] { convertLyric(telling); })) {
        // A conversion broken off leaves no result to show or write.
        document_.resetall();
        text2_->setText({});
        command3_->setEnabled(false);
        command5_->hide();
    }
    giveBackMemory_.start();
}

void Form1::convertLyric(Telling telling)
{
    // A file that has changed, vanished or become unreadable since the load: then nothing
    // changes but the message, and the program goes on.
    const files::Outcome<Converted> converted = document_.convert();
    if (!converted) {
        tell(unreadableLyric(document_.lrcpath(), converted.error()));
        return;
    }
    text2_->setText(resultText(document_.workspace()));
    command3_->setEnabled(true);

    const std::size_t wrongcount = converted->wrongcount;
    if (wrongcount < 1 || telling == Telling::quietly)
        return;
    tell({desktop::qtText(conversion::summary(wrongcount)), QStringLiteral("报错"),
          desktop::Icon::exclamation});
    showProblems();
    command5_->show();
}

void Form1::command3Click()
{
    (void)guarded(QStringLiteral("无法生成TXT"), [this] {
        (void)generator_.generate(document_,
                                  option1_->isChecked() ? DirectoryOption::defaultDirectory
                                                        : DirectoryOption::newDirectory,
                                  option3_->isChecked() ? NameOption::lyricName
                                                        : NameOption::customName);
    });
}

void Form1::command3MouseMove()
{
    setFace(command3_, colours::purple);
    // The first movement over the button shows where the result will go; later captions come
    // only from storing a directory.
    showLabel1();
}

void Form1::showLabel1()
{
    if (!label1_->isHidden())
        return;
    label1_->show();
    showLabel1Caption(generator_.label1Caption());
}

void Form1::showLabel1Caption(const QString &caption)
{
    // A folder too long for the label is cut in its middle, where an ellipsis stands, and the
    // tooltip then gives it whole.
    const QString shown = label1_->fontMetrics().elidedText(caption, Qt::ElideMiddle,
                                                            label1_->contentsRect().width());
    label1_->setText(shown);
    label1_->setToolTip(shown == caption ? QStringLiteral("打开目录")
                                         : QStringLiteral("打开目录：%1").arg(caption));
}

void Form1::backgroundMouseMove()
{
    setFace(command3_, colours::white);
}

void Form1::command4Click()
{
    delete wrongfrm_;
    close();
    QCoreApplication::exit(0);
}

void Form1::command5Click()
{
    showProblems();
}

void Form1::label1Click()
{
    generator_.label1Click();
}

void Form1::label2Click()
{
    const QUrl page(makerPage());
    userInterface_.openUrl(this, page, [this, page](const files::Outcome<void> &opened) {
        if (!opened) {
            tell({QStringLiteral("无法打开网页“%1”：%2")
                      .arg(page.toString(), desktop::qtText(opened.error().reason)),
                  QStringLiteral("错误"), desktop::Icon::critical});
        }
    });
}

void Form1::showProblems()
{
    // A window that its OK button has closed is on its way out; the next show loads a new one
    // from the log of that moment.
    Wrongfrm *shown = wrongfrm_.data();
    if (shown == nullptr || !shown->isVisible()) {
        shown = new Wrongfrm(document_.workspace().problems());
        shown->onBodyLine = [this](std::uint64_t bodyline) { showBodyLine(bodyline); };
        wrongfrm_ = shown;
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void Form1::showBodyLine(std::uint64_t bodyline)
{
    // The preview shows the file as it was loaded; a line that it does not have is not shown.
    const std::optional<std::size_t> row = previewRow(desktop::u16View(text1_->text()), bodyline);
    if (!row)
        return;
    text1_->selectLine(static_cast<qsizetype>(*row));
    text1_->setFocus();
    raise();
    activateWindow();
}

void Form1::tell(const desktop::Message &message)
{
    userInterface_.showMessage(this, message);
}

void Form1::mouseMoveEvent(QMouseEvent *event)
{
    // Movements over a control that does not take them come here too; only the bare background
    // counts.
    const QPoint position = event->position().toPoint();
    if (rect().contains(position) && childAt(position) == nullptr)
        backgroundMouseMove();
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

// The one local file that a drag carries, or nothing; named as the file system names it.
std::optional<std::filesystem::path> droppedfile(const QMimeData *data)
{
    if (data == nullptr || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    return desktop::filesystemPath(urls.front().toLocalFile());
}

} // namespace

void Form1::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedfile(event->mimeData()))
        event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent *event)
{
    const std::optional<std::filesystem::path> path = droppedfile(event->mimeData());
    if (!path)
        return;
    event->acceptProposedAction();
    // Loaded as the load command loads the file its dialog gave.
    loadLyric(*path);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // A keyboard user sees where the result goes as a pointer user does.
    if (watched == command3_ && event->type() == QEvent::FocusIn)
        showLabel1();
    if (event->type() == QEvent::MouseMove) {
        // A disabled button hears no pointer: the movement is one over the background.
        const auto *pushButton = qobject_cast<const QPushButton *>(watched);
        if (pushButton != nullptr && !pushButton->isEnabled())
            backgroundMouseMove();
        else if (watched == command3_)
            command3MouseMove();
    }
    if (watched == label1_ || watched == label2_) {
        auto *link = static_cast<QLabel *>(watched);
        // The focus shows as a frame; Enter, the keypad's Enter and Space act as a click.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            link->setFrameStyle(event->type() == QEvent::FocusIn ? QFrame::Box | QFrame::Plain
                                                                 : QFrame::NoFrame);
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                 key->key() == Qt::Key_Space) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (link == label1_)
                    label1Click();
                else
                    label2Click();
                return true;
            }
        }
    }
    if ((watched == label1_ || watched == label2_) && event->type() == QEvent::MouseButtonRelease) {
        const auto *release = static_cast<QMouseEvent *>(event);
        const auto *clicked = static_cast<QLabel *>(watched);
        if (release->button() == Qt::LeftButton &&
            clicked->rect().contains(release->position().toPoint())) {
            if (clicked == label1_)
                label1Click();
            else
                label2Click();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillamy::windows
