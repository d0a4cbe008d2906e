#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace quenby {

class AgentInspectorLink;
class BoardsSupport;
struct PlatformAgent;
struct PlatformTeam;

// "Part of <team> on <board>" in the agent's side panel ("agent-team-line"), the team's and
// the board's names each a link. Read out as the one sentence.
class AgentTeamLine final : public QWidget
{
    Q_OBJECT

public:
    // The team and the board an agent belongs to, found from its run on its board.
    struct Found
    {
        QString team;
        QString teamName;
        QString board;
        QString boardName;

        friend bool operator==(const Found &, const Found &) = default;
    };

    struct Props
    {
        Found found;
        std::function<void()> openTeam;
        std::function<void()> openBoard;
    };

    static constexpr qreal textSize = 12.5;

    explicit AgentTeamLine(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The agent's team and board: none unless it has both a run and a board, the board is
    // listed, the run is on it, the run names a team and that team is among `teams`.
    [[nodiscard]] static std::optional<Found> find(
        const PlatformAgent &agent, const BoardsSupport &boards, const QList<PlatformTeam> &teams);

    [[nodiscard]] AgentInspectorLink *teamLink() const { return m_team; }
    [[nodiscard]] AgentInspectorLink *boardLink() const { return m_board; }

private:
    Props m_props;
    AgentInspectorLink *m_team = nullptr;
    AgentInspectorLink *m_board = nullptr;
};

} // namespace quenby
