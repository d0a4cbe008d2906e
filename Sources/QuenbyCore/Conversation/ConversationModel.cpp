/*
 * Folds a stream of decoded lines into one conversation value. apply() dispatches on the line's
 * payload: a state line replaces the stored snapshot, first rolling numbered history back if the
 * service reports a smaller number, while a numbered event may append an item, edit an earlier one
 * or only move the counters. The field last filters out repeated events, and streamCut together
 * with cutAt decides whether streamed pieces are accepted. The const queries compute their answers
 * from these fields on each call, so nothing derived has to be kept in step.
 */
#include "Conversation/ConversationModel.h"

#include "Conversation/TeamToolWords.h"
#include "Support/Clock.h"
#include "Support/Overloaded.h"

#include <QHash>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Team-tool calls show their own one-line summary in place of the call's.
void replaceTeamSummary(ConversationTool &tool)
{
    // Without a team summary the tool keeps the one it already has.
    if (const std::optional<QString> summary = TeamToolWords::summary(tool.title, tool.detail, {}))
        tool.summary = *summary;
}

ConversationItem makeItem(qint64 n, ConversationItem::Kind kind)
{
    return ConversationItem { n, std::move(kind), std::nullopt };
}

} // namespace

void ConversationModel::apply(const ConversationLine &line)
{
    static const std::shared_ptr<Clock> systemClock = Clock::system();
    apply(line, *systemClock);
}

void ConversationModel::apply(const ConversationLine &line, const Clock &clock)
{
    std::visit(Overloaded {
                   [&](const ConversationState &s) { applyState(s); },
                   [&](const ConversationEvent &e) { applyEvent(e, clock); },
                   [&](const ConversationLine::Delta &d) {
                       // Pieces of another kind are dropped, as is every piece while the stream is
                       // cut.
                       if (d.kind != u"message"_s || streamCut)
                           return;
                       // Appending in place keeps a delta's cost independent of the reply's length.
                       if (!streaming)
                           streaming.emplace();
                       streaming->append(d.text);
                   },
                   [&](const ConversationLine::Progress &p) {
                       // Replaces the text outright instead of appending, so it is a sound base
                       // even after a cut: "Hel" followed by a progress of "Hello" gives "Hello",
                       // and a later delta is appended to that. This is why the cut can be lifted
                       // here.
                       streaming = p.message.isEmpty() ? std::nullopt : std::optional<QString>(p.message);
                       streamCut = false;
                       cutAt.reset();
                   },
                   [&](const ConversationRefusal &r) { refusal = r; },
                   [&](const ConversationLine::Models &m) {
                       // A model with neither id nor name counts as none, even if it has a
                       // description.
                       if (m.model.id || m.model.name)
                           runningModel = m.model;
                       else
                           runningModel.reset();
                   },
                   [&](const ConversationLine::Usage &u) { context = u.context; },
                   [&](const ConversationLine::Task &t) { task = t.task; },
               },
        line.payload);
}

void ConversationModel::connectionEnded()
{
    // Items, last and state survive, so history stays readable and status() goes on reporting the
    // last known state. Clearing cutAt lets the next state record a fresh number.
    streaming.reset();
    streamCut = true;
    cutAt.reset();
}

void ConversationModel::linkOpened()
{
    refusal.reset();
}

void ConversationModel::applyState(const ConversationState &s)
{
    // Must run before the cut number is recorded and before further events arrive. With last at 12
    // and a reported 9, the items numbered 10 to 12 go, and new events from 10 on are accepted
    // instead of being dropped as repeats.
    if (const std::optional<qint64> to = wentBack(last, s))
        rollBack(*to);
    state = s;
    refusal.reset();
    // Only the first state after a cut sets the number; later states do not move it.
    if (streamCut && !cutAt)
        cutAt = s.last;
}

void ConversationModel::rollBack(qint64 to)
{
    items.removeIf([to](const ConversationItem &item) { return item.id > to; });
    // Tools that newer events appended to an older item go too, or the service's resend of
    // those events would show them twice.
    for (ConversationItem &item : items) {
        auto *tools = std::get_if<ConversationItem::Tools>(&item.kind);
        if (!tools)
            continue;
        const bool needsTrim
            = std::any_of(tools->addedBy.cbegin(), tools->addedBy.cend(), [to](qint64 n) { return n > to; });
        if (!needsTrim)
            continue;
        QList<ConversationTool> kept;
        QList<qint64> keptBy;
        for (qsizetype i = 0; i < tools->tools.size(); ++i) {
            // Tools beyond the end of addedBy take the item's own number, which is at most `to`
            // because newer items were removed above. For an item 5 with tools added by 5, 6 and
            // 8, going back to 6 keeps the first two.
            const qint64 n = i < tools->addedBy.size() ? tools->addedBy.at(i) : item.id;
            if (n > to)
                continue;
            kept.append(tools->tools.at(i));
            keptBy.append(n);
        }
        tools->tools = std::move(kept);
        tools->addedBy = std::move(keptBy);
    }
    last = to;
}

void ConversationModel::applyEvent(const ConversationEvent &e, const Clock &clock)
{
    const qint64 n = e.n;
    // Numbers must rise, so an event sent again changes nothing.
    if (n <= last)
        return;
    // Recorded before dispatch, so events that add no item still count towards caughtUp().
    last = n;
    refusal.reset();
    // With cutAt at 20, event 20 is still backlog and leaves the stream cut; event 21 is new and
    // lets pieces in again.
    if (streamCut && cutAt && *cutAt < n) {
        streamCut = false;
        cutAt.reset();
    }

    using Event = ConversationEvent;
    using Item = ConversationItem;
    std::visit(Overloaded {
                   [&](const Event::User &u) { items.append(makeItem(n, Item::User { u.text })); },
                   [&](const Event::Delivered &d) {
                       // The turn is stored beside the text so that lastPrompt() can tell this
                       // item from a typed prompt.
                       items.append(Item { n, Item::User { d.turn.body }, d.turn });
                   },
                   [&](const Event::Message &m) {
                       // The finished message takes the place of the streamed text; keeping both
                       // would hold the reply twice.
                       streaming.reset();
                       items.append(makeItem(n, Item::Message { m.text }));
                   },
                   [&](const Event::Thought &t) { items.append(makeItem(n, Item::Thought { t.text })); },
                   [&](const Event::Tool &t) { foldTool(n, t); },
                   [&](const Event::ToolUpdate &u) { foldToolUpdate(u); },
                   [&](const Event::Plan &p) { foldPlan(n, p); },
                   [&](const Event::Approval &a) {
                       items.append(makeItem(n, Item::Approval { a.approval, std::nullopt }));
                   },
                   [&](const Event::Answered &a) { foldAnswered(a); },
                   [&](const Event::Turn &t) { foldTurn(t, clock); },
                   [&](const Event::Cleared &c) { foldCleared(n, c); },
                   [&](const Event::Held &) {},
                   [&](const Event::Notice &notice) {
                       // This one notice leaves no item, though its number has been counted.
                       if (notice.code != u"continued_in_terminal"_s)
                           items.append(makeItem(n, Item::Notice { notice.text }));
                   },
                   [&](const Event::NotSignedIn &s) { items.append(makeItem(n, Item::NotConnected { s.runtime })); },
                   [&](const Event::Unknown &u) { items.append(makeItem(n, Item::Unknown { u.kind })); },
               },
        e.payload);
}

// Consecutive tool calls share one item, which keeps the number of its first call; any other item
// in between starts a new group.
void ConversationModel::foldTool(qint64 n, const ConversationEvent::Tool &t)
{
    ConversationTool tool { t.id, t.tool, t.title, t.status, t.summary, t.detail };
    replaceTeamSummary(tool);
    if (!items.isEmpty()) {
        if (auto *tools = std::get_if<ConversationItem::Tools>(&items.last().kind)) {
            // Fill in numbers a hand-built item may lack, so each tool keeps its own.
            while (tools->addedBy.size() < tools->tools.size())
                tools->addedBy.append(items.last().id);
            // The two lists grow together: addedBy[i] is the event that brought tools[i], which
            // rollBack() relies on.
            tools->tools.append(std::move(tool));
            tools->addedBy.append(n);
            return;
        }
    }
    items.append(makeItem(n, ConversationItem::Tools { { std::move(tool) }, { n } }));
}

// Searches from the newest item back and changes the first tool with the id; an update for an
// unknown id is dropped.
void ConversationModel::foldToolUpdate(const ConversationEvent::ToolUpdate &u)
{
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        // Looks through at() because the non-const operator[] would detach a shared list even when
        // nothing changes.
        if (!std::holds_alternative<ConversationItem::Tools>(items.at(i).kind))
            continue;
        auto &tools = std::get<ConversationItem::Tools>(items[i].kind).tools;
        for (ConversationTool &tool : tools) {
            if (tool.id != u.id)
                continue;
            if (u.status)
                tool.status = *u.status;
            if (u.title)
                tool.title = *u.title;
            if (u.summary)
                tool.summary = *u.summary;
            if (u.detail)
                tool.detail = *u.detail;
            // Runs after the merge because the team summary is worked out from the new title and
            // detail, and it wins over a summary sent in the update.
            replaceTeamSummary(tool);
            return;
        }
    }
}

// A plan directly after a plan overwrites its entries and keeps the first number, so plan events 4
// and 5 leave one item numbered 4.
void ConversationModel::foldPlan(qint64 n, const ConversationEvent::Plan &p)
{
    if (!items.isEmpty()) {
        if (auto *plan = std::get_if<ConversationItem::Plan>(&items.last().kind)) {
            plan->entries = p.entries;
            return;
        }
    }
    items.append(makeItem(n, ConversationItem::Plan { p.entries }));
}

// Marks the newest approval with this id; without a match nothing changes.
void ConversationModel::foldAnswered(const ConversationEvent::Answered &a)
{
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const auto *approval = std::get_if<ConversationItem::Approval>(&items.at(i).kind);
        if (!approval || approval->approval.id != a.id)
            continue;
        std::get<ConversationItem::Approval>(items[i].kind).answered = a.option;
        return;
    }
}

void ConversationModel::foldTurn(const ConversationEvent::Turn &t, const Clock &clock)
{
    const QDateTime at = t.at ? *t.at : clock.now();
    if (t.started) {
        turnStartedAt = at;
        return;
    }
    // The end of a turn drops unfinished streamed text. An end with no recorded start leaves the
    // previous turn's times alone.
    streaming.reset();
    if (turnStartedAt) {
        lastTurnStartedAt = turnStartedAt;
        lastTurnEndedAt = at;
        turnStartedAt.reset();
    }
}

void ConversationModel::foldCleared(qint64 n, const ConversationEvent::Cleared &c)
{
    if (c.fresh) {
        items.clear();
        streaming.reset();
    } else {
        items.append(makeItem(n, ConversationItem::Cleared {}));
    }
    // turnStartedAt is kept, so a turn running across the clear still records its times when it
    // ends.
    lastTurnStartedAt.reset();
    lastTurnEndedAt.reset();
    task.reset();
}

// The order of the checks is the priority: a state held by the terminal with an approval pending
// reports HeldByTerminal, and a pending approval hides a running turn.
ConversationModel::Status ConversationModel::status() const
{
    if (!state)
        return Offline {};
    if (state->holder == u"terminal"_s)
        return HeldByTerminal {};
    if (state->approval)
        return NeedsOK { *state->approval };
    if (state->turn == u"running"_s)
        return Working {};
    return Idle {};
}

// True exactly when status() is Idle, so a new condition belongs in both.
bool ConversationModel::canSend() const
{
    return state && state->holder != u"terminal"_s && !state->approval && state->turn != u"running"_s;
}

// Reads the accepted words only; whether a turn is running is not checked here.
bool ConversationModel::steers() const
{
    return state && state->accepts.contains(u"steer"_s);
}

// A state that sent no number has last 0 and so counts as caught up.
bool ConversationModel::caughtUp() const
{
    return state && last >= state->last;
}

std::optional<ConversationApproval> ConversationModel::unshownApproval() const
{
    if (!state || !state->approval)
        return std::nullopt;
    // An item matches by id whether or not it has been answered.
    for (const ConversationItem &item : items) {
        const auto *approval = std::get_if<ConversationItem::Approval>(&item.kind);
        if (approval && approval->approval.id == state->approval->id)
            return std::nullopt;
    }
    return state->approval;
}

qsizetype ConversationModel::lastClearedIndex() const
{
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (std::holds_alternative<ConversationItem::Cleared>(items.at(i).kind))
            return i;
    }
    // The -1 makes the + 1 in current() and earlier() come out as 0: everything is current and
    // nothing earlier. With six items and a marker at index 3, earlier() gives the first four and
    // current() the last two.
    return -1;
}

QList<ConversationItem> ConversationModel::current() const
{
    return items.mid(lastClearedIndex() + 1);
}

QList<ConversationItem> ConversationModel::earlier() const
{
    return items.first(lastClearedIndex() + 1);
}

std::optional<QString> ConversationModel::lastPrompt() const
{
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const ConversationItem &item = items.at(i);
        const auto *user = std::get_if<ConversationItem::User>(&item.kind);
        if (user && !item.delivered)
            return user->text;
    }
    return std::nullopt;
}

QList<ConversationCommand> ConversationModel::commands(const QString &matching) const
{
    if (!matching.startsWith(u'/') || !state)
        return {};
    // "/" alone leaves an empty query and offers every command; "/Re" becomes "re" and is compared
    // with lowercased names.
    const QString query = matching.mid(1).toLower();
    if (query.isEmpty())
        return state->commands;
    QList<ConversationCommand> found;
    for (const ConversationCommand &command : state->commands) {
        if (command.name.toLower().startsWith(query))
            found.append(command);
    }
    return found;
}

std::optional<qint64> ConversationModel::wentBack(qint64 seen, const ConversationState &state)
{
    // Uses reportedLast because last is 0 when no number was sent, which would look like a reset
    // and wipe the history. A sent 0 does go back to 0; an equal or larger number does not roll
    // back.
    if (state.reportedLast && *state.reportedLast < seen)
        return state.reportedLast;
    return std::nullopt;
}

} // namespace quenby
