#pragma once

// A user interface for tests: every dialog returns the answer prepared for it, and every request
// and every message is recorded in the order in which the windows made them.

#include "platform/desktop/userinterface.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace quillamy::test {

struct Request
{
    enum class Kind { openFile, saveFile, directory, message, url };

    Kind kind = Kind::message;
    // The open dialog's filters joined by ";;", the proposed save path, the starting directory
    // of the folder picker, or the URL; empty for a message. Paths as qtPath shows them.
    QString detail;
    desktop::Message message; // for a message only
    QString startDirectory; // for the open dialog only
    // The path that the dialog was handed, as the file system names it: the open dialog's and the
    // folder picker's starting directory, or the proposed save path.
    std::filesystem::path path;
};

// A dialog's prepared answer: the path confirmed, or nothing for a cancel.
using Answer = std::optional<std::filesystem::path>;

class ScriptedUserInterface final : public desktop::UserInterface
{
public:
    // The answers of the dialogs, taken from the front. A dialog without a prepared answer is
    // cancelled.
    std::deque<Answer> openAnswers;
    std::deque<Answer> saveAnswers;
    std::deque<Answer> directoryAnswers;
    // The file type chosen in each save dialog that offers types, by its place among them, taken
    // from the front; without one prepared the first type stays chosen.
    std::deque<qsizetype> saveTypeAnswers;
    // The types that each such save dialog offered, in the order of the dialogs.
    std::vector<QStringList> saveTypes;
    // What opening a folder or a page gives: success, or a failure for `urlFailure`.
    bool urlsOpen = true;
    QString urlFailure = QStringLiteral("没有找到能打开它的程序（xdg-open 退出状态 3）");
    // Whether the verdicts wait, as the real opener's do, until the test gives them with
    // answerUrls(); else each comes at once, before openUrl returns.
    bool urlsWait = false;
    // Runs while a message box would be open, before the command goes on, so that a test can
    // look at the windows at that moment.
    std::function<void(const desktop::Message &)> whileMessage;

    std::vector<Request> requests;

    [[nodiscard]] std::vector<desktop::Message> messages() const;
    // Gives the waiting verdicts, in the order in which they were asked for; the number given.
    std::size_t answerUrls();
    [[nodiscard]] std::vector<Request> requestsOf(Request::Kind kind) const;

    [[nodiscard]] Answer askOpenFile(QWidget *parent, const std::filesystem::path &startDirectory,
                                     const QStringList &filters) override;
    [[nodiscard]] Answer askSaveFile(QWidget *parent,
                                     const std::filesystem::path &proposedPath) override;
    [[nodiscard]] std::optional<desktop::SaveAnswer>
    askSaveFileOfType(QWidget *parent, const std::filesystem::path &proposedPath,
                      const QStringList &types) override;
    [[nodiscard]] Answer askDirectory(QWidget *parent,
                                      const std::filesystem::path &startDirectory) override;
    void showMessage(QWidget *parent, const desktop::Message &message) override;
    void openUrl(QWidget *parent, const QUrl &url, desktop::Opened done) override;

private:
    std::deque<desktop::Opened> waiting_;
};

} // namespace quillamy::test
