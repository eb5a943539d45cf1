#pragma once

// Real dialogs in a test: each is handed to the test once it is open, and closed by it.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace quillamy::test {

// Waits for the next modal dialog of type `Dialog`, hands it to `act` and lets the test go on.
// `act` closes it.
template<typename Dialog> void whenOpen(std::function<void(Dialog *)> act)
{
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            whenOpen<Dialog>(act);
            return;
        }
        act(dialog);
    });
}

} // namespace quillamy::test
