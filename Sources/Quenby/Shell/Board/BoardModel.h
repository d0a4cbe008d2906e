#pragma once

#include "Board/BoardCard.h"
#include "Board/BoardLayout.h"
#include "Board/CanvasArrangement.h"
#include "Board/CanvasView.h"
#include "Board/PlatformBoard.h"
#include "Conversation/ConversationModel.h"
#include "Shell/Board/BoardStorage.h"
#include "Shell/Board/BoardWrites.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace quenby {

class ActionTimer;
class BoardLayoutSaver;
class BoardSync;
class Clock;
class ConversationStore;
class PlatformModel;
struct PlatformAgent;

// The observable model of one board: its cards (the layout document), the canvas view, the
// canvas size, the selection, the layout's save state and a little page state. The board page,
// its canvas, every card on it and the lines between cards work on this one model; there is
// one per board id for the life of the process, in a process-wide cache, so a board opened
// again finds its selection, view and unsaved edits where it left them.
//
// Every lasting change of the cards goes through one pipeline (edit()): the save state records
// it, the layout is kept on this computer, and the layout saver sends it after a pause, once
// the board has been read from the platform. Live drags and resizes change only the shown
// layout until they settle. The canvas view is kept on this computer 0.4 s after its last
// change. Agent writes go through the board's writes, one agent's strictly in the order they
// were made.
//
// The canvas drives it through the members a canvas model offers: surfaceCards(), view() and
// setView(), size() and setSize(), selection() and setSelection(), covered(), zoom(), fit(),
// fitSelection(), arrange(), nudge(), step(), selectAll(), clearSelection(), drawnScaled(),
// showCard() and zoomContent(), each announced by its change signal.
//
// Main thread only. Each signal fires only when its value really changed. Timers and writes
// hold the model weakly: nothing runs for a model that is gone.
class BoardModel final : public QObject
{
    Q_OBJECT

public:
    // Time for the model's waits; empty members take the platform model's (its clock and its
    // timers), or the system clock and event-loop timers without one.
    struct Services
    {
        std::shared_ptr<Clock> clock;
        std::function<std::unique_ptr<ActionTimer>()> timers;
        // The layout saver's wait before a save; none takes the saver's own.
        std::optional<std::chrono::milliseconds> saveDelay;
    };

    // The card last taken off the board, offered for undo.
    struct TakenOff
    {
        QString agent;
        QString name;
        BoardCard card;

        friend bool operator==(const TakenOff &, const TakenOff &) = default;
    };

    using Stores = QMap<QString, std::shared_ptr<ConversationStore>>;
    using Statuses = QMap<QString, ConversationModel::Status>;

    static constexpr CanvasSize startSize { 1000, 700 };
    // A view is kept this long after its last change.
    static constexpr std::chrono::milliseconds viewDelay { 400 };
    // How long a card taken off stays offered for undo.
    static constexpr std::chrono::milliseconds undoDelay { 8000 };
    // Room left around the cards when a view is fitted.
    static constexpr double fitMargin = 60;
    // Showing a card zooms in to at least this.
    static constexpr double showZoom = 0.58;
    // Arranging fills the visible width less this, but never less than the minimum.
    static constexpr double arrangeInset = 80;
    static constexpr double arrangeMinimumWidth = 800;

    // ---- The cache -------------------------------------------------------------------------

    // The cached model of the board, made on first use: a live board ("brd-…" on a platform
    // model that is not seeded) keeps its layout, view and unsaved edits in the platform
    // model's defaults and writes to the platform; any other is a sample board, kept in memory,
    // whose writes go nowhere.
    [[nodiscard]] static BoardModel &model(const QString &id, PlatformModel &platform);
    // The cached model of the board, without making one.
    [[nodiscard]] static BoardModel *seeded(const QString &id);
    // Every cached model.
    [[nodiscard]] static QList<BoardModel *> cached();
    // Puts a model made by hand (samples, self-checks) in the cache under its id, in place of
    // any model there, and answers it.
    static BoardModel &keep(std::unique_ptr<BoardModel> model);
    // Empties the cache, so each test starts from no boards.
    static void resetCache();
    // Whether `model()` makes a live model for the id on that platform model.
    [[nodiscard]] static bool isLive(const QString &id, const PlatformModel &platform);

    // A model with the given store and writes, not cached. Starts from the stored layout (an
    // empty one when none reads), pending with the stored unsaved edits, and the stored view
    // (else offset (0, 0) at zoom 1). Nothing is read from the platform here.
    BoardModel(QString id, PlatformModel *platform, BoardStorage storage, BoardWrites writes, Services services = {},
        QObject *parent = nullptr);
    ~BoardModel() override;

    // ---- Fixed --------------------------------------------------------------------------------

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] PlatformModel *platform() const;
    [[nodiscard]] const BoardStorage &storage() const { return m_storage; }
    [[nodiscard]] const BoardWrites &writes() const { return m_writes; }

    // ---- Published state -------------------------------------------------------------------

    // A sheet or dialog of the page covers the board; set by the page.
    [[nodiscard]] bool covered() const { return m_covered; }
    void setCovered(bool covered);
    // The board record last read from the platform.
    [[nodiscard]] const std::optional<PlatformBoard> &board() const { return m_board; }
    // The cards as shown.
    [[nodiscard]] const BoardLayout &layout() const { return m_layout; }
    // The committed canvas view; every change is kept on this computer after a pause.
    [[nodiscard]] const CanvasView &view() const { return m_view; }
    void setView(const CanvasView &view);
    [[nodiscard]] const QSet<QUuid> &selection() const { return m_selection; }
    void setSelection(QSet<QUuid> selection);
    // The canvas size in points, written by the canvas.
    [[nodiscard]] CanvasSize size() const { return m_size; }
    void setSize(CanvasSize size);
    // Whether the page's add panel is open; none until the page decides.
    [[nodiscard]] std::optional<bool> addOpen() const { return m_addOpen; }
    void setAddOpen(std::optional<bool> open);
    [[nodiscard]] const std::optional<TakenOff> &takenOff() const { return m_takenOff; }
    // The sentence of the last failed write; a successful layout save clears it. The page
    // writes it too: the answers of its card actions and dialogs, and its banner's "OK".
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    void setFailure(std::optional<QString> failure);
    // The person dismissed the failure's banner.
    void clearFailure() { setFailure(std::nullopt); }
    // The conversation status of each watched agent.
    [[nodiscard]] const Statuses &statuses() const { return m_statuses; }
    // The page's naming flag, kept here so it outlives the page.
    [[nodiscard]] bool naming() const { return m_naming; }
    void setNaming(bool naming);
    // Whether the agents' files can be browsed, as the page last found.
    [[nodiscard]] std::optional<bool> filesSupported() const { return m_filesSupported; }
    void setFilesSupported(std::optional<bool> supported);
    // How many times the selection was cleared (clicks on the empty canvas, Escape).
    [[nodiscard]] int backgroundTaps() const { return m_backgroundTaps; }

    // ---- Plain state ---------------------------------------------------------------------

    [[nodiscard]] const BoardSync &sync() const;
    // A board record has been received: only then may a layout be sent.
    [[nodiscard]] bool boardRead() const;
    // Agents put on the board here that the platform does not show on it yet.
    [[nodiscard]] const QSet<QString> &placedHere() const { return m_placedHere; }
    // The view came from the store or was fitted once the first cards arrived.
    [[nodiscard]] bool placedView() const { return m_placedView; }
    [[nodiscard]] const std::optional<QUuid> &shownAsking() const { return m_shownAsking; }
    // Boards the page lists when the platform offers no list; only samples fill it.
    [[nodiscard]] const QList<PlatformBoard> &knownBoards() const { return m_knownBoards; }
    void setKnownBoards(QList<PlatformBoard> boards) { m_knownBoards = std::move(boards); }

    // The part of the board the canvas shows, in board units.
    [[nodiscard]] CanvasRect visibleRect() const;
    [[nodiscard]] bool fullyShown(const CanvasRect &frame) const;

    // ---- The canvas's model ----------------------------------------------------------------

    // Every card in drawing order (later cards above earlier ones).
    [[nodiscard]] const QList<BoardCard> &surfaceCards() const { return m_layout.cards; }
    // True: laid out at its own size and scaled with the canvas; false (terminal and web
    // cards): laid out at its zoomed size.
    [[nodiscard]] static bool drawnScaled(const BoardCard &card);
    // Multiplies the zoom within its limits, keeping the board point under `around` (the
    // canvas centre when none) in place.
    void zoom(double factor, std::optional<CanvasPoint> around = std::nullopt);
    // Shows every card, never zooming in past 1.
    void fit();
    // Shows the selected cards; nothing without any.
    void fitSelection();
    // The room at the top of the view that fit() and fitSelection() keep free of cards, for
    // something laid over it (view points; 0 keeps the usual margin).
    [[nodiscard]] double fitTop() const { return m_fitTop; }
    void setFitTop(double top) { m_fitTop = top; }
    // Lays out the selected cards (every card unless two or more are selected) and brings
    // them into view when some left it.
    void arrange(CanvasArrangement arrangement);
    // Moves the selected cards, off the grid.
    void nudge(double dx, double dy);
    // Selects the next card in reading order (the previous one backwards) and shows it.
    void step(bool backwards);
    void selectAll();
    // Empties the selection and counts a background tap.
    void clearSelection();
    // Selects and shows the card at that index of reading order.
    void showCard(int index);
    // Zooms the content of the selected cards one step in (+1), out (-1) or back to 1 (0);
    // false, changing nothing, when no card is selected (the canvas zooms instead).
    bool zoomContent(int step);

    // ---- Cards -------------------------------------------------------------------------------

    // With `adding` the card joins or leaves the selection, without it it becomes the whole
    // selection; either way it comes to the front.
    void select(const QUuid &card, bool adding);
    // The frames of the cards a drag of this card moves: the selection when the card is one
    // of two or more selected, else the card alone.
    [[nodiscard]] QHash<QUuid, CanvasRect> dragStarts(const QUuid &card) const;
    // A live drag: the cards at their start frames moved by (dx, dy), in the shown layout only.
    void move(const QHash<QUuid, CanvasRect> &starts, double dx, double dy);
    // A live resize, in the shown layout only.
    void move(const QUuid &card, const CanvasRect &frame);
    // The end of a drag or resize: the cards snap to the grid within the card sizes, and the
    // layout goes through the pipeline.
    void settle(const QSet<QUuid> &cards);
    // Draws the card above every other; nothing when it already is.
    void bringToFront(const QUuid &card);
    [[nodiscard]] QList<BoardCard> selectedCards() const;
    [[nodiscard]] std::optional<BoardCard> card(const QUuid &id) const;
    // The agent's first agent card.
    [[nodiscard]] std::optional<BoardCard> agentCard(const QString &agent) const;
    // Centres the card at a zoom of at least 0.58 and selects it alone.
    void show(const QUuid &card);
    // Shows the next asking card after the one shown last, wrapping round.
    void showAsking(const QSet<QUuid> &asking);

    // The pipeline every lasting change of the cards goes through.
    void edit(const BoardLayout &next);

    // ---- The platform ----------------------------------------------------------------------

    // A read of this board; `readAt` is when its request was sent.
    void received(const PlatformBoard &board, const QDateTime &readAt);
    // A board list read successfully: this board's record when it is listed; a list without
    // it changes nothing.
    void boardListRead(const QList<PlatformBoard> &boards, const QDateTime &readAt);

    // ---- Agents ------------------------------------------------------------------------------

    // Brings the cards in line with the agent list (once the list and the board were both
    // read), then fits the view the first time the board has cards.
    void reconcile(const QList<PlatformAgent> &agents, const std::optional<QSet<QString>> &listed, bool agentsRead);
    // The agents on this board whose conversations the board holds.
    [[nodiscard]] QList<PlatformAgent> connections(const QList<PlatformAgent> &agents) const;
    // Keeps `statuses` fed for exactly these agents; an agent already watched keeps its
    // store. Statuses arrive on a later turn of the event loop.
    void watch(const Stores &stores);
    // Puts a card for the agent on the board (or keeps its card) and shows it.
    void placed(const QString &agent);
    // placed(), then the agent goes on this board on the platform.
    [[nodiscard]] QCoro::Task<void> bring(PlatformAgent agent);
    // Takes the agent's cards off, offers the undo for 8 s and takes the agent off every board.
    [[nodiscard]] QCoro::Task<void> takeOff(PlatformAgent agent);
    // Puts the last card taken off back (without its tool cards) and the agent on this board.
    [[nodiscard]] QCoro::Task<void> undo();
    // Takes the agent's cards off and puts the agent on the other board.
    [[nodiscard]] QCoro::Task<void> move(PlatformAgent agent, QString board);
    // Ends the agent; the cards are left to later reconciles.
    [[nodiscard]] QCoro::Task<void> end(PlatformAgent agent);
    // Runs `write` once every write queued earlier for the agent has finished; returns when it
    // has finished too. Writes for other agents do not wait.
    [[nodiscard]] QCoro::Task<void> inOrder(QString agent, std::function<QCoro::Task<void>()> write);

Q_SIGNALS:
    void coveredChanged();
    void boardChanged();
    void layoutChanged();
    void viewChanged();
    void selectionChanged();
    void sizeChanged();
    void addOpenChanged();
    void takenOffChanged();
    void failureChanged();
    void statusesChanged();
    void namingChanged();
    void filesSupportedChanged();
    void backgroundTapsChanged();

private:
    struct Watch
    {
        QPointer<ConversationStore> store;
        QMetaObject::Connection connection;
        std::optional<ConversationModel::Status> last;
        quint64 serial = 0;
    };
    struct AgentWrite
    {
        quint64 serial = 0;
        QFuture<void> done;
    };

    // The shown layout back to the save state's, and the selection held to its cards.
    void publish();
    void setLayout(BoardLayout layout);
    void setBoardRecord(const PlatformBoard &board);
    void setTakenOff(std::optional<TakenOff> taken);
    void keepView();
    void fitFirstCards();
    [[nodiscard]] CanvasView clamped(const CanvasView &view) const;
    [[nodiscard]] CanvasPoint centre() const;
    [[nodiscard]] CanvasView centredOn(const CanvasRect &frame, double zoom) const;
    [[nodiscard]] BoardLayout reconciled(BoardLayout layout) const;
    void deliverLater(const QString &agent, quint64 serial);
    void deliver(const QString &agent, quint64 serial);
    // One setBoard write with its refresh; `placing`: a failure takes the agent out of
    // placedHere, so the next reconcile can drop its card.
    [[nodiscard]] QCoro::Task<void> boardWrite(QString agent, std::optional<QString> board, bool placing);

    const QString m_id;
    const QPointer<PlatformModel> m_platform;
    BoardStorage m_storage;
    const BoardWrites m_writes;
    std::shared_ptr<Clock> m_clock;

    bool m_covered = false;
    std::optional<PlatformBoard> m_board;
    BoardLayout m_layout;
    CanvasView m_view;
    QSet<QUuid> m_selection;
    CanvasSize m_size = startSize;
    bool m_fitFollowsSize = false;
    double m_fitTop = 0;
    std::optional<bool> m_addOpen;
    std::optional<TakenOff> m_takenOff;
    std::optional<QString> m_failure;
    Statuses m_statuses;
    bool m_naming = false;
    std::optional<bool> m_filesSupported;
    int m_backgroundTaps = 0;

    std::optional<QUuid> m_shownAsking;
    QSet<QString> m_placedHere;
    bool m_placedView = false;
    QList<PlatformBoard> m_knownBoards;
    std::map<QString, Watch> m_watches;
    quint64 m_watchSerial = 0;
    QMap<QString, AgentWrite> m_agentWrites;
    quint64 m_writeSerial = 0;

    std::unique_ptr<ActionTimer> m_viewTimer;
    std::unique_ptr<ActionTimer> m_toastTimer;
    // Last: its reconcile reads the members above.
    std::unique_ptr<BoardLayoutSaver> m_saver;
};

} // namespace quenby
