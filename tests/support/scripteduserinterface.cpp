/*
 * Plays back prepared dialog answers and records what was asked, so that a test can drive windows
 * without a real dialog. Each request is appended to one shared list before an answer is taken, so
 * the list keeps the order of the calls whatever the answer queues hold. Opening a URL builds a
 * verdict instead, which is called before the method returns or kept until answerUrls() gives it.
 */
#include "tests/support/scripteduserinterface.h"

#include "platform/desktop/paths.h"

namespace quillamy::test {

namespace {

// An empty queue and a prepared std::nullopt give the same result, a cancel.
Answer take(std::deque<Answer> &answers)
{
    if (answers.empty())
        return std::nullopt;
    Answer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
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

Answer ScriptedUserInterface::askOpenFile(QWidget *, const std::filesystem::path &startDirectory,
                                          const QStringList &filters)
{
    requests.push_back({Request::Kind::openFile,
                        filters.join(QStringLiteral(";;")),
                        {},
                        desktop::qtPath(startDirectory),
                        startDirectory});
    return take(openAnswers);
}

Answer ScriptedUserInterface::askSaveFile(QWidget *, const std::filesystem::path &proposedPath)
{
    requests.push_back(
        {Request::Kind::saveFile, desktop::qtPath(proposedPath), {}, {}, proposedPath});
    return take(saveAnswers);
}

std::optional<desktop::SaveAnswer>
ScriptedUserInterface::askSaveFileOfType(QWidget *parent, const std::filesystem::path &proposedPath,
                                         const QStringList &types)
{
    saveTypes.push_back(types);
    // Goes through askSaveFile, so this dialog is recorded as a plain saveFile and takes its path
    // from saveAnswers.
    const Answer path = askSaveFile(parent, proposedPath);
    qsizetype type = 0;
    // The type is taken even when the path is a cancel; otherwise the next dialog would get this
    // one's type.
    if (!saveTypeAnswers.empty()) {
        type = saveTypeAnswers.front();
        saveTypeAnswers.pop_front();
    }
    if (!path)
        return std::nullopt;
    return desktop::SaveAnswer {*path, type};
}

Answer ScriptedUserInterface::askDirectory(QWidget *, const std::filesystem::path &startDirectory)
{
    requests.push_back(
        {Request::Kind::directory, desktop::qtPath(startDirectory), {}, {}, startDirectory});
    return take(directoryAnswers);
}

void ScriptedUserInterface::showMessage(QWidget *, const desktop::Message &message)
{
    requests.push_back({Request::Kind::message, {}, message, {}, {}});
    if (whileMessage)
        whileMessage(message);
}

void ScriptedUserInterface::openUrl(QWidget *, const QUrl &url, desktop::Opened done)
{
    requests.push_back({Request::Kind::url, url.toString(), {}, {}, {}});
    // Copied now, so that a waiting verdict keeps this outcome if the test changes urlsOpen or
    // urlFailure later.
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
        // Out of the queue before it is called, so a verdict may itself ask for a URL; the loop
        // then gives that one too.
        const desktop::Opened verdict = std::move(waiting_.front());
        waiting_.pop_front();
        verdict({});
        ++given;
    }
    return given;
}

} // namespace quillamy::test
