#include "windows/wrongfrm.h"

#include "conversion/workspace.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/paths.h"
#include "windows/appicon.h"
#include "windows/colours.h"
#include "windows/geometry.h"
#include "windows/textpane.h"

#include <QLabel>
#include <QPushButton>

namespace quillamy::windows {

namespace {

const QColor background(224, 224, 224);
const QColor sentencebackground(255, 255, 128);
const QColor sentencetext(255, 128, 0);

QLabel *sentencepart(QWidget *parent, const char *name, const QString &caption,
                     Qt::Alignment alignment)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFont(desktop::windowfont(desktop::songti, 15));
    setbackground(label, sentencebackground);
    setcolour(label, QPalette::WindowText, sentencetext);
    return label;
}

} // namespace

QString problemlist(const conversion::Problemlog &problems)
{
    QString list;
    for (std::size_t k = 1; k <= problems.wrongcount(); ++k) {
        list += u"*错误*";
        list += desktop::qtview(conversion::decimal(k));
        list += u"   ";
        list += desktop::qtview(problems.message(k));
        list += u"\r\n";
    }
    return list;
}

Wrongfrm::Wrongfrm(const conversion::Problemlog &problems)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      label1(sentencepart(this, "Label1", QStringLiteral("此次转换共遇到以下"), Qt::AlignLeft)),
      label2(new QLabel(this)),
      label3(sentencepart(this, "Label3", QStringLiteral("处错误"), Qt::AlignHCenter)),
      text1(new Textpane(Editing::editable, this)),
      command1(new QPushButton(QStringLiteral("确  认"), this))
{
    setObjectName(QStringLiteral("wrongfrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("错误统计"));
    setWindowIcon(applicationicon());
    setFixedSize(twips(6795, 4365));
    setbackground(this, background);

    label1->setGeometry(twips(600, 120, 2775, 375));
    label3->setGeometry(twips(4440, 120, 1695, 375));

    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(twips(3360, 120, 1095, 375));
    label2->setAlignment(Qt::AlignCenter);
    label2->setFont(desktop::windowfont(desktop::songti, 18));
    setbackground(label2, QColor(192, 255, 255));
    setcolour(label2, QPalette::WindowText, QColor(255, 0, 0));
    label2->setText(desktop::qttext(conversion::decimal(problems.wrongcount())));

    text1->setObjectName(QStringLiteral("Text1"));
    text1->setGeometry(twips(0, 600, 6735, 3135));
    text1->setFrameShape(QFrame::NoFrame);
    text1->setFont(desktop::windowfont(desktop::kaiti, 12));
    setcolour(text1, QPalette::Base, background);
    setcolour(text1, QPalette::Text, QColor(255, 128, 0));
    text1->settext(problemlist(problems));

    command1->setObjectName(QStringLiteral("Command1"));
    command1->setGeometry(twips(2040, 3840, 2775, 495));
    command1->setFont(desktop::windowfont(desktop::songti, 15.75));
    setcolour(command1, QPalette::Button, QColor(255, 128, 255));
    connect(command1, &QPushButton::clicked, this, &QWidget::close);

    setTabOrder(text1, command1);
    text1->setFocus();
}

} // namespace quillamy::windows
