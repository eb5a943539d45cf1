#pragma once

// The problem report window: the number of problems the last conversion logged and one numbered
// line for each. It reads the log once, when it is made, and does not follow it afterwards.

#include <QWidget>

namespace quillamy::conversion {
class Problemlog;
}

class QLabel;
class QPushButton;

namespace quillamy::windows {

class Textpane;

class Wrongfrm : public QWidget
{
public:
    // A top-level window of its own, with no owner; it deletes itself when its OK button closes it.
    explicit Wrongfrm(const conversion::Problemlog &problems);

private:
    QLabel *label1;
    QLabel *label2;
    QLabel *label3;
    Textpane *text1;
    QPushButton *command1;
};

// The list of the problem window: for every problem, "*错误*", its number, three blanks, the
// message and CR LF.
[[nodiscard]] QString problemlist(const conversion::Problemlog &problems);

} // namespace quillamy::windows
