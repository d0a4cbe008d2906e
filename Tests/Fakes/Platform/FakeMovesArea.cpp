#include "FakeMovesArea.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMutexLocker>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

namespace {

const QString kAgentsPath = u"/v1/platform/agents/"_s;

QJsonObject objectOf(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? document.object() : QJsonObject();
}

bool isPlacement(const QJsonValue &value)
{
    const QJsonObject placement = value.toObject();
    const QString target = placement.value(u"target"_s).toString();
    return target == u"cloud"_s || (target == u"local"_s && placement.value(u"device"_s).isString());
}

} // namespace

const QStringList &FakeMovesArea::steps()
{
    static const QStringList names { u"checked"_s, u"prepared"_s, u"paused"_s, u"saved"_s, u"fenced"_s, u"restored"_s,
        u"resumed"_s, u"merged"_s, u"committed"_s, u"released"_s };
    return names;
}

FakeMovesArea::FakeMovesArea(FakePlatform &fake)
    : m_supports { u"managed"_s, u"folder"_s }
    , m_fake(fake)
{
    fake.on("GET", u"/v1/platform/moves"_s, [this](const RecordedRequest &) { return capability(); });
}

void FakeMovesArea::addAgent(const QString &agent, QJsonObject placement)
{
    {
        QMutexLocker guard(&m_lock);
        m_agents.insert(
            agent, Agent { placement.isEmpty() ? QJsonObject { { u"target"_s, u"cloud"_s } } : placement, {}, {} });
    }
    const QString base = kAgentsPath + agent;
    // "/move" is a prefix of "/moves/..." too: one route serves starting, reading and cancelling.
    m_fake.onPrefix("*", base + u"/move"_s, [this, agent](const RecordedRequest &r) { return moves(agent, r); });
    m_fake.on("GET", base + u"/copies"_s, [this, agent](const RecordedRequest &) { return copies(agent); });
    m_fake.on("*", base + u"/presync"_s, [this, agent](const RecordedRequest &r) { return presyncRoute(agent, r); });
}

void FakeMovesArea::addCopy(const QString &agent, QJsonObject copy)
{
    QMutexLocker guard(&m_lock);
    m_agents[agent].copies.append(copy);
}

void FakeMovesArea::setSupports(QJsonArray supports)
{
    QMutexLocker guard(&m_lock);
    m_supports = std::move(supports);
}

void FakeMovesArea::force(Route route, std::optional<FakeResponse> answer)
{
    QMutexLocker guard(&m_lock);
    if (answer)
        m_forced.insert(route, std::move(*answer));
    else
        m_forced.remove(route);
}

void FakeMovesArea::refuse(Route route, int status, const QString &code)
{
    force(route, FakeResponse::error(status, code));
}

void FakeMovesArea::malform(Route route, QByteArray body)
{
    force(route, FakeResponse::ok(std::move(body)));
}

void FakeMovesArea::advance(const QString &move)
{
    QMutexLocker guard(&m_lock);
    step(move);
}

void FakeMovesArea::fail(const QString &move, const QString &code)
{
    QMutexLocker guard(&m_lock);
    auto found = m_moves.find(move);
    if (found == m_moves.end() || found->state != u"running"_s)
        return;
    found->state = u"failed"_s;
    found->error = code;
    found->outcome = u"stayed"_s;
    found->endedAt = now();
}

void FakeMovesArea::setAdvanceOnRead(bool on)
{
    QMutexLocker guard(&m_lock);
    m_advanceOnRead = on;
}

std::optional<QJsonObject> FakeMovesArea::move(const QString &move) const
{
    QMutexLocker guard(&m_lock);
    if (!m_moves.contains(move))
        return std::nullopt;
    return moveObject(move);
}

QStringList FakeMovesArea::moveIDs() const
{
    QMutexLocker guard(&m_lock);
    return m_order;
}

std::optional<QJsonObject> FakeMovesArea::presync(const QString &agent) const
{
    QMutexLocker guard(&m_lock);
    return m_agents.value(agent).presync;
}

QJsonObject FakeMovesArea::placement(const QString &agent) const
{
    QMutexLocker guard(&m_lock);
    return m_agents.value(agent).placement;
}

FakeResponse FakeMovesArea::capability()
{
    QMutexLocker guard(&m_lock);
    if (const std::optional<FakeResponse> instead = forced(Route::capability))
        return *instead;
    QJsonArray moves;
    for (const QString &id : std::as_const(m_order))
        moves.append(moveObject(id));
    return answer(QJsonObject { { u"supports"_s, m_supports }, { u"moves"_s, moves } });
}

FakeResponse FakeMovesArea::moves(const QString &agent, const RecordedRequest &request)
{
    const QString base = kAgentsPath + agent;
    if (request.path == base + u"/move"_s && request.method == "POST")
        return this->request(agent, request);
    if (!request.path.startsWith(base + u"/moves/"_s))
        return FakeResponse::empty(404);
    const QStringList tail = request.path.mid(base.size() + 7).split(u'/');
    if (tail.size() == 1 && request.method == "GET")
        return read(agent, tail.first());
    if (tail.size() == 2 && tail.last() == u"cancel"_s && request.method == "POST")
        return cancel(agent, tail.first());
    return FakeResponse::empty(404);
}

FakeResponse FakeMovesArea::request(const QString &agent, const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    if (const std::optional<FakeResponse> instead = forced(Route::request))
        return *instead;
    const QJsonObject body = objectOf(request.body);
    if (!isPlacement(body.value(u"to"_s)))
        return FakeResponse::error(400, u"placement_invalid"_s);
    for (const Move &move : std::as_const(m_moves)) {
        if (move.agent == agent && move.state == u"running"_s)
            return FakeResponse::error(409, u"move_in_progress"_s);
    }

    Move move;
    move.agent = agent;
    move.from = m_agents.value(agent).placement;
    move.to = body.value(u"to"_s).toObject();
    move.force = body.value(u"force"_s).toBool();
    move.fromVersion = body.value(u"fromVersion"_s).toBool();
    move.createdAt = now();
    const QString id = u"mv-"_s + QString::number(++m_serial, 16).rightJustified(12, u'0');
    m_moves.insert(id, move);
    m_order.append(id);
    return answer(QJsonObject { { u"move"_s, moveObject(id) } });
}

FakeResponse FakeMovesArea::read(const QString &agent, const QString &move)
{
    QMutexLocker guard(&m_lock);
    if (const std::optional<FakeResponse> instead = forced(Route::read))
        return *instead;
    if (!m_moves.contains(move) || m_moves.value(move).agent != agent)
        return FakeResponse::error(404, u"move_not_found"_s);
    if (m_advanceOnRead)
        step(move);
    return answer(QJsonObject { { u"move"_s, moveObject(move) } });
}

FakeResponse FakeMovesArea::cancel(const QString &agent, const QString &move)
{
    QMutexLocker guard(&m_lock);
    if (const std::optional<FakeResponse> instead = forced(Route::cancel))
        return *instead;
    auto found = m_moves.find(move);
    if (found == m_moves.end() || found->agent != agent)
        return FakeResponse::error(404, u"move_not_found"_s);
    // An ended move stays as it ended; the answer is the record after the request either way.
    if (found->state == u"running"_s) {
        found->state = u"cancelled"_s;
        found->outcome = u"stayed"_s;
        found->endedAt = now();
    }
    return answer(QJsonObject { { u"move"_s, moveObject(move) } });
}

FakeResponse FakeMovesArea::copies(const QString &agent)
{
    QMutexLocker guard(&m_lock);
    if (const std::optional<FakeResponse> instead = forced(Route::copies))
        return *instead;
    return answer(QJsonObject { { u"copies"_s, m_agents.value(agent).copies } });
}

FakeResponse FakeMovesArea::presyncRoute(const QString &agent, const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    if (request.method == "DELETE") {
        if (const std::optional<FakeResponse> instead = forced(Route::clearPresync))
            return *instead;
        m_agents[agent].presync.reset();
        return answer(QJsonObject());
    }
    if (request.method != "PUT")
        return FakeResponse::empty(405);
    if (const std::optional<FakeResponse> instead = forced(Route::setPresync))
        return *instead;
    const QJsonValue device = objectOf(request.body).value(u"device"_s);
    if (!device.isString())
        return FakeResponse::error(400, u"invalid_request"_s);

    Agent &record = m_agents[agent];
    // The copy is kept at the other place: in the cloud for an agent on a computer, on the
    // computer for an agent in the cloud.
    const QJsonObject at = record.placement.value(u"target"_s) == u"local"_s
        ? QJsonObject { { u"target"_s, u"cloud"_s } }
        : QJsonObject { { u"target"_s, u"local"_s }, { u"device"_s, device } };
    record.presync = QJsonObject { { u"device"_s, device }, { u"state"_s, u"preparing"_s }, { u"at"_s, at },
        { u"updatedAt"_s, now() } };
    return answer(QJsonObject { { u"presync"_s, *record.presync } });
}

QJsonObject FakeMovesArea::moveObject(const QString &id) const
{
    const Move move = m_moves.value(id);
    QJsonArray done;
    for (qsizetype index = 0; index <= move.step && index < steps().size(); ++index)
        done.append(QJsonObject { { u"step"_s, steps().at(index) } });
    QJsonObject object {
        { u"id"_s, id },
        { u"agent"_s, move.agent },
        { u"from"_s, move.from },
        { u"to"_s, move.to },
        { u"state"_s, move.state },
        { u"step"_s, steps().at(qMin(move.step, steps().size() - 1)) },
        { u"steps"_s, done },
        { u"force"_s, move.force },
        { u"fromVersion"_s, move.fromVersion },
        { u"createdAt"_s, move.createdAt },
    };
    if (move.outcome)
        object.insert(u"outcome"_s, *move.outcome);
    if (move.error)
        object.insert(u"error"_s, QJsonObject { { u"code"_s, *move.error }, { u"step"_s, object.value(u"step"_s) } });
    if (move.endedAt)
        object.insert(u"endedAt"_s, *move.endedAt);
    return object;
}

void FakeMovesArea::step(const QString &id)
{
    auto found = m_moves.find(id);
    if (found == m_moves.end() || found->state != u"running"_s)
        return;
    if (found->step + 1 < steps().size()) {
        ++found->step;
        return;
    }
    found->state = u"done"_s;
    found->outcome = u"moved"_s;
    found->endedAt = now();
    m_agents[found->agent].placement = found->to;
}

std::optional<FakeResponse> FakeMovesArea::forced(Route route) const
{
    const auto found = m_forced.constFind(route);
    return found == m_forced.cend() ? std::nullopt : std::optional(*found);
}

FakeResponse FakeMovesArea::answer(const QJsonObject &object)
{
    return FakeResponse::ok(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString FakeMovesArea::now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace quenby::test
