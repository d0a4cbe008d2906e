/*
 * Answers the runtime sign-in routes from memory through a single prefix handler. serve() works
 * out the route and session id from the method and path, lets a forced answer go first, and
 * otherwise hands over to start(), read(), code() or cancel(). start() creates a session with its
 * own copy of the scripted reads; the other three find it by id and update it. Requests and the
 * test's own calls share this state under m_lock.
 */
#include "FakeSignInArea.h"

#include <QJsonDocument>
#include <QMutexLocker>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

const QString kSignInRoute = u"/v1/platform/connect/"_s;
const QString kSignInSessions = u"sessions/"_s;

FakeResponse signInSessionAnswer(const QJsonObject &record)
{
    return FakeResponse::ok(QJsonDocument(QJsonObject { { u"session"_s, record } }).toJson(QJsonDocument::Compact));
}

FakeResponse signInRefusal()
{
    return FakeResponse::error(400, u"invalid_request"_s);
}

} // namespace

FakeSignInArea::FakeSignInArea(FakePlatform &fake)
    : m_reads { QJsonObject { { u"state"_s, u"starting"_s } } }
    , m_afterCode { { u"state"_s, u"waiting"_s } }
{
    // The handler keeps a bare pointer to this area, so the area must live for as long as the fake
    // can still call it.
    fake.onPrefix("*", kSignInRoute, [this](const RecordedRequest &r) { return serve(r); });
}

void FakeSignInArea::setReads(QList<QJsonObject> records)
{
    QMutexLocker guard(&m_lock);
    m_reads = std::move(records);
}

void FakeSignInArea::setAfterCode(QJsonObject record)
{
    QMutexLocker guard(&m_lock);
    m_afterCode = std::move(record);
}

QStringList FakeSignInArea::started() const
{
    QMutexLocker guard(&m_lock);
    return m_started;
}

QStringList FakeSignInArea::sessions() const
{
    QMutexLocker guard(&m_lock);
    return m_order;
}

// An unknown id gives 0, since value() then returns a default session. Reads met by a forced
// answer are not counted, because serve() returns before read() runs.
int FakeSignInArea::reads(const QString &id) const
{
    QMutexLocker guard(&m_lock);
    return m_sessions.value(id).reads;
}

QStringList FakeSignInArea::codes() const
{
    QMutexLocker guard(&m_lock);
    return m_codes;
}

QStringList FakeSignInArea::cancelled() const
{
    QMutexLocker guard(&m_lock);
    return m_cancelled;
}

void FakeSignInArea::force(Route route, std::optional<FakeResponse> answer)
{
    QMutexLocker guard(&m_lock);
    if (answer)
        m_forced.insert(route, std::move(*answer));
    else
        m_forced.remove(route);
}

// Holds the lock for the whole request. QMutex is not recursive, so the four route methods must
// not call the public getters or setters, which would deadlock.
FakeResponse FakeSignInArea::serve(const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    const QString rest = request.path.mid(kSignInRoute.size());
    Route route = Route::start;
    QString id;
    if (rest.startsWith(kSignInSessions)) {
        id = rest.mid(kSignInSessions.size());
        // For "sessions/cs_1/code" the id is "cs_1/code" at this point, and dropping the five
        // characters of "/code" leaves "cs_1". A POST without that ending falls through to the
        // 405.
        if (request.method == "POST" && id.endsWith(u"/code"_s)) {
            id.chop(5);
            route = Route::code;
        } else if (request.method == "DELETE") {
            route = Route::cancel;
        } else if (request.method == "GET") {
            route = Route::read;
        } else {
            return FakeResponse::error(405, u"method_not_allowed"_s);
        }
    } else if (request.method != "POST") {
        return FakeResponse::error(405, u"method_not_allowed"_s);
    }

    // This comes after the method checks and before any work: a forced start opens no session, a
    // forced code is not recorded, and a wrong method still gets its 405.
    if (const auto forced = m_forced.constFind(route); forced != m_forced.cend())
        return *forced;
    switch (route) {
    case Route::start:
        return start(rest, request);
    case Route::read:
        return read(id);
    case Route::code:
        return code(id, request);
    case Route::cancel:
        break;
    }
    return cancel(id);
}

FakeResponse FakeSignInArea::start(const QString &runtime, const RecordedRequest &request)
{
    // A body that is not a JSON object becomes an empty one here, so it fails the exact comparison
    // below, as does a body with an extra key.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    if ((runtime != u"claude-code"_s && runtime != u"codex"_s) || body != QJsonObject { { u"where"_s, u"vault"_s } })
        return signInRefusal();
    // Sessions are never removed, so the length of m_order gives each new one an unused number:
    // cs_1, then cs_2.
    const QString id = u"cs_"_s + QString::number(m_order.size() + 1);
    m_sessions.insert(id, Session { m_reads, 0, std::nullopt, false });
    m_order.append(id);
    m_started.append(runtime);
    return FakeResponse::ok(QJsonDocument(QJsonObject { { u"session"_s, id } }).toJson(QJsonDocument::Compact));
}

FakeResponse FakeSignInArea::read(const QString &id)
{
    const auto found = m_sessions.find(id);
    if (found == m_sessions.end())
        return FakeResponse::notFound();
    Session &session = *found;
    const int index = session.reads++;
    // Cancellation is tested before the code's record, so it wins when a session has had both.
    if (session.cancelled)
        return signInSessionAnswer(QJsonObject { { u"state"_s, u"cancelled"_s } });
    if (session.afterCode)
        return signInSessionAnswer(*session.afterCode);
    // Without this case the clamp below would ask an empty script for index -1.
    if (session.script.isEmpty())
        return signInSessionAnswer(QJsonObject { { u"state"_s, u"starting"_s } });
    // With two scripted records, reads at indexes 0, 1 and 2 answer the first, the second and the
    // second again.
    return signInSessionAnswer(session.script.at(std::min<qsizetype>(index, session.script.size() - 1)));
}

FakeResponse FakeSignInArea::code(const QString &id, const RecordedRequest &request)
{
    const auto found = m_sessions.find(id);
    if (found == m_sessions.end())
        return FakeResponse::notFound();
    const QJsonValue code = QJsonDocument::fromJson(request.body).object().value(u"code"_s);
    if (!code.isString())
        return signInRefusal();
    m_codes.append(code.toString());
    // The session keeps a copy, so a later setAfterCode() does not change its reads until it
    // receives another code.
    found->afterCode = m_afterCode;
    return signInSessionAnswer(m_afterCode);
}

FakeResponse FakeSignInArea::cancel(const QString &id)
{
    const auto found = m_sessions.find(id);
    if (found == m_sessions.end())
        return FakeResponse::notFound();
    found->cancelled = true;
    // Cancelling the same session again succeeds and lists its id a second time.
    m_cancelled.append(id);
    return FakeResponse::ok(R"({"cancelled":true})");
}

} // namespace quenby::test
