#pragma once

// The multi-line text pane that every window uses: both scroll bars as needed, no line wrap, and
// a text whose lines end with CR LF, as the program writes every line.

#include <QPlainTextEdit>
#include <QString>

namespace quillamy::windows {

enum class Editing { readonly, editable };

class Textpane : public QPlainTextEdit
{
public:
    explicit Textpane(Editing editing, QWidget *parent = nullptr);

    // Replaces the whole text and shows it from the top.
    void settext(QString text);
    // The text the pane was last given, line ends included.
    [[nodiscard]] const QString &text() const { return text_; }

private:
    QString text_;
};

} // namespace quillamy::windows
