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

std::optional<QString> ScriptedUserInterface::askOpenFile(QWidget *, const QStringList &filters)
{
    requests.push_back({Request::Kind::openFile, filters.join(QStringLiteral(";;")), {}});
    return take(openAnswers);
}

std::optional<QString> ScriptedUserInterface::askSaveFile(QWidget *, QStringView proposedPath)
{
    requests.push_back({Request::Kind::saveFile, proposedPath.toString(), {}});
    return take(saveAnswers);
}

std::optional<QString> ScriptedUserInterface::askDirectory(QWidget *, QStringView startDirectory)
{
    requests.push_back({Request::Kind::directory, startDirectory.toString(), {}});
    return take(directoryAnswers);
}

void ScriptedUserInterface::showMessage(QWidget *, const desktop::Message &message)
{
    requests.push_back({Request::Kind::message, {}, message});
    if (whileMessage)
        whileMessage(message);
}

bool ScriptedUserInterface::openUrl(const QUrl &url)
{
    requests.push_back({Request::Kind::url, url.toString(), {}});
    return urlsOpen;
}

} // namespace quillamy::test
