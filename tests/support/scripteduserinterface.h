#pragma once

// A user interface for tests: every dialog returns the answer prepared for it, and every request
// and every message is recorded in the order in which the windows made them.

#include "platform/desktop/userinterface.h"

#include <deque>
#include <functional>
#include <vector>

namespace quillamy::testing {

struct Request
{
    enum class Kind { openfile, savefile, directory, message, url };

    Kind kind = Kind::message;
    // The open dialog's filters joined by ";;", the proposed save path, the starting directory
    // of the folder picker, or the URL; empty for a message.
    QString detail;
    desktop::Message message; // for a message only
};

class Scripteduserinterface final : public desktop::Userinterface
{
public:
    // The answers of the dialogs, taken from the front. A dialog without a prepared answer is
    // cancelled.
    std::deque<std::optional<QString>> openanswers;
    std::deque<std::optional<QString>> saveanswers;
    std::deque<std::optional<QString>> directoryanswers;
    // What opening a folder or a page gives.
    bool urlsopen = true;
    // Runs while a message box would be open, before the command goes on, so that a test can
    // look at the windows at that moment.
    std::function<void(const desktop::Message &)> whilemessage;

    std::vector<Request> requests;

    [[nodiscard]] std::vector<desktop::Message> messages() const;
    [[nodiscard]] std::vector<Request> requestsof(Request::Kind kind) const;

    [[nodiscard]] std::optional<QString> askopenfile(QWidget *parent,
                                                     const QStringList &filters) override;
    [[nodiscard]] std::optional<QString> asksavefile(QWidget *parent,
                                                     QStringView proposedpath) override;
    [[nodiscard]] std::optional<QString> askdirectory(QWidget *parent,
                                                      QStringView startdirectory) override;
    void showmessage(QWidget *parent, const desktop::Message &message) override;
    [[nodiscard]] bool openurl(const QUrl &url) override;
};

} // namespace quillamy::testing
