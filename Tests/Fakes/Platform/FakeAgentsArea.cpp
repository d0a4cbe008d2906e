#include "FakeAgentsArea.h"

#include "FakeAgentMachine.h"

#include "Credentials/ConnectTerminal.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QUrlQuery>
#include <QWebSocket>

#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// An agent's own routes are this path, a slash and its id, which is put in as it stands, without
// escaping.
const QString kAgents = u"/v1/platform/agents"_s;

FakeResponse answer(int status, const QJsonObject &object)
{
    return FakeResponse::json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Answers a request that the agent's present state rules out: starting or restarting a terminated
// agent, or purging one that is not terminated.
FakeResponse conflict()
{
    return FakeResponse::error(409, u"agent_state_conflict"_s);
}

} // namespace

// The handlers capture this object and are not taken back when it goes, so it must live as long as
// the fake can still pass it requests.
FakeAgentsArea::FakeAgentsArea(FakePlatform &fake)
    : m_fake(fake)
{
    fake.on("GET", kAgents, [this](const RecordedRequest &) { return list(); });
    fake.on("POST", kAgents, [this](const RecordedRequest &r) { return create(r); });
}

FakeAgentsArea::~FakeAgentsArea() = default;

// Replaces the whole record when the id is known, so fields missing from the new object are lost;
// otherwise appends it, which keeps the list in order of arrival. The inner scope ends before
// route() because route() takes m_lock itself.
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

// Puts in a record without the times that create() sets. No start is counted and nothing is
// scheduled, so an agent added as "starting" stays there until something else changes it.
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

// Replaces the answer kept for this agent; ports() sends it under its own keys and, where a live
// source is set too, adds that source's ports to it.
void FakeAgentsArea::setPorts(const QString &agent, QJsonObject answer)
{
    QMutexLocker guard(&m_lock);
    m_ports.insert(agent, std::move(answer));
}

void FakeAgentsArea::listPortsOf(const QString &agent, PortsOf served)
{
    QMutexLocker guard(&m_lock);
    m_served.insert(agent, std::move(served));
}

// An undefined value leaves "when" out of the restart answer, whereas a JSON null is sent as null,
// so a test can tell the two cases apart.
void FakeAgentsArea::setRestartWhen(QJsonValue when)
{
    QMutexLocker guard(&m_lock);
    m_restartWhen = std::move(when);
}

// The two values are independent: either one left undefined is missing from the answer to an end,
// while a null one is sent.
void FakeAgentsArea::setEndSave(QJsonValue lastChanges, QJsonValue lastSavedAt)
{
    QMutexLocker guard(&m_lock);
    m_endLastChanges = std::move(lastChanges);
    m_endLastSavedAt = std::move(lastSavedAt);
}

// Lets start() take a terminated agent back to "starting". It has no effect on restart(), which
// refuses a terminated agent either way.
void FakeAgentsArea::setStartsEnded(bool starts)
{
    QMutexLocker guard(&m_lock);
    m_startsEnded = starts;
}

void FakeAgentsArea::setProfileKnown(std::function<bool(const QString &id)> known)
{
    QMutexLocker guard(&m_lock);
    m_profileKnown = std::move(known);
}

// Seeding again here makes the sequence of whiles begin anew, so the same seed and the same order
// of starts give the same whiles. Starts already scheduled keep their while, but come up in the
// state set here, since cameUp() reads it when it runs.
void FakeAgentsArea::setComingUp(ComingUp comingUp)
{
    QMutexLocker guard(&m_lock);
    m_whiles.seed(comingUp.seed);
    m_comingUp = std::move(comingUp);
}

// Told of ids that get their routes after this call; those routed earlier are not reported.
void FakeAgentsArea::onAdded(Told told)
{
    QMutexLocker guard(&m_lock);
    m_added.append(std::move(told));
}

void FakeAgentsArea::onRunning(Told told)
{
    QMutexLocker guard(&m_lock);
    m_running.append(std::move(told));
}

// Called after a start or restart has set "starting". The count goes up even when no schedule is
// set, so a step scheduled for an earlier start is out of date from here on.
void FakeAgentsArea::comeUp(const QString &id)
{
    Schedule schedule;
    std::chrono::milliseconds after {};
    int start = 0;
    {
        QMutexLocker guard(&m_lock);
        start = ++m_starts[id];
        if (!m_comingUp || !m_comingUp->schedule)
            return;
        schedule = m_comingUp->schedule;
        // Drawn by hand from the generator's own output, which the standard fixes, so a seed
        // gives the same whiles with every library.
        const auto span = static_cast<std::uint64_t>((m_comingUp->longest - m_comingUp->shortest).count());
        // Both ends are included: with shortest 100 ms and longest 300 ms the span is 200, the
        // remainder by 201 runs from 0 to 200, and the while is 100 to 300 ms. With equal ends no
        // number is drawn, so the sequence does not advance.
        after = m_comingUp->shortest + std::chrono::milliseconds(span == 0 ? 0 : m_whiles() % (span + 1));
    }
    // Called with the lock released, since a schedule that runs its step at once would enter
    // cameUp(), which takes the lock.
    schedule(after, [this, id, start] { cameUp(id, start); });
}

void FakeAgentsArea::cameUp(const QString &id, int start)
{
    QList<Told> told;
    {
        QMutexLocker guard(&m_lock);
        const qsizetype index = indexOf(id);
        // Drops a step that no longer applies: the agent was purged, was started again since, or
        // was moved out of "starting" by an end. For example, a restart during start 1 makes the
        // count 2, so the step holding 1 does nothing and the one holding 2 brings the agent up.
        if (index < 0 || m_starts.value(id) != start || m_agents.at(index).value(u"state"_s) != u"starting"_s)
            return;
        // The state it comes up in is set in the same step as it leaves "starting", so no read
        // sees it running on its way to idle.
        const QString up = m_comingUp && !m_comingUp->state.isEmpty() ? m_comingUp->state : u"running"_s;
        m_agents[index].insert(u"state"_s, up);
        m_agents[index].insert(u"updatedAt"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        // These are told whatever state the agent came up in, so also when it goes straight to a
        // configured state such as idle.
        told = m_running;
    }
    for (const Told &tell : std::as_const(told))
        tell(id);
}

// Sessions are appended without a check for duplicates; terminal() removes every entry of a
// session when a client asks for its end.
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

// When set, terminal() refuses agents that are created, starting, terminated or failed, with the
// state as the reason. Queued plans still come first, and requests to end a session are let
// through.
void FakeAgentsArea::setRefusesUnstarted(bool refuses)
{
    QMutexLocker guard(&m_lock);
    m_refusesUnstarted = refuses;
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

// The answer applies to a kind of route, so to every agent's route of that kind, and is given
// again and again until it is forced anew or removed with no value. While it stands, the handler
// returns before it changes any record.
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

// The body is not parsed or checked here, so it may be broken JSON or JSON of the wrong shape.
void FakeAgentsArea::malform(Route route, QByteArray body)
{
    force(route, FakeResponse::ok(std::move(body)));
}

// Registers the routes of an id once. An id stays in m_routed after a purge, so putting the same
// id in again finds its handlers in place; that works because they look the agent up by id at each
// request and keep no record of it.
void FakeAgentsArea::route(const QString &id)
{
    QList<Told> told;
    {
        QMutexLocker guard(&m_lock);
        if (m_routed.contains(id))
            return;
        m_routed.insert(id);
        told = m_added;
    }
    const QString base = kAgents + u'/' + id;
    m_fake.on("POST", base + u"/start"_s, [this, id](const RecordedRequest &r) { return start(id, r); });
    m_fake.on("DELETE", base, [this, id](const RecordedRequest &) { return end(id); });
    m_fake.on("POST", base + u"/restart"_s, [this, id](const RecordedRequest &) { return restart(id); });
    m_fake.on("POST", base + u"/purge"_s, [this, id](const RecordedRequest &) { return purge(id); });
    m_fake.on("GET", base + u"/ports"_s, [this, id](const RecordedRequest &) { return ports(id); });
    m_fake.onWebSocket(
        base + u"/terminal"_s, [this, id](std::unique_ptr<QWebSocket> socket) { terminal(id, std::move(socket)); });
    // Told after the routes are registered, so a callback may already send requests for the agent.
    for (const Told &tell : std::as_const(told))
        tell(id);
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

// Checks run in a fixed order: a forced answer, the form of the profile (400), then whether it is
// known (404). A refused request uses up no serial number and leaves no record.
FakeResponse FakeAgentsArea::create(const RecordedRequest &request)
{
    QString id;
    QJsonObject agent;
    {
        QMutexLocker guard(&m_lock);
        if (auto answer = forced(Route::create))
            return *answer;
        // One to 40 characters, beginning with a lower-case letter. The anchors take in the whole
        // string, so a trailing newline fails too.
        static const QRegularExpression profilePattern(u"\\A[a-z][a-z0-9-]{0,39}\\z"_s);
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QJsonValue profile = body.value(u"profile"_s);
        if (!profile.isString() || !profilePattern.match(profile.toString()).hasMatch())
            return FakeResponse::error(400, u"invalid_request"_s);
        if (const std::function<bool(const QString &)> known = m_profileKnown) {
            // Asked unlocked: the library answering it has a lock of its own.
            guard.unlock();
            const bool held = known(profile.toString());
            // Taken again before the serial and the list are touched, so two creates that overlap
            // during the unlocked question still get different ids.
            guard.relock();
            if (!held)
                return FakeResponse::error(404, u"profile_not_found"_s);
        }

        // The serial in hexadecimal, filled up to twelve digits: serial 26 is 1a, which gives
        // agt-00000000001a.
        id = u"agt-"_s + QString::number(++m_serial, 16).rightJustified(12, u'0');
        agent = QJsonObject {
            { u"id"_s, id },
            { u"state"_s, u"created"_s },
            { u"profile"_s, QJsonObject { { u"id"_s, profile } } },
            { u"createdAt"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODate) },
            { u"updatedAt"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODate) },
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
    // Runs once the record is in the list and the lock is free, so callbacks told of the new agent
    // can already read it.
    route(id);
    return answer(201, QJsonObject { { u"agent"_s, agent } });
}

// Any state but "terminated" is accepted, a running agent's included. An unknown id passes the
// checks here and gets its 404 from changeState().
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
        // A request for the cloud moves the agent there before the answer is built, so the answer
        // shows it. A missing placement or another target leaves the record's placement as it was.
        if (index >= 0 && placement.toObject().value(u"target"_s) == u"cloud"_s)
            m_agents[index].insert(u"placement"_s, QJsonObject { { u"target"_s, u"cloud"_s } });
    }
    FakeResponse answered = changeState(id, u"starting"_s);
    // The answer was built before this call, so it says "starting" even when the schedule brings
    // the agent up at once. An agent that was not found is not counted or scheduled.
    if (answered.status == 200)
        comeUp(id);
    return answered;
}

// Ends an agent from whatever state it is in, and one already terminated gets the same 200 answer.
// A start still waiting then finds the state changed and does nothing.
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
    FakeResponse answered = changeState(id, u"starting"_s, extra);
    if (answered.status == 200)
        comeUp(id);
    return answered;
}

// Removes the record but not the routes, so later requests for the id get a 404. The agent's count
// in m_starts stays as well, which keeps steps from before the purge out of date if the id is put
// in and started again.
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

// Gives the answer set for the agent, or an empty list that is not asleep, and adds the live
// source's ports if there is one. The source is called after the lock is released.
FakeResponse FakeAgentsArea::ports(const QString &id)
{
    PortsOf served;
    QJsonObject set;
    {
        QMutexLocker guard(&m_lock);
        if (auto answer = forced(Route::ports))
            return *answer;
        if (indexOf(id) < 0)
            return FakeResponse::notFound();
        set = m_ports.value(id, QJsonObject { { u"ports"_s, QJsonArray() }, { u"asleep"_s, false } });
        served = m_served.value(id);
    }
    if (!served)
        return answer(200, set);
    // The machine's ports follow those set, each port once.
    QJsonArray ports = set.value(u"ports"_s).toArray();
    // Holds the ports of the set answer, whose entries win: with 3000 set and a source giving 3000
    // and 5173, the set entry for 3000 stays and 5173 is appended. The loop does not add to it, so
    // the source must name a port once, as FakeAgentMachine::ports() does.
    QSet<int> listed;
    for (const QJsonValue &entry : std::as_const(ports))
        listed.insert(entry.toObject().value(u"port"_s).toInt());
    for (const auto &[port, process] : served()) {
        if (listed.contains(port))
            continue;
        QJsonObject entry { { u"port"_s, int(port) } };
        if (!process.isEmpty())
            entry.insert(u"process"_s, process);
        ports.append(entry);
    }
    set.insert(u"ports"_s, ports);
    return answer(200, set);
}

// One terminal connection and the shell behind it, if its plan started one. Members are destroyed
// in reverse order, so the notifier on the shell's terminal goes before the shell, and the socket
// goes last.
struct FakeAgentsArea::TerminalStream
{
    std::unique_ptr<QWebSocket> socket;
    // Its record in m_terminalConnections.
    qsizetype index = 0;
    // The fake began closing: the close seen next is not the client's.
    bool closing = false;
    // Empty until startShell() opens a terminal, and again after a failed start or a disconnect;
    // the handlers test it before they pass input or sizes on.
    std::optional<ConnectTerminal> shell;
    std::unique_ptr<QSocketNotifier> shellReader;
    // Readable once the shell has ended (a pidfd), which the terminal alone does not tell while
    // a job the shell sent to the background still holds it open.
    int shellEndHandle = -1;
    std::unique_ptr<QSocketNotifier> shellEnd;
    // Set by whichever comes first, the end of the process or the end of its terminal, so that one
    // exit frame is sent for a shell and not two.
    bool shellEnded = false;

    TerminalStream() = default;
    TerminalStream(const TerminalStream &) = delete;
    TerminalStream &operator=(const TerminalStream &) = delete;
    ~TerminalStream() { letShellGo(); }

    // The notifier goes before its descriptor is closed, since it must not watch a number the
    // system may hand out again. Setting the handle to -1 lets this run both at the disconnect and
    // in the destructor without closing twice.
    void letShellGo()
    {
        shellEnd.reset();
        if (shellEndHandle >= 0)
            ::close(shellEndHandle);
        shellEndHandle = -1;
    }
};

FakeAgentsArea::TerminalPlan FakeAgentsArea::TerminalPlan::hold(QByteArray output)
{
    return { Kind::hold, std::nullopt, std::nullopt, std::move(output) };
}

FakeAgentsArea::TerminalPlan FakeAgentsArea::TerminalPlan::exit(std::optional<int> code, QByteArray output)
{
    return { Kind::exit, code, std::nullopt, std::move(output) };
}

FakeAgentsArea::TerminalPlan FakeAgentsArea::TerminalPlan::refuse(std::optional<QString> reason)
{
    return { Kind::refuse, std::nullopt, std::move(reason), {} };
}

FakeAgentsArea::TerminalPlan FakeAgentsArea::TerminalPlan::close(int code)
{
    return { Kind::close, code, std::nullopt, {} };
}

FakeAgentsArea::TerminalPlan FakeAgentsArea::TerminalPlan::drop()
{
    return { Kind::drop, std::nullopt, std::nullopt, {} };
}

FakeAgentsArea::TerminalPlan FakeAgentsArea::TerminalPlan::shell(
    QString directory, std::shared_ptr<const FakeAgentMachine> machine)
{
    return { Kind::shell, std::nullopt, std::nullopt, {}, std::move(directory), std::move(machine) };
}

// A queue shared by all agents: each new connection takes the first plan, ahead of refusals and
// standing plans, and even when it came to end a session.
void FakeAgentsArea::planTerminals(const QList<TerminalPlan> &plans)
{
    QMutexLocker guard(&m_lock);
    m_terminalPlans.append(plans);
}

// Unlike a queued plan this one is not used up; a later call for the same agent replaces it.
void FakeAgentsArea::planEveryTerminal(const QString &agent, TerminalPlan plan)
{
    QMutexLocker guard(&m_lock);
    m_standingPlans.insert(agent, std::move(plan));
}

// Records of closed connections stay in the list, because a stream finds its own by index and
// removing one would shift the others.
QList<FakeAgentsArea::TerminalConnection> FakeAgentsArea::terminalConnections() const
{
    QMutexLocker guard(&m_lock);
    return m_terminalConnections;
}

// Does nothing when no connection is open. It works on the socket directly, so it belongs in the
// thread the sockets live in, as do the two senders below.
void FakeAgentsArea::endTerminal(const TerminalPlan &how)
{
    if (TerminalStream *stream = newestOpenStream())
        act(stream, how);
}

void FakeAgentsArea::sendTerminalOutput(const QByteArray &bytes)
{
    if (TerminalStream *stream = newestOpenStream())
        stream->socket->sendBinaryMessage(bytes);
}

void FakeAgentsArea::sendTerminalText(const QString &text)
{
    if (TerminalStream *stream = newestOpenStream())
        stream->socket->sendTextMessage(text);
}

// Walks back from the latest stream and passes over those whose disconnect has been seen. One that
// is closing but not yet disconnected still counts. The pointer stays good after the lock is
// released because no method here removes a stream.
FakeAgentsArea::TerminalStream *FakeAgentsArea::newestOpenStream() const
{
    QMutexLocker guard(&m_lock);
    for (auto it = m_streams.rbegin(); it != m_streams.rend(); ++it) {
        if (!m_terminalConnections.at((*it)->index).disconnected)
            return it->get();
    }
    return nullptr;
}

// Takes over the socket, records the connection and settles what happens to it. The order of
// choice is a queued plan, a refusal for an agent that is not up, the agent's standing plan, then
// a plain hold; with none of these it says hello and closes normally.
void FakeAgentsArea::terminal(const QString &id, std::unique_ptr<QWebSocket> socket)
{
    auto owned = std::make_unique<TerminalStream>();
    owned->socket = std::move(socket);
    TerminalStream *stream = owned.get();
    const QUrlQuery query(stream->socket->requestUrl());
    std::optional<TerminalPlan> plan;
    {
        QMutexLocker guard(&m_lock);
        // A request to end a session drops it from the agent's shells and skips the refusal and
        // the standing plan, as it should not start another shell.
        const bool ending = query.queryItemValue(u"mode"_s) == u"shell"_s && query.queryItemValue(u"end"_s) == u"1"_s;
        if (ending)
            m_shells[id].removeAll(query.queryItemValue(u"session"_s));
        TerminalConnection connection;
        connection.agent = id;
        connection.query = query;
        // The size before the append is the index of the new record.
        stream->index = m_terminalConnections.size();
        m_terminalConnections.append(connection);
        // An agent that has not come up, or has ended, is refused before its standing plan:
        // the shell it had while it ran went with its machine.
        const QString state = indexOf(id) < 0 ? QString() : m_agents.at(indexOf(id)).value(u"state"_s).toString();
        if (!m_terminalPlans.isEmpty())
            plan = m_terminalPlans.takeFirst();
        else if (m_refusesUnstarted && !ending
            && QStringList { u"created"_s, u"starting"_s, u"terminated"_s, u"failed"_s }.contains(state))
            plan = TerminalPlan::refuse(state);
        else if (const auto standing = m_standingPlans.constFind(id); standing != m_standingPlans.cend() && !ending)
            plan = *standing;
        else if (m_holdTerminals)
            plan = TerminalPlan::hold();
        m_streams.push_back(std::move(owned));
    }
    // The handlers must be connected before the plan runs, since a plan may close or abort the
    // socket and the records of that come from its signals.
    follow(stream);
    if (plan) {
        act(stream, *plan);
        return;
    }
    stream->socket->sendTextMessage(u"{\"type\":\"hello\"}"_s);
    // Set before close(), which can emit aboutToClose at once; otherwise the handler would record
    // the fake's own code as the client's.
    stream->closing = true;
    stream->socket->close(QWebSocketProtocol::CloseCodeNormal);
}

// Connects the socket's signals to the connection's record and to the shell. The record is changed
// under the lock, but the shell is written to outside it.
void FakeAgentsArea::follow(TerminalStream *stream)
{
    QWebSocket *socket = stream->socket.get();
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket, [this, stream](const QByteArray &bytes) {
        {
            QMutexLocker guard(&m_lock);
            TerminalConnection &connection = m_terminalConnections[stream->index];
            connection.input += bytes;
            // Keeps the message borders that input loses: "ls" and then a newline give one input
            // of three bytes but two entries here.
            connection.inputMessages.append(bytes);
        }
        if (stream->shell)
            stream->shell->write(bytes);
    });
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [this, stream](const QString &text) {
        const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
        // Counts as a resize with both sizes given as numbers. Other text, including what does not
        // parse as a JSON object, is kept word for word in texts.
        const bool resize = frame.value(u"type"_s) == u"resize"_s && frame.value(u"cols"_s).isDouble()
            && frame.value(u"rows"_s).isDouble();
        {
            QMutexLocker guard(&m_lock);
            TerminalConnection &connection = m_terminalConnections[stream->index];
            if (resize)
                connection.resizes.append({ frame.value(u"cols"_s).toInt(), frame.value(u"rows"_s).toInt() });
            else
                connection.texts.append(text);
        }
        if (resize && stream->shell) {
            // Setting the size on the master side makes the kernel send SIGWINCH to the terminal's
            // foreground processes, so a full-screen program redraws itself.
            winsize size {};
            size.ws_col = static_cast<unsigned short>(frame.value(u"cols"_s).toInt());
            size.ws_row = static_cast<unsigned short>(frame.value(u"rows"_s).toInt());
            ::ioctl(stream->shell->master(), TIOCSWINSZ, &size);
        }
    });
    QObject::connect(socket, &QWebSocket::aboutToClose, socket, [this, stream] {
        // Emitted again as the connection goes; the first is the answer to the client's
        // close frame, unless the fake had begun closing.
        if (stream->closing)
            return;
        stream->closing = true;
        QMutexLocker guard(&m_lock);
        const int code = int(stream->socket->closeCode());
        m_terminalConnections[stream->index].clientCloseCode = code;
        m_closeCodes.append(code);
    });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [this, stream] {
        {
            QMutexLocker guard(&m_lock);
            m_terminalConnections[stream->index].disconnected = true;
        }
        // The notifier goes first because it watches the terminal that the shell holds. With the
        // shell empty, later calls of shellEnded() return at once.
        stream->shellReader.reset();
        stream->letShellGo();
        stream->shell.reset();
    });
}

// Carries out a plan, sending its output before any frame or close. After an exit or refused frame
// the socket stays open, so it is the client that closes and its code gets recorded.
void FakeAgentsArea::act(TerminalStream *stream, const TerminalPlan &plan)
{
    QWebSocket *socket = stream->socket.get();
    if (!plan.output.isEmpty())
        socket->sendBinaryMessage(plan.output);
    switch (plan.kind) {
    case TerminalPlan::Kind::hold:
        break;
    case TerminalPlan::Kind::exit: {
        // The code is left out when there is none: exit(3) sends {"code":3,"type":"exit"}, and
        // exit without a code sends the type alone.
        QJsonObject frame { { u"type"_s, u"exit"_s } };
        if (plan.code)
            frame.insert(u"code"_s, *plan.code);
        socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
        break;
    }
    case TerminalPlan::Kind::refuse: {
        QJsonObject frame { { u"type"_s, u"refused"_s } };
        if (plan.reason)
            frame.insert(u"reason"_s, *plan.reason);
        socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
        break;
    }
    case TerminalPlan::Kind::close:
        stream->closing = true;
        socket->close(QWebSocketProtocol::CloseCode(plan.code.value_or(1000)));
        break;
    case TerminalPlan::Kind::drop:
        stream->closing = true;
        // Cuts the connection without a close frame, as when the network fails.
        socket->abort();
        break;
    case TerminalPlan::Kind::shell:
        startShell(stream, plan);
        break;
    }
}

// Opens a terminal of the size in the socket's URL and runs sh on it, on the plan's machine if it
// names one. When either step fails, the client gets close code 1011, the WebSocket code for an
// internal error.
void FakeAgentsArea::startShell(TerminalStream *stream, const TerminalPlan &plan)
{
    const QUrlQuery query(stream->socket->requestUrl());
    const auto cols = static_cast<unsigned short>(query.queryItemValue(u"cols"_s).toUShort());
    const auto rows = static_cast<unsigned short>(query.queryItemValue(u"rows"_s).toUShort());
    // A size that is missing, not a number or too large for 16 bits converts to 0 and gets the
    // default: cols=120 without rows opens 24 rows by 120 columns.
    if (auto opened = ConnectTerminal::open(rows == 0 ? 24 : rows, cols == 0 ? 80 : cols))
        stream->shell.emplace(std::move(*opened));
    const QByteArray home = plan.directory.isEmpty() ? QByteArray("/") : QFile::encodeName(plan.directory);
    const auto [program, arguments] = plan.machine ? plan.machine->command("/bin/sh", { "sh" })
                                                   : std::pair { QByteArray("/bin/sh"), QByteArrayList { "sh" } };
    if (!stream->shell
        || !stream->shell->spawn(program, arguments,
            { "PATH=/usr/bin:/bin", "TERM=xterm-256color", "PS1=$ ", "HOME=" + home },
            plan.directory.isEmpty() ? QByteArray() : home)) {
        stream->shell.reset();
        act(stream, TerminalPlan::close(1011));
        return;
    }
    stream->shellReader = std::make_unique<QSocketNotifier>(stream->shell->master(), QSocketNotifier::Read);
    QObject::connect(stream->shellReader.get(), &QSocketNotifier::activated, stream->socket.get(),
        [this, stream] { shellOutput(stream); });
    // Through syscall(): Debian 12's C library declares no wrapper. Without pidfds (before
    // Linux 5.3) the terminal's end alone ends the stream.
    stream->shellEndHandle = int(::syscall(SYS_pidfd_open, stream->shell->pid(), 0U));
    if (stream->shellEndHandle >= 0) {
        stream->shellEnd = std::make_unique<QSocketNotifier>(stream->shellEndHandle, QSocketNotifier::Read);
        QObject::connect(stream->shellEnd.get(), &QSocketNotifier::activated, stream->socket.get(),
            [this, stream] { shellEnded(stream); });
    }
}

// Runs when the process itself has ended, even if a background job keeps the terminal open and its
// end would not be seen for a long time.
void FakeAgentsArea::shellEnded(TerminalStream *stream)
{
    if (stream->shellEnded || !stream->shell)
        return;
    stream->shellEnded = true;
    // The descriptor of an ended process stays readable, so a notifier left on would fire without
    // end.
    stream->shellEnd->setEnabled(false);
    stream->shellReader->setEnabled(false);
    // What the shell wrote before it ended goes first.
    for (;;) {
        QByteArray bytes;
        const ConnectTerminal::ReadResult result = stream->shell->read(bytes, 4096);
        if (!bytes.isEmpty())
            stream->socket->sendBinaryMessage(bytes);
        if (result != ConnectTerminal::ReadResult::Bytes)
            break;
    }
    act(stream, TerminalPlan::exit(stream->shell->ended()));
}

// Reads one piece for each signal; the notifier fires again while more is waiting, so a flood of
// output does not hold up the event loop.
void FakeAgentsArea::shellOutput(TerminalStream *stream)
{
    QByteArray bytes;
    const ConnectTerminal::ReadResult result = stream->shell->read(bytes, 4096);
    if (!bytes.isEmpty())
        stream->socket->sendBinaryMessage(bytes);
    if (result != ConnectTerminal::ReadResult::End)
        return;
    // The shell let go of its terminal: it is ending, and its status goes in the exit frame.
    if (stream->shellEnded)
        return;
    stream->shellEnded = true;
    stream->shellReader->setEnabled(false);
    if (stream->shellEnd)
        stream->shellEnd->setEnabled(false);
    // The terminal can reach its end shortly before the process does, and its status is known only
    // after that, so the wait comes before ended() is asked.
    stream->shell->awaitEnd(std::chrono::seconds(5), std::chrono::milliseconds(5));
    // Its exit code, or 128 and the signal that ended it, as a shell reports it.
    act(stream, TerminalPlan::exit(stream->shell->ended()));
}

// Gives a copy and leaves the entry in place. The caller must hold m_lock, as for indexOf().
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

// Sets the state without looking at the old one, so rules on which change is allowed belong in the
// callers. It takes m_lock itself and must be called with it released. The extra fields stand
// beside "agent" in the answer, as in an end's {"agent":{...},"lastChanges":...}.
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
