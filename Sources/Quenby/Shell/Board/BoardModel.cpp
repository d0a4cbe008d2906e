/*
 * Keeps one board's state (layout, view, selection, notices) and caches the models by board id.
 * Layout changes meant to last go through edit() into the saver, come back through publish() and
 * are stored locally, while a drag alters the shown layout alone until settle() commits it.
 * Platform reads arrive through received(), boardListRead() and reconcile(), and the saver reports
 * its own changes by signal. Bringing, taking off, undoing and moving an agent change the layout
 * first and then write to the platform, queued per agent by inOrder().
 */
#include "BoardModel.h"

#include "Board/BoardConversations.h"
#include "Board/BoardLayoutSaver.h"
#include "Board/BoardShowMe.h"
#include "Board/BoardSync.h"
#include "Board/BoardTools.h"
#include "Board/Boards.h"
#include "Board/Canvas.h"
#include "Board/CanvasKeyboard.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/ActionTimer.h"
#include "Support/Clock.h"

#include <QCoreApplication>
#include <QPromise>

#include <QCoroFuture>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

using BoardModels = std::map<QString, std::unique_ptr<BoardModel>>;

// Built on first use and the owner of every cached model: the references and pointers handed out
// last until the entry is replaced or the map is cleared.
BoardModels &boardModels()
{
    static BoardModels models;
    return models;
}

// The models are QObjects with timers: they go with the application object rather than after
// it, when the static map would end them.
void endBoardModels()
{
    boardModels().clear();
}

// Without an application object this returns before setting the flag, so a later keep() tries
// again; once registered, further calls do nothing.
void cleanUpWithTheApplication()
{
    static bool registered = false;
    if (registered || !QCoreApplication::instance())
        return;
    registered = true;
    qAddPostRoutine(&endBoardModels);
}

QList<CanvasRect> boardFrames(const QList<BoardCard> &cards)
{
    QList<CanvasRect> frames;
    frames.reserve(cards.size());
    for (const BoardCard &card : cards)
        frames.append(card.frame);
    return frames;
}

// The services given to the model win over the platform's, and the system clock is the last
// resort.
std::shared_ptr<Clock> boardClock(const BoardModel::Services &services, const PlatformModel *platform)
{
    if (services.clock)
        return services.clock;
    if (platform && platform->services().clock)
        return platform->services().clock;
    return Clock::system();
}

// Same precedence as the clock. It returns the factory rather than a timer, because the model
// needs separate ones for the view, the toast and the saver, so that starting one leaves the
// others running.
std::function<std::unique_ptr<ActionTimer>()> boardTimers(
    const BoardModel::Services &services, const PlatformModel *platform)
{
    if (services.timers)
        return services.timers;
    if (platform && platform->services().timers)
        return platform->services().timers;
    return &ActionTimer::eventLoop;
}

// Finishes its promise however the write that holds it ends, so the next write of the agent
// never waits for ever.
struct FinishWhenDone
{
    std::shared_ptr<QPromise<void>> promise;
    ~FinishWhenDone() { promise->finish(); }
};

} // namespace

// ---- The cache --------------------------------------------------------------------------------

BoardModel &BoardModel::model(const QString &id, PlatformModel &platform)
{
    // A cached model wins whatever platform is passed; `platform` counts only when the id has no
    // model yet.
    if (BoardModel *cachedModel = seeded(id))
        return *cachedModel;
    // A board that is not live gets no defaults to store in and recorded writes in place of the
    // platform's live ones.
    const bool live = isLive(id, platform);
    BoardStorage storage(live ? platform.localDefaults() : nullptr);
    BoardWrites writes = live ? BoardWrites::live(platform) : BoardWrites::recorded();
    return keep(std::make_unique<BoardModel>(id, &platform, std::move(storage), std::move(writes)));
}

// Finds whatever is cached under the id, whether model() made it or keep() was handed it, and
// never creates one; null when there is none.
BoardModel *BoardModel::seeded(const QString &id)
{
    const auto found = boardModels().find(id);
    return found == boardModels().end() ? nullptr : found->second.get();
}

QList<BoardModel *> BoardModel::cached()
{
    QList<BoardModel *> models;
    for (const auto &[id, model] : boardModels())
        models.append(model.get());
    return models;
}

BoardModel &BoardModel::keep(std::unique_ptr<BoardModel> model)
{
    cleanUpWithTheApplication();
    // The id is read here, before the pointer is moved from. A new id gets an empty slot, and a
    // reference into a std::map stays valid while the slot is refilled below.
    std::unique_ptr<BoardModel> &slot = boardModels()[model->id()];
    // Whoever still holds the one replaced learns through its QPointer once the loop turns.
    if (slot)
        slot.release()->deleteLater();
    slot = std::move(model);
    return *slot;
}

// Deletes the models at once, unlike keep(), which defers the deletion of a replaced one, so
// references obtained from model() end here.
void BoardModel::resetCache()
{
    endBoardModels();
}

// Both conditions must hold: "brd-7" is live on a platform that is not seeded, but neither "brd-7"
// on a seeded one nor "demo" on any is.
bool BoardModel::isLive(const QString &id, const PlatformModel &platform)
{
    return id.startsWith(u"brd-"_s) && !platform.seeded();
}

// ---- Making one --------------------------------------------------------------------------------

BoardModel::BoardModel(
    QString id, PlatformModel *platform, BoardStorage storage, BoardWrites writes, Services services, QObject *parent)
    : QObject(parent)
    , m_id(std::move(id))
    , m_platform(platform)
    , m_storage(std::move(storage))
    , m_writes(std::move(writes))
    , m_clock(boardClock(services, platform))
{
    const std::function<std::unique_ptr<ActionTimer>()> timers = boardTimers(services, platform);
    m_viewTimer = timers();
    m_toastTimer = timers();
    // The saver starts from the locally stored layout, or from an empty one when nothing is
    // stored. Its reconcile callback holds a bare `this`, which relies on the model owning the
    // saver.
    m_saver = std::make_unique<BoardLayoutSaver>(m_id, m_storage.layout(m_id).value_or(BoardLayout {}),
        BoardLayoutSaver::Services {
            .defaults = m_storage.defaults(),
            .clock = m_clock,
            .timer = timers(),
            .save = m_writes.saveLayout,
            .reconcile = [this](BoardLayout merged) { return reconciled(std::move(merged)); },
            .delay = services.saveDelay.value_or(BoardLayoutSaver::baseDelay),
        });
    m_layout = m_saver->layout();
    // A stored view counts as placed, so reconcile() will not replace it with a fit of the first
    // cards.
    if (const std::optional<CanvasView> stored = m_storage.view(m_id)) {
        m_view = *stored;
        m_placedView = true;
    }
    // publish() has to come first: it refreshes m_layout, which is then what gets stored.
    connect(m_saver.get(), &BoardLayoutSaver::layoutChanged, this, [this] {
        publish();
        m_storage.keep(m_layout, m_id, m_clock->now());
    });
    // There is one failure slot for everything, so a successful save also clears a sentence left
    // by an agent write.
    connect(m_saver.get(), &BoardLayoutSaver::saveSucceeded, this, [this] { setFailure(std::nullopt); });
    connect(
        m_saver.get(), &BoardLayoutSaver::saveFailed, this, [this](const QString &sentence) { setFailure(sentence); });
}

BoardModel::~BoardModel() = default;

PlatformModel *BoardModel::platform() const
{
    return m_platform.data();
}

// ---- Published state -----------------------------------------------------------------------------

void BoardModel::setCovered(bool covered)
{
    if (m_covered == covered)
        return;
    m_covered = covered;
    Q_EMIT coveredChanged();
}

void BoardModel::setView(const CanvasView &view)
{
    // Cleared before the comparison, so that even setting the view it already has ends the
    // following of the size.
    m_fitFollowsSize = false;
    if (m_view == view)
        return;
    m_view = view;
    Q_EMIT viewChanged();
    keepView();
}

void BoardModel::setSelection(QSet<QUuid> selection)
{
    if (m_selection == selection)
        return;
    m_selection = std::move(selection);
    Q_EMIT selectionChanged();
}

void BoardModel::setSize(CanvasSize size)
{
    if (m_size == size)
        return;
    m_size = size;
    Q_EMIT sizeChanged();
    // The new size is already in m_size, which the fit reads. The fit raises the flag again, so
    // several size changes in a row are all followed.
    if (m_fitFollowsSize)
        fitFirstCards();
}

void BoardModel::fitFirstCards()
{
    // setView() lowers m_fitFollowsSize, so the flag can only be raised after this call.
    setView(CanvasView::fit(boardFrames(m_layout.cards), m_size, fitMargin));
    // The first cards may come before the canvas has given its size: until the view is changed
    // some other way, the fit follows the size the canvas really has, so they all show.
    m_fitFollowsSize = true;
}

// No value and false are different states here: going from one to the other emits.
void BoardModel::setAddOpen(std::optional<bool> open)
{
    if (m_addOpen == open)
        return;
    m_addOpen = open;
    Q_EMIT addOpenChanged();
}

void BoardModel::setNaming(bool naming)
{
    if (m_naming == naming)
        return;
    m_naming = naming;
    Q_EMIT namingChanged();
}

void BoardModel::setFilesSupported(std::optional<bool> supported)
{
    if (m_filesSupported == supported)
        return;
    m_filesSupported = supported;
    Q_EMIT filesSupportedChanged();
}

// Changes what is shown without telling the saver. A drag uses it alone; edit() hands the layout
// to the saver first and gets here through publish().
void BoardModel::setLayout(BoardLayout layout)
{
    if (m_layout == layout)
        return;
    m_layout = std::move(layout);
    Q_EMIT layoutChanged();
}

void BoardModel::setBoardRecord(const PlatformBoard &board)
{
    if (m_board == board)
        return;
    m_board = board;
    Q_EMIT boardChanged();
}

void BoardModel::setTakenOff(std::optional<TakenOff> taken)
{
    if (m_takenOff == taken)
        return;
    m_takenOff = std::move(taken);
    Q_EMIT takenOffChanged();
}

void BoardModel::setFailure(std::optional<QString> failure)
{
    if (m_failure == failure)
        return;
    m_failure = std::move(failure);
    Q_EMIT failureChanged();
}

const BoardSync &BoardModel::sync() const
{
    return m_saver->sync();
}

bool BoardModel::boardRead() const
{
    return m_saver->boardRead();
}

CanvasRect BoardModel::visibleRect() const
{
    return m_view.shown(m_size);
}

// Edges that touch count as shown: with 0 to 800 visible across, a card from 600 to 800 is fully
// shown and one from 601 to 801 is not.
bool BoardModel::fullyShown(const CanvasRect &frame) const
{
    const CanvasRect shown = visibleRect();
    return frame.x >= shown.x && frame.y >= shown.y && frame.maxX() <= shown.maxX() && frame.maxY() <= shown.maxY();
}

// ---- The pipeline ---------------------------------------------------------------------------------

void BoardModel::edit(const BoardLayout &next)
{
    // The shown and the stored layout are both read back from the saver instead of being taken
    // from `next`, so they match what it holds.
    m_saver->edit(next);
    publish();
    m_storage.keep(m_layout, m_id, m_clock->now());
}

void BoardModel::publish()
{
    setLayout(m_saver->layout());
    // Selected ids whose card has left the layout are dropped: {A, B} with cards B and C becomes
    // {B}. The layout is set first, so whoever hears selectionChanged() already sees the new
    // cards.
    QSet<QUuid> kept;
    for (const BoardCard &card : m_layout.cards) {
        if (m_selection.contains(card.id))
            kept.insert(card.id);
    }
    setSelection(std::move(kept));
}

void BoardModel::keepView()
{
    // The timer gets the view of this moment, not whatever m_view holds when it fires.
    const CanvasView captured = m_view;
    m_viewTimer->start(viewDelay, [this, captured] { m_storage.keep(captured, m_id); });
}

// ---- The canvas's model ----------------------------------------------------------------------------

bool BoardModel::drawnScaled(const BoardCard &card)
{
    return BoardTools::pureScaled(card);
}

CanvasPoint BoardModel::centre() const
{
    return { m_size.w * 0.5, m_size.h * 0.5 };
}

// Brings the zoom into range and keeps the board point at the canvas's centre where it is. With
// the centre at x 500, offset 100 and zoom 4, that point is (500 - 100) / 4 = 100; limited to a
// zoom of 2, the offset becomes 500 - 2 * 100 = 300, and 300 + 2 * 100 is 500 again.
CanvasView BoardModel::clamped(const CanvasView &view) const
{
    if (view.zoom >= CanvasView::minZoom && view.zoom <= CanvasView::maxZoom)
        return view;
    const double zoom = std::clamp(view.zoom, CanvasView::minZoom, CanvasView::maxZoom);
    const CanvasPoint c = centre();
    return { { c.x - zoom * ((c.x - view.offset.x) / view.zoom), c.y - zoom * ((c.y - view.offset.y) / view.zoom) },
        zoom };
}

// A board point p is drawn at offset + zoom * p, solved here for the offset. On a canvas 1000 wide
// at zoom 1.5, a middle at x 200 gives 500 - 300 = 200, and 200 + 1.5 * 200 lands on 500.
CanvasView BoardModel::centredOn(const CanvasRect &frame, double zoom) const
{
    const CanvasPoint middle = frame.center();
    return { { m_size.w * 0.5 - zoom * middle.x, m_size.h * 0.5 - zoom * middle.y }, zoom };
}

void BoardModel::zoom(double factor, std::optional<CanvasPoint> around)
{
    setView(clamped(m_view.zoomed(factor, around.value_or(centre()))));
}

// Unlike fitFirstCards(), this leaves room for m_fitTop and does not follow later size changes.
void BoardModel::fit()
{
    setView(clamped(CanvasView::fit(boardFrames(m_layout.cards), m_size, fitMargin, m_fitTop)));
}

void BoardModel::fitSelection()
{
    const QList<BoardCard> selected = selectedCards();
    if (selected.isEmpty())
        return;
    setView(clamped(CanvasView::fit(boardFrames(selected), m_size, fitMargin, m_fitTop)));
}

void BoardModel::arrange(CanvasArrangement arrangement)
{
    // No targets means that all cards are arranged, as the loop below also reads it.
    const std::optional<QSet<QUuid>> targets = Canvas::arrangeTargets(m_selection);
    // The canvas's width in board units: 1200 at zoom 0.5 is 2400 before the inset. The minimum
    // keeps a small or strongly magnified canvas from giving a uselessly narrow or negative width.
    const double width = std::max(m_size.w / m_view.zoom - arrangeInset, arrangeMinimumWidth);
    BoardLayout next = m_layout;
    next.cards = Canvas::arrange(m_layout.cards, targets, arrangement, width);
    if (next == m_layout)
        return;
    edit(next);
    QList<CanvasRect> arranged;
    bool allShown = true;
    for (const BoardCard &card : std::as_const(next.cards)) {
        if (targets && !targets->contains(card.id))
            continue;
        arranged.append(card.frame);
        allShown = allShown && fullyShown(card.frame);
    }
    // The view moves only when an arranged card is not fully shown, and it then fits the arranged
    // cards alone, so others may end up out of view.
    if (!allShown)
        setView(CanvasView::fit(arranged, m_size, fitMargin));
}

// The distances are board units: at zoom 0.5 a nudge of 10 moves the cards 5 on the canvas. The
// whole selection goes into one edit.
void BoardModel::nudge(double dx, double dy)
{
    if (m_selection.isEmpty())
        return;
    BoardLayout next = m_layout;
    for (BoardCard &card : next.cards) {
        if (!m_selection.contains(card.id))
            continue;
        card.frame.x += dx;
        card.frame.y += dy;
    }
    edit(next);
}

void BoardModel::step(bool backwards)
{
    // Only a single selected card is a place to step from; with none or several, the step is taken
    // without a starting card.
    const std::optional<QUuid> from
        = m_selection.size() == 1 ? std::optional<QUuid>(*m_selection.cbegin()) : std::nullopt;
    const std::optional<QUuid> found = Canvas::step(from, m_layout.cards, backwards);
    if (!found)
        return;
    setSelection({ *found });
    const std::optional<BoardCard> stepped = card(*found);
    // The zoom is kept, and the view stays put when the card is already fully in sight.
    if (stepped && !fullyShown(stepped->frame))
        setView(centredOn(stepped->frame, m_view.zoom));
}

void BoardModel::selectAll()
{
    QSet<QUuid> all;
    for (const BoardCard &card : std::as_const(m_layout.cards))
        all.insert(card.id);
    setSelection(std::move(all));
}

void BoardModel::clearSelection()
{
    setSelection({});
    // Counted even when nothing was selected: selectionChanged() stays quiet then, but listeners
    // still learn of the tap.
    ++m_backgroundTaps;
    Q_EMIT backgroundTapsChanged();
}

void BoardModel::showCard(int index)
{
    const std::optional<QUuid> found = Canvas::card(index, m_layout.cards);
    if (!found)
        return;
    setSelection({ *found });
    show(*found);
}

bool BoardModel::zoomContent(int step)
{
    if (m_selection.isEmpty())
        return false;
    BoardLayout next = m_layout;
    for (BoardCard &card : next.cards) {
        if (!m_selection.contains(card.id))
            continue;
        card = BoardTools::withContentZoom(card, BoardTools::zoomed(BoardTools::contentZoom(card), step));
    }
    if (next != m_layout)
        edit(next);
    // Tells that there was a selection to act on, not that a zoom changed; cards already at their
    // limit still give true.
    return true;
}

// ---- Cards ------------------------------------------------------------------------------------------

void BoardModel::select(const QUuid &card, bool adding)
{
    QSet<QUuid> next = adding ? m_selection : QSet<QUuid> {};
    // Adding toggles: with {A, B} selected, adding B leaves {A}. Without it the card becomes the
    // whole selection, even if it was already selected.
    if (adding && next.contains(card))
        next.remove(card);
    else
        next.insert(card);
    setSelection(std::move(next));
    // Happens also when the toggle has just deselected the card.
    bringToFront(card);
}

// The frames at the start of a drag, for the card and whatever is dragged with it. move() works
// from these, so they must be taken before the first move. If an id is listed twice, the first
// frame counts.
QHash<QUuid, CanvasRect> BoardModel::dragStarts(const QUuid &card) const
{
    const QSet<QUuid> group = Canvas::dragGroup(card, m_selection);
    QHash<QUuid, CanvasRect> starts;
    for (const BoardCard &listed : m_layout.cards) {
        if (group.contains(listed.id) && !starts.contains(listed.id))
            starts.insert(listed.id, listed.frame);
    }
    return starts;
}

void BoardModel::move(const QHash<QUuid, CanvasRect> &starts, double dx, double dy)
{
    // The distances are totals since the drag began, not steps: from x 100, a dx of 10 and then of
    // 25 shows 110 and then 125, so rounding never adds up.
    const QHash<QUuid, CanvasRect> moved = Canvas::translated(starts, dx, dy);
    BoardLayout shown = m_layout;
    for (BoardCard &card : shown.cards) {
        const auto found = moved.constFind(card.id);
        if (found != moved.cend())
            card.frame = *found;
    }
    // The saver hears nothing of this; settle() must follow to make the move last.
    setLayout(std::move(shown));
}

// The same for one card whose whole frame is given; an id that is not in the layout changes
// nothing.
void BoardModel::move(const QUuid &card, const CanvasRect &frame)
{
    BoardLayout shown = m_layout;
    const auto found = std::find_if(
        shown.cards.begin(), shown.cards.end(), [&card](const BoardCard &listed) { return listed.id == card; });
    if (found == shown.cards.end())
        return;
    found->frame = frame;
    setLayout(std::move(shown));
}

void BoardModel::settle(const QSet<QUuid> &cards)
{
    BoardLayout next = m_layout;
    for (BoardCard &card : next.cards) {
        if (cards.contains(card.id))
            card.frame = Canvas::settled(card.frame);
    }
    // Not skipped when `next` equals m_layout: the drag already changed m_layout, so that
    // comparison could not tell that the saver still holds the old frames.
    edit(next);
}

// The list's order is the stacking order, the last card being in front: bringing A forward in A,
// B, C gives B, C, A. A card that is unknown or already last causes no edit.
void BoardModel::bringToFront(const QUuid &card)
{
    const auto found = std::find_if(
        m_layout.cards.cbegin(), m_layout.cards.cend(), [&card](const BoardCard &listed) { return listed.id == card; });
    if (found == m_layout.cards.cend() || found == m_layout.cards.cend() - 1)
        return;
    BoardLayout next = m_layout;
    next.cards.move(found - m_layout.cards.cbegin(), next.cards.size() - 1);
    edit(next);
}

QList<BoardCard> BoardModel::selectedCards() const
{
    QList<BoardCard> selected;
    for (const BoardCard &card : m_layout.cards) {
        if (m_selection.contains(card.id))
            selected.append(card);
    }
    return selected;
}

std::optional<BoardCard> BoardModel::card(const QUuid &id) const
{
    for (const BoardCard &listed : m_layout.cards) {
        if (listed.id == id)
            return listed;
    }
    return std::nullopt;
}

std::optional<BoardCard> BoardModel::agentCard(const QString &agent) const
{
    for (const BoardCard &listed : m_layout.cards) {
        if (listed.kind == BoardCard::agentKind && listed.agent == agent)
            return listed;
    }
    return std::nullopt;
}

void BoardModel::show(const QUuid &id)
{
    const std::optional<BoardCard> shown = card(id);
    if (!shown)
        return;
    // Zooms in to showZoom when the view is further out, but never zooms out from a closer view.
    const double zoom = m_view.zoom <= showZoom ? showZoom : m_view.zoom;
    setView(centredOn(shown->frame, zoom));
    setSelection({ id });
}

void BoardModel::showAsking(const QSet<QUuid> &asking)
{
    const std::optional<QUuid> next = BoardShowMe::next(asking, m_layout.cards, m_shownAsking);
    if (!next)
        return;
    // Remembered so that the next call can go on from this card; it keeps its value when there is
    // nothing to show.
    m_shownAsking = next;
    show(*next);
}

// ---- The platform ---------------------------------------------------------------------------------

void BoardModel::received(const PlatformBoard &board, const QDateTime &readAt)
{
    if (board.id != m_id)
        return;
    // The record is set before the saver takes the board in, so a layout change that follows finds
    // it up to date.
    setBoardRecord(board);
    m_saver->received(board, readAt);
}

void BoardModel::boardListRead(const QList<PlatformBoard> &boards, const QDateTime &readAt)
{
    const auto found
        = std::find_if(boards.cbegin(), boards.cend(), [this](const PlatformBoard &board) { return board.id == m_id; });
    if (found != boards.cend())
        setBoardRecord(*found);
    // The saver gets the whole list even when this board is not in it; the record then keeps its
    // last value.
    m_saver->boardListRead(boards, readAt);
}

// ---- Agents ----------------------------------------------------------------------------------------

BoardLayout BoardModel::reconciled(BoardLayout layout) const
{
    // Runs on a layout the saver has merged and returns the result instead of calling edit(),
    // which would lead back into the saver. Without a platform there are no agents and no list of
    // known ids.
    const QList<PlatformAgent> agents = m_platform ? m_platform->agents() : QList<PlatformAgent> {};
    const std::optional<QSet<QString>> listed = m_platform ? m_platform->listedAgentIDs() : std::nullopt;
    return Boards::reconcile(layout, m_id, agents, listed, true, m_placedHere, visibleRect());
}

void BoardModel::reconcile(
    const QList<PlatformAgent> &agents, const std::optional<QSet<QString>> &listed, bool agentsRead)
{
    // Brought up to date first, because the reconciling below reads it.
    m_placedHere = Boards::settled(m_placedHere, m_id, agents);
    const BoardLayout next
        = Boards::reconcile(m_layout, m_id, agents, listed, agentsRead && boardRead(), m_placedHere, visibleRect());
    // A read that changes nothing must not reach the saver as an edit.
    if (next != m_layout)
        edit(next);
    // Happens once, and only if no view was stored. A board still empty leaves the flag down, so
    // its first card triggers the fit whenever it comes.
    if (!m_placedView && !m_layout.cards.isEmpty()) {
        m_placedView = true;
        fitFirstCards();
    }
}

QList<PlatformAgent> BoardModel::connections(const QList<PlatformAgent> &agents) const
{
    QList<PlatformAgent> held;
    for (const PlatformAgent &agent : agents) {
        if (agent.board == m_id && BoardConversations::reachable(agent.state))
            held.append(agent);
    }
    return held;
}

// Brings the subscriptions in line with `stores`: agents no longer listed lose theirs and their
// status, new ones are connected, and an agent already watched keeps what it has.
void BoardModel::watch(const Stores &stores)
{
    bool dropped = false;
    for (auto it = m_watches.begin(); it != m_watches.end();) {
        if (stores.contains(it->first)) {
            ++it;
            continue;
        }
        disconnect(it->second.connection);
        // The removal stands on the left of the `||` so that it runs for each ended watch; after
        // `dropped` it would be skipped once one had been found.
        dropped = m_statuses.remove(it->first) > 0 || dropped;
        it = m_watches.erase(it);
    }
    if (dropped)
        Q_EMIT statusesChanged();
    for (auto it = stores.cbegin(); it != stores.cend(); ++it) {
        const QString agent = it.key();
        if (m_watches.contains(agent) || !it.value())
            continue;
        Watch &watch = m_watches[agent];
        watch.store = it.value().get();
        // A fresh number per subscription lets deliver() tell a queued call of an earlier one for
        // the same agent from a current one.
        watch.serial = ++m_watchSerial;
        const quint64 serial = watch.serial;
        watch.connection = connect(it.value().get(), &ConversationStore::modelChanged, this,
            [this, agent, serial] { deliverLater(agent, serial); });
        // Reads the starting status too, since the store need not change after the connection is
        // made.
        deliverLater(agent, serial);
    }
}

// Queued, so the store is read after its signal has returned. With the model as context, Qt drops
// the call if the model is destroyed first.
void BoardModel::deliverLater(const QString &agent, quint64 serial)
{
    QMetaObject::invokeMethod(
        this, [this, agent, serial] { deliver(agent, serial); }, Qt::QueuedConnection);
}

void BoardModel::deliver(const QString &agent, quint64 serial)
{
    const auto found = m_watches.find(agent);
    // A subscription that ended (or was made again) since this was queued delivers nothing.
    if (found == m_watches.end() || found->second.serial != serial || !found->second.store)
        return;
    const ConversationModel::Status status = found->second.store->model().status();
    // Several changes may queue several calls; those that find the same status end here, so three
    // with one outcome emit once.
    if (found->second.last == status)
        return;
    found->second.last = status;
    m_statuses.insert(agent, status);
    Q_EMIT statusesChanged();
}

void BoardModel::placed(const QString &agent)
{
    // Noted before the edit, because reconciling consults it and the platform's list may not yet
    // have the agent on this board.
    m_placedHere.insert(agent);
    const Boards::Placed placement = Boards::place(m_layout, agent, visibleRect());
    edit(placement.layout);
    show(placement.card.id);
}

QCoro::Task<void> BoardModel::boardWrite(QString agent, std::optional<QString> board, bool placing)
{
    const QPointer<BoardModel> self(this);
    // Kept in this frame: the functions outlive the model if they must.
    const BoardWrites writes = m_writes;
    QCoro::Task<std::optional<QString>> writing = writes.setBoard(agent, std::move(board));
    const std::optional<QString> failure = co_await std::move(writing);
    // A failed placement loses its mark, so later reconciling no longer counts the agent as placed
    // here. The card itself is not removed at this point.
    if (self && failure) {
        setFailure(failure);
        if (placing)
            m_placedHere.remove(agent);
    }
    // Runs after success and failure alike, and even when the model is gone, which is why `writes`
    // is a copy.
    QCoro::Task<void> refreshing = writes.refresh();
    co_await std::move(refreshing);
}

QCoro::Task<void> BoardModel::bring(PlatformAgent agent)
{
    placed(agent.id);
    const QString id = agent.id;
    QCoro::Task<void> writing = inOrder(id, [this, id] { return boardWrite(id, m_id, true); });
    co_await std::move(writing);
}

QCoro::Task<void> BoardModel::takeOff(PlatformAgent agent)
{
    const Boards::TakenOff off = Boards::takeOff(m_layout, agent.id);
    // Without a card there is nothing to take off or undo, so nothing is written either.
    if (!off.card)
        co_return;
    m_placedHere.remove(agent.id);
    edit(off.layout);
    QSet<QUuid> selection = m_selection;
    selection.remove(off.card->id);
    setSelection(std::move(selection));
    // The card is kept whole, so undo() can put the same one back while the toast lasts.
    setTakenOff(TakenOff { agent.id, agent.name, *off.card });
    m_toastTimer->start(undoDelay, [this] { setTakenOff(std::nullopt); });
    const QString id = agent.id;
    QCoro::Task<void> writing = inOrder(id, [this, id] { return boardWrite(id, std::nullopt, false); });
    co_await std::move(writing);
}

QCoro::Task<void> BoardModel::undo()
{
    if (!m_takenOff)
        co_return;
    // A copy, since the next line empties m_takenOff.
    const TakenOff taken = *m_takenOff;
    setTakenOff(std::nullopt);
    // Otherwise the old timer could later clear the notice of another agent taken off in the
    // meantime.
    m_toastTimer->stop();
    m_placedHere.insert(taken.agent);
    edit(Boards::putBack(m_layout, taken.card));
    const QString id = taken.agent;
    // Queued behind the take-off's own write for this agent, so that one cannot land last and win.
    QCoro::Task<void> writing = inOrder(id, [this, id] { return boardWrite(id, m_id, true); });
    co_await std::move(writing);
}

QCoro::Task<void> BoardModel::move(PlatformAgent agent, QString board)
{
    const Boards::TakenOff off = Boards::takeOff(m_layout, agent.id);
    m_placedHere.remove(agent.id);
    // An agent without a card here is still written to its new board, unlike in takeOff().
    if (off.card)
        edit(off.layout);
    const QString id = agent.id;
    QCoro::Task<void> writing = inOrder(id, [this, id, board] { return boardWrite(id, board, false); });
    co_await std::move(writing);
}

// Leaves the layout untouched and does not queue with the agent's board writes.
QCoro::Task<void> BoardModel::end(PlatformAgent agent)
{
    const QPointer<BoardModel> self(this);
    const BoardWrites writes = m_writes;
    QCoro::Task<std::optional<QString>> ending = writes.end(agent.id);
    const std::optional<QString> failure = co_await std::move(ending);
    if (self && failure)
        setFailure(failure);
    QCoro::Task<void> refreshing = writes.refresh();
    co_await std::move(refreshing);
}

// Runs the writes of one agent one after the other, while different agents do not wait for each
// other. Each call leaves a future in m_agentWrites and waits for the one it found there, so a
// third write waits for the second, which waits for the first.
QCoro::Task<void> BoardModel::inOrder(QString agent, std::function<QCoro::Task<void>()> write)
{
    const QPointer<BoardModel> self(this);
    // Copied out before the insert below replaces the entry.
    std::optional<QFuture<void>> before;
    if (const auto found = m_agentWrites.constFind(agent); found != m_agentWrites.cend())
        before = found->done;
    const auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const quint64 serial = ++m_writeSerial;
    // Entered before the first co_await, so a call made while this one waits lines up behind it.
    m_agentWrites.insert(agent, AgentWrite { serial, promise->future() });
    {
        // The inner scope finishes the promise before the bookkeeping below, and also on the early
        // return or an exception.
        const FinishWhenDone finish { promise };
        if (before && !before->isFinished()) {
            QFuture<void> waiting = *before;
            co_await std::move(waiting);
        }
        // The write belongs to the model: once it is gone, so is the write.
        if (!self)
            co_return;
        // Called only after the check above, because the callbacks passed in capture the model's
        // bare `this`.
        QCoro::Task<void> writing = write();
        co_await std::move(writing);
    }
    if (!self)
        co_return;
    const auto found = m_agentWrites.find(agent);
    // Only the newest write removes the entry: if write 4 ends while 5 is listed, the entry stays
    // for a sixth to wait on.
    if (found != m_agentWrites.end() && found->serial == serial)
        m_agentWrites.erase(found);
}

} // namespace quenby
