/*
 * Builds a fixed-size window from a problem log: a sentence of three labels with the count in the
 * middle, a text pane listing the problems, and a button that closes it. The constructor does
 * nearly all the work, copying the count and the list into the widgets as text, so the log is not
 * needed once it returns. After that, control comes back through the pane's line callback, which
 * passes a body line on to the owner, and through the key handler.
 */
#include "windows/wrongfrm.h"

#include "conversion/report.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/paths.h"
#include "windows/accessiblewindows.h"
#include "windows/appicon.h"
#include "windows/buttonface.h"
#include "windows/colours.h"
#include "windows/geometry.h"
#include "windows/widgets/textpane.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace quillamy::windows {

namespace {

// The label belongs to `parent`, which deletes it. The alignment passed in is horizontal only, as
// vertical centring is added here.
QLabel *sentencePart(QWidget *parent, const char *name, const QString &caption,
                     Qt::Alignment alignment)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFont(desktop::windowFont(desktop::songti, 15));
    setBackground(label, colours::lightYellow);
    setColour(label, QPalette::WindowText, colours::orange);
    return label;
}

} // namespace

Wrongfrm::Wrongfrm(const conversion::ProblemLog &problems)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      label1_(sentencePart(this, "Label1", QStringLiteral("此次转换共遇到以下"), Qt::AlignLeft)),
      label2_(new QLabel(this)),
      label3_(sentencePart(this, "Label3", QStringLiteral("处错误"), Qt::AlignHCenter)),
      text1_(new TextPane(Editing::editable, this)),
      command1_(new QPushButton(QStringLiteral("确  认"), this))
{
    installAccessibleWindows();
    setObjectName(QStringLiteral("wrongfrm"));
    // Closing deletes the object, so it must be created with new, and a pointer kept to it dangles
    // after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("错误统计"));
    setWindowIcon(applicationIcon());
    setFixedSize(twips(6795, 4365));
    setBackground(this, colours::grey);

    label1_->setGeometry(twips(600, 120, 2775, 375));
    label3_->setGeometry(twips(4440, 120, 1695, 375));

    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setGeometry(twips(3360, 120, 1095, 375));
    label2_->setAlignment(Qt::AlignCenter);
    label2_->setFont(desktop::windowFont(desktop::songti, 18));
    setBackground(label2_, colours::lightCyan);
    setColour(label2_, QPalette::WindowText, colours::red);
    label2_->setText(desktop::qtText(conversion::decimal(problems.wrongcount())));
    // The count's place was sized for five digits; a longer count is set smaller until it fits
    // whole.
    QFont countFont = label2_->font();
    // Each round takes off half a point, 18, 17.5, 17 and so on, and measures again. The lower
    // bound ends the loop at 1 point even if the text is still too wide.
    while (QFontMetrics(countFont).horizontalAdvance(label2_->text()) >
               label2_->contentsRect().width() &&
           countFont.pointSizeF() > 1) {
        countFont.setPointSizeF(countFont.pointSizeF() - 0.5);
    }
    label2_->setFont(countFont);

    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setAccessibleName(QStringLiteral("错误列表"));
    text1_->setGeometry(twips(0, 600, 6735, 3135));
    text1_->setFrameShape(QFrame::NoFrame);
    text1_->setFont(desktop::windowFont(desktop::kaiti, 12));
    setColour(text1_, QPalette::Base, colours::grey);
    setColour(text1_, QPalette::Text, colours::orange);
    text1_->setText(desktop::qtText(conversion::problemList(problems, u"\r\n")));
    text1_->onActivateLine = [this](QStringView line) {
        const std::optional<std::uint64_t> bodyline =
            conversion::namedBodyLine(desktop::u16View(line));
        // False leaves Enter to the pane, which is editable and may then edit the text.
        // `onBodyLine` is looked up at each activation, so the owner can set it after
        // construction.
        if (!bodyline || !onBodyLine)
            return false;
        onBodyLine(*bodyline);
        return true;
    };

    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(twips(2040, 3840, 2775, 495));
    command1_->setFont(desktop::windowFont(desktop::songti, 15.75));
    setFace(command1_, colours::pink);
    // Enter presses the OK button while it has the focus, as Space does.
    command1_->setAutoDefault(true);
    connect(command1_, &QPushButton::clicked, this, &QWidget::close);

    setTabOrder(text1_, command1_);
    text1_->setFocus();
}

// Keys arrive here when the focused child leaves them unaccepted. Escape with a modifier held goes
// to the base class.
void Wrongfrm::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window as its OK button does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quillamy::windows
