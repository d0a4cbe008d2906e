#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quenby {

// Which of a board's conversations are open, opened a few at a time. Each card of a board keeps
// its agent's conversation open, and opening one costs the main thread a connection and its
// first reads: a board of twenty thousand cards opened them all at once and stalled for seconds.
// The board's agents wait in the order the page gives (the cards in view first); at most
// `atOnce` open per turn of the event loop, the next ones at the next turn, until none waits.
//
// Main thread only.
class BoardOpenings final : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype atOnce = 32;

    struct Services
    {
        // Opens these agents' conversations, in order.
        std::function<void(const QStringList &agents)> open;
        // The agents in the order they should open: the cards in view first. Empty keeps the
        // order they were held in.
        std::function<QStringList(QStringList agents)> order;
    };

    explicit BoardOpenings(Services services, QObject *parent = nullptr);

    // The agents the board keeps conversations with now. Those opened stay open; one no longer
    // held is forgotten (and opens afresh if held again); the others wait, in the services'
    // order, and the first `atOnce` open now, or at the next turn when some opened this turn.
    void hold(const QStringList &agents);
    // The order of the waiting agents may have changed (the view moved): they are put in order
    // again before the next ones open.
    void reorder();

    [[nodiscard]] bool opened(const QString &agent) const { return m_opened.contains(agent); }
    [[nodiscard]] const QSet<QString> &opened() const { return m_opened; }
    // The agents still waiting to open.
    [[nodiscard]] qsizetype waiting() const { return m_waiting.size(); }

    // "Connecting to 19,968 more agents…": what a board says while agents wait; none when none does.
    [[nodiscard]] static std::optional<QString> words(qsizetype waiting);

Q_SIGNALS:
    // Some opened, or the count waiting changed.
    void changed();

private:
    void step();
    void queueStep();

    Services m_services;
    QSet<QString> m_opened;
    QStringList m_waiting;
    bool m_queued = false;
    bool m_unordered = false;
};

} // namespace quenby
