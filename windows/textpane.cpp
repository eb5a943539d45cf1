#include "windows/textpane.h"

#include <QScrollBar>

namespace quillamy::windows {

Textpane::Textpane(Editing editing, QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (editing == Editing::readonly) {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
}

void Textpane::settext(QString text)
{
    text_ = std::move(text);
    // The document keeps its own paragraphs: the lines are shown without their CR LF, and the
    // line end after the last line opens no empty line.
    QString shown = text_;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.endsWith(u'\n'))
        shown.chop(1);
    setPlainText(shown);
    moveCursor(QTextCursor::Start);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

} // namespace quillamy::windows
