/*
 * Gathers the open tasks of a board and words them for display. There are two ways in: `open`
 * folds conversation events into the tasks not yet closed, without times, while `fromRoute` reads
 * a JSON listing into Open values that carry a time. `chip` and `popoverLine` take that second
 * kind, since both depend on the oldest `since`. `waitingFromRoute` reads another member of a
 * listing body, and `waitingWords` words a single count. The current time and the clock format are
 * passed in by the caller.
 */
#include "BoardTasks.h"

#include "Pods/CloudTimestamp.h"
#include "Support/DecodingError.h"
#include "Support/JSONValue.h"
#include "Support/Saturating.h"
#include "Support/TextRules.h"

#include <QSet>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace quenby::BoardTasks {
namespace {

constexpr int kChipTitleLength = 28;
const QString kTaskSeparator = u" · "_s;

// Grapheme clusters, so a title is never cut inside a character a person sees as one; none
// when the text has no more than `count` of them.
std::optional<QString> cutAfter(const QString &text, int count)
{
    QString cut = TextRules::firstCharacters(text, count);
    // The cut text is a prefix of the original, so equal sizes mean nothing was removed.
    if (cut.size() == text.size())
        return std::nullopt;
    return cut;
}

// The earliest `since`; the first of equals. The list must not be empty.
const Open &oldest(const QList<Open> &tasks)
{
    const Open *found = &tasks.first();
    for (const Open &task : tasks) {
        // Strictly earlier, so of equal times the first in the list stays.
        if (task.since < found->since)
            found = &task;
    }
    return *found;
}


// A task given 179,999 ms ago reads "2m". A `since` later than `now`, as when two machines' clocks
// differ, reads "0m" and not a negative age.
QString age(const Open &task, const QDateTime &now)
{
    // Integer division truncates toward zero, as the minutes are counted.
    const qint64 minutes = task.since.msecsTo(now) / 60'000;
    return QString::number(minutes < 0 ? 0 : minutes) + u"m"_s;
}

// Text that is not JSON and JSON that is not an object end the same way, so callers have a single
// failure to handle.
std::optional<JSONValue> objectOf(const QByteArray &body)
{
    try {
        JSONValue value = JSONValue::fromJSON(body);
        if (!value.object())
            return std::nullopt;
        return value;
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

// A member that may be missing or null but is otherwise text. The outer optional is empty
// when the member has another type.
std::optional<std::optional<QString>> optionalTextMember(const JSONValue &entry, const QString &key)
{
    const std::optional<JSONValue> member = entry.member(key);
    if (!member || member->isNull())
        return std::optional<QString>();
    if (std::optional<QString> text = member->string())
        return text;
    return std::nullopt;
}

// A missing or null state counts as open. A state outside these three, including one this code
// does not know, counts as not open.
bool isOpenState(const std::optional<QString> &state)
{
    return !state || *state == u"submitted" || *state == u"working" || *state == u"input-required";
}

// Id, agents and creation time must be present as text. Title and state may be missing, but a
// wrong type, such as a number for the title, drops the whole entry.
std::optional<Open> openOf(const JSONValue &entry)
{
    if (!entry.object())
        return std::nullopt;
    const auto text = [&](const QString &key) {
        const std::optional<JSONValue> member = entry.member(key);
        return member ? member->string() : std::nullopt;
    };
    const std::optional<QString> id = text(u"id"_s);
    const std::optional<QString> from = text(u"from"_s);
    const std::optional<QString> to = text(u"to"_s);
    const std::optional<QString> createdAt = text(u"createdAt"_s);
    const std::optional<std::optional<QString>> title = optionalTextMember(entry, u"title"_s);
    const std::optional<std::optional<QString>> state = optionalTextMember(entry, u"state"_s);
    // For `title` and `state` this tests only the outer optional: a missing title passes, one of
    // the wrong type does not.
    if (!id || !from || !to || !createdAt || !title || !state)
        return std::nullopt;
    const std::optional<QDateTime> since = CloudTimestamp::parse(createdAt);
    if (!since || !isOpenState(*state))
        return std::nullopt;
    // An empty title is stored as none, so `chip` shows "Task" for it.
    std::optional<QString> kept = *title;
    if (kept && kept->isEmpty())
        kept.reset();
    return Open { *id, *from, *to, kept, *since };
}

} // namespace

Seen Seen::given(QString task, QString from, QString to, std::optional<QString> title)
{
    return Seen { Given { std::move(task), std::move(from), std::move(to), std::move(title) } };
}

// Returned and Result hold the same single field, so the alternative named here is the only thing
// that tells the two events apart.
Seen Seen::returned(QString task)
{
    return Seen { Returned { std::move(task) } };
}

Seen Seen::result(QString task)
{
    return Seen { Result { std::move(task) } };
}

// Closings are collected apart and applied after the whole list is read, which is why event order
// does not matter: a result for "t1" followed by a giving of "t1" yields nothing. It also means a
// closed task is not opened again by a later giving.
QList<Given> open(const QList<Seen> &seen)
{
    QHash<QString, Given> given;
    // QHash keeps no order, so the order of first giving is recorded here; an id is appended only
    // when it is new, so no task appears twice.
    QList<QString> order;
    QSet<QString> closed;
    for (const Seen &event : seen) {
        if (const auto *task = std::get_if<Given>(&event.payload)) {
            const auto recorded = given.find(task->task);
            if (recorded == given.end()) {
                given.insert(task->task, *task);
                order.append(task->task);
            } else if (!recorded->title) {
                // Only the title is filled in; the agents of the first giving stay, even if this
                // one names others.
                recorded->title = task->title;
            }
        } else if (const auto *returned = std::get_if<Seen::Returned>(&event.payload)) {
            closed.insert(returned->task);
        } else if (const auto *result = std::get_if<Seen::Result>(&event.payload)) {
            closed.insert(result->task);
        }
    }
    QList<Given> result;
    for (const QString &task : order) {
        if (!closed.contains(task))
            result.append(given.value(task));
    }
    return result;
}

QString chip(const QList<Open> &tasks, const QDateTime &now)
{
    if (tasks.isEmpty())
        return QString();
    const QString minutes = age(oldest(tasks), now);
    if (tasks.size() > 1)
        return QString::number(tasks.size()) + u" tasks"_s + kTaskSeparator + minutes;
    QString title = tasks.first().title.value_or(u"Task"_s);
    // A title of 28 characters stays whole; one of 29 becomes its first 28 and the mark.
    if (const std::optional<QString> cut = cutAfter(title, kChipTitleLength))
        title = *cut + u"…"_s;
    // A title given as empty text is still the task's title: only a missing one reads "Task".
    return title + kTaskSeparator + minutes;
}

// Two tasks given at 09:10 and 09:05 read "2 open tasks · since " and whatever `clock` makes of
// 09:05.
QString popoverLine(const QList<Open> &tasks, [[maybe_unused]] const QDateTime &now,
    const std::function<QString(const QDateTime &)> &clock)
{
    if (tasks.isEmpty())
        return u"No open tasks"_s;
    const QString count = tasks.size() == 1 ? u"1 open task"_s : QString::number(tasks.size()) + u" open tasks"_s;
    return count + kTaskSeparator + u"since "_s + clock(oldest(tasks).since);
}

std::optional<QString> waitingWords(qint64 count)
{
    if (count < 1)
        return std::nullopt;
    return QString::number(count) + u" waiting"_s;
}

std::optional<QList<Open>> fromRoute(const QByteArray &body)
{
    const std::optional<JSONValue> answer = objectOf(body);
    const std::optional<JSONValue> tasks = answer ? answer->member(u"tasks"_s) : std::nullopt;
    const std::optional<JSONValue::Array> entries = tasks ? tasks->array() : std::nullopt;
    // Only a missing or unreadable array gives none. An empty array gives an empty list, so a
    // caller can tell "no tasks" from an answer that could not be read.
    if (!entries)
        return std::nullopt;
    QList<Open> result;
    for (const JSONValue &entry : *entries) {
        if (std::optional<Open> task = openOf(entry))
            result.append(std::move(*task));
    }
    return result;
}

// Unlike `fromRoute`, an unreadable body and one without waiting entries both give an empty hash.
// Entries for the same agent are added up: 2 and 3 for "bob" give 5.
QHash<QString, qint64> waitingFromRoute(const QByteArray &body)
{
    QHash<QString, qint64> result;
    const std::optional<JSONValue> answer = objectOf(body);
    const std::optional<JSONValue> waiting = answer ? answer->member(u"waiting"_s) : std::nullopt;
    const std::optional<JSONValue::Array> entries = waiting ? waiting->array() : std::nullopt;
    if (!entries)
        return result;
    for (const JSONValue &entry : *entries) {
        const std::optional<JSONValue> agentMember = entry.member(u"agent"_s);
        const std::optional<JSONValue> countMember = entry.member(u"count"_s);
        const std::optional<QString> agent = agentMember ? agentMember->string() : std::nullopt;
        const std::optional<qint64> count = countMember ? countMember->lenientInt() : std::nullopt;
        // This must come before the subscript below, which inserts a zero for an agent not yet in
        // the hash; agents without a positive count would otherwise appear in the result.
        if (!agent || !count || *count <= 0)
            continue;
        // Each count is below 9e15, but a long list of them would overflow a plain sum.
        qint64 &total = result[*agent];
        total = saturatedSum(total, *count);
    }
    return result;
}

} // namespace quenby::BoardTasks
