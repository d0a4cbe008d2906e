#pragma once

#include "Board/BoardCard.h"
#include "Board/CanvasRect.h"
#include "Board/CanvasView.h"
#include "Board/PlatformTeam.h"
#include "Board/TeamRun.h"
#include "Shell/Teams/TeamPillMenu.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

class QMenu;

namespace quenby {

class BoardLinesModel;
class BoardModel;
class CanvasSurface;
class KitPopover;
class LeadTab;
class LinesLayer;
class PlatformModel;
class TeamAuras;
class TeamPill;

// The labels of a board's team runs over the canvas: for each run with a card on the board,
// its pill set just above its cards and the "Lead" tab on its lead's card (and, in renders,
// its menu drawn open). They are widgets over the canvas's viewport, placed by the one
// canvas-to-viewport mapping of the committed view and only shifted while a pan or pinch is
// live. It also carries what the pill and the tab share: choosing a run, its cards, moving
// them together, its lead and its menu's actions. Main thread only.
class TeamRunLabels final : public QObject
{
    Q_OBJECT

public:
    // What the page fills in: the pieces that live elsewhere.
    struct Hooks
    {
        // Opens a saved team by id.
        std::function<void(const QString &team)> openTeam;
        // Saves the run's present shape into its saved team.
        std::function<void(const PlatformTeam &team, const TeamRun &run)> saveChanges;
        // The team the run would be saved as; none when it cannot be told.
        std::function<std::optional<PlatformTeam>(const PlatformTeam &team, const TeamRun &run)> current;
    };

    static constexpr QPointF pillAt { 90, -16 };
    static constexpr QPointF menuAt { 150, 110 };
    static constexpr QPointF leadAt { 40, -9 };

    TeamRunLabels(CanvasSurface &surface, LinesLayer &layer, BoardLinesModel &lines, BoardModel &board,
        PlatformModel *platform, TeamAuras &auras, Hooks hooks = {});
    ~TeamRunLabels() override;

    // The run whose menu renders draw open beside its pill; none in ordinary use.
    [[nodiscard]] static const std::optional<QString> &renderMenu();
    static void setRenderMenu(std::optional<QString> run);
    static void resetForTests();

    // ---- What the pill and the tab share -----------------------------------------------------

    // The run's saved team, when the run names one the platform model has.
    [[nodiscard]] std::optional<PlatformTeam> team(const TeamRun &run) const;
    // The run's agent cards, in layout order.
    [[nodiscard]] QList<BoardCard> cards(const TeamRun &run) const;
    // Makes the run's cards the selection and the run the chosen one.
    void choose(const TeamRun &run);
    // One step of a drag of the run's pill: the cards at their frames from the drag's first
    // step, moved by the total translation in points over the zoom of this moment.
    void teamDrag(const TeamRun &run, QPointF total);
    // The drag's end: the moved cards settle once.
    void teamDragEnded();
    [[nodiscard]] bool teamDragging() const { return m_teamDragStarts.has_value(); }
    // The agent id of the run's lead: its own, else the agent named after its saved team's lead.
    [[nodiscard]] std::optional<QString> leadAgent(const TeamRun &run) const;
    // The run's colour index among the board's runs; none when it has none.
    [[nodiscard]] std::optional<int> colour(const TeamRun &run) const;
    [[nodiscard]] TeamPillMenu::Facts facts(const TeamRun &run) const;
    // The run's desktop menu, owned by `parent`.
    [[nodiscard]] QMenu *menu(const TeamRun &run, QWidget *parent);
    void perform(const TeamRun &run, TeamPillMenu::Choice choice);

    // The run operations of the menu; they write their answer into the lines model whenever
    // it comes, the menu and the pill gone or not.
    [[nodiscard]] static QCoro::Task<void> stopAll(
        QPointer<PlatformModel> platform, QPointer<BoardLinesModel> lines, QString run);
    [[nodiscard]] static QCoro::Task<void> unlink(
        QPointer<PlatformModel> platform, QPointer<BoardLinesModel> lines, QString run);

    // ---- The labels ----------------------------------------------------------------------------

    void evaluate();
    // Moves every label from where the committed view put it to where the live view shows it.
    void shift();
    [[nodiscard]] TeamPill *pill(const QString &run) const;
    [[nodiscard]] LeadTab *leadTab(const QString &run) const;
    [[nodiscard]] KitPopover *drawnMenu(const QString &run) const;
    // Where the committed view centres each piece, in viewport points.
    [[nodiscard]] std::optional<QPointF> pillCentre(const QString &run) const;
    [[nodiscard]] std::optional<QPointF> leadCentre(const QString &run) const;
    [[nodiscard]] int evaluations() const { return m_evaluations; }
    [[nodiscard]] int shifts() const { return m_shifts; }

private:
    struct Group
    {
        QPointer<TeamPill> pill;
        QPointer<LeadTab> lead;
        QPointer<KitPopover> menu;
        QPointF pillCentre;
        std::optional<QPointF> leadCentre;
        std::optional<QPointF> menuCentre;
    };

    [[nodiscard]] std::optional<TeamRun> run(const QString &id) const;
    [[nodiscard]] CanvasView committed() const;
    void openMenu(const QString &run);
    void place(Group &group) const;

    QPointer<CanvasSurface> m_surface;
    QPointer<LinesLayer> m_layer;
    QPointer<BoardLinesModel> m_lines;
    QPointer<BoardModel> m_board;
    QPointer<PlatformModel> m_platform;
    QPointer<TeamAuras> m_auras;
    Hooks m_hooks;
    // Keyed by run id, in the board's run order.
    QHash<QString, Group> m_groups;
    CanvasView m_view;
    std::optional<QHash<QUuid, CanvasRect>> m_teamDragStarts;
    QString m_teamDragRun;
    int m_evaluations = 0;
    int m_shifts = 0;
};

} // namespace quenby
