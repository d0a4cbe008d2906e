/*
 * Sends mouse and key events to a real board window to find out whether they reach the board, its
 * cards, its lines and its team pill. One HitsRun goes through the scenes in turn and gathers the
 * report; within a scene the pan comes first, then the lines, a card and the team, each step
 * working on the layout the earlier ones left. Mouse events go to whatever widget childAt finds,
 * so a view lying over the target takes them and the check fails. The plain scene has to run
 * before the team scene, which is compared with it.
 */
#include "BoardHitsCheck.h"

#include "Board/BoardCard.h"
#include "Board/BoardEmptyPoint.h"
#include "Board/BoardLines.h"
#include "Board/LineKey.h"
#include "Board/TeamRun.h"
#include "Renders/EventPump.h"
#include "Renders/SelfCheckReport.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/Renders/BoardCheckScene.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Testing/CanvasProbe.h"
#include "Testing/Views.h"

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {

namespace {

// Moves sent per drag: one of 120 by 80 arrives as eight moves of 15 by 10.
constexpr int hitsDragSteps = 8;
// A view this large (in square points) that came with a running team would lie over the board.
constexpr double hitsCoverArea = 24000;

// Cuts toward zero, so 14.9 gives 14 and -0.7 gives 0.
QString hitsWhole(double value)
{
    return QString::number(qint64(value));
}

QString hitsPair(double x, double y)
{
    return hitsWhole(x) + u","_s + hitsWhole(y);
}

// The deepest visible child at the point, or "nil" when only the window itself is there.
QString hitsClassAt(QWidget &window, QPointF at)
{
    QWidget *hit = window.childAt(at.toPoint());
    return hit ? QString::fromLatin1(hit->metaObject()->className()) : u"nil"_s;
}

// Window first, application second. It is noted, not checked, to help explain a key press that had
// no effect.
QString hitsKeyActive(const QWidget &window)
{
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    return (window.isActiveWindow() ? u"true"_s : u"false"_s) + u"/"_s + (active ? u"true"_s : u"false"_s);
}

QString hitsKeyText(const std::optional<LineKey> &key)
{
    return key ? key->a + u"-"_s + key->b : u"nil"_s;
}

// `at` is in window coordinates and is mapped here for the target. The event is delivered before
// this returns, so it can live on the stack.
void hitsMouse(QWidget &window, QWidget &target, QEvent::Type type, QPointF at)
{
    // Qt's convention: a move has no button of its own, only held ones, and a release no longer
    // counts its button as held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held
        = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, target.mapFrom(&window, at), at, window.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
}

// A window point in the middle of the card's width and 14 canvas points below its top. With the
// board's left at 10, offset 20, zoom 0.5, x 100 and width 200, it lies at 10 + 20 + 50 + 50 =
// 130.
QPointF hitsHeaderPoint(const QRectF &board, const CanvasView &view, const CanvasRect &frame)
{
    return { board.left() + view.offset.x + view.zoom * frame.x + view.zoom * frame.w * 0.5,
        board.top() + view.offset.y + view.zoom * frame.y + view.zoom * 14 };
}

// Copies, so their frames still tell where the cards were after a drag has moved them.
QList<BoardCard> hitsAgentCards(const BoardModel &board)
{
    QList<BoardCard> cards;
    for (const BoardCard &card : board.layout().cards) {
        if (card.kind == BoardCard::agentKind)
            cards.append(card);
    }
    return cards;
}

// The views on show that meet the board, as "<class> <width>x<height>", each once.
QSet<QString> hitsViewsOver(QWidget &window, const QRectF &board)
{
    QSet<QString> set;
    for (QWidget *view : Views::all(&window)) {
        if (!view->window() || !view->isVisible())
            continue;
        const std::optional<QRectF> placed = CanvasProbe::placement(view, QRectF(view->rect()), &window);
        if (!placed || !placed->intersects(board))
            continue;
        // The size is part of the text, so a view that only changed its size between scenes counts
        // as a different one.
        set.insert(QString::fromLatin1(view->metaObject()->className()) + u" "_s + hitsWhole(placed->width()) + u"x"_s
            + hitsWhole(placed->height()));
    }
    return set;
}

// Orders by `a`, then by `b`, which lets lines() pick the same line whatever order the pieces come
// in.
bool hitsLess(const LineKey &x, const LineKey &y)
{
    return x.a != y.a ? x.a < y.a : x.b < y.b;
}

// What outlives a single scene: the report, and the views of the plain scene. Until that scene has
// run, every view in the team scene counts as brought by the team.
struct HitsRun
{
    SelfCheckReport report { SelfCheckReport::Kind::boardHits };
    std::optional<QSet<QString>> plainViews;

    void scene(const BoardHitsCheck::Scene &scene);
    void lines(const QString &s, QWidget &window, const QRectF &b, BoardModel &board);
    void team(QWidget &window, const QRectF &b, BoardModel &board);
};

void HitsRun::scene(const BoardHitsCheck::Scene &row)
{
    const QString s = row.name.toString();
    const QString boardID = BoardCheckScene::boardID.toString();
    // The lines model is found by board id and the scenes share one id, so what an earlier scene
    // left is dropped before this one is built.
    BoardLinesModel::forget(boardID);
    BoardCheckScene scene(BoardCheckScene::Options { .running = row.running, .lines = row.lines });
    QWidget &window = scene.window();
    CanvasProbe::setWindow(&window);
    BoardModel &board = scene.board();
    // Gives the window time to lay itself out and draw; the pending layout is then forced so the
    // frames read below are current.
    EventPump::pumpFor(1200ms, 10ms, 5ms);
    if (QLayout *layout = window.layout())
        layout->activate();

    const std::optional<QRectF> found = CanvasProbe::frame(u"board"_s);
    // Every later point is measured from the board's frame, so without it the scene ends with one
    // failed check.
    if (!found) {
        report.check(s + u": the board is drawn"_s, false);
        return;
    }
    const QRectF b = *found;
    const std::optional<QRectF> escape = CanvasProbe::frame(u"lines-escape-button"_s);
    // A frame that was not found fails too; 0 by 20 passes, having no area.
    report.check(s + u": the hidden Esc button takes no room"_s, escape && escape->width() * escape->height() < 1);
    report.note(s + u": Esc button"_s,
        escape ? hitsPair(escape->x(), escape->y()) + u" "_s + hitsPair(escape->width(), escape->height())
               : u"not drawn"_s);
    // Gathered before any gesture, so a popover opened by a later click is not counted.
    const QSet<QString> views = hitsViewsOver(window, b);
    if (s == u"plain")
        plainViews = views;

    if (const std::optional<QPointF> p = BoardHitsCheck::emptyPoint(b, board)) {
        report.note(s + u": hit at pan point"_s, hitsClassAt(window, *p));
        report.note(s + u": key/active"_s, hitsKeyActive(window));
        const CanvasPoint o1 = board.view().offset;
        BoardHitsCheck::drag(window, *p, { 120, 80 });
        const CanvasPoint o2 = board.view().offset;
        // The offset is in view points, so it should change by the drag itself at any zoom, within
        // 2 points: 119 by 81 passes for 120 by 80.
        report.check(s + u": a drag on the empty board pans it"_s,
            std::abs(o2.x - o1.x - 120) < 2 && std::abs(o2.y - o1.y - 80) < 2);
        report.note(s + u": pan from "_s + hitsPair(p->x(), p->y()), u"moved "_s + hitsPair(o2.x - o1.x, o2.y - o1.y));
    } else {
        report.check(s + u": an empty board point exists"_s, false);
    }
    BoardHitsCheck::pump(300ms);

    if (row.lines)
        lines(s, window, b, board);

    // Read again here, with the view as the pan left it.
    const QList<BoardCard> agents = hitsAgentCards(board);
    if (!agents.isEmpty()) {
        const BoardCard &card = agents.first();
        const CanvasRect before = card.frame;
        BoardHitsCheck::drag(window, hitsHeaderPoint(b, board.view(), before), { 60, 40 });
        // A card that is no longer found falls back to its old frame, which counts as not moved.
        const CanvasRect after = board.card(card.id).value_or(card).frame;
        // Any movement will do: the distance in canvas points depends on the zoom, 60 view points
        // being 120 canvas points at zoom 0.5.
        report.check(s + u": a drag on a card's header moves it"_s, after.x != before.x || after.y != before.y);
        report.note(s + u": card moved"_s, hitsPair(after.x - before.x, after.y - before.y));
    }

    if (s == u"team") {
        team(window, b, board);
        QStringList brought;
        for (const QString &view : views) {
            if (!plainViews || !plainViews->contains(view))
                brought.append(view);
        }
        // A set has no fixed order; sorted, the note reads the same on each run.
        std::sort(brought.begin(), brought.end());
        report.check(u"team: nothing a team brings covers the board"_s,
            std::none_of(brought.cbegin(), brought.cend(), &BoardHitsCheck::covers));
        report.note(u"team: views a team brings"_s, brought.join(u" | "_s));
    }
    scene.close();
}

// Tries one line: a click selects it, then an empty click, Esc, and Esc from a reply box each have
// to close it. With no model or no segments nothing is checked.
void HitsRun::lines(const QString &s, QWidget &window, const QRectF &b, BoardModel &board)
{
    BoardLinesModel *model = BoardLinesModel::existing(BoardCheckScene::boardID.toString());
    if (!model || model->hitSegments().isEmpty())
        return;
    const QList<BoardLines::Piece> all = model->hitSegments();
    LineKey chosen = all.first().key;
    for (const BoardLines::Piece &piece : all) {
        if (hitsLess(piece.key, chosen))
            chosen = piece.key;
    }
    QList<BoardLines::Piece> pieces;
    for (const BoardLines::Piece &piece : all) {
        if (piece.key == chosen)
            pieces.append(piece);
    }
    // The middle piece keeps the click away from the line's ends. The list holds at least one
    // piece, since the chosen key came from one.
    const BoardLines::Piece &middle = pieces.at(pieces.size() / 2);
    // Cleared first, so the selection checked below can only come from the click.
    model->setSelected(std::nullopt);
    const CanvasPoint mid { (middle.start.x + middle.end.x) / 2, (middle.start.y + middle.end.y) / 2 };
    // Where lines cross, this may be another line than the chosen one, so the click is held to
    // this answer.
    const std::optional<LineKey> expected = BoardLines::hit(mid, all, 6);
    const int taps = board.backgroundTaps();
    // The segments already include pan and zoom, so only the board's corner is added, unlike in
    // hitsHeaderPoint.
    const QPointF at(b.left() + mid.x, b.top() + mid.y);
    const QString hit = hitsClassAt(window, at);
    // A drag by nothing is a press and a release: a click.
    BoardHitsCheck::drag(window, at, {});
    report.check(s + u": a click on a line selects it"_s, expected && model->selected() == expected);
    report.note(s + u": line click"_s,
        u"hit "_s + hit + u" at "_s + hitsPair(mid.x, mid.y) + u" expected "_s + hitsKeyText(expected) + u" selected "_s
            + hitsKeyText(model->selected()) + u" taps "_s + QString::number(board.backgroundTaps() - taps));

    if (const std::optional<QPointF> q = BoardHitsCheck::emptyPoint(b, board)) {
        model->setSelected(chosen);
        BoardHitsCheck::pump(200ms);
        BoardHitsCheck::drag(window, *q, {});
        report.check(s + u": a click on the empty board closes the line's popover"_s, !model->selected());
    }

    model->setSelected(chosen);
    BoardHitsCheck::pump(200ms);
    // Takes the focus out of any text box, so this Esc is tried without one; the reply box has its
    // own turn below.
    if (QWidget *focused = window.focusWidget())
        focused->clearFocus();
    BoardHitsCheck::pressEscape(window);
    report.check(s + u": Esc closes the line's popover"_s, !model->selected());

    // Guarded, because the events sent below could delete the box.
    QPointer<QWidget> reply;
    for (QWidget *view : Views::all(&window)) {
        if (view->objectName() == u"reply-text") {
            reply = view;
            break;
        }
    }
    if (reply) {
        model->setSelected(chosen);
        BoardHitsCheck::pump(200ms);
        // Focused only after the wait, so the popover's opening cannot take the focus back.
        reply->setFocus(Qt::OtherFocusReason);
        BoardHitsCheck::pressEscape(window);
        report.check(s + u": Esc in a reply box closes the line's popover"_s, !model->selected());
        if (reply)
            reply->clearFocus();
    } else {
        report.note(s + u": reply box"_s, u"none drawn"_s);
    }
    report.note(s + u": esc key/active"_s, hitsKeyActive(window));
    // Leaves no line selected for the card drag that follows in scene().
    model->setSelected(std::nullopt);
    BoardHitsCheck::pump(200ms);
}

// Drags and clicks the pill of this board's run, then drags two selected cards together. The cards
// are read again between the two parts, since the first one moves them.
void HitsRun::team(QWidget &window, const QRectF &b, BoardModel &board)
{
    BoardLinesModel *model = BoardLinesModel::existing(BoardCheckScene::boardID.toString());
    if (!model)
        return;
    const auto run = std::find_if(model->runs().cbegin(), model->runs().cend(),
        [](const TeamRun &candidate) { return candidate.board == BoardCheckScene::boardID; });
    if (run == model->runs().cend())
        return;
    // A copy: the model's list may change while events are pumped, and the iterator would no
    // longer be good.
    const TeamRun r = *run;

    BoardHitsCheck::pump(200ms);
    QList<BoardCard> members;
    for (const BoardCard &card : hitsAgentCards(board)) {
        if (r.agents.contains(card.agent))
            members.append(card);
    }
    // The pill is gripped 30 points in from its left edge, at half its height.
    if (const std::optional<QRectF> pill = CanvasProbe::frame(u"team-pill"_s)) {
        BoardHitsCheck::drag(window, { pill->left() + 30, pill->center().y() }, { 100, 60 });
        QList<QPointF> deltas;
        for (const BoardCard &member : members) {
            // A member that has gone adds no delta, and the count compared below then fails.
            if (const std::optional<BoardCard> now = board.card(member.id))
                deltas.append({ now->frame.x - member.frame.x, now->frame.y - member.frame.y });
        }
        const bool alike = std::all_of(deltas.cbegin(), deltas.cend(), [&deltas](QPointF d) {
            return std::abs(d.x() - deltas.first().x()) < 0.5 && std::abs(d.y() - deltas.first().y()) < 0.5;
        });
        // The order matters: two members and equal counts are established before deltas.first() is
        // read. Moves of 100 and 100.3 count as alike; two members that both stayed put fail the
        // last condition.
        report.check(u"team: dragging its pill moves every member"_s,
            members.size() >= 2 && deltas.size() == members.size() && alike
                && (std::abs(deltas.first().x()) > 1 || std::abs(deltas.first().y()) > 1));
        QStringList moved;
        for (QPointF d : deltas)
            moved.append(hitsPair(d.x(), d.y()));
        report.note(u"team: pill drag moved"_s, moved.join(u' '));

        // The drag may have chosen the run already, so the choice is cleared before the click is
        // tried.
        model->setChosenRun(std::nullopt);
        BoardHitsCheck::pump(200ms);
        // Looked up again because the drag may have moved the pill.
        if (const std::optional<QRectF> again = CanvasProbe::frame(u"team-pill"_s))
            BoardHitsCheck::drag(window, { again->left() + 30, again->center().y() }, {});
        report.check(u"team: a click on its pill chooses it for the message box"_s, model->chosenRun() == r.id);
        if (const std::optional<QPointF> q = BoardHitsCheck::emptyPoint(b, board))
            BoardHitsCheck::drag(window, *q, {});
        report.check(u"team: a click on the empty board lets the team go"_s, !model->chosenRun());
    } else {
        report.check(u"team: its pill is drawn"_s, false);
    }

    const QList<BoardCard> agents = hitsAgentCards(board);
    if (agents.size() < 2)
        return;
    const BoardCard first = agents.at(0);
    const BoardCard second = agents.at(1);
    board.setSelection({ first.id, second.id });
    BoardHitsCheck::pump(200ms);
    // Frames as they stand after the selection, so only the drag shows in the deltas.
    const BoardCard firstNow = board.card(first.id).value_or(first);
    const BoardCard secondNow = board.card(second.id).value_or(second);
    BoardHitsCheck::drag(window, hitsHeaderPoint(b, board.view(), firstNow.frame), { 80, 40 });
    QList<double> deltas;
    for (const BoardCard &card : { firstNow, secondNow }) {
        if (const std::optional<BoardCard> now = board.card(card.id))
            deltas.append(now->frame.x - card.frame.x);
    }
    // Only the horizontal moves are compared: 80 and 80.2 pass, 80 and 0 fail because the second
    // card stayed behind.
    report.check(u"team: a drag on one of several selected cards moves them all"_s,
        deltas.size() == 2 && std::abs(deltas.at(0)) > 1 && std::abs(deltas.at(1)) > 1
            && std::abs(deltas.at(0) - deltas.at(1)) < 0.5);
    QStringList moved;
    for (double d : deltas)
        moved.append(hitsWhole(d));
    report.note(u"team: selection drag moved"_s, moved.join(u' '));
    board.setSelection({});
}

} // namespace

namespace BoardHitsCheck {

// Each row gives the name, whether a team runs and whether lines are drawn. "plain" must stay
// ahead of "team", which needs its views.
QList<Scene> scenes()
{
    return {
        { u"plain", false, false },
        { u"lines", false, true },
        { u"team", true, true },
        { u"team-no-lines", true, false },
    };
}

// Uses the cards and the view of the moment, so a point found before a pan or a card drag may no
// longer be empty.
std::optional<QPointF> emptyPoint(const QRectF &board, const BoardModel &model)
{
    return BoardEmptyPoint::find(board, model.layout().cards, model.view(), BoardEmptyPoint::hits);
}

// Reads the size from the last word: "QWidget 200x130" is 26000 and covers, "QWidget 200x120" is
// exactly 24000 and does not. Text without two numbers there never covers.
bool covers(const QString &description)
{
    const QStringList words = description.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    QList<double> numbers;
    for (const QString &part : words.last().split(u'x')) {
        bool ok = false;
        const double value = part.toDouble(&ok);
        if (ok)
            numbers.append(value);
    }
    return numbers.size() == 2 && numbers.at(0) * numbers.at(1) > hitsCoverArea;
}

void pump(std::chrono::nanoseconds duration)
{
    EventPump::pumpFor(duration, 5ms, 2ms);
}

void drag(QWidget &window, QPointF from, QPointF by)
{
    // Chosen once, at the press: as with Qt's own mouse grab, the moves and the release go to the
    // same widget even after the pointer has left it. A handler may delete it while events are
    // pumped, so it is tested before each send.
    const QPointer<QWidget> target = window.childAt(from.toPoint());
    if (!target)
        return;
    hitsMouse(window, *target, QEvent::MouseButtonPress, from);
    pump(30ms);
    if (!by.isNull()) {
        for (int i = 1; i <= hitsDragSteps && target; ++i) {
            // Measured from the start, not from the last step, so no error adds up: for 120 by 80
            // the second move is at 30 by 20 and the last at the full distance.
            hitsMouse(window, *target, QEvent::MouseMove, from + by * (double(i) / hitsDragSteps));
            pump(30ms);
        }
    }
    if (target)
        hitsMouse(window, *target, QEvent::MouseButtonRelease, from + by);
    pump(200ms);
}

void pressEscape(QWidget &window)
{
    // Through the window as the system delivers a key: the shortcut override first, then the
    // focus object, wherever it lies (inside a card on the canvas too).
    if (QWindow *handle = window.windowHandle())
        QTest::keyClick(handle, Qt::Key_Escape);
    pump(200ms);
}

bool run(const QString &report)
{
    // Switched on before the first scene is built, as the checks depend on the frames it gives.
    CanvasProbe::setEnabled(true);
    HitsRun run;
    // A failed check does not stop the run; the remaining scenes still open and report.
    for (const Scene &scene : scenes())
        run.scene(scene);
    return run.report.write(report);
}

} // namespace BoardHitsCheck
} // namespace quenby
