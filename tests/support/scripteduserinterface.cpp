#include "tests/support/scripteduserinterface.h"

namespace quillamy::testing {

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

std::vector<desktop::Message> Scripteduserinterface::messages() const
{
    std::vector<desktop::Message> shown;
    for (const Request &request : requests) {
        if (request.kind == Request::Kind::message)
            shown.push_back(request.message);
    }
    return shown;
}

std::vector<Request> Scripteduserinterface::requestsof(Request::Kind kind) const
{
    std::vector<Request> made;
    for (const Request &request : requests) {
        if (request.kind == kind)
            made.push_back(request);
    }
    return made;
}

std::optional<QString> Scripteduserinterface::askopenfile(QWidget *, const QStringList &filters)
{
    requests.push_back({Request::Kind::openfile, filters.join(QStringLiteral(";;")), {}});
    return take(openanswers);
}

std::optional<QString> Scripteduserinterface::asksavefile(QWidget *, QStringView proposedpath)
{
    requests.push_back({Request::Kind::savefile, proposedpath.toString(), {}});
    return take(saveanswers);
}

std::optional<QString> Scripteduserinterface::askdirectory(QWidget *, QStringView startdirectory)
{
    requests.push_back({Request::Kind::directory, startdirectory.toString(), {}});
    return take(directoryanswers);
}

void Scripteduserinterface::showmessage(QWidget *, const desktop::Message &message)
{
    requests.push_back({Request::Kind::message, {}, message});
    if (whilemessage)
        whilemessage(message);
}

bool Scripteduserinterface::openurl(const QUrl &url)
{
    requests.push_back({Request::Kind::url, url.toString(), {}});
    return urlsopen;
}

} // namespace quillamy::testing
