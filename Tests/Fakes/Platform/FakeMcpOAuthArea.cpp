/*
 * Plays the sign-in of MCP servers over two routes: one hands out the address of a sign-in page,
 * the other reports how far the sign-in has come. The two are not linked, so starting a sign-in
 * does not change the status; a test sets the course of it with scriptStatus(). Both handlers note
 * the server asked for before they look for a forced answer, so started() and asked() cover forced
 * calls too. The state is shared under one lock.
 */
#include "FakeMcpOAuthArea.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

FakeResponse oauthAnswer(const QJsonObject &object)
{
    return FakeResponse::ok(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

FakeMcpOAuthArea::FakeMcpOAuthArea(FakePlatform &fake)
    : m_page(u"https://auth.example.test/authorize?server={id}"_s)
{
    fake.on("POST", u"/v1/platform/mcp/oauth/start"_s, [this](const RecordedRequest &r) { return start(r); });
    fake.on("GET", u"/v1/platform/mcp/oauth/status"_s, [this](const RecordedRequest &r) { return status(r); });
}

void FakeMcpOAuthArea::setSignInPage(QString address)
{
    QMutexLocker guard(&m_lock);
    m_page = std::move(address);
}

void FakeMcpOAuthArea::refuseSignIn(const QString &id)
{
    QMutexLocker guard(&m_lock);
    m_refused.append(id);
}

// Replaces what was left of an earlier script for the server.
void FakeMcpOAuthArea::scriptStatus(const QString &id, QList<FakeResponse> answers)
{
    QMutexLocker guard(&m_lock);
    m_scripts.insert(id, std::move(answers));
}

FakeResponse FakeMcpOAuthArea::state(const QString &state, const std::optional<QString> &who)
{
    QJsonObject object { { u"state"_s, state } };
    if (who)
        object.insert(u"who"_s, *who);
    return oauthAnswer(object);
}

QStringList FakeMcpOAuthArea::started() const
{
    QMutexLocker guard(&m_lock);
    return m_started;
}

QStringList FakeMcpOAuthArea::asked() const
{
    QMutexLocker guard(&m_lock);
    return m_asked;
}

void FakeMcpOAuthArea::force(Route route, std::optional<FakeResponse> answer)
{
    QMutexLocker guard(&m_lock);
    if (answer)
        m_forced.insert(route, std::move(*answer));
    else
        m_forced.remove(route);
}

void FakeMcpOAuthArea::refuse(Route route, int status, const QString &code)
{
    force(route, FakeResponse::error(status, code));
}

void FakeMcpOAuthArea::malform(Route route, QByteArray body)
{
    force(route, FakeResponse::ok(std::move(body)));
}

FakeResponse FakeMcpOAuthArea::start(const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    // A body that is not a JSON object gives an undefined value here, so it is not noted as
    // started and, unless an answer is forced, gets 400.
    const QJsonValue id = QJsonDocument::fromJson(request.body).object().value(u"mcp"_s);
    if (id.isString())
        m_started.append(id.toString());
    if (const auto forced = m_forced.constFind(Route::start); forced != m_forced.constEnd())
        return *forced;
    if (!id.isString())
        return FakeResponse::error(400, u"invalid_request"_s);
    if (m_refused.contains(id.toString()))
        return FakeResponse::error(400, u"mcp_sign_in_unsupported"_s);
    // Replaced in a copy, so that m_page keeps its placeholder for the next server. The id goes in
    // as it came, without URL encoding.
    QString page = m_page;
    page.replace(u"{id}"_s, id.toString());
    return oauthAnswer(QJsonObject { { u"url"_s, page } });
}

FakeResponse FakeMcpOAuthArea::status(const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    const QString id = QUrlQuery(QString::fromLatin1(request.query)).queryItemValue(u"mcp"_s, QUrl::FullyDecoded);
    // A request without "mcp" is noted as an empty string.
    m_asked.append(id);
    if (const auto forced = m_forced.constFind(Route::status); forced != m_forced.constEnd())
        return *forced;
    const auto script = m_scripts.find(id);
    if (script == m_scripts.end() || script->isEmpty())
        return state(u"needs_sign_in"_s);
    // Answers are used up until one is left, which then repeats: a script of A, B, C answers A, B,
    // C, C and so on. A client may therefore poll more often than the script is long.
    return script->size() > 1 ? script->takeFirst() : script->first();
}

} // namespace quenby::test
