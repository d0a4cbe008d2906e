#pragma once

#include "Board/PlatformTeam.h"
#include "Board/TeamRun.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <optional>

class QWidget;

namespace quenby {

class AgentsSheetHost;
class BoardLinesModel;
class BoardModel;
class KitDialog;
class LinesLayer;
class PlatformModel;
enum class RunAction;

// What a board's team runs ask or save from their pills' menus: the questions before every
// agent of a run is ended or the run is taken off the board, the sheet that starts the
// members its saved team gained and the question before the members it lost go, and the
// save of a run's present shape back into its saved team.
//
// Each question or sheet shows over the canvas (its viewport and the overlays on it), on a
// scrim whose click dismisses it, while its field of the lines layer's asks holds a run; it
// clears its own field. While one shows the board is covered: the page keeps the canvas's
// keys and wheel off the board under the scrim. A
// confirmed question closes at once and its platform call reports later through the lines
// model's `failure` and `partly`, also after the board has gone from the screen.
//
// Main thread only.
class TeamRunDialogs final : public QObject
{
    Q_OBJECT

public:
    struct Props
    {
        QPointer<PlatformModel> platform;
        QPointer<BoardLinesModel> lines;
        // The board's name and layout; without one the board is "this board" and no card
        // gives a place.
        QPointer<BoardModel> board;
    };

    // The pieces, bottom to top.
    enum class Ask { ending, removing, addingMembers, removingMembers };

    // Shows over `over` (the canvas) whatever `layer`'s asks hold.
    TeamRunDialogs(LinesLayer &layer, QWidget &over, Props props, QObject *parent = nullptr);
    ~TeamRunDialogs() override;

    // The saved team the run was started from: the first of `teams` with the run's team id.
    [[nodiscard]] static std::optional<PlatformTeam> team(const TeamRun &run, const QList<PlatformTeam> &teams);
    [[nodiscard]] std::optional<PlatformTeam> team(const TeamRun &run) const;
    // The board's name, "this board" while it has none.
    [[nodiscard]] QString boardName() const;

    // The questions about `run`, made anew (their hosts own them once shown).
    [[nodiscard]] KitDialog *endAllDialog(const TeamRun &run);
    [[nodiscard]] KitDialog *removeDialog(const TeamRun &run);

    // `team` with the run's agents, places and lines on this board written in: what saving
    // the run's changes would send. None without a platform model.
    [[nodiscard]] std::optional<PlatformTeam> changed(const PlatformTeam &team, const TeamRun &run) const;
    // Writes the run's agents, places and lines on this board into `team` and saves it; the
    // lines model's `failure` then holds the save's failure or none. Not awaited: a second
    // save may start before the first has answered, each writing its own ending.
    void saveChanges(const PlatformTeam &team, const TeamRun &run);

    // Whether any question or sheet shows now.
    [[nodiscard]] bool covering() const;

    // What shows for the ask now, on its host over the canvas; null while it shows nothing.
    [[nodiscard]] QWidget *shown(Ask ask) const;
    [[nodiscard]] AgentsSheetHost *host(Ask ask) const;

Q_SIGNALS:
    void coveringChanged();

private:
    void follow();
    void present(Ask ask, const std::optional<TeamRun> &run);
    [[nodiscard]] QWidget *make(Ask ask, const TeamRun &run);
    void clear(Ask ask);
    void confirm(Ask ask, const TeamRun &run, RunAction action);

    QPointer<LinesLayer> m_layer;
    QPointer<QWidget> m_over;
    Props m_props;
    std::array<QPointer<AgentsSheetHost>, 4> m_hosts;
    // The run each host shows (with what the run said then), so a new run shows anew.
    std::array<std::optional<TeamRun>, 4> m_showing;
    bool m_covering = false;
};

} // namespace quenby
