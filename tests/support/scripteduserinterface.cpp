#include "tests/support/scripteduserinterface.h"

namespace quillamy::test {

namespace {

std::optional<QString> take(std::deque<std::optional<QString>> &answers)
{
    if (answers.empty())
        return std::nullopt;
    const bool confirmed = answers.front().has_value();
    QString path = answers.front().value_or(QString());
    answers.pop_front();
    if (!confirmed)
        return std::nullopt;
    return path;
}

} // namespace

std::vector<desktop::Message> ScriptedUserInterface::messages() const
{
    std::vector<desktop::Message> shown;
    for (const Request &request : requests) {
        if (request.kind == Request::Kind::message)
            shown.push_back(request.message);
    }
    return shown;
}

std::vector<Request> ScriptedUserInterface::requestsOf(Request::Kind kind) const
{
    std::vector<Request> made;
    for (const Request &request : requests) {
        if (request.kind == kind)
            made.push_back(request);
    }
    return made;
}

std::optional<QString> ScriptedUserInterface::askOpenFile(QWidget *, QStringView startDirectory,
                                                          const QStringList &filters)
{
    requests.push_back({Request::Kind::openFile,
                        filters.join(QStringLiteral(";;")),
                        {},
                        startDirectory.toString()});
    return take(openAnswers);
}

std::optional<QString> ScriptedUserInterface::askSaveFile(QWidget *, QStringView proposedPath)
{
    requests.push_back({Request::Kind::saveFile, proposedPath.toString(), {}, {}});
    return take(saveAnswers);
}

std::optional<QString> ScriptedUserInterface::askDirectory(QWidget *, QStringView startDirectory)
{
    requests.push_back({Request::Kind::directory, startDirectory.toString(), {}, {}});
    return take(directoryAnswers);
}

void ScriptedUserInterface::showMessage(QWidget *, const desktop::Message &message)
{
    requests.push_back({Request::Kind::message, {}, message, {}});
    if (whileMessage)
        whileMessage(message);
}

void ScriptedUserInterface::openUrl(QWidget *, const QUrl &url, desktop::Opened done)
{
    requests.push_back({Request::Kind::url, url.toString(), {}, {}});
    const bool opens = urlsOpen;
    const std::string reason = urlFailure.toStdString();
    desktop::Opened verdict = [done = std::move(done), opens, reason](const auto &) {
        if (opens)
            done({});
        else
            done(files::fail(reason));
    };
    if (urlsWait)
        waiting_.push_back(std::move(verdict));
    else
        verdict({});
}

std::size_t ScriptedUserInterface::answerUrls()
{
    std::size_t given = 0;
    while (!waiting_.empty()) {
        const desktop::Opened verdict = std::move(waiting_.front());
        waiting_.pop_front();
        verdict({});
        ++given;
    }
    return given;
}

} // namespace quillamy::test
