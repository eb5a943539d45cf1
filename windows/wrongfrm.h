#pragma once

// The problem report window: the number of problems the last conversion logged and one numbered
// line for each. It reads the log once, when it is made, and does not follow it afterwards.

#include <QWidget>

#include <cstdint>
#include <functional>

namespace quillamy::conversion {
class ProblemLog;
}

class QLabel;
class QPushButton;

namespace quillamy::windows {

class TextPane;

class Wrongfrm : public QWidget
{
public:
    // A top-level window of its own, with no owner; it deletes itself when its OK button closes it.
    explicit Wrongfrm(const conversion::ProblemLog &problems);

    // Called with the body line that a problem line names when the user double-clicks that line
    // or presses Enter on it.
    std::function<void(std::uint64_t bodyline)> onBodyLine;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *label1_;
    QLabel *label2_;
    QLabel *label3_;
    TextPane *text1_;
    QPushButton *command1_;
};

} // namespace quillamy::windows
