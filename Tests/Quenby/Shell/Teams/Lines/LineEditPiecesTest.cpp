/*
 * Drives the widgets for editing lines on a board and checks what they show and what they change.
 * A test sets edges, selection, connecting or a drag on the world's line model, reads the popover,
 * banner, catcher and Escape button, then clicks them and looks at the model again. Geometry is
 * compared in viewport points, so board positions and child widget positions are mapped there
 * first. Tests that depend on settled layout or on a changed view process pending events before
 * they measure or render.
 */
#include "Shell/Teams/Lines/LineEditPieces.h"

#include "Board/BoardCanvasWords.h"
#include "Board/LinePopover.h"
#include "Design/Appearance.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Teams/Lines/BoardLinePopover.h"
#include "Shell/Teams/Lines/ConnectCatcher.h"
#include "Shell/Teams/Lines/ConnectDrawing.h"
#include "Shell/Teams/Lines/LinesBanner.h"
#include "Shell/Teams/Lines/LinesEscapeButton.h"
#include "Testing/CanvasProbe.h"

#include "Quenby/Shell/Teams/LineEditFixture.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QShortcut>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

namespace PieceWords = BoardCanvasWords::LineWords;

// Direction counts: an edge from 1 to 2 is not found when asked for 2 to 1. The result points into
// the list that was passed in and lives no longer than its storage; nullptr says that there is no
// such edge, which several tests expect after a removal.
const BoardEdge *piecesEdge(const QList<BoardEdge> &edges, uint from, uint to)
{
    for (const BoardEdge &edge : edges) {
        if (edge.from == editAgent(from) && edge.to == editAgent(to))
            return &edge;
    }
    return nullptr;
}

// Goes through Qt's mouse events instead of calling a slot, so the widget's enabled state counts:
// a click on a disabled check must leave the edges as they are.
void piecesClick(QWidget &widget)
{
    QTest::mouseClick(&widget, Qt::LeftButton, {}, widget.rect().center());
}

// The start time is fixed and in UTC, so the task itself does not depend on the clock or the time
// zone of the machine running the test.
BoardTasks::Open piecesTask(uint from, uint to, QString id)
{
    return BoardTasks::Open { std::move(id), editAgent(from), editAgent(to), u"Write the release notes"_s,
        QDateTime(QDate(2026, 1, 1), QTime(11, 57), Qt::UTC) };
}

} // namespace

TEST(LineEditPiecesTest, TheSelectedLinesPopoverSitsRightOfAndBelowItsMiddleInsideTheBoard)
{
    // The last cards reach past the board's right edge.
    LineEditWorld w(editCards(), { 1500, 760 });
    // Two separate lines: one with free board around its middle, and one whose middle is so far
    // right that the popover has to be held back.
    w.setEdges({ editEdge(1, 2), editEdge(3, 4) });
    BoardLinePopover &popover = w.pieces->popover();
    EXPECT_FALSE(popover.isVisible());
    EXPECT_EQ(popover.objectName(), u"board-line-popover"_s);

    // body() is in the popover's own coordinates. Adding pos() brings it to those of the parent,
    // where the expected point is given too.
    const auto centre = [&] { return QRectF(popover.body().translated(popover.pos())).center(); };
    // Takes the middle of the drawn route in board points, maps it with the live view to the
    // viewport, then lets onBoard() place the popover's centre for it, held inside the board. Both
    // steps read the view at the time of the call, so the lambda can be used again after a
    // selection changes.
    const auto expected = [&](const LineKey &key) {
        const QPointF middle = LinesGeometry::map(w.f.surface->live(), w.layer->routes().value(key).middle());
        const CanvasPoint c = LinePopover::onBoard({ middle.x(), middle.y() }, w.f.surface->model().size());
        return QPointF(c.x, c.y);
    };
    const LineKey first(editAgent(1), editAgent(2));
    w.lines.setSelected(first);
    ASSERT_TRUE(popover.isVisible());
    EXPECT_EQ(popover.body().width(), 330);
    // Widgets stand on whole pixels while the expected point can be fractional, so a difference of
    // one point over both axes together is accepted.
    EXPECT_LE((centre() - expected(first)).manhattanLength(), 1.0);

    // The last line ends near the right edge: held 180 points from it.
    const LineKey last(editAgent(3), editAgent(4));
    w.lines.setSelected(last);
    EXPECT_LE((centre() - expected(last)).manhattanLength(), 1.0);
    // On a viewport 1500 wide the centre is held at 1500 - 180 = 1320. Half of the 330 wide body
    // is 165, so its right edge ends near 1485 and the card stays whole.
    EXPECT_NEAR(centre().x(), w.viewport()->width() - LinePopover::boardSide, 1.0);

    // It follows its line through a live pan.
    w.lines.setSelected(first);
    const QPointF before = centre();
    // The check comes before commitPan(), so the popover has to move while the pan is still
    // running. The shift can match exactly only because this line's popover is not being held at a
    // board edge.
    w.f.surface->pan(w.f.surface->live().panned(-40, 25));
    EXPECT_LE((centre() - (before + QPointF(-40, 25))).manhattanLength(), 1.0);
    w.f.surface->commitPan();

    // A selection without a drawn line shows nothing and is left alone.
    w.lines.setSelected(LineKey(editAgent(1), editAgent(9)));
    EXPECT_FALSE(popover.isVisible());
    EXPECT_TRUE(w.lines.selected().has_value());
}

// A line keeps at least one permission, so the box that is the last one checked is disabled and
// says why in its tooltip. Which box that is changes with the clicks: messages alone, then both
// free, then tasks alone.
TEST(LineEditPiecesTest, ASoleMessagesPermissionIsDisabledAndTasksGiveItBack)
{
    LineEditWorld w;
    w.setEdges({ editEdge(1, 2, kEditMessages) });
    w.lines.setSelected(LineKey(editAgent(1), editAgent(2)));
    BoardLinePopover &popover = w.pieces->popover();
    KitCheck &messages = popover.messages();
    KitCheck &tasks = popover.taskCheck();
    EXPECT_TRUE(messages.isChecked());
    EXPECT_FALSE(messages.isEnabled());
    EXPECT_EQ(messages.toolTip(), PieceWords::lastBox.toString());
    EXPECT_FALSE(tasks.isChecked());
    EXPECT_TRUE(tasks.isEnabled());
    EXPECT_TRUE(tasks.toolTip().isEmpty());
    EXPECT_EQ(popover.sentence().text(), PieceWords::sentence(u"Planner"_s, u"Builder"_s, kEditMessages));

    piecesClick(messages);
    EXPECT_EQ(piecesEdge(w.lines.edges(), 1, 2)->may, kEditMessages) << "a disabled check does nothing";

    piecesClick(tasks);
    EXPECT_EQ(piecesEdge(w.lines.edges(), 1, 2)->may, kEditBoth);
    EXPECT_TRUE(tasks.isChecked()) << "the popover shows the commit at once";
    EXPECT_TRUE(messages.isEnabled());
    EXPECT_TRUE(messages.toolTip().isEmpty());

    // With both permissions on, messages can now be taken away. That leaves delegateTask as the
    // only one, and the lock moves over to the tasks box.
    piecesClick(messages);
    EXPECT_EQ(piecesEdge(w.lines.edges(), 1, 2)->may, QSet<LinePermission> { LinePermission::delegateTask });
    EXPECT_FALSE(tasks.isEnabled()) << "now tasks are the last box";
}

TEST(LineEditPiecesTest, BothWaysAddsAndRemovesTheBackLineAndTheSwitchPicksTheDirection)
{
    LineEditWorld w;
    w.setEdges({ editEdge(1, 2, kEditMessages) });
    w.lines.setSelected(LineKey(editAgent(1), editAgent(2)));
    BoardLinePopover &popover = w.pieces->popover();
    // isVisibleTo() asks whether the switch would show if the popover did, so the answer is about
    // the switch's own hidden state and not about its ancestors.
    EXPECT_FALSE(popover.direction().isVisibleTo(&popover)) << "a one-way line has no direction switch";
    EXPECT_FALSE(popover.bothWays().isChecked());

    piecesClick(popover.bothWays());
    const BoardEdge *back = piecesEdge(w.lines.edges(), 2, 1);
    ASSERT_NE(back, nullptr);
    // The new back line starts with both permissions; it does not copy the forward line, which has
    // messages only.
    EXPECT_EQ(back->may, kEditBoth);
    EXPECT_TRUE(popover.direction().isVisibleTo(&popover));
    // The segments are read by index below, so a wrong count has to end the test here. Index 0 is
    // the forward direction and index 1 the back one.
    ASSERT_EQ(popover.direction().count(), 2);
    EXPECT_EQ(popover.direction().props().segments[0].title, u"Planner \u2192 Builder"_s);
    EXPECT_EQ(popover.direction().props().segments[1].title, u"Builder \u2192 Planner"_s);

    // The back direction: its own permissions and sentence.
    piecesClick(*popover.direction().button(1));
    EXPECT_TRUE(w.lines.reversed());
    EXPECT_EQ(popover.sentence().text(), PieceWords::sentence(u"Builder"_s, u"Planner"_s, kEditBoth));
    EXPECT_TRUE(popover.taskCheck().isChecked());
    piecesClick(popover.taskCheck());
    EXPECT_EQ(piecesEdge(w.lines.edges(), 2, 1)->may, kEditMessages) << "the shown direction is the one changed";
    // The two directions hold separate permissions. Unchecking tasks took the back line from both
    // to messages, and the forward line was not touched by it.
    EXPECT_EQ(piecesEdge(w.lines.edges(), 1, 2)->may, kEditMessages);

    // Off while the back direction shows: the back line goes, the forward one shows.
    piecesClick(popover.bothWays());
    EXPECT_EQ(piecesEdge(w.lines.edges(), 2, 1), nullptr);
    // Reversed has to fall back together with the back line, or the popover would go on describing
    // a direction that has no edge.
    EXPECT_FALSE(w.lines.reversed());
    EXPECT_FALSE(popover.direction().isVisibleTo(&popover));
    EXPECT_EQ(popover.sentence().text(), PieceWords::sentence(u"Planner"_s, u"Builder"_s, kEditMessages));
}

TEST(LineEditPiecesTest, OpenTasksAreListedInInkWithTheirNoteAndDeleteRemovesBothDirections)
{
    LineEditWorld w;
    w.setEdges({ editEdge(1, 2), editEdge(2, 1), editEdge(3, 4) });
    const LineKey key(editAgent(1), editAgent(2));
    w.lines.setSelected(key);
    BoardLinePopover &popover = w.pieces->popover();
    EXPECT_EQ(popover.taskLine().text(), PieceWords::noTasks.toString());
    EXPECT_FALSE(popover.note().isVisibleTo(&popover));
    EXPECT_TRUE(sameColor(popover.taskLine().palette().color(QPalette::WindowText), WorkspaceTheme::secondary()));

    // The popover is already open when the tasks arrive, so it has to refresh in place. There is
    // one task in each direction, and the line of text counts both for the pair.
    w.setOpen({ piecesTask(1, 2, u"tsk-1"_s), piecesTask(2, 1, u"tsk-2"_s) });
    // Only the beginning is compared; the wording of the time after it is left open. The whole
    // text is printed on failure.
    EXPECT_TRUE(popover.taskLine().text().startsWith(u"2 open tasks \u00b7 since "_s))
        << popover.taskLine().text().toStdString();
    EXPECT_TRUE(popover.note().isVisibleTo(&popover));
    EXPECT_EQ(popover.note().text(), PieceWords::deleteHint(1).value());
    EXPECT_TRUE(sameColor(popover.taskLine().palette().color(QPalette::WindowText), WorkspaceTheme::ink()));

    // One press removes 1 to 2 and 2 to 1, although only the forward direction is shown. The line
    // between 3 and 4 checks that nothing beyond the selected pair goes, and the selection ends
    // with its line.
    piecesClick(popover.deleteButton());
    EXPECT_EQ(piecesEdge(w.lines.edges(), 1, 2), nullptr);
    EXPECT_EQ(piecesEdge(w.lines.edges(), 2, 1), nullptr);
    EXPECT_NE(piecesEdge(w.lines.edges(), 3, 4), nullptr);
    EXPECT_FALSE(w.lines.selected().has_value());
    EXPECT_FALSE(popover.isVisible());
}

TEST(LineEditPiecesTest, EscapeClosesThePopoverFirstThenLeavesConnecting)
{
    // The probe is switched on before the world is built, so that the button can be looked up by
    // its name. The inner block destroys the world and its widgets before reset() runs.
    CanvasProbe::setEnabled(true);
    {
        LineEditWorld w;
        w.setEdges({ editEdge(1, 2) });
        LinesEscapeButton &button = w.pieces->escapeButton();
        EXPECT_EQ(CanvasProbe::widget(LinesEscapeButton::probeName.toString()), &button);
        // The button takes no room and lets mouse events through, so it can sit on the board
        // without catching a press. It is there to carry the action and its enabled state.
        EXPECT_EQ(button.size(), QSize(0, 0));
        EXPECT_TRUE(button.testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_FALSE(button.isEnabled()) << "nothing to close";
        QShortcut *escape = w.f.surface->escapeShortcut();
        EXPECT_FALSE(escape->isEnabled()) << "Escape is left to the window";

        // Connecting, a selection and a drag without a target card are set together, which gives
        // Escape two things to close and makes the order visible.
        w.lines.setConnecting(true);
        w.lines.setSelected(LineKey(editAgent(1), editAgent(2)));
        w.lines.setDrag(BoardLinesModel::Drag { editAgent(1), { 400, 100 }, std::nullopt });
        EXPECT_TRUE(button.isEnabled());
        EXPECT_TRUE(escape->isEnabled());

        // Emitting the signal runs the action directly, without key delivery and without regard to
        // whether the shortcut is enabled. That is why isEnabled() is checked separately around
        // each press.
        Q_EMIT escape->activated();
        EXPECT_FALSE(w.pieces->popover().isVisible());
        EXPECT_TRUE(w.lines.connecting());
        EXPECT_TRUE(escape->isEnabled()) << "a line is still being drawn";
        EXPECT_TRUE(w.pieces->catcher().isVisible());
        EXPECT_TRUE(w.pieces->banner().isVisible());
        EXPECT_TRUE(w.lines.drag().has_value());

        // The second press ends connecting and drops the drag with it. With nothing left to close,
        // button and shortcut are disabled, which leaves the key to the window again.
        Q_EMIT escape->activated();
        EXPECT_FALSE(w.lines.connecting());
        EXPECT_FALSE(w.lines.drag().has_value());
        EXPECT_FALSE(w.pieces->catcher().isVisible());
        EXPECT_FALSE(w.pieces->banner().isVisible());
        EXPECT_FALSE(button.isEnabled());
        EXPECT_FALSE(escape->isEnabled());

        // The button runs the same action.
        w.lines.setSelected(LineKey(editAgent(1), editAgent(2)));
        // click() does nothing on a disabled Qt button, so this also shows that the new selection
        // has enabled it again.
        button.click();
        EXPECT_FALSE(w.lines.selected().has_value());
    }
    CanvasProbe::reset();
}

TEST(LineEditPiecesTest, TheBannersDoneLeavesConnectingAndGivesTheBoardBack)
{
    LineEditWorld w;
    w.setEdges({ editEdge(3, 4) });
    LinesBanner &banner = w.pieces->banner();
    EXPECT_FALSE(banner.isVisible());
    w.lines.setConnecting(true);
    ASSERT_TRUE(banner.isVisible());
    EXPECT_EQ(banner.objectName(), u"board-connect-banner"_s);
    EXPECT_EQ(banner.y(), LinesBanner::above);
    EXPECT_NEAR(banner.geometry().center().x(), w.viewport()->width() / 2.0, 1.0);
    // Title and body are one text in one label, joined by two spaces, which lets them wrap
    // together as a single paragraph.
    EXPECT_EQ(
        banner.words().text(), PieceWords::connecting.toString() + u"  "_s + PieceWords::connectingBody.toString());
    EXPECT_EQ(banner.done().props().title, PieceWords::done.toString());

    // The drag already has card 2 as its target, so a connection would be possible at this moment.
    // Done must still drop it and not turn it into an edge, which leaves the one edge from the
    // start.
    w.lines.setDrag(BoardLinesModel::Drag { editAgent(1), { 400, 100 }, editAgent(2) });
    piecesClick(banner.done());
    EXPECT_FALSE(w.lines.connecting());
    EXPECT_FALSE(w.lines.drag().has_value());
    EXPECT_TRUE(w.lines.edges().size() == 1) << "the line being drawn is dropped";
    EXPECT_FALSE(banner.isVisible());
    EXPECT_FALSE(w.pieces->catcher().isVisible());

    // Presses reach the canvas again: a click on a line selects it forward, a drag from empty
    // board draws nothing.
    const LineKey key(editAgent(3), editAgent(4));
    // Set beforehand so that the click has something to undo; otherwise the check for forward
    // would hold without the click doing anything.
    w.lines.setReversed(true);
    const QPointF on = w.along(key, 0.5);
    // No moves between press and release make this a plain click at the middle of the line.
    LineEditWorld::gesture(w.viewport(), on, {});
    EXPECT_EQ(w.lines.selected(), key);
    EXPECT_FALSE(w.lines.reversed());
    LineEditWorld::gesture(w.viewport(), QPointF(20, 320), LineEditWorld::steps(QPointF(20, 320), QPointF(320, 160)));
    EXPECT_FALSE(w.lines.drag().has_value());
}

TEST(LineEditPiecesTest, TheBannerWrapsAsOneParagraphOnANarrowBoard)
{
    LineEditWorld w(editCards(), { 420, 500 });
    w.lines.setConnecting(true);
    LinesBanner &banner = w.pieces->banner();
    // The banner must give way in height, not in width: it stays within the 420 point board, and
    // more than one line of words shows that it did wrap.
    EXPECT_LE(banner.geometry().right(), w.viewport()->width());
    EXPECT_GE(banner.x(), 0);
    EXPECT_GT(banner.words().lineCount(), 1);
}

TEST(LineEditPiecesTest, TheBannerStandsClearOfTheBoardsAddBesideItOrUnderIt)
{
    enum class Stands { centred, beside, under };
    const struct
    {
        const char *name;
        QSize board;
        Stands stands;
    } cases[] = {
        { "a wide board", { 1800, 760 }, Stands::centred },
        { "a board too narrow to centre it past the Add", { 700, 600 }, Stands::beside },
        { "a board too narrow for both side by side", { 420, 600 }, Stands::under },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The factory below runs while the world is being built, so it fills this variable by
        // reference and the pointer is null until then. It is declared before the world and so
        // outlives it, and QPointer turns null by itself when the widget is destroyed.
        QPointer<QWidget> add;
        CanvasSurface::Props props;
        props.topLeft = [&add]() -> QWidget * {
            add = new QWidget;
            add->setFixedSize(120, 40);
            return add;
        };
        LineEditWorld w(editCards(), c.board, std::move(props));
        ASSERT_NE(add, nullptr);
        w.lines.setConnecting(true);
        // Lets pending layout work finish, so that the frames of the Add and the banner are final
        // when they are read.
        QApplication::processEvents();
        // The Add's position is relative to its parent, so it is mapped to the viewport, where the
        // banner's geometry is given. mapFrom() needs that parent to be an ancestor of the
        // viewport. As a lambda it can be measured again after the Add has been resized.
        const auto addFrame = [&] { return QRect(w.viewport()->mapFrom(add->parentWidget(), add->pos()), add->size()); };
        const QRect frame = addFrame();
        const QRect banner = w.pieces->banner().geometry();
        ASSERT_TRUE(w.pieces->banner().isVisible());
        EXPECT_FALSE(banner.intersects(frame));
        EXPECT_GE(banner.x(), 0);
        EXPECT_LE(banner.right(), w.viewport()->width());
        switch (c.stands) {
        case Stands::centred:
            EXPECT_NEAR(banner.center().x(), w.viewport()->width() / 2.0, 1.0);
            EXPECT_EQ(banner.y(), LinesBanner::above);
            break;
        case Stands::beside:
            // QRect::right() is the last column inside the frame: one starting at 0 and 120 wide
            // ends at 119. A banner at 120 therefore touches the Add without covering it.
            EXPECT_GT(banner.x(), frame.right());
            EXPECT_EQ(banner.y(), LinesBanner::above);
            break;
        case Stands::under:
            EXPECT_GT(banner.y(), frame.bottom());
            break;
        }
        // The Add opening into a panel takes the banner with it.
        add->setFixedSize(320, 300);
        QApplication::processEvents();
        // Only the gap is checked here, not which of the three places the banner takes beside the
        // larger panel.
        EXPECT_FALSE(w.pieces->banner().geometry().intersects(addFrame()));
    }
}

namespace {

// The cards the board's view shows whose frames (viewport points) meet `banner`.
QStringList piecesUnderBanner(const LineEditWorld &w, const QRect &banner)
{
    QStringList under;
    const CanvasView view = w.f.board->view();
    const QRectF area(w.viewport()->rect());
    for (const BoardCard &card : w.f.board->surfaceCards()) {
        // Card frames are in board points, so the board's view turns them into viewport points
        // before they are compared with the banner.
        const CanvasRect shown = view.toScreen(card.frame);
        const QRectF frame(shown.x, shown.y, shown.w, shown.h);
        // Both conditions are needed: a card that has been moved out of the viewport is not on
        // show and does not count, even if the rectangle would meet it. Rectangles that merely
        // share an edge do not intersect in Qt.
        if (frame.intersects(area) && frame.intersects(QRectF(banner)))
            under.append(card.agent);
    }
    return under;
}

} // namespace

TEST(LineEditPiecesTest, TheBannerCoversNoCardOnShowAsConnectingStartsNorAfterAFit)
{
    // Each case begins with a view that puts a card where the banner will appear. The board can
    // make room in two ways: it moves the cards down at the same zoom, or it zooms out when there
    // is no room below for that.
    const struct
    {
        const char *name;
        QSize size;
        CanvasView view;
        // Whether the board keeps its zoom (room below to move the cards down) or zooms out.
        bool keepsZoom;
    } cases[] = {
        { "cards right under the banner, room below", { 1800, 760 }, { { 0, -60 }, 1 }, true },
        { "the top row peeking out above it", { 1800, 760 }, { { 0, -150 }, 1 }, true },
        { "cards filling the view's height", { 1800, 520 }, { { 20, -40 }, 1 }, false },
        { "a narrow board, the banner on two lines", { 420, 500 }, { { 10, 10 }, 0.45 }, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LineEditWorld w(editCards(), c.size);
        w.f.setView(c.view);
        // Before the mode starts, a card does lie where the banner will be.
        w.pieces->banner().place(w.viewport()->width());
        // place() has laid out the banner while it is still hidden, so its geometry can be used
        // already. Without a card under it at this point, the empty list expected later would
        // prove nothing.
        ASSERT_NE(piecesUnderBanner(w, w.pieces->banner().geometry()), QStringList());
        w.lines.setConnecting(true);
        QApplication::processEvents();
        const QRect banner = w.pieces->banner().geometry();
        ASSERT_TRUE(w.pieces->banner().isVisible());
        EXPECT_EQ(piecesUnderBanner(w, banner), QStringList());
        if (c.keepsZoom)
            EXPECT_DOUBLE_EQ(w.f.board->view().zoom, c.view.zoom);
        else
            EXPECT_LT(w.f.board->view().zoom, c.view.zoom);
        EXPECT_FALSE(w.f.board->view() == c.view) << "the board made no room";

        // A fit while connecting keeps the banner's strip free, and one after Done does not.
        w.f.model->fit();
        QApplication::processEvents();
        // The rectangle taken before the fit is used again, so the strip it describes must still
        // be free of cards afterwards.
        EXPECT_EQ(piecesUnderBanner(w, banner), QStringList());
        piecesClick(w.pieces->banner().done());
        // Leaving the mode gives the strip back: with a fit top of 0, the next fit may use the
        // full height.
        EXPECT_EQ(w.f.board->fitTop(), 0);
    }

    // A board whose cards lie clear of the banner is left as it was.
    LineEditWorld clear(editCards(), { 1800, 760 });
    clear.f.setView({ { 0, 40 }, 1 });
    // Nothing lies under the banner with this view, so starting the mode must change neither
    // offset nor zoom.
    clear.lines.setConnecting(true);
    QApplication::processEvents();
    EXPECT_EQ(clear.f.board->view(), (CanvasView { { 0, 40 }, 1 }));
}

TEST(LineEditPiecesTest, ConnectingAndAPopoverRenderInBothAppearancesNarrowAndWide)
{
    WorkspaceFont::registerUnbundled();
    // Lives to the end of the test, so that the renders are taken under one and the same motion
    // setting.
    const KitMotion::Pin still(false);
    const struct
    {
        const char *name;
        QSize size;
        CanvasView view;
    } cases[] = {
        { "wide", { 1800, 760 }, { { 0, 0 }, 1 } },
        { "narrow", { 760, 520 }, { { 10, 20 }, 0.45 } },
    };
    for (const auto &c : cases) {
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            const QString look = appearance == Appearance::light ? u"light"_s : u"dark"_s;
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(look.toStdString());
            // Made before the worlds and released after them in each round, so the widgets are
            // built, painted and compared with theme colours under the same appearance.
            const ScopedAppearance pinned(appearance);
            {
                // Connecting: outlines, a line being drawn onto a card, the banner.
                LineEditWorld w(editCards(), c.size);
                w.f.setView(c.view);
                w.setEdges({ editEdge(3, 4) });
                w.lines.setConnecting(true);
                // Read after the view is set, because the card's centre in the viewport depends on
                // offset and zoom. The same point serves as the drag's pointer and as the pixel
                // sampled for the dot.
                const QPointF target = w.cardCentre(2);
                w.lines.setDrag(BoardLinesModel::Drag { editAgent(1), target, editAgent(2) });
                w.f.surface->sharpenAll();
                QApplication::processEvents();
                const QImage image = w.render();
                RenderSheet::save(image, u"board-connecting-%1-%2"_s.arg(QString::fromLatin1(c.name), look));
                // The dashed coral outline on a card that is not the target, along its top edge.
                const QRectF third = w.layer->frames().value(editAgent(3));
                // The outline is dashed, so one chosen pixel could fall into a gap. Twenty columns
                // are scanned along the top edge, starting 20 points in from the corner, and a
                // single coral one is enough.
                bool coral = false;
                for (int x = int(third.left() + 20); x < int(third.left() + 40); ++x)
                    coral = coral || sameColor(image.pixelColor(x, int(third.top() + 1)), WorkspaceTheme::coral(), 60);
                EXPECT_TRUE(coral) << "the outline's border";
                EXPECT_TRUE(sameColor(image.pixelColor(target.toPoint()), WorkspaceTheme::coral(), 40))
                    << "the pointer's dot";
                const QRect banner = w.pieces->banner().geometry();
                EXPECT_TRUE(sameColor(
                    image.pixelColor(banner.left() + 6, banner.center().y()), WorkspaceTheme::accentTint(), 40))
                    << "the banner's tint";
            }
            {
                // A two-way line with an open task, its back direction shown.
                LineEditWorld w(editCards(), c.size);
                w.f.setView(c.view);
                w.setEdges({ editEdge(1, 2, kEditMessages), editEdge(2, 1), editEdge(3, 4) });
                w.setOpen({ piecesTask(2, 1, u"tsk-1"_s) });
                w.lines.setSelected(LineKey(editAgent(1), editAgent(2)));
                // Shows the direction from 2 to 1, the one that has both permissions and the open
                // task, while the forward line has messages only.
                w.lines.setReversed(true);
                w.f.surface->sharpenAll();
                QApplication::processEvents();
                const QImage image = w.render();
                RenderSheet::save(image, u"board-line-popover-%1-%2"_s.arg(QString::fromLatin1(c.name), look));
                const QRect body = w.pieces->popover().body().translated(w.pieces->popover().pos());
                EXPECT_TRUE(w.viewport()->rect().contains(body)) << "the popover stays whole on the board";
                const QLabel &note = w.pieces->popover().note();
                // A wrapped label can be given less height than its text needs and would then be
                // cut. heightForWidth() gives the height needed at the width it really has.
                EXPECT_GE(note.height(), note.heightForWidth(note.width())) << "the note has the lines it wraps to";
                EXPECT_GE(
                    w.pieces->popover().body().bottom(), note.mapTo(&w.pieces->popover(), QPoint(0, note.height())).y())
                    << "the note is inside the card";
                // Samples the card's fill 8 points in from its lower left corner, which also shows
                // that the popover was painted where its geometry says.
                EXPECT_TRUE(
                    sameColor(image.pixelColor(body.left() + 8, body.bottom() - 8), WorkspaceTheme::overlay(), 20));
            }
        }
    }
}

// The drag threshold decides between selecting and panning. A move of 1.5 points stays under 2 and
// selects the line with no pan; one of 2.5 passes it and selects nothing, and the view then moves
// by the full 2.5, not by the 0.5 beyond the threshold.
TEST(LineEditPiecesTest, OutsideConnectingAPressOnALineThatMovesTwoPointsPansLikeAnyOther)
{
    LineEditWorld w;
    w.setEdges({ editEdge(1, 2) });
    const LineKey key(editAgent(1), editAgent(2));
    const QPointF on = w.along(key, 0.5);
    const CanvasView view = w.f.surface->model().view();
    const struct
    {
        const char *name;
        QPointF from;
        QPointF wobble;
        bool selects;
        double panned;
    } cases[] = {
        { "on the line, moved 1.5 points: a click", on, { 1.5, 0 }, true, 0 },
        // The background's drag starts at 2 points wherever the press was.
        { "on the line, moved 2.5 points: a pan", on, { 2.5, 0 }, false, 2.5 },
        { "on empty board, moved 2.5 points: a pan", QPointF(20, 320), { 2.5, 0 }, false, 2.5 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same view with nothing selected. The point on the line was
        // worked out for that view, and a pan left over from the case before would move the line
        // away from it.
        w.f.setView(view);
        w.lines.setSelected(std::nullopt);
        LineEditWorld::gesture(w.viewport(), c.from, { c.from + c.wobble });
        EXPECT_EQ(w.lines.selected().has_value(), c.selects);
        EXPECT_DOUBLE_EQ(w.f.surface->model().view().offset.x, view.offset.x + c.panned);
    }
}

TEST(LineEditPiecesTest, TheBothWaysHintKeepsToOneLineInsideTheCardWhateverTheNames)
{
    // Names as short as a word and as long as the sample roles: the hint stays one line beside
    // the check, cut at the card's edge when the names are long.
    const struct
    {
        const char *name;
        QString from;
        QString to;
    } cases[] = {
        { "short", u"Ada"_s, u"Bo"_s },
        { "the sample roles", u"Backend Developer"_s, u"Reviewer"_s },
        { "both long", u"Backend Developer of the pricing service"_s, u"Frontend Developer of the cart"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BoardLinePopover::Props props;
        // The popover is built from its props alone, with no board around it. There is no back
        // permission set, so this is a one-way line.
        props.pair = LinePair { .from = editAgent(1), .to = editAgent(2), .forward = kEditBoth, .back = std::nullopt };
        props.edge = editEdge(1, 2);
        props.from = { .name = c.from, .face = TileFace::awake };
        props.to = { .name = c.to, .face = TileFace::awake };
        BoardLinePopover popover(props);
        // Lets show() run the full layout without a window appearing on the screen.
        popover.setAttribute(Qt::WA_DontShowOnScreen);
        popover.show();
        QCoreApplication::processEvents();
        const QRect body = popover.body();
        const QString hint = PieceWords::bothWaysHint(c.from, c.to);
        const QLabel *shown = nullptr;
        // The label is found by its complete text, so a long hint must be cut only in what is
        // shown and not in the string that the label holds.
        for (const QLabel *label : popover.findChildren<QLabel *>()) {
            if (label->text() == hint)
                shown = label;
        }
        ASSERT_NE(shown, nullptr);
        // Mapped into the popover's coordinates, the same ones that body() uses.
        const QRect at(shown->mapTo(&popover, QPoint(0, 0)), shown->size());
        EXPECT_TRUE(body.contains(at)) << at.right() << " past " << body.right();
        EXPECT_FALSE(shown->wordWrap());
        // Less than two line spacings leaves room for one line only, whatever padding the label
        // adds to it.
        EXPECT_LT(shown->height(), 2 * shown->fontMetrics().lineSpacing());
    }
}
