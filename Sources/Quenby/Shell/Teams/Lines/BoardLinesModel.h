#pragma once

#include "Board/BoardEdge.h"
#include "Board/BoardLines.h"
#include "Board/CanvasView.h"
#include "Board/LineKey.h"
#include "Board/PlatformBoard.h"
#include "Board/PlatformTeam.h"
#include "Board/TeamRun.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace quenby {

class PlatformModel;

// The observable model of everything on one board that concerns teams: the lines between its
// agents, the team runs started on it, the selected and hovered line, a line being drawn, the
// sentences of the board's team banners and the flags that open its team sheets. There is one
// per board id for the life of the process, in a process-wide registry, shared by the board
// page, its lines layer and the teams page.
//
// Line edits are optimistic: commit() shows the new lines at once and saves them in one
// BoardEndpoints::saveLineEdit call (which merges and retries once on a clash). Every write of
// the lines (a commit, a save's answer, a team added to the board, a board record received)
// moves the lines' generation on; each save records the generation, lines and version of its
// commit, and its ending touches the lines only while no newer write came after it: the
// answer replaces them, a failure puts the (lines, version) pair of the commit back. A save
// overtaken by a newer write only reports its failure, so a rollback never brings back lines
// that other writers have changed since. `saving` belongs to the latest commit and only that
// save clears it; while it is present board records received are ignored.
//
// Main thread only. Each signal fires only when its value really changed.
class BoardLinesModel final : public QObject
{
    Q_OBJECT

public:
    // Saves the edit from `base` to `next` with the lines version last read; answers the board
    // as the platform now has it. Empty: BoardEndpoints::saveLineEdit on a client of the
    // platform model, whose failure to make one ends the save like any other failure.
    using Save = std::function<QCoro::Task<PlatformBoard>(
        QString board, QList<BoardEdge> base, QList<BoardEdge> next, qint64 version)>;

    // A line being drawn: from an agent to the pointer, over a card or not.
    struct Drag
    {
        QString from;
        // In the lines layer's own points.
        QPointF at;
        std::optional<QString> target;

        friend bool operator==(const Drag &, const Drag &) = default;
    };

    // ---- The registry ------------------------------------------------------------------------

    // The board's model, made on first use.
    [[nodiscard]] static BoardLinesModel &model(const QString &board, PlatformModel &platform);
    // The board's model when one was made; never makes one.
    [[nodiscard]] static BoardLinesModel *existing(const QString &board);
    // Puts a model made by hand (tests, samples) under its board id, in place of any there.
    static BoardLinesModel &keep(std::unique_ptr<BoardLinesModel> model);
    // Takes the board's model out of the registry (a view that holds it learns through its
    // QPointer), so the next page of the board makes a fresh one; nothing when there is none.
    static void forget(const QString &board);
    // Forgets every model, so each test starts from none.
    static void resetForTests();

    // A model that is not registered; everything starts empty and nothing is read.
    BoardLinesModel(QString board, PlatformModel *platform, Save save = {}, QObject *parent = nullptr);
    ~BoardLinesModel() override;

    // ---- Fixed ------------------------------------------------------------------------------

    [[nodiscard]] const QString &board() const { return m_board; }

    // ---- Published state --------------------------------------------------------------------

    [[nodiscard]] const QList<BoardEdge> &edges() const { return m_edges; }
    [[nodiscard]] const QList<TeamRun> &runs() const { return m_runs; }
    [[nodiscard]] const std::optional<LineKey> &selected() const { return m_selected; }
    void setSelected(std::optional<LineKey> selected);
    [[nodiscard]] const std::optional<LineKey> &hovering() const { return m_hovering; }
    void setHovering(std::optional<LineKey> hovering);
    [[nodiscard]] bool reversed() const { return m_reversed; }
    void setReversed(bool reversed);
    [[nodiscard]] bool connecting() const { return m_connecting; }
    void setConnecting(bool connecting);
    [[nodiscard]] const std::optional<Drag> &drag() const { return m_drag; }
    void setDrag(std::optional<Drag> drag);
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    void setFailure(std::optional<QString> failure);
    [[nodiscard]] const std::optional<QString> &partly() const { return m_partly; }
    void setPartly(std::optional<QString> partly);
    [[nodiscard]] const std::optional<QString> &notice() const { return m_notice; }
    void setNotice(std::optional<QString> notice);
    [[nodiscard]] bool savingTeam() const { return m_savingTeam; }
    void setSavingTeam(bool saving);
    [[nodiscard]] const std::optional<QString> &chosenRun() const { return m_chosenRun; }
    void setChosenRun(std::optional<QString> run);
    // Agent id to how many things wait on it, as the board's listing last said.
    [[nodiscard]] const QHash<QString, qint64> &waiting() const { return m_waiting; }
    void setWaiting(QHash<QString, qint64> waiting);
    [[nodiscard]] const std::optional<PlatformTeam> &adding() const { return m_adding; }
    void setAdding(std::optional<PlatformTeam> team);

    // ---- Plain state ------------------------------------------------------------------------

    // The lines version last read or answered; every save sends it.
    [[nodiscard]] qint64 version() const { return m_version; }
    // Straight pieces of the drawn lines in the layer's points, written by the lines layer on
    // every drawing and read for hovers and clicks; writing it redraws nothing.
    [[nodiscard]] const QList<BoardLines::Piece> &hitSegments() const;
    void setHitSegments(QList<BoardLines::Piece> segments);
    // The same pieces in board units, line by line, and the view that shows them: a zoom or
    // pan step only keeps the new view, and a layout change only the lines' own lists (shared,
    // not copied), and the pieces are gathered and mapped when a hover or click first asks.
    void setHitSegments(QHash<LineKey, QList<BoardLines::Piece>> board, CanvasView view);
    // Whether the save of the latest commit has not answered yet.
    [[nodiscard]] bool saving() const { return m_saving.has_value(); }

    // ---- Operations --------------------------------------------------------------------------

    // Takes the lines and runs of a board record read from the platform; nothing while a save
    // is in flight, or for none. A selection whose pair has no line left is cleared.
    void received(const std::optional<PlatformBoard> &board);
    // Shows `next` as the board's lines at once and saves it (on a seeded platform model only
    // shows it).
    void commit(QList<BoardEdge> next);
    // The board record a team added to this board answered: its lines, lines version and runs
    // are taken whatever is in flight, and the notice is shown (or cleared).
    void teamAdded(const PlatformBoard &board, std::optional<QString> notice);
    // A line drawn from one agent to another among the agents `on` the board: saved, or the
    // existing line's pair selected; a refused line is dropped without a word.
    void add(const QString &from, const QString &to, const QSet<QString> &on);
    // The line the popover edits: the selected pair's line in the direction `reversed` picks
    // (its forward line when it has no back line), or none.
    [[nodiscard]] std::optional<BoardEdge> selectedEdge() const;

Q_SIGNALS:
    void edgesChanged();
    void runsChanged();
    void selectedChanged();
    void hoveringChanged();
    void reversedChanged();
    void connectingChanged();
    void dragChanged();
    void failureChanged();
    void partlyChanged();
    void noticeChanged();
    void savingTeamChanged();
    void chosenRunChanged();
    void waitingChanged();
    void addingChanged();

private:
    // One save under way, as its commit left things.
    struct Pending
    {
        quint64 serial = 0;
        quint64 generation = 0;
        QList<BoardEdge> base;
        QList<BoardEdge> next;
        qint64 version = 0;
    };

    void setEdges(QList<BoardEdge> edges);
    void setRuns(QList<TeamRun> runs);
    // A write of the lines that later save endings must not undo.
    void wroteLines() { ++m_generation; }
    // Takes the platform's lines, version and runs of `board`, saying so when its lines were cut.
    void adoptLines(const PlatformBoard &board);
    void saved(const Pending &pending, const PlatformBoard &answer);
    void failed(const Pending &pending, const QString &sentence);
    void ended(const Pending &pending);
    [[nodiscard]] QCoro::Task<PlatformBoard> send(Pending pending) const;
    static QCoro::Task<void> push(QPointer<BoardLinesModel> self, Pending pending);

    const QString m_board;
    const QPointer<PlatformModel> m_platform;
    const Save m_save;

    QList<BoardEdge> m_edges;
    QList<TeamRun> m_runs;
    qint64 m_version = 0;
    std::optional<LineKey> m_selected;
    std::optional<LineKey> m_hovering;
    mutable QList<BoardLines::Piece> m_hitSegments;
    QHash<LineKey, QList<BoardLines::Piece>> m_boardHitSegments;
    std::optional<CanvasView> m_hitView;
    mutable bool m_hitMapped = true;
    bool m_reversed = false;
    bool m_connecting = false;
    std::optional<Drag> m_drag;
    std::optional<QString> m_failure;
    std::optional<QString> m_partly;
    std::optional<QString> m_notice;
    bool m_savingTeam = false;
    std::optional<QString> m_chosenRun;
    QHash<QString, qint64> m_waiting;
    std::optional<PlatformTeam> m_adding;

    // The latest commit's save while it has not answered.
    std::optional<Pending> m_saving;
    quint64 m_generation = 0;
    quint64 m_serial = 0;
};

} // namespace quenby
