/*
 * Checks the board page in a real but transparent window: it seeds a platform and its boards, acts
 * on them through the models and through mouse events, and gathers named checks and notes in one
 * report. The cases run in a fixed order and share board A, so each finds it as the earlier ones
 * left it. They pump the event loop to let timers, layout and drawing proceed. Board writes and
 * conversation messages end in recorders, which several cases judge instead of the screen. An
 * incomplete fixture ends the run with a single failed check.
 */
#include "Shell/Board/Renders/BoardCheck.h"

#include "Board/BoardSync.h"
#include "Board/Canvas.h"
#include "Cloud/CloudFailure.h"
#include "Conversation/ConversationWire.h"
#include "Renders/EventPump.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/Renders/BoardSamples.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/SampleShell.h"
#include "Shell/SidebarPeek.h"
#include "Support/ActionTimer.h"
#include "Support/Clock.h"
#include "Support/Pause.h"
#include "Testing/CanvasProbe.h"
#include "Testing/Views.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QUuid>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::BoardCheck {
namespace {

// Board A carries most of the cases and board B is the empty one; each of the other three belongs
// to a single case.
constexpr QStringView boardCheckA = u"brd-0000000000a1";
constexpr QStringView boardCheckB = u"brd-0000000000a4";
constexpr QStringView boardCheckSlow = u"brd-0000000000c1";
constexpr QStringView boardCheckOrder = u"brd-0000000000c2";
constexpr QStringView boardCheckCrowd = u"brd-0000000000b0";
constexpr QSize boardCheckWindow { 1440, 900 };
constexpr QSize boardCheckSmallest { 824, 640 };
// A mark for a measurement that found nothing, in the notes people read.
constexpr QStringView boardCheckNone = u"none";

// One pump step waits at most this long for an event, then runs the loop this long, so a
// wait notices its condition within about a tenth of a second.
constexpr auto boardCheckEventWait = 10ms;
constexpr auto boardCheckSlice = 5ms;
constexpr auto boardCheckRound = 100ms;

QString boardCheckRect(const std::optional<QRectF> &rect)
{
    if (!rect)
        return boardCheckNone.toString();
    return u"(%1, %2, %3 x %4)"_s.arg(rect->x(), 0, 'f', 1)
        .arg(rect->y(), 0, 'f', 1)
        .arg(rect->width(), 0, 'f', 1)
        .arg(rect->height(), 0, 'f', 1);
}

QString boardCheckSize(const std::optional<QRectF> &rect)
{
    if (!rect)
        return boardCheckNone.toString();
    return u"%1 x %2"_s.arg(rect->width(), 0, 'f', 1).arg(rect->height(), 0, 'f', 1);
}

// Every call gives the card a new random id, so a caller that wants to find the card again has to
// read the id back from it.
BoardCard boardCheckCard(const QString &agent, CanvasRect frame)
{
    BoardCard card;
    card.id = QUuid::createUuid();
    card.kind = BoardCard::agentKind.toString();
    card.agent = agent;
    card.frame = frame;
    return card;
}

// Returns a copy, so the result stays valid after the layout is gone; nullopt when no card has the
// id.
std::optional<BoardCard> boardCheckCardIn(const BoardLayout &layout, const QUuid &id)
{
    for (const BoardCard &card : layout.cards) {
        if (card.id == id)
            return card;
    }
    return std::nullopt;
}

// Real time throughout: the check pumps the real event loop, and the seeded platform's
// clock may stand still.
BoardModel::Services boardCheckServices(std::optional<std::chrono::milliseconds> saveDelay)
{
    return BoardModel::Services { .clock = Clock::system(), .timers = &ActionTimer::eventLoop, .saveDelay = saveDelay };
}

// A board model as every board of the check is made: in memory, read at once, optionally
// with a view already placed, then kept in the shared cache so a page shows this very model.
BoardModel &boardCheckModel(PlatformModel &platform, const PlatformBoard &board, BoardWrites writes,
    std::optional<CanvasView> view, std::optional<std::chrono::milliseconds> saveDelay)
{
    // The storage is moved into the model below, so a view to start from has to be kept in it
    // first.
    BoardStorage storage;
    if (view)
        storage.keep(*view, board.id);
    auto model = std::make_unique<BoardModel>(
        board.id, &platform, std::move(storage), std::move(writes), boardCheckServices(saveDelay));
    // Received before the model enters the cache, so a page that finds it there finds its cards
    // too.
    model->received(board, QDateTime::currentDateTimeUtc());
    return BoardModel::keep(std::move(model));
}

// The slow save of the save cases: every call takes 0.4 s and the second fails.
struct BoardCheckSlowSave
{
    int calls = 0;
    QList<BoardLayout> saved;
};

// Takes its arguments by value, because the coroutine goes on using them after the pause, when the
// caller's own may be gone.
QCoro::Task<PlatformBoard> boardCheckSlowSave(
    std::shared_ptr<BoardCheckSlowSave> state, QString board, BoardLayout layout, qint64 version)
{
    // Counted before the pause, so a case can see that a save has started while it is still under
    // way.
    const int call = ++state->calls;
    co_await pauseFor(400ms, {});
    // The second call takes its full time and then throws, so its layout never reaches the saved
    // list.
    if (call == 2)
        throw CloudFailure(u"unavailable"_s, std::nullopt);
    state->saved.append(layout);
    // Answers with the next version, as a platform that accepted the save would: version 0 comes
    // back as 1.
    co_return PlatformBoard(std::move(board), QString(), 0, std::move(layout), version + 1);
}

// The slow board change of the order case: a take-off (no board) takes far longer than a
// put-back, so only the model's ordering keeps them in order.
QCoro::Task<std::optional<QString>> boardCheckSlowSetBoard(
    std::shared_ptr<QStringList> landed, QString agent, std::optional<QString> board)
{
    (void)agent;
    // Started together, the put-back would land after 50 ms and the take-off only after 400 ms,
    // the wrong way round.
    co_await pauseFor(board ? 50ms : 400ms, {});
    // Added after the pause, so the list holds the order of landing, not of sending; "none" stands
    // for a take-off.
    landed->append(board.value_or(u"none"_s));
    co_return std::optional<QString>();
}

// One run of the check: the fixture, the recorders and the cases as methods. The cases use the
// shell and board A without testing for them, so they may run only after setUp() has returned
// true.
class BoardCheckRun
{
public:
    explicit BoardCheckRun(const Inputs &inputs)
        : m_inputs(inputs)
    { }

    SelfCheckReport run();

private:
    [[nodiscard]] QWidget &window() const { return m_shell->view(); }
    [[nodiscard]] AppShell &shell() const { return m_shell->shell(); }
    void layOut();
    void settle(double seconds);
    bool wait(double seconds, const std::function<bool()> &holds);
    // No value means that nothing is drawn under the key, which is what some checks want to see.
    [[nodiscard]] std::optional<QRectF> frame(const QString &key) const { return CanvasProbe::frame(key); }
    [[nodiscard]] QStringList drawn(const QString &prefix) const;
    void click(QPointF point);
    void clickToggle();
    void show(QStringView board, double seconds);

    bool setUp();
    [[nodiscard]] bool fixtureWhole() const;
    void tearDown();

    void drawing();
    void asking();
    void saves();
    void takeOff();
    void slowSaves();
    void order();
    void page();
    void sidebar();

    Inputs m_inputs;
    SelfCheckReport m_report { SelfCheckReport::Kind::board };
    // The recorders are shared pointers because the writes and hooks that fill them keep
    // references of their own, inside models and stores that can outlast this run.
    std::shared_ptr<QStringList> m_log = std::make_shared<QStringList>();
    // The layouts passed to board A's save, oldest first, so the last one is what the board sent
    // most recently.
    std::shared_ptr<QList<BoardLayout>> m_saved = std::make_shared<QList<BoardLayout>>();
    std::shared_ptr<QMap<QString, QList<ConversationOutgoing>>> m_sent
        = std::make_shared<QMap<QString, QList<ConversationOutgoing>>>();
    QList<PlatformAgent> m_twenty;
    // Declared ahead of the shell, which gets a plain pointer to it: members are destroyed in
    // reverse order, so the platform model outlives the shell.
    std::unique_ptr<PlatformModel> m_platform;
    std::unique_ptr<ThisMacModel> m_thisMac;
    std::unique_ptr<SampleShell> m_shell;
    QPointer<BoardModel> m_boardA;
    // The geometry chosen at setup, which page() returns to after trying the smallest size.
    QRect m_start;
    // Keeps the tasks of take-offs and undos alive while their case runs. The cases wait for the
    // effects of a task, not for its end.
    std::vector<QCoro::Task<void>> m_tasks;
    std::optional<BoardCard> m_takenCard;
    QUuid m_noteCard;
};

// Delivers waiting layout requests at once and activates the window's layout, so that positions
// are up to date before a frame is read or a repaint is timed.
void BoardCheckRun::layOut()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout *layout = window().layout())
        layout->activate();
}

void BoardCheckRun::settle(double seconds)
{
    EventPump::pumpFor(EventPump::seconds(seconds), boardCheckEventWait, boardCheckSlice);
    // Pumping can end with a layout request still queued, so the layout is brought up to date once
    // more.
    layOut();
}

// Looks at the condition before pumping, so one that already holds costs no time. The limit is
// tested only between rounds, so a wait that fails can run over it by about one round of 100 ms.
bool BoardCheckRun::wait(double seconds, const std::function<bool()> &holds)
{
    if (holds())
        return true;
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 limit = EventPump::seconds(seconds).count();
    for (;;) {
        if (elapsed.nsecsElapsed() >= limit)
            return false;
        EventPump::pumpFor(boardCheckRound, boardCheckEventWait, boardCheckSlice);
        layOut();
        if (holds())
            return true;
    }
}

// The probe's keys start with the kind of piece they name, so the size of drawn("card:") is the
// number of cards drawn.
QStringList BoardCheckRun::drawn(const QString &prefix) const
{
    QStringList found;
    const QStringList keys = CanvasProbe::keys();
    for (const QString &key : keys) {
        if (key.startsWith(prefix))
            found.append(key);
    }
    return found;
}

void BoardCheckRun::click(QPointF point)
{
    // Pressed and released on the window itself, so the press takes a person's path: the
    // window finds the widget under it, a canvas hands it to the card it draws there.
    QWindow *handle = window().windowHandle();
    // Without a native window the click is dropped, and the check that depends on it shows that.
    if (!handle)
        return;
    // Mouse events of QTest take whole pixels, so the point is rounded: 10.6 becomes 11.
    const QPoint at = point.toPoint();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at);
}

void BoardCheckRun::clickToggle()
{
    const std::optional<QRectF> toggle = frame(u"sidebar-toggle"_s);
    if (!toggle)
        return;
    // Pressed in the middle column but 4 above the lower edge: a toggle from y 10 to y 38 is
    // clicked at y 34.
    click(QPointF(toggle->center().x(), toggle->bottom() - 4));
    settle(0.3);
}

void BoardCheckRun::show(QStringView board, double seconds)
{
    shell().setSection(AppSection::boardOf(board.toString()));
    settle(seconds);
}

// ---- Setup ---------------------------------------------------------------------------------

bool BoardCheckRun::setUp()
{
    // Turned on before any view is made, so the first drawing is already recorded.
    CanvasProbe::setEnabled(true);
    m_twenty = twentyAgents();

    // The agents of all the cases join the platform at once, since the later boards share this one
    // platform model.
    QList<PlatformAgent> agents = BoardSamples::launchWeekAgents();
    agents.append(BoardSamples::analyst());
    agents.append(BoardSamples::others());
    agents.append(m_twenty);
    m_platform = BoardSamples::platform(agents, QList<PlatformDevice>());
    BoardSamples::seedStores(*m_platform, BoardSamples::lines());

    // Board A's cards as the fixtures place them, then a model of the check's own around them:
    // its saves pass through the layout recorder and every write lands in the log.
    const QList<PlatformAgent> boardAgents = m_inputs.boardAgents.value_or(BoardSamples::launchWeekAgents());
    const BoardModel &placed = BoardSamples::seedBoard(
        boardCheckA.toString(), *m_platform, boardAgents, 0.58, CanvasPoint { 300, 72 }, std::nullopt, true);
    // Copied out now, because keeping another model under the same id below can end the one that
    // placed refers to. It must not be used after that.
    const PlatformBoard boardA = placed.board().value_or(PlatformBoard(boardCheckA.toString(), u"Board"_s));
    BoardWrites logged = BoardWrites::recorded([log = m_log](const QString &line) { log->append(line); });
    BoardWrites writesA = logged;
    // Notes the layout and then passes the call on to the logged save. The append has to come
    // first, as the next line moves the layout away.
    writesA.saveLayout
        = [saved = m_saved, save = logged.saveLayout](QString board, BoardLayout layout, qint64 version) {
              saved->append(layout);
              return save(std::move(board), std::move(layout), version);
          };
    // Saves start after 150 ms here, well inside the 3 s that saves() waits for one.
    BoardModel &modelA = boardCheckModel(
        *m_platform, boardA, std::move(writesA), CanvasView { .offset = { 300, 72 }, .zoom = 0.58 }, 150ms);
    modelA.setFilesSupported(true);
    modelA.setKnownBoards(BoardSamples::boards());
    m_boardA = &modelA;
    // Judged before any page opens: a shown board reconciles with the agent list, which would
    // hide a fixture that lost its cards.
    if (!fixtureWhole())
        return false;
    // Seeded without agents, so that page() finds this board empty.
    BoardSamples::seedBoard(boardCheckB.toString(), *m_platform, {}, 1, CanvasPoint {}, std::nullopt, true);

    m_thisMac = BoardSamples::thisMac();
    m_shell = std::make_unique<SampleShell>(SampleShell::Inputs {
        .platform = m_platform.get(),
        .thisMac = m_thisMac.get(),
        .configure =
            [](AppShell &shell) {
                BoardSamples::seedShell(shell);
                shell.setSection(AppSection::boardOf(boardCheckA.toString()));
            },
    });

    // The cards' conversations send into the recorder, never over a link.
    for (const PlatformAgent &agent : BoardSamples::launchWeekAgents()) {
        const std::shared_ptr<ConversationStore> store = ConversationStore::store(agent.id, *m_platform);
        // The hook holds its own copies of the recorder's pointer and of the id, because it is
        // called long after this loop has ended.
        store->setSentHook(
            [sent = m_sent, id = agent.id](const ConversationOutgoing &message) { (*sent)[id].append(message); });
        store->setConnected(true);
    }

    QWidget &view = window();
    view.setMinimumSize(boardCheckSmallest);
    const QScreen *screen = QGuiApplication::primaryScreen();
    m_start = windowFrame(screen ? std::optional<QRect>(screen->availableGeometry()) : std::nullopt);
    view.setGeometry(m_start);
    // Fully transparent but shown: the window is laid out, painted and able to take clicks, while
    // nothing of it is seen on the screen.
    view.setWindowOpacity(0);
    view.show();
    // A widget gets the keyboard focus only in an active window, and asking() later expects the
    // reply box to have it.
    view.activateWindow();
    view.raise();
    // From here on the probe measures in this window, so the centre of a frame can be passed to
    // click() as it is.
    CanvasProbe::setWindow(&view);
    settle(1.0);
    return true;
}

// The cases look for the cards of these three agents by id, and drawing() dereferences the docs
// card without a test, so a missing one has to stop the run in setUp().
bool BoardCheckRun::fixtureWhole() const
{
    for (const PlatformAgent &agent : { BoardSamples::frontend(), BoardSamples::reviewer(), BoardSamples::docs() }) {
        if (!m_boardA || !m_boardA->agentCard(agent.id))
            return false;
    }
    return true;
}

void BoardCheckRun::tearDown()
{
    // A task dropped before it ends finishes on its own; nothing here waits for one.
    m_tasks.clear();
    // The shell is absent when setUp() gave up before making it, so this has to work without one.
    if (m_shell) {
        window().hide();
        m_shell->finish();
    }
    // The probe has to let go of the window before the next line destroys it.
    CanvasProbe::setWindow(nullptr);
    // The shell was given a plain pointer to m_thisMac, so it goes first.
    m_shell.reset();
    m_thisMac.reset();
}

// ---- Drawing, culling, pan, zoom and fit ---------------------------------------------------

void BoardCheckRun::drawing()
{
    BoardModel &board = *m_boardA;
    const QString frontend = u"card:"_s + BoardSamples::frontend().id;
    const QString docsID = BoardSamples::docs().id;

    // Both counts must be 4, not merely equal: a culling rule and a canvas that lost the same card
    // together would otherwise pass.
    const qsizetype visible = Canvas::visible(board.layout().cards, board.view(), board.size(), 200).size();
    const qsizetype drawnCards = drawn(u"card:"_s).size();
    m_report.check(u"cards_in_view_are_drawn"_s, visible == 4 && drawnCards == 4);
    m_report.note(u"drawn"_s, u"%1 of %2"_s.arg(drawnCards).arg(visible));

    // A copy, so the card's first frame is still known when it is put back.
    const BoardCard docs = *board.agentCard(docsID);
    // With the view from setUp(), offset 300 and zoom 0.58, the left edge lands at 300 + 30000 *
    // 0.58 = 17700 on screen. That is far outside the window, so three of the four cards stay
    // drawn.
    board.move(docs.id, CanvasRect { 30000, 30000, docs.frame.w, docs.frame.h });
    settle(0.35);
    m_report.check(u"a_far_card_is_not_drawn"_s, !frame(u"card:"_s + docsID) && drawn(u"card:"_s).size() == 3);
    board.move(docs.id, docs.frame);
    board.settle({ docs.id });
    settle(0.35);

    const std::optional<QRectF> before = frame(frontend);
    board.setView(board.view().panned(100, 40));
    settle(0.35);
    const std::optional<QRectF> after = frame(frontend);
    // A pan shifts positions on screen by its own amount at any zoom: a card at x 300 has to be at
    // 400 afterwards, give or take 1.5.
    m_report.check(u"pan_moves_the_cards"_s,
        before && after && std::abs(after->x() - before->x() - 100) < 1.5
            && std::abs(after->y() - before->y() - 40) < 1.5);

    bool scaled = true;
    QStringList lines;
    // Visits all three zooms even after one fails, so the note always lists every size.
    for (const double zoom : { 0.25, 0.58, 1.5 }) {
        board.setView(CanvasView { .offset = { 40, 40 }, .zoom = zoom });
        settle(0.5);
        const std::optional<QRectF> card = frame(frontend);
        const std::optional<QRectF> header = frame(u"header:"_s + BoardSamples::frontend().id);
        const bool cardRight = card && std::abs(card->width() - zoom * BoardCard::size.w) < 1.5
            && std::abs(card->height() - zoom * BoardCard::size.h) < 1.5;
        // The header is measured the other way, divided back to board units: 12 on screen at zoom
        // 0.25 is 48. Dividing also magnifies errors, so at that zoom a tolerance of 1 allows only
        // 0.25 on screen.
        const bool headerRight = header && std::abs(header->height() / zoom - 48) < 1.0
            && std::abs(header->width() / zoom - BoardCard::size.w) < 2.0;
        scaled = scaled && cardRight && headerRight;
        lines.append(u"%1: card %2 header %3"_s.arg(zoom).arg(boardCheckSize(card), boardCheckSize(header)));
    }
    m_report.check(u"zoom_is_pure_scale"_s, scaled);
    m_report.note(u"scale"_s, lines.join(u"; "_s));

    // Asks for far less than the floor and reads the model directly, so nothing has to be drawn
    // first.
    board.zoom(0.01);
    m_report.check(u"the_zoom_floor_is_25_percent"_s, board.view().zoom == CanvasView::minZoom);

    board.fit();
    settle(0.5);
    const CanvasView fitted = board.view();
    const CanvasSize size = board.size();
    // Turns screen = offset + zoom * board around to find the part of the board in view. With
    // offset 300 and zoom 0.5 the left edge is at -600, and a canvas 1000 wide reaches 2000 units
    // further, to 1400.
    const double x0 = -fitted.offset.x / fitted.zoom;
    const double y0 = -fitted.offset.y / fitted.zoom;
    const double x1 = x0 + size.w / fitted.zoom;
    const double y1 = y0 + size.h / fitted.zoom;
    bool inside = true;
    for (const BoardCard &card : board.layout().cards) {
        // One unit of slack on each side absorbs rounding in the fitted view.
        inside = inside && card.frame.x >= x0 - 1 && card.frame.maxX() <= x1 + 1 && card.frame.y >= y0 - 1
            && card.frame.maxY() <= y1 + 1;
    }
    m_report.check(u"fit_shows_every_card"_s, inside);
}

// ---- Asking banner, approval and reply box ------------------------------------------------

void BoardCheckRun::asking()
{
    BoardModel &board = *m_boardA;
    board.setView(CanvasView { .offset = { 260, 90 }, .zoom = 0.3 });
    settle(0.6);
    m_report.check(u"the_banner_counts_the_asking_card"_s, frame(u"asking-banner"_s).has_value());

    const QString reviewer = BoardSamples::reviewer().id;
    // If the button is not drawn there is no click, and the check below fails once its wait has
    // run out.
    const std::optional<QRectF> allow = frame(u"allow:"_s + reviewer);
    if (allow) {
        click(allow->center());
        settle(0.3);
    }
    // The whole message is compared, so the right approval answered with another choice does not
    // pass.
    const ConversationOutgoing answer = ConversationOutgoing::answer(u"ap1"_s, u"once"_s);
    // A shared recorder for the condition below, where value() gives an empty list until the
    // reviewer's first message is recorded.
    const auto sent = m_sent;
    m_report.check(u"an_approval_is_answered_at_30_percent"_s,
        wait(2.0, [sent, reviewer, answer] { return sent->value(reviewer).contains(answer); }));
    QStringList messages;
    for (const ConversationOutgoing &message : m_sent->value(reviewer))
        messages.append(QString::fromUtf8(ConversationWire::encode(message)));
    m_report.note(u"allow"_s,
        boardCheckRect(allow) + u" sent "_s
            + (m_sent->contains(reviewer) ? u"["_s + messages.join(u", "_s) + u"]"_s : boardCheckNone.toString()));

    board.setView(CanvasView { .offset = { 260, 90 }, .zoom = 0.4 });
    settle(0.6);
    // Cards rebuild their views as they change, so a box found now may be gone later.
    QList<std::pair<QPointer<QWidget>, QRectF>> boxes;
    const QList<QWidget *> every = Views::all(&window());
    for (QWidget *widget : every) {
        if (widget->objectName() != u"reply-text"_s)
            continue;
        // A reply box of another window is no box of this board.
        if (const std::optional<QRectF> placed = CanvasProbe::placed(widget, QRectF(widget->rect())))
            boxes.append({ widget, *placed });
    }
    bool focused = false;
    if (const std::optional<QRectF> card = frame(u"card:"_s + BoardSamples::frontend().id)) {
        // All reply boxes carry the same object name, so the one wanted is found by place: its
        // centre lies inside the frontend card.
        const auto box = std::find_if(
            boxes.cbegin(), boxes.cend(), [&card](const std::pair<QPointer<QWidget>, QRectF> &candidate) {
                return candidate.first && card->contains(candidate.second.center());
            });
        if (box != boxes.cend()) {
            // The click can make the card rebuild its views and destroy this box. The guarded
            // pointer is then null, and focused stays false.
            const QPointer<QWidget> text(box->first);
            click(box->second.center());
            settle(0.3);
            focused = text && text->hasFocus();
            const QRectF inWindow = box->second;
            const qreal height = window().height();
            // Measured from the bottom of the window for the note: in a window 900 high, a box
            // from y 100 to y 140 is given as y 760.
            const QRectF flipped(inWindow.x(), height - inWindow.bottom(), inWindow.width(), inWindow.height());
            m_report.note(u"reply"_s,
                u"window frame "_s + boardCheckRect(flipped) + u" bounds "_s
                    + boardCheckRect(text ? std::optional<QRectF>(QRectF(text->rect())) : std::nullopt));
        }
    }
    m_report.check(u"the_reply_box_takes_the_keyboard_at_40_percent"_s, focused);
    // No box may keep the keyboard into the later cases.
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    // The focus widget is one widget at most, so each reply box found is asked to let go as well.
    for (const auto &box : boxes) {
        if (box.first)
            box.first->clearFocus();
    }
}

// ---- Layout saves on board A ----------------------------------------------------------------

void BoardCheckRun::saves()
{
    // The move settled in drawing() may still be on its way to a save. The wait below lets it
    // finish, so that its layout does not mix with this case's; running out of time there is no
    // failure by itself.
    BoardModel &board = *m_boardA;
    (void)wait(2.0, [&board] { return !board.sync().pending() && !board.sync().inFlight(); });

    BoardLayout layout = board.layout();
    // A card of a kind other than the agent kind, with an extra field. The save has to carry the
    // field along, so the check below looks for it in the saved layout.
    BoardCard note;
    note.id = QUuid::createUuid();
    note.kind = u"note"_s;
    note.agent = u"agt-0000000000ff"_s;
    note.frame = CanvasRect { 2000, 0, 300, 200 };
    note.extra.insert(u"ink"_s, JSONValue(u"blue"_s));
    m_noteCard = note.id;
    layout.cards.append(note);
    // Handed in the way a read from the platform is, so the board gets the note card from outside
    // and has to keep it when it saves its own change.
    board.received(
        PlatformBoard(boardCheckA.toString(), u"Launch week"_s, 0, layout, 50), QDateTime::currentDateTimeUtc());

    const std::optional<BoardCard> frontend = board.agentCard(BoardSamples::frontend().id);
    bool moved = false;
    if (frontend) {
        board.move(frontend->id, CanvasRect { 40, 1300, frontend->frame.w, frontend->frame.h });
        board.settle({ frontend->id });
        // Settling snaps the size to the grid too, so the size to find is the one the board
        // now shows; the place is the one asked for.
        const QUuid id = frontend->id;
        const std::optional<BoardCard> settled = board.card(id);
        const CanvasRect target { 40, 1300, settled ? settled->frame.w : frontend->frame.w,
            settled ? settled->frame.h : frontend->frame.h };
        const auto saved = m_saved;
        // Judges only the last layout: an earlier save may still hold the old place, and the new
        // one has to be what was sent most recently.
        moved = wait(3.0, [saved, id, target] {
            if (saved->isEmpty())
                return false;
            const std::optional<BoardCard> card = boardCheckCardIn(saved->constLast(), id);
            return card && card->frame == target;
        });
    }
    m_report.check(u"a_move_is_saved"_s, moved);

    bool kept = false;
    // Once the move was found, the list of saves is known not to be empty, which constLast()
    // needs.
    if (moved) {
        const std::optional<BoardCard> card = boardCheckCardIn(m_saved->constLast(), m_noteCard);
        kept = card && card->extra.value(u"ink"_s) == JSONValue(u"blue"_s);
    }
    m_report.check(u"an_unknown_kind_survives_a_save"_s, kept);
    m_report.note(u"log"_s, m_log->join(u", "_s));
}

// ---- Take-off and undo on board A -----------------------------------------------------------

void BoardCheckRun::takeOff()
{
    BoardModel &board = *m_boardA;
    const PlatformAgent &docs = BoardSamples::docs();
    // The card as it stands before the take-off, so the undo can be held to the same id and frame.
    m_takenCard = board.agentCard(docs.id);
    m_tasks.push_back(board.takeOff(docs));
    (void)wait(1.0, [&board] { return board.takenOff().has_value(); });
    settle(0.3);
    // The model, the screen and the writes have to agree: the card is gone from the layout, the
    // toast is drawn, and the log has a line that puts the agent on no board.
    m_report.check(u"take_off_shows_the_toast"_s,
        !board.agentCard(docs.id) && frame(u"toast"_s).has_value()
            && m_log->contains(u"board "_s + docs.id + u" none"_s));
    m_tasks.clear();

    m_tasks.push_back(board.undo());
    (void)wait(1.0, [&board, &docs] { return board.agentCard(docs.id).has_value(); });
    settle(0.2);
    const std::optional<BoardCard> back = board.agentCard(docs.id);
    // A card made anew for the same agent would have another id, so the id is compared as well as
    // the frame.
    m_report.check(u"undo_puts_it_back"_s,
        back && m_takenCard && back->id == m_takenCard->id && back->frame == m_takenCard->frame
            && m_log->contains(u"board "_s + docs.id + u' ' + boardCheckA.toString()) && !board.takenOff());
    m_tasks.clear();
}

// ---- Saves on a slow board ------------------------------------------------------------------

void BoardCheckRun::slowSaves()
{
    // Shared with the write below, because the board model stays in the cache after this case and
    // may call it again.
    const auto slow = std::make_shared<BoardCheckSlowSave>();
    BoardWrites writes = BoardWrites::recorded();
    writes.saveLayout = [slow](QString board, BoardLayout layout, qint64 version) {
        return boardCheckSlowSave(slow, std::move(board), std::move(layout), version);
    };
    BoardLayout layout;
    layout.cards = {
        boardCheckCard(BoardSamples::docs().id, CanvasRect { 0, 0, 420, 540 }),
        boardCheckCard(BoardSamples::frontend().id, CanvasRect { 480, 0, 420, 540 }),
    };
    // A delay of 100 ms and saves of 400 ms leave time to move the second card while the first
    // save is running.
    BoardModel &board = boardCheckModel(*m_platform, PlatformBoard(boardCheckSlow.toString(), u"Slow"_s, 0, layout, 0),
        std::move(writes), std::nullopt, 100ms);
    const BoardCard first = board.layout().cards.value(0);
    const BoardCard second = board.layout().cards.value(1);

    board.move(first.id, CanvasRect { 0, 600, 420, 540 });
    board.settle({ first.id });
    (void)wait(1.0, [slow] { return slow->calls == 1; });
    // The first save has been counted but is still in its pause, and its layout left without this
    // move. Only a further save can carry it.
    board.move(second.id, CanvasRect { 480, 600, 420, 540 });
    board.settle({ second.id });
    const QUuid secondID = second.id;
    m_report.check(u"a_change_during_a_save_is_saved"_s, wait(4.0, [slow, &board, secondID] {
        if (slow->saved.isEmpty())
            return false;
        const std::optional<BoardCard> card = boardCheckCardIn(slow->saved.constLast(), secondID);
        // The board must also be at rest, with nothing pending or in flight, so a right layout
        // followed by yet another save does not pass too early.
        return card && card->frame.y == 600 && !board.sync().pending() && !board.sync().inFlight();
    }));

    // The least that can happen is three calls: the first saves the first move, the second throws,
    // and the third saves both moves. That leaves two layouts in the list.
    m_report.check(u"a_failed_save_is_tried_again"_s, slow->calls >= 3 && slow->saved.size() >= 2);
    m_report.note(u"slow_saves"_s, u"%1 calls, %2 saved"_s.arg(slow->calls).arg(slow->saved.size()));
}

// ---- Take-off and undo landing in order -----------------------------------------------------

void BoardCheckRun::order()
{
    const auto landed = std::make_shared<QStringList>();
    BoardWrites writes = BoardWrites::recorded();
    // Only the board change is replaced by the slow one; the other writes stay as recorded() made
    // them.
    writes.setBoard = [landed](QString agent, std::optional<QString> board) {
        return boardCheckSlowSetBoard(landed, std::move(agent), std::move(board));
    };
    BoardLayout layout;
    layout.cards = { boardCheckCard(BoardSamples::docs().id, CanvasRect { 0, 0, 420, 540 }) };
    BoardModel &board
        = boardCheckModel(*m_platform, PlatformBoard(boardCheckOrder.toString(), u"Order"_s, 0, layout, 0),
            std::move(writes), std::nullopt, std::nullopt);

    // The wait below is for takenOff(), not for the write to land, so the undo can start while the
    // take-off is still on its way.
    m_tasks.push_back(board.takeOff(BoardSamples::docs()));
    (void)wait(1.0, [&board] { return board.takenOff().has_value(); });
    m_tasks.push_back(board.undo());
    const bool two = wait(3.0, [landed] { return landed->size() == 2; });
    // If the two writes ran side by side, the put-back would finish first and the list would read
    // the board's id and then "none".
    m_report.check(
        u"take_off_and_undo_land_in_order"_s, two && *landed == QStringList { u"none"_s, boardCheckOrder.toString() });
    m_report.note(u"landed"_s, landed->join(u", "_s));
    m_tasks.clear();
}

// ---- The page as a whole ------------------------------------------------------------------

void BoardCheckRun::page()
{
    show(boardCheckB, 0.6);
    m_report.check(u"the_empty_board_offers_profiles"_s, frame(u"empty-board"_s).has_value());
    show(boardCheckA, 0.5);

    QWidget &view = window();
    // Keeps the top left corner and shrinks the window to the minimum size set in setUp().
    view.setGeometry(QRect(m_start.topLeft(), boardCheckSmallest));
    layOut();
    view.repaint();
    settle(0.6);
    const std::optional<QRectF> canvas = frame(u"board"_s);
    const std::optional<QRectF> zoomBar = frame(u"zoom-bar"_s);
    // The limits are 824 and 640 with 1 added for rounding. The window's own size is compared too,
    // because contents that need more room could keep it larger than asked.
    m_report.check(u"fits_the_smallest_window"_s,
        view.size() == boardCheckSmallest && canvas && canvas->right() <= 825 && zoomBar && zoomBar->bottom() <= 641);
    view.setGeometry(m_start);
    settle(0.4);

    const BoardSamples::Lines lines = BoardSamples::lines().value(BoardSamples::frontend().id);
    // Gives each of the twenty conversations the frontend's lines before their board is shown, so
    // the timing below covers cards with content.
    for (const PlatformAgent &agent : m_twenty)
        ConversationStore::seeded(ConversationStore::platformSource(agent.id, *m_platform), lines);
    BoardLayout crowd;
    for (qsizetype j = 0; j < m_twenty.size(); ++j) {
        // Five cards to a row: j = 7 falls in column 2 of row 1, at x 960 and y 600. The division
        // j / 5 has to stay one of integers, or the cards of a row would step downwards. Steps of
        // 480 and 600 leave 60 between cards of 420 by 540.
        crowd.cards.append(
            boardCheckCard(m_twenty.at(j).id, CanvasRect { double(j % 5) * 480, double(j / 5) * 600, 420, 540 }));
    }
    // At this view all twenty cards fit the canvas: the last one ends at 2340 board units in both
    // directions, which is 20 + 2340 * 0.25 = 605 on screen.
    boardCheckModel(*m_platform, PlatformBoard(boardCheckCrowd.toString(), u"Crowd"_s, 0, crowd, 0),
        BoardWrites::recorded(), CanvasView { .offset = { 20, 20 }, .zoom = 0.25 }, std::nullopt);
    show(boardCheckCrowd, 1.0);

    BoardModel *board = BoardModel::seeded(boardCheckCrowd.toString());
    constexpr int frames = 40;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < frames && board; ++i) {
        // Goes 6 right and 6 left in turn and 3 down each time, so every frame has a new view.
        // After 40 frames the cards are back at their x and only 120 lower.
        board->setView(board->view().panned(i % 2 == 0 ? 6 : -6, 3));
        layOut();
        // Painted at once instead of through the event loop, so the time measured is work and not
        // waiting.
        view.repaint();
    }
    // Nanoseconds to milliseconds, then shared among the frames: 800,000,000 ns over 40 frames is
    // 20 ms each.
    const double perFrame = double(elapsed.nsecsElapsed()) / 1e6 / frames;
    // The number of cards drawn backs up the timing, since a canvas that drew nothing would be
    // fast as well.
    m_report.check(u"twenty_cards_pan_in_time"_s, perFrame < 100 && drawn(u"card:"_s).size() >= 20);
    m_report.note(u"twenty_cards_ms_per_frame"_s, QString::asprintf("%.1f", perFrame));
}

// ---- The sidebar ----------------------------------------------------------------------------

void BoardCheckRun::sidebar()
{
    AppShell &app = shell();
    // True hides the sidebar, as the check below it shows.
    app.setSidebar(true);
    settle(0.7);
    m_report.check(u"the_sidebar_hides"_s, app.sidebarCollapsed());

    clickToggle();
    settle(0.7);
    m_report.check(u"a_click_on_its_button_shows_the_hidden_sidebar"_s, !app.sidebarCollapsed());

    // Hidden once more, because the click has just opened the sidebar for good and the peek is
    // tried over a hidden one.
    app.setSidebar(true);
    settle(0.7);
    SidebarPeek &peek = app.sidebarPeek();
    // Stands in for a pointer resting on the button; the call to settle() then makes the peek act
    // on it.
    peek.onButton = true;
    peek.settle();
    settle(0.7);
    m_report.check(u"hovering_its_button_brings_it_over_the_page"_s, peek.shown());

    clickToggle();
    settle(0.7);
    // Both halves count: the sidebar has to be open in its own place and no longer lie over the
    // page as a peek.
    m_report.check(u"a_click_on_its_button_settles_the_peeking_sidebar"_s, !app.sidebarCollapsed() && !peek.shown());
    m_report.note(u"sidebar_toggle"_s, boardCheckRect(frame(u"sidebar-toggle"_s)));
}

SelfCheckReport BoardCheckRun::run()
{
    if (!setUp()) {
        // A fixture without the cards the cases measure is a broken fixture, not a failed
        // board: say that alone rather than a row of failures that would all mean it.
        m_report.check(fixtureCheck.toString(), false);
        tearDown();
        return m_report;
    }
    // The order matters: drawing() counts the four cards of board A before saves() adds a fifth,
    // and page() ends on the crowded board, so the cases that measure board A on screen come
    // before it.
    drawing();
    asking();
    saves();
    takeOff();
    slowSaves();
    order();
    page();
    sidebar();
    tearDown();
    return m_report;
}

} // namespace

// Makes the agents of the crowded board, the same ones on every call.
QList<PlatformAgent> twentyAgents()
{
    QList<PlatformAgent> agents;
    for (int i = 0; i < 20; ++i) {
        PlatformAgent agent;
        // Padded to two digits so that all ids have the same length. The id counts from 0 and the
        // name from 1: i = 7 gives an id ending in 07 and the name "Agent 8".
        agent.id = u"agt-0000000001"_s + QString::number(i).rightJustified(2, u'0');
        agent.name = u"Agent "_s + QString::number(i + 1);
        agent.profileID = u"backend-developer"_s;
        agent.runtimeType = u"claude-code"_s;
        agent.runtimeVersion = u"latest"_s;
        agent.state = PlatformAgentState::idle;
        agent.placement = PlatformPlacement::cloud();
        agent.updatedAt = BoardSamples::now().addSecs(-120);
        // Puts each agent on the crowded board in the agent list too, so that a shown board that
        // reconciles with the list finds them there.
        agent.board = boardCheckCrowd.toString();
        agents.append(agent);
    }
    return agents;
}

// Takes the smaller of free and preferred size for each side separately: a free area of 1280 x
// 1000 gives a window of 1280 x 900 at the area's top left corner.
QRect windowFrame(const std::optional<QRect> &available)
{
    if (!available)
        return QRect(QPoint(0, 0), boardCheckWindow);
    return QRect(available->topLeft(),
        QSize(std::min(available->width(), boardCheckWindow.width()),
            std::min(available->height(), boardCheckWindow.height())));
}

SelfCheckReport check(const Inputs &inputs)
{
    BoardCheckRun run(inputs);
    return run.run();
}

bool run(const QString &reportPath, const Inputs &inputs)
{
    return check(inputs).write(reportPath);
}

} // namespace quenby::BoardCheck
