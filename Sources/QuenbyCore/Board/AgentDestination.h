#pragma once

#include <QList>
#include <QString>

#include <utility>
#include <variant>

namespace quenby {

class BoardsSupport;
struct PlatformAgent;

// Where the window opens an agent: on the board that holds its card, with the card shown, or
// on the agent's own page.
struct AgentDestination
{
    struct Board
    {
        QString board;
        // The agent whose card is shown.
        QString show;
        friend bool operator==(const Board &, const Board &) = default;
    };
    struct Agent
    {
        QString id;
        friend bool operator==(const Agent &, const Agent &) = default;
    };

    std::variant<Board, Agent> value;

    [[nodiscard]] static AgentDestination board(QString board, QString show)
    {
        return AgentDestination { Board { std::move(board), std::move(show) } };
    }
    [[nodiscard]] static AgentDestination agent(QString id) { return AgentDestination { Agent { std::move(id) } }; }

    // The agent's own page unless a known board holds it.
    [[nodiscard]] static AgentDestination of(const PlatformAgent &agent, const BoardsSupport &boards);
    // The same for the first agent with the id; the agent's page when none has it.
    [[nodiscard]] static AgentDestination of(const QString &id, const QList<PlatformAgent> &agents,
                                             const BoardsSupport &boards);

    friend bool operator==(const AgentDestination &, const AgentDestination &) = default;
};

} // namespace quenby
