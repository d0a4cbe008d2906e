#pragma once

#include "Board/LinePair.h"
#include "Conversation/BoardTasks.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quenby {

class Clock;
class ConversationStore;
class PlatformModel;

// The open tasks of a board's agents worked out from their conversations, for a board whose
// platform offers no listing, and the count of delivered turns the board watches to read the
// listing again. Both are asked at every drawing of the lines, over every item of every
// agent's conversation: what each conversation gives is kept per agent for as long as its
// store's revision stands, and the last answer for as long as no agent, name or task event
// changed, so a drawing that changes nothing walks nothing, and a conversation that only
// streams text is walked again without working out the tasks anew.
//
// Main thread only.
class BoardOpenTasks
{
public:
    // `clock` stamps tasks first seen; null takes the platform model's.
    explicit BoardOpenTasks(PlatformModel &platform, std::shared_ptr<Clock> clock = {});
    ~BoardOpenTasks();

    // The tasks given and never answered among the agents' conversations, in the order first
    // given, each with the time this process first saw it open.
    [[nodiscard]] QList<BoardTasks::Open> openTasks(const QSet<QString> &agents);
    // How many items of the agents' conversations carry a delivered turn.
    [[nodiscard]] qint64 deliveredCount(const QSet<QString> &agents);

    // The tasks on one drawn line, in input order: those from its `from` to its `to`, and for
    // a two-way line those going back too.
    [[nodiscard]] static QList<BoardTasks::Open> tasks(const QList<BoardTasks::Open> &open, const LinePair &pair);
    // Of the listed tasks, those whose two ends are both agents of the board, in order.
    [[nodiscard]] static QList<BoardTasks::Open> onBoard(
        const QList<BoardTasks::Open> &listed, const QSet<QString> &agents);

    // Task id to when this process first saw it open: one table for every board, never pruned.
    [[nodiscard]] static QHash<QString, QDateTime> &firstSeen();

    // How many conversations were walked (for tests and figures).
    [[nodiscard]] int walks() const { return m_walks; }
    // How many times the open tasks were worked out of the walked events.
    [[nodiscard]] int workings() const { return m_workings; }

private:
    // What one conversation showed about tasks, before names are known.
    struct Event
    {
        enum class Kind { given, returned, result, delegated };
        Kind kind = Kind::given;
        QString task;
        QString from;
        QString to;
        std::optional<QString> title;
        // A "delegate_task" call names its receiver by name.
        QString toName;

        friend bool operator==(const Event &, const Event &) = default;
    };
    struct Walked
    {
        std::weak_ptr<ConversationStore> store;
        quint64 revision = 0;
        QList<Event> events;
        // Moves on only when the events differ: most changes of a conversation (streamed
        // text, a tool's progress) give none.
        quint64 eventsSerial = 0;
        qint64 delivered = 0;
    };
    struct Answer
    {
        QStringList agents;
        QList<quint64> events;
        QHash<QString, QString> names;
        QList<BoardTasks::Open> open;
    };

    [[nodiscard]] const Walked &walked(const QString &agent);
    [[nodiscard]] static Walked walk(const QString &agent, const std::shared_ptr<ConversationStore> &store);

    QPointer<PlatformModel> m_platform;
    std::shared_ptr<Clock> m_clock;
    QHash<QString, Walked> m_walked;
    std::optional<Answer> m_answer;
    int m_walks = 0;
    int m_workings = 0;
    quint64 m_eventsSerial = 0;
};

} // namespace quenby
