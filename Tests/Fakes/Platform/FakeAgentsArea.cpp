#include "FakeAgentsArea.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QWebSocket>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

const QString kAgents = u"/v1/platform/agents"_s;

FakeResponse answer(int status, const QJsonObject &object)
{
    return FakeResponse::json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

FakeResponse conflict()
{
    return FakeResponse::error(409, u"agent_state_conflict"_s);
}

} // namespace

FakeAgentsArea::FakeAgentsArea(FakePlatform &fake)
    : m_fake(fake)
{
    fake.on("GET", kAgents, [this](const RecordedRequest &) { return list(); });
    fake.on("POST", kAgents, [this](const RecordedRequest &r) { return create(r); });
}

FakeAgentsArea::~FakeAgentsArea() = default;

void FakeAgentsArea::putAgent(QJsonObject agent)
{
    const QString id = agent.value(u"id"_s).toString();
    {
        QMutexLocker guard(&m_lock);
        const qsizetype index = indexOf(id);
        if (index >= 0)
            m_agents[index] = std::move(agent);
        else
            m_agents.append(std::move(agent));
    }
    route(id);
}

QJsonObject FakeAgentsArea::addAgent(const QString &id, const QString &state, const QString &name)
{
    QJsonObject agent {
        { u"id"_s, id },
        { u"name"_s, name },
        { u"state"_s, state },
        { u"profile"_s, QJsonObject { { u"id"_s, u"builder"_s } } },
        { u"runtime"_s, QJsonObject { { u"type"_s, u"claude-code"_s }, { u"version"_s, u"1.0.0"_s } } },
        { u"placement"_s, QJsonObject { { u"target"_s, u"cloud"_s } } },
    };
    putAgent(agent);
    return agent;
}

QList<QJsonObject> FakeAgentsArea::agents() const
{
    QMutexLocker guard(&m_lock);
    return m_agents;
}

std::optional<QJsonObject> FakeAgentsArea::agent(const QString &id) const
{
    QMutexLocker guard(&m_lock);
    const qsizetype index = indexOf(id);
    if (index < 0)
        return std::nullopt;
    return m_agents.at(index);
}

void FakeAgentsArea::setPorts(const QString &agent, QJsonObject answer)
{
    QMutexLocker guard(&m_lock);
    m_ports.insert(agent, std::move(answer));
}

void FakeAgentsArea::setRestartWhen(QJsonValue when)
{
    QMutexLocker guard(&m_lock);
    m_restartWhen = std::move(when);
}

void FakeAgentsArea::setEndSave(QJsonValue lastChanges, QJsonValue lastSavedAt)
{
    QMutexLocker guard(&m_lock);
    m_endLastChanges = std::move(lastChanges);
    m_endLastSavedAt = std::move(lastSavedAt);
}

void FakeAgentsArea::setStartsEnded(bool starts)
{
    QMutexLocker guard(&m_lock);
    m_startsEnded = starts;
}

void FakeAgentsArea::addShell(const QString &agent, const QString &session)
{
    QMutexLocker guard(&m_lock);
    m_shells[agent].append(session);
}

QStringList FakeAgentsArea::shells(const QString &agent) const
{
    QMutexLocker guard(&m_lock);
    return m_shells.value(agent);
}

void FakeAgentsArea::setHoldTerminals(bool hold)
{
    QMutexLocker guard(&m_lock);
    m_holdTerminals = hold;
}

QList<int> FakeAgentsArea::clientCloseCodes() const
{
    QMutexLocker guard(&m_lock);
    return m_closeCodes;
}

void FakeAgentsArea::force(Route route, std::optional<FakeResponse> answer)
{
    QMutexLocker guard(&m_lock);
    if (answer)
        m_forced.insert(route, std::move(*answer));
    else
        m_forced.remove(route);
}

void FakeAgentsArea::refuse(Route route, int status, const QString &code)
{
    force(route, FakeResponse::error(status, code));
}

void FakeAgentsArea::malform(Route route, QByteArray body)
{
    force(route, FakeResponse::ok(std::move(body)));
}

void FakeAgentsArea::route(const QString &id)
{
    {
        QMutexLocker guard(&m_lock);
        if (m_routed.contains(id))
            return;
        m_routed.insert(id);
    }
    const QString base = kAgents + u'/' + id;
    m_fake.on("POST", base + u"/start"_s, [this, id](const RecordedRequest &r) { return start(id, r); });
    m_fake.on("DELETE", base, [this, id](const RecordedRequest &) { return end(id); });
    m_fake.on("POST", base + u"/restart"_s, [this, id](const RecordedRequest &) { return restart(id); });
    m_fake.on("POST", base + u"/purge"_s, [this, id](const RecordedRequest &) { return purge(id); });
    m_fake.on("GET", base + u"/ports"_s, [this, id](const RecordedRequest &) { return ports(id); });
    m_fake.onWebSocket(
        base + u"/terminal"_s, [this, id](std::unique_ptr<QWebSocket> socket) { terminal(id, std::move(socket)); });
}

FakeResponse FakeAgentsArea::list()
{
    QMutexLocker guard(&m_lock);
    if (auto answer = forced(Route::list))
        return *answer;
    QJsonArray agents;
    for (const QJsonObject &agent : std::as_const(m_agents))
        agents.append(agent);
    return answer(200, QJsonObject { { u"agents"_s, agents } });
}

FakeResponse FakeAgentsArea::create(const RecordedRequest &request)
{
    QString id;
    QJsonObject agent;
    {
        QMutexLocker guard(&m_lock);
        if (auto answer = forced(Route::create))
            return *answer;
        static const QRegularExpression profilePattern(u"\\A[a-z][a-z0-9-]{0,39}\\z"_s);
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QJsonValue profile = body.value(u"profile"_s);
        if (!profile.isString() || !profilePattern.match(profile.toString()).hasMatch())
            return FakeResponse::error(400, u"invalid_request"_s);

        id = u"agt-"_s + QString::number(++m_serial, 16).rightJustified(12, u'0');
        agent = QJsonObject {
            { u"id"_s, id },
            { u"state"_s, u"created"_s },
            { u"profile"_s, QJsonObject { { u"id"_s, profile } } },
            { u"runtime"_s, QJsonObject { { u"type"_s, u"claude-code"_s }, { u"version"_s, u"1.0.0"_s } } },
            { u"placement"_s,
                body.value(u"placement"_s).isObject() ? body.value(u"placement"_s)
                                                      : QJsonObject { { u"target"_s, u"cloud"_s } } },
        };
        if (body.value(u"name"_s).isString())
            agent.insert(u"name"_s, body.value(u"name"_s));
        if (body.value(u"board"_s).isString())
            agent.insert(u"board"_s, body.value(u"board"_s));
        m_agents.append(agent);
    }
    route(id);
    return answer(201, QJsonObject { { u"agent"_s, agent } });
}

FakeResponse FakeAgentsArea::start(const QString &id, const RecordedRequest &request)
{
    {
        QMutexLocker guard(&m_lock);
        if (auto answer = forced(Route::start))
            return *answer;
        const qsizetype index = indexOf(id);
        if (index >= 0 && m_agents.at(index).value(u"state"_s) == u"terminated"_s && !m_startsEnded)
            return conflict();
        const QJsonValue placement = QJsonDocument::fromJson(request.body).object().value(u"placement"_s);
        if (index >= 0 && placement.toObject().value(u"target"_s) == u"cloud"_s)
            m_agents[index].insert(u"placement"_s, QJsonObject { { u"target"_s, u"cloud"_s } });
    }
    return changeState(id, u"starting"_s);
}

FakeResponse FakeAgentsArea::end(const QString &id)
{
    QJsonObject extra;
    {
        QMutexLocker guard(&m_lock);
        if (auto answer = forced(Route::end))
            return *answer;
        if (!m_endLastChanges.isUndefined())
            extra.insert(u"lastChanges"_s, m_endLastChanges);
        if (!m_endLastSavedAt.isUndefined())
            extra.insert(u"lastSavedAt"_s, m_endLastSavedAt);
    }
    return changeState(id, u"terminated"_s, extra);
}

FakeResponse FakeAgentsArea::restart(const QString &id)
{
    QJsonObject extra;
    {
        QMutexLocker guard(&m_lock);
        if (auto answer = forced(Route::restart))
            return *answer;
        const qsizetype index = indexOf(id);
        if (index >= 0 && m_agents.at(index).value(u"state"_s) == u"terminated"_s)
            return conflict();
        if (!m_restartWhen.isUndefined())
            extra.insert(u"when"_s, m_restartWhen);
    }
    return changeState(id, u"starting"_s, extra);
}

FakeResponse FakeAgentsArea::purge(const QString &id)
{
    QMutexLocker guard(&m_lock);
    if (auto answer = forced(Route::purge))
        return *answer;
    const qsizetype index = indexOf(id);
    if (index < 0)
        return FakeResponse::notFound();
    if (m_agents.at(index).value(u"state"_s) != u"terminated"_s)
        return conflict();
    m_agents.removeAt(index);
    return answer(200, QJsonObject { { u"purged"_s, true } });
}

FakeResponse FakeAgentsArea::ports(const QString &id)
{
    QMutexLocker guard(&m_lock);
    if (auto answer = forced(Route::ports))
        return *answer;
    if (indexOf(id) < 0)
        return FakeResponse::notFound();
    return answer(200, m_ports.value(id, QJsonObject { { u"ports"_s, QJsonArray() }, { u"asleep"_s, false } }));
}

void FakeAgentsArea::terminal(const QString &id, std::unique_ptr<QWebSocket> socket)
{
    QWebSocket *stream = socket.get();
    const QUrlQuery query(stream->requestUrl());
    bool hold = false;
    {
        QMutexLocker guard(&m_lock);
        hold = m_holdTerminals;
        const bool ending = query.queryItemValue(u"mode"_s) == u"shell"_s && query.queryItemValue(u"end"_s) == u"1"_s;
        if (ending)
            m_shells[id].removeAll(query.queryItemValue(u"session"_s));
        m_sockets.push_back(std::move(socket));
    }
    if (hold) {
        // The fake never closes a held stream, so a close it sees is the client's, with the
        // client's code; a client that drops the connection without closing leaves none.
        QObject::connect(
            stream, &QWebSocket::aboutToClose, stream,
            [this, stream] {
                QMutexLocker guard(&m_lock);
                m_closeCodes.append(int(stream->closeCode()));
            },
            Qt::SingleShotConnection);
    }
    stream->sendTextMessage(u"{\"type\":\"hello\"}"_s);
    if (!hold)
        stream->close(QWebSocketProtocol::CloseCodeNormal);
}

std::optional<FakeResponse> FakeAgentsArea::forced(Route route) const
{
    const auto found = m_forced.constFind(route);
    if (found == m_forced.constEnd())
        return std::nullopt;
    return *found;
}

qsizetype FakeAgentsArea::indexOf(const QString &id) const
{
    for (qsizetype i = 0; i < m_agents.size(); ++i) {
        if (m_agents.at(i).value(u"id"_s) == id)
            return i;
    }
    return -1;
}

FakeResponse FakeAgentsArea::changeState(const QString &id, const QString &state, QJsonObject extra)
{
    QMutexLocker guard(&m_lock);
    const qsizetype index = indexOf(id);
    if (index < 0)
        return FakeResponse::notFound();
    m_agents[index].insert(u"state"_s, state);
    extra.insert(u"agent"_s, m_agents.at(index));
    return answer(200, extra);
}

} // namespace quenby::test
