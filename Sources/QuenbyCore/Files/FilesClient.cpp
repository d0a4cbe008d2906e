#include "FilesClient.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudNetwork.h"
#include "Files/FilesDownloader.h"
#include "Files/PlatformFiles.h"
#include "Support/DecodingError.h"
#include "Support/Failure.h"
#include "Support/JSONValue.h"
#include "Support/TransportError.h"
#include "Support/WholeMatch.h"

#include <QNetworkRequest>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Hands a stop on to the client's own source, so an owner's token and the client's release
// end the same reads.
struct FilesClientForwardStop
{
    std::stop_source target;
    void operator()() noexcept { target.request_stop(); }
};

QString checkedFilesAgent(QString agent)
{
    static const WholeMatch pattern(u"agt-[0-9a-f]{12}"_s);
    if (!pattern.matches(agent))
        throw CloudFailure(u"invalid_request"_s, std::nullopt);
    return agent;
}

// Sets the token on a request; a read stopped while the token was fetched (a renewal may take
// a while) is not sent.
QCoro::Task<QNetworkRequest> filesClientAuthorised(
    QNetworkRequest request, FilesClient::TokenSource token, std::stop_token stop)
{
    const QString bearer = co_await token();
    request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    if (stop.stop_requested())
        throw CancelledError();
    co_return request;
}

} // namespace

struct FilesClient::State
{
    State(QUrl origin, QString agent, TokenSource token, std::stop_token owner)
        : origin(std::move(origin))
        , agent(checkedFilesAgent(std::move(agent)))
        , token(std::move(token))
        , ownerStop(std::move(owner), FilesClientForwardStop { source })
    { }

    const QUrl origin;
    const QString agent;
    const TokenSource token;
    // Stopped when the client goes or its owner's token is stopped; every read watches it.
    std::stop_source source;
    std::stop_callback<FilesClientForwardStop> ownerStop;
};

FilesClient::FilesClient(const CloudHTTPClient &cloud, QString agent, std::stop_token stop)
    : FilesClient(cloud.origin(), std::move(agent), cloud.token(), std::move(stop))
{ }

FilesClient::FilesClient(QUrl origin, QString agent, TokenSource token, std::stop_token stop)
    : m_state(std::make_shared<State>(std::move(origin), std::move(agent), std::move(token), std::move(stop)))
{ }

FilesClient::~FilesClient()
{
    // Reads in flight hold the state, not the client: they end as cancelled, not as reads
    // of a client that is gone.
    m_state->source.request_stop();
}

const QString &FilesClient::agent() const
{
    return m_state->agent;
}

const QUrl &FilesClient::origin() const
{
    return m_state->origin;
}

std::optional<QUrl> FilesClient::address(const QString &suffix, const QueryMembers &members) const
{
    return addressOf(*m_state, suffix, members);
}

std::optional<QUrl> FilesClient::addressOf(const State &state, const QString &suffix, const QueryMembers &members)
{
    // Nothing of the origin's own query or fragment goes along.
    QUrl origin = state.origin;
    origin.setQuery(QString());
    origin.setFragment(QString());

    QStringList formed;
    for (const auto &[name, value] : members) {
        if (value)
            formed.append(name + u'=' + PlatformFiles::encode(*value));
    }
    // The query goes exactly as formed or not at all. Sent without it, a zip of one folder
    // would become a zip of the whole workspace and a folder page the top folder's, each
    // taken for what was asked; and a query that QUrl rewrites names some other file.
    return CloudHTTPClient::address(origin, u"/v1/platform/agents/"_s + state.agent + u"/files"_s + suffix,
        formed.isEmpty() ? std::nullopt : std::optional(formed.join(u'&')));
}

QNetworkRequest FilesClient::requestOf(const State &state, const QString &suffix, const QueryMembers &members)
{
    const std::optional<QUrl> url = addressOf(state, suffix, members);
    if (!url)
        throw CloudFailure(u"invalid_request"_s, std::nullopt);
    QNetworkRequest request(*url);
    CloudNetwork::prepare(request, dataWait);
    return request;
}

QNetworkRequest FilesClient::request(const QString &suffix, const QueryMembers &members) const
{
    return requestOf(*m_state, suffix, members);
}

QNetworkRequest FilesClient::downloadRequest(const std::optional<QString> &path, bool zip) const
{
    return request(zip ? u"/zip"_s : u"/download"_s, { { u"path"_s, path } });
}

QCoro::Task<JSONValue> FilesClient::exchangeJSON(
    std::shared_ptr<const State> state, QString suffix, QueryMembers members)
{
    const std::stop_token stop = state->source.get_token();
    if (stop.stop_requested())
        throw CancelledError();

    // Built before the token is asked for, so a read that cannot be asked asks nothing.
    const QNetworkRequest request
        = co_await filesClientAuthorised(requestOf(*state, suffix, members), state->token, stop);

    const CloudNetwork::Exchange exchange
        = co_await CloudNetwork::exchange(request, "GET", std::nullopt, wholeExchange, maxAnswerBytes, stop);
    switch (exchange.outcome) {
    case CloudNetwork::Outcome::Cancelled:
        throw CancelledError();
    case CloudNetwork::Outcome::OverCap:
        // Before the status: an oversized refusal is no more readable than an oversized page.
        throw CloudFailure(u"unavailable"_s, std::nullopt);
    case CloudNetwork::Outcome::TransportFailed:
        throw TransportError(exchange.error, exchange.errorText);
    case CloudNetwork::Outcome::Finished:
        break;
    }
    if (!exchange.status)
        throw CloudFailure(u"unavailable"_s, std::nullopt);
    // Redirects are not followed, so a 3xx lands here as the refusal it is.
    if (*exchange.status < 200 || *exchange.status > 299)
        throw PlatformFiles::refusal(*exchange.status, exchange.body);
    co_return JSONValue::fromJSON(exchange.body);
}

// The members are built before the await: gcc 12 cannot keep a braced list alive across one.
QCoro::Task<FilesListing> FilesClient::browse(QString path, std::optional<QString> cursor, std::optional<int> limit)
{
    QueryMembers members;
    // "path" goes even when empty: the top folder is asked for as an empty path.
    members.append({ u"path"_s, path });
    members.append({ u"cursor"_s, cursor });
    members.append({ u"limit"_s, limit ? std::optional(QString::number(*limit)) : std::nullopt });
    const JSONValue answer = co_await exchangeJSON(m_state, QString(), std::move(members));
    co_return FilesListing::fromJSON(answer);
}

QCoro::Task<FilesSearchResult> FilesClient::search(QString query, std::optional<QString> cursor)
{
    QueryMembers members;
    members.append({ u"q"_s, query });
    members.append({ u"cursor"_s, cursor });
    const JSONValue answer = co_await exchangeJSON(m_state, u"/search"_s, std::move(members));
    co_return FilesSearchResult::fromJSON(answer);
}

QCoro::Task<FilesPreview> FilesClient::preview(QString path)
{
    QueryMembers members;
    members.append({ u"path"_s, path });
    const JSONValue answer = co_await exchangeJSON(m_state, u"/preview"_s, std::move(members));
    co_return FilesPreview::fromJSON(answer);
}

QCoro::Task<FilesVersionList> FilesClient::versions()
{
    const JSONValue answer = co_await exchangeJSON(m_state, u"/versions"_s, QueryMembers());
    co_return FilesVersionList::fromJSON(answer);
}

QCoro::Task<FilesChangedList> FilesClient::changed(FilesSince since)
{
    QueryMembers members;
    members.append({ u"since"_s, since.query() });
    const JSONValue answer = co_await exchangeJSON(m_state, u"/changed"_s, std::move(members));
    co_return FilesChangedList::fromJSON(answer);
}

QCoro::Task<FilesDiff> FilesClient::diff(QString path, FilesSince since)
{
    QueryMembers members;
    members.append({ u"path"_s, path });
    members.append({ u"since"_s, since.query() });
    const JSONValue answer = co_await exchangeJSON(m_state, u"/diff"_s, std::move(members));
    co_return FilesDiff::fromJSON(answer);
}

QCoro::Task<FilesDownload> FilesClient::download(std::optional<QString> path, bool zip, QUrl destination)
{
    const std::shared_ptr<const State> state = m_state;
    const std::stop_token stop = state->source.get_token();
    if (stop.stop_requested())
        throw CancelledError();
    QNetworkRequest request = co_await filesClientAuthorised(downloadRequest(path, zip), state->token, stop);
    co_return co_await FilesDownloader::run(std::move(request), zip, std::move(destination), stop);
}

} // namespace quenby
