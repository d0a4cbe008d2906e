#pragma once

#include "Platform/AgentListChange.h"
#include "Platform/PlatformAgent.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

namespace quenby {

// How many live agents sit on each board and how many of them ask for the person, kept from
// one agent list to the next. A new list of the same length is lined up with the one counted,
// agent by agent, and only the agents whose board or asking changed move the counts; a list
// that grew or shrank, or that changed many agents, is counted afresh. A list whose publication
// says which records changed since the one counted is not walked at all: only those records
// are read. Agents' conversation statuses are not read here: what the records say is what asks.
class BoardCounts
{
public:
    struct Count
    {
        int agents = 0;
        int needsYou = 0;

        friend bool operator==(const Count &, const Count &) = default;
    };

    // What one list changed: every count, or the counts of these boards.
    struct Changed
    {
        bool all = false;
        QSet<QString> boards;

        [[nodiscard]] bool none() const { return !all && boards.isEmpty(); }
    };

    // Counts `agents` from here on.
    Changed follow(const QList<PlatformAgent> &agents);
    // Counts `agents`, the list of the publication `change` leads to, from here on: the same
    // publication again changes nothing, and a change from the publication counted last moves
    // only the counts of the records it names.
    Changed follow(const QList<PlatformAgent> &agents, const AgentListChange &change);
    // The counts of the board with this id; zero for a board no live agent sits on.
    [[nodiscard]] Count of(const QString &board) const { return m_counts.value(board); }

private:
    // Board ids are this long: their text is held in a share itself.
    static constexpr qsizetype shortBoard = 16;

    // Where one agent counts: its board while it is live (empty for none) and whether it asks,
    // with the parts of its record both follow from, to tell a changed agent cheaply.
    struct Share
    {
        QString board;
        bool asks = false;
        PlatformAgentState::Case state = PlatformAgentState::unknown;
        bool waiting = false;
        // The record's board, live or not (length -1 for none). A short one's text is held
        // here, so telling an unchanged board of a list made anew reads only the new record's
        // string, not the old one's too; a longer one is held shared.
        qsizetype listedLength = -1;
        std::array<char16_t, shortBoard> listedText {};
        QString listedLong;

        [[nodiscard]] bool sameBoard(const std::optional<QString> &listed) const;
    };

    [[nodiscard]] static Share shareOf(const PlatformAgent &agent);
    void add(const Share &share, int sign);
    void recount(const QList<PlatformAgent> &agents);
    // Moves the counts of the records at `positions` that count elsewhere now.
    [[nodiscard]] Changed moveAt(const QList<PlatformAgent> &agents, const QList<qsizetype> &positions);

    // The list counted when it came without a publication, held shared: the same list again
    // costs nothing. A published list is not held (its number tells it).
    QList<PlatformAgent> m_agents;
    // The publication counted; none when the list came without one.
    std::optional<quint64> m_serial;
    QList<Share> m_shares;
    QHash<QString, Count> m_counts;
    bool m_counted = false;
};

} // namespace quenby
