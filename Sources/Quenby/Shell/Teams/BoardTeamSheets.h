#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

namespace quenby {

class AgentsSheetHost;
class AppShell;
class BoardLinesModel;
class BoardModel;
struct PlatformAgent;

// The board page's two team sheets, each over a scrim 40 points below the page's top: the
// save-as-team sheet while the lines model's `savingTeam` is set, and the add-team sheet while
// its `adding` holds a team, fixed to this board. Their `done` clears the flag that showed them;
// a start that answers puts the board's lines, lines version and runs into the lines model and
// shows the first new agent. Either sheet may report twice (closed, then its request ended):
// both reports are taken.
class BoardTeamSheets final : public QObject
{
    Q_OBJECT

public:
    static constexpr qreal top = 40;

    // Lays its layers over `page`, which owns them and this.
    BoardTeamSheets(QWidget &page, AppShell &shell, BoardLinesModel &lines, BoardModel &board);
    ~BoardTeamSheets() override;

    [[nodiscard]] AgentsSheetHost *saveHost() const { return m_saveHost; }
    [[nodiscard]] AgentsSheetHost *addHost() const { return m_addHost; }

    // The known agents of the layout's agent cards, in layout order, each once.
    [[nodiscard]] static QList<PlatformAgent> cardAgents(const BoardModel &board, const QList<PlatformAgent> &known);
    // The known agents of the selected cards when two or more are selected; else none.
    [[nodiscard]] static QSet<QString> preselected(const BoardModel &board, const QList<PlatformAgent> &known);

private:
    void showSave();
    void showAdd();

    QPointer<AppShell> m_shell;
    QPointer<BoardLinesModel> m_lines;
    QPointer<BoardModel> m_board;
    AgentsSheetHost *m_saveHost = nullptr;
    AgentsSheetHost *m_addHost = nullptr;
};

} // namespace quenby
