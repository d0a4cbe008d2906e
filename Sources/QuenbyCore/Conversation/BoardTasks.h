#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace quenby {

// The tasks agents of a board have given each other and not yet finished, either folded from
// what their conversations showed or read from the platform's listing, and the short texts a
// board shows for them (the chip on the line between two cards, its pop-over line, and the
// waiting count on a card). Pure; safe on any thread.
namespace BoardTasks {

// A task as the conversations showed it being given.
struct Given
{
    // The task id.
    QString task;
    // The agent that gave it and the agent it was given to.
    QString from;
    QString to;
    std::optional<QString> title;

    friend bool operator==(const Given &, const Given &) = default;
};

// A task still open, with the time it was given. Built memberwise:
// Open{task, from, to, title, since}.
struct Open
{
    QString task;
    QString from;
    QString to;
    std::optional<QString> title;
    QDateTime since;

    friend bool operator==(const Open &, const Open &) = default;
};

// One thing the conversations of a board showed about a task.
struct Seen
{
    // The receiving agent called "return_result" for the task.
    struct Returned
    {
        QString task;
        friend bool operator==(const Returned &, const Returned &) = default;
    };
    // A delivered result turn for the task reached the giving agent.
    struct Result
    {
        QString task;
        friend bool operator==(const Result &, const Result &) = default;
    };

    // A task given: a delivered task turn in the receiving agent's conversation, or a
    // "delegate_task" call in the giving agent's.
    using Payload = std::variant<Given, Returned, Result>;

    Payload payload;

    [[nodiscard]] static Seen given(QString task, QString from, QString to, std::optional<QString> title);
    [[nodiscard]] static Seen returned(QString task);
    [[nodiscard]] static Seen result(QString task);

    friend bool operator==(const Seen &, const Seen &) = default;
};

// The tasks still open, in the order they were first given. The first `given` of a task
// fixes its agents; a later one only fills a missing title. A return or a result closes a
// task whether it comes before or after the task was given.
[[nodiscard]] QList<Given> open(const QList<Seen> &seen);

// The chip on a line: empty without tasks; for one task its title (or "Task"), cut to 28
// characters and "…", then " · " and the oldest task's age in whole minutes ("3m"); for
// several "N tasks · " and that age. Empty parts are left out with their " · ".
[[nodiscard]] QString chip(const QList<Open> &tasks, const QDateTime &now);

// "No open tasks", or "1 open task" / "N open tasks", then " · since " and `clock` of the
// oldest task's time. `now` does not change the line.
[[nodiscard]] QString popoverLine(
    const QList<Open> &tasks, const QDateTime &now, const std::function<QString(const QDateTime &)> &clock);

// "N waiting" for a count of at least 1, else none.
[[nodiscard]] std::optional<QString> waitingWords(qint64 count);

// The open tasks of the platform's listing, in its order; entries that do not read, are not
// open or carry an unreadable date are skipped. None when the body is not JSON, not an
// object, or has no "tasks" array.
[[nodiscard]] std::optional<QList<Open>> fromRoute(const QByteArray &body);

// The listing's waiting counts per agent: positive counts summed per agent (saturating at
// the largest 64-bit value); agents without a positive count are left out. Empty when
// nothing can be read.
[[nodiscard]] QHash<QString, qint64> waitingFromRoute(const QByteArray &body);

} // namespace BoardTasks
} // namespace quenby
