/*
 * Turns the conversations of a set of agents into the tasks still open between them. Each
 * conversation is first reduced to task events that may hold a receiver's name instead of an id;
 * openTasks then looks the names up, passes the events to BoardTasks::open and stamps what comes
 * back. Two caches sit on that path, one per agent and one for the last answer. deliveredCount
 * reads the same per-agent cache, so asking for both walks an unchanged conversation once. The two
 * filters at the end work on a finished list and touch no cache.
 */
#include "BoardOpenTasks.h"

#include "Conversation/ConversationItem.h"
#include "Conversation/ConversationModel.h"
#include "Conversation/DeliveredTurn.h"
#include "Conversation/TeamToolWords.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/Clock.h"

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

const QString kOpenTasksDelegate = u"delegate_task"_s;
const QString kOpenTasksReturn = u"return_result"_s;
// The receiver's name is the second part of a delegate call's summary.
const QString kOpenTasksSummaryDot = u" \u00B7 "_s;

// A QSet has no fixed order, so the ids are sorted: equal sets then give equal lists, and the
// event serials gathered in the same order can be compared place by place.
QStringList openTasksSorted(const QSet<QString> &agents)
{
    QStringList ids(agents.cbegin(), agents.cend());
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

BoardOpenTasks::BoardOpenTasks(PlatformModel &platform, std::shared_ptr<Clock> clock)
    : m_platform(&platform)
    , m_clock(clock ? std::move(clock) : platform.services().clock)
{
    // Reached when neither the caller nor the platform model gave a clock; openTasks uses m_clock
    // without checking it.
    if (!m_clock)
        m_clock = Clock::system();
}

BoardOpenTasks::~BoardOpenTasks() = default;

QHash<QString, QDateTime> &BoardOpenTasks::firstSeen()
{
    static QHash<QString, QDateTime> seen;
    return seen;
}

BoardOpenTasks::Walked BoardOpenTasks::walk(const QString &agent, const std::shared_ptr<ConversationStore> &store)
{
    Walked walked;
    walked.store = store;
    walked.revision = store->revision();
    for (const ConversationItem &item : store->model().items) {
        // Each delivered turn counts, with or without a task. An item that carries one is not
        // searched for tool calls.
        if (item.delivered) {
            ++walked.delivered;
            const DeliveredTurn &turn = *item.delivered;
            if (!turn.task)
                continue;
            // A delivered task runs from the turn's sender to the agent whose conversation this
            // is. A result needs only the task id, and other kinds of turn give no event.
            if (turn.kind == DeliveredTurn::Kind::task)
                walked.events.append({ Event::Kind::given, *turn.task, turn.from.agent, agent, turn.title, {} });
            else if (turn.kind == DeliveredTurn::Kind::result)
                walked.events.append({ Event::Kind::result, *turn.task, {}, {}, {}, {} });
            continue;
        }
        const auto *tools = std::get_if<ConversationItem::Tools>(&item.kind);
        if (!tools)
            continue;
        for (const ConversationTool &call : tools->tools) {
            const std::optional<QString> tool = TeamToolWords::name(call.title);
            if (!tool || (*tool != kOpenTasksDelegate && *tool != kOpenTasksReturn))
                continue;
            // The summary, a line feed and the detail: no id spans the line feed, so the first
            // id of the summary, else of the detail, without joining them.
            std::optional<QString> task = TeamToolWords::task(call.summary);
            if (!task && call.detail)
                task = TeamToolWords::task(*call.detail);
            if (!task)
                continue;
            if (*tool == kOpenTasksReturn) {
                walked.events.append({ Event::Kind::returned, *task, {}, {}, {}, {} });
                continue;
            }
            // A failed delegation opens no task, even when its text holds an id.
            if (call.status == u"failed"_s)
                continue;
            // A summary such as "Delegate · Ada" gives "Ada". Without the separator there is no
            // receiver to look up, so the call is passed over.
            const QStringList parts = call.summary.split(kOpenTasksSummaryDot);
            if (parts.size() < 2)
                continue;
            // The name is kept unresolved, so a renamed agent calls for a new answer but not for a
            // new walk.
            walked.events.append({ Event::Kind::delegated, *task, agent, {}, {}, parts.at(1) });
        }
    }
    return walked;
}

// The reference points into m_walked and may dangle after the next insertion, so callers take what
// they need from it before asking for another agent.
const BoardOpenTasks::Walked &BoardOpenTasks::walked(const QString &agent)
{
    // Made when missing, as every view of the agent's conversation shares it.
    const std::shared_ptr<ConversationStore> store = ConversationStore::store(agent, *m_platform);
    auto found = m_walked.find(agent);
    // The revision alone is not enough: a new store for the same agent could stand at the same
    // number. An expired weak pointer locks to null and so never matches.
    if (found != m_walked.end() && found->revision == store->revision() && found->store.lock() == store)
        return *found;
    ++m_walks;
    Walked walkedNow = walk(agent, store);
    // Equal events keep their serial, and changed ones take the next number from a counter shared
    // by all agents. Comparing serials therefore stands in for comparing whole event lists.
    walkedNow.eventsSerial
        = found != m_walked.end() && found->events == walkedNow.events ? found->eventsSerial : ++m_eventsSerial;
    return *m_walked.insert(agent, std::move(walkedNow));
}

qint64 BoardOpenTasks::deliveredCount(const QSet<QString> &agents)
{
    // The pointer turns null when the platform model is destroyed, which may happen before this
    // object goes.
    if (!m_platform)
        return 0;
    qint64 count = 0;
    for (const QString &agent : agents)
        count += walked(agent).delivered;
    return count;
}

QList<BoardTasks::Open> BoardOpenTasks::openTasks(const QSet<QString> &agents)
{
    if (!m_platform)
        return {};
    Answer asked;
    asked.agents = openTasksSorted(agents);
    for (const PlatformAgent &known : m_platform->agents()) {
        // When two of the agents share a name, the first one the platform lists receives the tasks
        // delegated to it.
        if (agents.contains(known.id) && !asked.names.contains(known.name))
            asked.names.insert(known.name, known.id);
    }
    asked.events.reserve(asked.agents.size());
    // This also brings each agent's entry in m_walked up to date, which the loops below read
    // directly, so it has to come first.
    for (const QString &agent : std::as_const(asked.agents))
        asked.events.append(walked(agent).eventsSerial);
    if (m_answer && m_answer->agents == asked.agents && m_answer->events == asked.events
        && m_answer->names == asked.names)
        return m_answer->open;

    ++m_workings;
    qsizetype events = 0;
    for (const QString &agent : std::as_const(asked.agents))
        events += m_walked.value(agent).events.size();
    QList<BoardTasks::Seen> seen;
    seen.reserve(events);
    for (const QString &agent : std::as_const(asked.agents)) {
        for (const Event &event : m_walked.value(agent).events) {
            switch (event.kind) {
            case Event::Kind::given:
                seen.append(BoardTasks::Seen::given(event.task, event.from, event.to, event.title));
                break;
            case Event::Kind::returned:
                seen.append(BoardTasks::Seen::returned(event.task));
                break;
            case Event::Kind::result:
                seen.append(BoardTasks::Seen::result(event.task));
                break;
            case Event::Kind::delegated:
                // A name that matches none of the asked agents is dropped, as the task would have
                // no receiver to draw a line to.
                if (const auto to = asked.names.constFind(event.toName); to != asked.names.cend())
                    seen.append(BoardTasks::Seen::given(event.task, event.from, to.value(), std::nullopt));
                break;
            }
        }
    }
    QHash<QString, QDateTime> &stamps = firstSeen();
    QList<BoardTasks::Open> open;
    for (const BoardTasks::Given &given : BoardTasks::open(seen)) {
        // Only a task without a stamp gets the current time. A later working, or another board
        // showing the same task, finds the earlier time and keeps it.
        auto stamp = stamps.find(given.task);
        if (stamp == stamps.end())
            stamp = stamps.insert(given.task, m_clock->now());
        open.append({ given.task, given.from, given.to, given.title, stamp.value() });
    }
    asked.open = open;
    m_answer = std::move(asked);
    return open;
}

QList<BoardTasks::Open> BoardOpenTasks::tasks(const QList<BoardTasks::Open> &open, const LinePair &pair)
{
    QList<BoardTasks::Open> on;
    for (const BoardTasks::Open &task : open) {
        // For a pair from A to B, a task from A to B always matches, while one from B to A matches
        // only when the pair has back set.
        const bool forward = task.from == pair.from && task.to == pair.to;
        const bool back = pair.back && task.from == pair.to && task.to == pair.from;
        if (forward || back)
            on.append(task);
    }
    return on;
}

QList<BoardTasks::Open> BoardOpenTasks::onBoard(const QList<BoardTasks::Open> &listed, const QSet<QString> &agents)
{
    QList<BoardTasks::Open> on;
    for (const BoardTasks::Open &task : listed) {
        if (agents.contains(task.from) && agents.contains(task.to))
            on.append(task);
    }
    return on;
}

} // namespace quenby
