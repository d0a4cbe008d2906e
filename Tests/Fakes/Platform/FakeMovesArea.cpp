/*
 * Keeps agents and their moves in memory and answers the platform's move routes from them. The
 * constructor registers the capability route, and addAgent adds the routes of one agent. A route's
 * work starts by taking m_lock and asking forced() for a substitute answer; only then does it read
 * or change the records. A move goes forward through step() alone, whether advance(), a read or
 * the pace drives it, and changed() then reports the new record. Callbacks run with the lock held,
 * and a move is paced only if setPace() was called before it started.
 */
#include "FakeMovesArea.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMutexLocker>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

namespace {

const QString kAgentsPath = u"/v1/platform/agents/"_s;

// Text that is not JSON, or JSON that is not an object, becomes an empty object. Callers therefore
// need no parse check of their own: the missing member fails their validation and gives a 400.
QJsonObject objectOf(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? document.object() : QJsonObject();
}

// Whether a copy kept at `at` stands where `to` points: the cloud, or the same computer.
bool keptAt(const QJsonObject &at, const QJsonObject &to)
{
    // Both targets must agree before the device counts. A copy with no device cannot match a local
    // destination, because isPlacement has already made sure that the destination's device is a
    // string.
    if (at.value(u"target"_s) != to.value(u"target"_s))
        return false;
    return at.value(u"target"_s) == u"cloud"_s || at.value(u"device"_s) == to.value(u"device"_s);
}

// A value that is not an object turns into an empty one and fails on its target. {"target":
// "cloud"} passes alone, while {"target": "local"} passes only with a string device beside it.
bool isPlacement(const QJsonValue &value)
{
    const QJsonObject placement = value.toObject();
    const QString target = placement.value(u"target"_s).toString();
    return target == u"cloud"_s || (target == u"local"_s && placement.value(u"device"_s).isString());
}

} // namespace

const QStringList &FakeMovesArea::steps()
{
    // Built once on first use, so the returned reference stays valid. The order matters: a move's
    // position in its plan is the number of steps it has reached.
    static const QStringList names { u"checked"_s, u"prepared"_s, u"paused"_s, u"saved"_s, u"fenced"_s, u"restored"_s,
        u"resumed"_s, u"merged"_s, u"committed"_s, u"released"_s };
    return names;
}

QStringList FakeMovesArea::plan(const QJsonObject &to)
{
    // Works on a copy, so the shared list keeps its ten names. A destination whose folder has a
    // string id gets all ten; one with no folder, or a folder without such an id, gets nine.
    QStringList names = steps();
    if (!to.value(u"folder"_s).toObject().value(u"id"_s).isString())
        names.removeAll(u"merged"_s);
    return names;
}

// The handlers capture this area by pointer, so it has to live as long as the fake can still
// receive requests.
FakeMovesArea::FakeMovesArea(FakePlatform &fake)
    : m_supports { u"managed"_s, u"folder"_s }
    , m_fake(fake)
{
    fake.on("GET", u"/v1/platform/moves"_s, [this](const RecordedRequest &) { return capability(); });
}

void FakeMovesArea::addAgent(const QString &agent, QJsonObject placement)
{
    {
        // The guard's scope ends before the routes are registered, so this lock is not held while
        // FakePlatform takes its own. Returning early for a known agent also keeps its routes from
        // being registered twice.
        QMutexLocker guard(&m_lock);
        if (m_agents.contains(agent))
            return;
        m_agents.insert(
            agent, Agent { placement.isEmpty() ? QJsonObject { { u"target"_s, u"cloud"_s } } : placement, {}, {} });
    }
    // The id goes into the path as given and is compared with the encoded request path, so an id
    // with characters that need escaping must be passed already escaped.
    const QString base = kAgentsPath + agent;
    // "/move" is a prefix of "/moves/..." too: one route serves starting, reading and cancelling.
    m_fake.onPrefix("*", base + u"/move"_s, [this, agent](const RecordedRequest &r) { return moves(agent, r); });
    m_fake.on("GET", base + u"/copies"_s, [this, agent](const RecordedRequest &) { return copies(agent); });
    m_fake.on("*", base + u"/presync"_s, [this, agent](const RecordedRequest &r) { return presyncRoute(agent, r); });
}

// Call addAgent first. The lookup here creates a bare record for an unknown agent, and addAgent
// would then take that agent as known and give it neither a placement nor routes.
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

// A forced answer repeats for every call until it is replaced or removed. Answers queued by
// interrupt() go out before it.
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

// Repeated calls add to the queue. Two times a 503 followed by one time a 500 gives 503, 503, 500,
// and then the forced or normal answer. A count of zero or less adds nothing.
void FakeMovesArea::interrupt(Route route, int times, FakeResponse answer)
{
    QMutexLocker guard(&m_lock);
    QList<FakeResponse> &queue = m_interruptions[route];
    for (int count = 0; count < times; ++count)
        queue.append(answer);
}

// The counts belong to the area, not to one move, and stepRecord reads them whenever it builds a
// record. Changing them later also changes what moves already past "merged" report.
void FakeMovesArea::setMergeResult(qint64 changed, qint64 conflicts)
{
    QMutexLocker guard(&m_lock);
    m_mergeChanged = changed;
    m_mergeConflicts = conflicts;
}

void FakeMovesArea::setOnMerged(std::function<void(const QString &agent, const QString &merge)> merged)
{
    QMutexLocker guard(&m_lock);
    m_onMerged = std::move(merged);
}

void FakeMovesArea::setOnMoved(std::function<void(const QString &agent, const QJsonObject &to)> moved)
{
    QMutexLocker guard(&m_lock);
    m_onMoved = std::move(moved);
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
    // Only a running move can fail; an unknown or ended one is left alone. The reached steps stay
    // as they are, so the error names the step the move stood at.
    if (found == m_moves.end() || found->state != u"running"_s)
        return;
    found->state = u"failed"_s;
    found->error = code;
    found->outcome = u"stayed"_s;
    found->endedAt = now();
    changed(move);
}

void FakeMovesArea::setAdvanceOnRead(bool on)
{
    QMutexLocker guard(&m_lock);
    m_advanceOnRead = on;
}

// A move started without a schedule is never paced later. One already being paced picks up the new
// schedule and interval after its next step, since paceOn reads both each time it waits.
void FakeMovesArea::setPace(Schedule schedule, std::chrono::milliseconds every)
{
    QMutexLocker guard(&m_lock);
    m_schedule = std::move(schedule);
    m_every = every;
}

void FakeMovesArea::setOnChanged(std::function<void(const QString &agent, const QJsonObject &move)> changed)
{
    QMutexLocker guard(&m_lock);
    m_onChanged = std::move(changed);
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

// An unknown agent gives none here and an empty object from placement(); neither lookup creates a
// record.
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
    // The prefix route also catches paths such as "/moveable", so the exact path is checked here.
    // The parameter hides the method of the same name, hence the call through this.
    if (request.path == base + u"/move"_s && request.method == "POST")
        return this->request(agent, request);
    if (!request.path.startsWith(base + u"/moves/"_s))
        return FakeResponse::empty(404);
    // Seven is the length of "/moves/". For ".../moves/mv-000000000001/cancel" the tail is
    // "mv-000000000001" and "cancel"; one part means a read, two with "cancel" a cancellation, and
    // other shapes get 404.
    const QStringList tail = request.path.mid(base.size() + 7).split(u'/');
    if (tail.size() == 1 && request.method == "GET")
        return read(agent, tail.first());
    if (tail.size() == 2 && tail.last() == u"cancel"_s && request.method == "POST")
        return cancel(agent, tail.first());
    return FakeResponse::empty(404);
}

// The destination is validated before the check for a running move, so a bad destination gets 400
// even while the agent is moving. Nothing is stored until both checks have passed.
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
    move.plan = plan(move.to);
    // The first step counts as reached at creation. This keeps reachedAt from ever being empty,
    // which moveObject relies on when it takes the last reached index.
    move.reachedAt.append(now());
    // One copy in state "kept" at the destination is enough; copies in another state or place
    // change nothing.
    for (const QJsonValue &copy : std::as_const(m_agents[agent].copies)) {
        const QJsonObject kept = copy.toObject();
        if (kept.value(u"state"_s) == u"kept"_s && keptAt(kept.value(u"at"_s).toObject(), move.to))
            move.fromCopy = true;
    }
    move.force = body.value(u"force"_s).toBool();
    move.fromVersion = body.value(u"fromVersion"_s).toBool();
    move.createdAt = now();
    // The serial is written as twelve hexadecimal digits: the 16th move is "mv-000000000010". The
    // part after the three-character prefix also forms the id of the move's merge.
    const QString id = u"mv-"_s + QString::number(++m_serial, 16).rightJustified(12, u'0');
    m_moves.insert(id, move);
    m_order.append(id);
    // The move must be in m_moves by now, because changed() looks it up by id. The creation is
    // reported before the first wait is set up.
    changed(id);
    paceOn(id);
    return answer(QJsonObject { { u"move"_s, moveObject(id) } });
}

FakeResponse FakeMovesArea::read(const QString &agent, const QString &move)
{
    QMutexLocker guard(&m_lock);
    if (const std::optional<FakeResponse> instead = forced(Route::read))
        return *instead;
    // Another agent's move gets the same 404 as an unknown one.
    if (!m_moves.contains(move) || m_moves.value(move).agent != agent)
        return FakeResponse::error(404, u"move_not_found"_s);
    // Stepping comes before the answer, so the read shows the new state. A nine-step move starts
    // with one step reached, gains the other eight on eight reads and is "done" on the ninth.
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
        changed(move);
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

// One route serves both methods, but each has its own forced answer, so a test can break turning
// presync on and leave turning it off intact. Clearing presync that is not set succeeds as well.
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
    // A repeated PUT replaces the whole record. The state stays "preparing", as no code in this
    // area moves it on.
    record.presync = QJsonObject { { u"device"_s, device }, { u"state"_s, u"preparing"_s }, { u"at"_s, at },
        { u"updatedAt"_s, now() } };
    return answer(QJsonObject { { u"presync"_s, *record.presync } });
}

// The id must be known: an unknown one would give an empty plan, and the index below would be out
// of range. Callers check or insert the move first.
QJsonObject FakeMovesArea::moveObject(const QString &id) const
{
    const Move move = m_moves.value(id);
    QJsonArray done;
    for (qsizetype index = 0; index < move.reachedAt.size(); ++index)
        done.append(stepRecord(id, move, index));
    // With three steps reached the index is 2, so the current step is "paused".
    const QString current = move.plan.at(move.reachedAt.size() - 1);
    QJsonObject object {
        { u"id"_s, id },
        { u"agent"_s, move.agent },
        { u"from"_s, move.from },
        { u"to"_s, move.to },
        { u"state"_s, move.state },
        { u"step"_s, current },
        { u"steps"_s, done },
        { u"force"_s, move.force },
        { u"fromVersion"_s, move.fromVersion },
        { u"createdAt"_s, move.createdAt },
    };
    if (move.outcome)
        object.insert(u"outcome"_s, *move.outcome);
    if (move.error)
        object.insert(u"error"_s, QJsonObject { { u"code"_s, *move.error }, { u"step"_s, current } });
    if (move.endedAt)
        object.insert(u"endedAt"_s, *move.endedAt);
    return object;
}

QJsonObject FakeMovesArea::stepRecord(const QString &id, const Move &move, qsizetype index) const
{
    const QString name = move.plan.at(index);
    QJsonObject record { { u"step"_s, name }, { u"at"_s, move.reachedAt.at(index) } };
    if (move.fromCopy && (name == u"prepared"_s || name == u"restored"_s))
        record.insert(u"unit"_s, u"copy"_s);
    if (name == u"merged"_s) {
        const QJsonObject folder = move.to.value(u"folder"_s).toObject();
        // A folder whose access is not stated is read-only, as the platform takes it.
        if (folder.value(u"readOnly"_s).toBool(true)) {
            record.insert(u"skipped"_s, true);
        } else {
            record.insert(u"changed"_s, m_mergeChanged);
            record.insert(u"conflicts"_s, m_mergeConflicts);
            // The merge takes the tail of the move's id: "mv-00000000000a" gives
            // "mg-00000000000a". step() builds the same id for its callback, so the two must stay
            // in agreement.
            if (m_mergeConflicts > 0)
                record.insert(u"merge"_s, QString(u"mg-"_s + id.mid(3)));
        }
    }
    return record;
}

// Unknown and ended moves are ignored, which lets a scheduled step arrive harmlessly after a
// cancel or a failure.
void FakeMovesArea::step(const QString &id)
{
    auto found = m_moves.find(id);
    if (found == m_moves.end() || found->state != u"running"_s)
        return;
    if (found->reachedAt.size() < found->plan.size()) {
        found->reachedAt.append(now());
        const bool merged = found->plan.at(found->reachedAt.size() - 1) == u"merged"_s;
        const bool writable = !found->to.value(u"folder"_s).toObject().value(u"readOnly"_s).toBool(true);
        // The same conditions decide in stepRecord whether a merge id is named. The callback runs
        // before changed(), so the merge can be in place when the record naming it is announced.
        if (merged && writable && m_mergeConflicts > 0 && m_onMerged)
            m_onMerged(found->agent, u"mg-"_s + id.mid(3));
        changed(id);
        return;
    }
    // Reaching the last step does not end the move; it takes one more call. The agent's placement
    // is updated before either callback runs.
    found->state = u"done"_s;
    found->outcome = u"moved"_s;
    found->endedAt = now();
    m_agents[found->agent].placement = found->to;
    if (m_onMoved)
        m_onMoved(found->agent, found->to);
    changed(id);
}

void FakeMovesArea::changed(const QString &id)
{
    if (m_onChanged)
        m_onChanged(m_moves.value(id).agent, moveObject(id));
}

void FakeMovesArea::paceOn(const QString &id)
{
    if (!m_schedule)
        return;
    // The callback locks m_lock, which the caller of paceOn already holds, so the schedule must
    // run it later and never from within this call. It captures this area, which must outlive the
    // wait.
    m_schedule(m_every, [this, id] {
        QMutexLocker guard(&m_lock);
        step(id);
        // Waiting again only while the move runs ends the chain by itself: after a cancel, at most
        // one more callback arrives and changes nothing.
        if (m_moves.value(id).state == u"running"_s)
            paceOn(id);
    });
}

// Calling this uses up a queued answer, so a route must ask exactly once per request. A drained
// queue stays in the map as an empty list, hence the test for emptiness.
std::optional<FakeResponse> FakeMovesArea::forced(Route route)
{
    if (auto queued = m_interruptions.find(route); queued != m_interruptions.end() && !queued->isEmpty())
        return queued->takeFirst();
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
