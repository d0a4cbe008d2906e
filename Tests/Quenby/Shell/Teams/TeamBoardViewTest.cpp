/*
 * Drives the team canvas with synthetic wheel, pinch, mouse and key events, then checks the view,
 * the line routes, the cards, the popover, the menus and the model's draft. Most tests call the
 * fixture's open(), which builds a model and shows a board on it in a window of its own. Input
 * reaches the board's viewport, the board changes the model and redraws from it, so the checks
 * read both sides. Zoom settling runs on the fixture's virtual time and moves on only through
 * time.advance(). A test that opens the team repeatedly deletes the host, and with it the board,
 * before the next round.
 */
#include "Shell/Teams/TeamBoardView.h"

#include "Board/BoardCanvasWords.h"
#include "Board/BoardLines.h"
#include "Board/LineKey.h"
#include "Board/TeamCard.h"
#include "Board/TeamZoom.h"
#include "Shell/Board/Canvas/ZoomKeys.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitMenuWindow.h"
#include "Shell/Kit/KitMenus.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Kit/RowMenuItems.h"
#include "Shell/Teams/TeamAddProfile.h"
#include "Shell/Teams/TeamCardItem.h"
#include "Shell/Teams/Lines/TeamLinePopover.h"
#include "Shell/Teams/Lines/TeamLinesItem.h"
#include "Shell/Teams/TeamMemberCard.h"

#include "Quenby/Shell/Teams/TeamBoardFixture.h"
#include "Support/WidgetProbe.h"

#include <QSignalSpy>
#include <QLineEdit>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Adds event senders and lookups to the fixture. Points passed in or returned are in the
// viewport's coordinates; global() turns them into screen points where an event needs both.
class TeamBoardViewTest : public TeamBoardFixture
{
protected:
    // Sends a wheel event to the widget under the pointer, through the application's filters;
    // true when the canvas took it. One it leaves unaccepted is what the application hands on
    // to the page holding the canvas.
    bool wheel(QPointF at, QPoint pixel, QPoint angle, Qt::KeyboardModifiers modifiers)
    {
        // The viewport receives the event wherever `at` lies, so a point outside it, such as x =
        // -40, still arrives and has to be turned down by its position.
        QWidget *receiver = board->viewport();
        const QPointF global = this->global(at);
        QWheelEvent event(at, global, pixel, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(receiver, &event);
        return event.isAccepted();
    }

    // `value` is the relative change a zoom gesture carries, not the zoom to reach: 0.5 takes a
    // zoom of 0.5 to 0.75. Returns whether the canvas accepted the gesture.
    bool pinch(QPointF at, double value)
    {
        QNativeGestureEvent event(
            Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at, global(at), value, QPointF());
        QApplication::sendEvent(board->viewport(), &event);
        return event.isAccepted();
    }

    // Routes are kept at the zoom they were routed for but without the view's offset, which is why
    // a pan leaves them alone and the offset is added here. The result matches the screen only
    // while no zoom step is waiting to settle, and `key` must have a route.
    [[nodiscard]] QPointF lineMiddle(const LineKey &key) const
    {
        const CanvasPoint middle = board->routes().value(key).middle();
        return { middle.x + board->view().offset.x, middle.y + board->view().offset.y };
    }

    // The card menu's row titled `title`, as the open menu window shows it.
    [[nodiscard]] MenuRow *menuItem(const QString &key, const QString &title) const
    {
        // Opened afresh, so the rows say what the card says now.
        TeamMemberCard *card = board->card(key);
        // Asking again for the same card closes the window that an earlier row belongs to, so use
        // a returned row before the next call for that card.
        if (card->menu())
            card->menu()->close();
        card->openMenu(QPoint(20, 20));
        for (MenuRow *row : card->menu()->rows()) {
            if (row->props().title == title)
                return row;
        }
        // Null means that the menu has no row of this title; a disabled row is still returned.
        return nullptr;
    }

    // A two-way line is two edges, one for each direction, so the size of the result tells the
    // kind of line: 0 for none, 1 for one-way, 2 for two-way.
    [[nodiscard]] QList<BoardEdge> edgesBetween(const QString &a, const QString &b) const
    {
        QList<BoardEdge> found;
        for (const BoardEdge &each : shown().edges) {
            if ((each.from == a && each.to == b) || (each.from == b && each.to == a))
                found.append(each);
        }
        return found;
    }
};

// One key stands for the line between two members, whichever of its edges is meant. Unless the
// model is reversed, the popover shows this one as Writer to Editor.
const LineKey kWriterEditor { u"writer"_s, u"editor"_s };

TEST_F(TeamBoardViewTest, ScrollAndPinchZoomAboutThePointerOnlyWithCtrlAndOnlyOverTheCanvas)
{
    open();
    // With one line to a wheel notch of 120, an angle of 1200 is ten lines. At 0.04 a line that
    // gives exp(0.4), about 1.49, and a single notch down gives exp(-0.04), about 0.96.
    QApplication::setWheelScrollLines(1);
    const QPointF at(300, 200);
    const struct
    {
        const char *name;
        CanvasView from;
        QPoint pixel;
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        bool taken;
        double factor;
    } cases[] = {
        { "a wheel's ten lines", { { 60, 60 }, 1 }, {}, { 0, 1200 }, Qt::ControlModifier, true, std::exp(0.4) },
        { "a touchpad's ten points", { { 60, 60 }, 1 }, { 0, 10 }, {}, Qt::ControlModifier, true, std::exp(0.04) },
        { "scrolling down zooms out", { { 60, 60 }, 1 }, {}, { 0, -120 }, Qt::ControlModifier, true, std::exp(-0.04) },
        { "plain scrolling is the page's", { { 60, 60 }, 1 }, {}, { 0, 1200 }, {}, false, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        board->setView(c.from);
        // The canvas point under the pointer must stay there through the zoom. From offset (60,
        // 60) at zoom 1 the point is (240, 140); at zoom 1.49 the offset has to become about (-58,
        // -9) to keep it at (300, 200). For plain scrolling the view does not change, so the same
        // checks hold.
        const CanvasPoint under = c.from.toCanvas({ at.x(), at.y() });
        EXPECT_EQ(wheel(at, c.pixel, c.angle, c.modifiers), c.taken);
        EXPECT_NEAR(board->view().zoom, c.from.zoom * c.factor, 1e-9);
        const CanvasPoint still = board->view().toScreen(under);
        EXPECT_NEAR(still.x, at.x(), 1e-9);
        EXPECT_NEAR(still.y, at.y(), 1e-9);
    }
    // The line count belongs to the application, not to this board, so leaving it at 1 would
    // change how later tests in the same process count wheel lines.
    QApplication::setWheelScrollLines(3);

    // A pinch of 0.5 multiplies by 1.5 and stops at the largest zoom.
    board->setView({ { 60, 60 }, 1.2 });
    // 1.2 times 1.5 would be 1.8, which is past the limit. The gesture still counts as taken
    // although the zoom is cut short.
    EXPECT_TRUE(pinch(at, 0.5));
    EXPECT_DOUBLE_EQ(board->view().zoom, CanvasView::maxZoom);
    board->setView({ { 60, 60 }, 0.5 });
    EXPECT_TRUE(pinch(at, 0.5));
    EXPECT_DOUBLE_EQ(board->view().zoom, 0.75);

    // Outside the canvas, and while the canvas is hidden, Ctrl+scroll is not the canvas's.
    board->setView({ { 60, 60 }, 1 });
    EXPECT_FALSE(wheel({ -40, 200 }, {}, { 0, 1200 }, Qt::ControlModifier));
    board->hide();
    // The board watches for input only while it is shown: hiding it removes the monitors and
    // showing it puts them back.
    EXPECT_FALSE(board->monitorsInstalled());
    board->show();
    EXPECT_TRUE(board->monitorsInstalled());
    EXPECT_DOUBLE_EQ(board->view().zoom, 1);
}

TEST_F(TeamBoardViewTest, AModalOverlayOfThePageLeavesScrollAndPinchToIt)
{
    make(u"alpha"_s);
    // open() passes no `covered` callback, so this test builds the host and board itself. The
    // board asks the callback when input arrives, so changing this flag later works on the same
    // board without rebuilding it.
    bool covered = true;
    host = new TeamBoardHost;
    host->setAttribute(Qt::WA_DontShowOnScreen);
    auto *column = new QVBoxLayout(host);
    board = new TeamBoardView(*model, { .covered = [&covered] { return covered; } }, host);
    column->addWidget(board);
    host->resize(size);
    host->show();
    QApplication::processEvents();
    // Comparing the whole view catches a shifted offset as well as a changed zoom.
    const CanvasView before = board->view();
    EXPECT_FALSE(wheel({ 300, 200 }, {}, { 0, 1200 }, Qt::ControlModifier));
    EXPECT_FALSE(pinch({ 300, 200 }, 0.5));
    EXPECT_EQ(board->view(), before);
    covered = false;
    EXPECT_TRUE(pinch({ 300, 200 }, 0.1));
    EXPECT_NE(board->view(), before);
}

TEST_F(TeamBoardViewTest, ATeamIsFittedOnceWhenOpenedAndResizingKeepsThePersonsView)
{
    open();
    const CanvasSize canvas = board->canvas();
    EXPECT_EQ(canvas.w, double(board->viewport()->width()));
    EXPECT_EQ(board->view(), TeamZoom::fit(alpha().nodes, canvas));
    EXPECT_EQ(board->fitted(), u"alpha"_s);

    const CanvasView mine { { 10, 20 }, 0.7 };
    board->setView(mine);
    host->resize(size + QSize(200, 100));
    QApplication::processEvents();
    // Shows that the canvas really got another size; without that, an unchanged view would prove
    // nothing about resizing.
    EXPECT_NE(board->canvas().w, canvas.w);
    EXPECT_EQ(board->view(), mine) << "a resize does not fit again";
    // The same team's draft changing fits nothing either.
    model->edit([](TeamDraft &draft) { draft.move(u"critic"_s, { 900, 900 }); });
    // Critic now lies far from the others, so a new fit would have given a different view.
    EXPECT_EQ(board->view(), mine);

    model->setSelected(u"beta"_s);
    EXPECT_EQ(board->fitted(), u"beta"_s);
    EXPECT_EQ(board->view(), TeamZoom::fit(model->draft()->team.nodes, board->canvas()));

    // A team without members keeps the view and is not counted as fitted.
    board->setView(mine);
    // There is nothing to fit, so the view stays and fitted() still names the last team that was
    // fitted, here beta.
    model->setSelected(u"empty"_s);
    EXPECT_EQ(board->view(), mine);
    EXPECT_EQ(board->fitted(), u"beta"_s);

    board->fit();
    // An explicit fit of a team without members goes to the start view instead of keeping the
    // present one.
    EXPECT_EQ(board->view(), TeamZoom::start);
    // fitted() holds a single team, by now beta, so coming back to alpha counts as opening it and
    // fits it again.
    model->setSelected(u"alpha"_s);
    EXPECT_EQ(board->view(), TeamZoom::fit(model->draft()->team.nodes, board->canvas()));
}

TEST_F(TeamBoardViewTest, TheRenderZoomOpensAboutTheTopLeftCornerWithTheFirstMemberSelected)
{
    // A static setting that the board reads when it opens, so it has to be set before open(). The
    // fixture's destructor resets it for the tests that follow.
    TeamBoardView::renderZoom = 0.64;
    open();
    EXPECT_NEAR(board->view().offset.x, 38.4, 1e-9);
    EXPECT_NEAR(board->view().offset.y, 38.4, 1e-9);
    EXPECT_DOUBLE_EQ(board->view().zoom, 0.64);
    EXPECT_EQ(model->selectedNode(), u"writer"_s);
    // The render zoom takes the place of the fit, so no team counts as fitted.
    EXPECT_EQ(board->fitted(), std::nullopt);
}

TEST_F(TeamBoardViewTest, APanRoutesNothingAndZoomStepsRouteAgainOnceTheyPause)
{
    open();
    // The count after opening is the baseline, since opening the team has already routed its
    // lines.
    const int routed = board->routings();
    const QHash<LineKey, LineRoute> routes = board->routes();
    ASSERT_TRUE(routes.contains(kWriterEditor));
    const QPointF middle = lineMiddle(kWriterEditor);
    const QRectF writer = frame(u"writer"_s);

    // Dragging empty space pans by the drag, and only the drawing moves.
    const QPointF empty(frame(u"editor"_s).right() + 40, frame(u"critic"_s).bottom() + 20);
    // While the drag lasts the cards show kept pictures; at its end they are live again.
    mouse(QEvent::MouseButtonPress, empty, Qt::LeftButton);
    // This first step is about 10 points long, well past the 3 below which a press counts as a
    // click, so the pan has begun and the cards switch to their pictures.
    mouse(QEvent::MouseMove, empty + QPointF(10, -3), Qt::LeftButton);
    EXPECT_FALSE(board->cardItem(u"writer"_s)->live());
    mouse(QEvent::MouseMove, empty + QPointF(137.5, -42), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, empty + QPointF(137.5, -42), Qt::NoButton);
    EXPECT_TRUE(board->cardItem(u"writer"_s)->live());
    EXPECT_EQ(board->routings(), routed);
    EXPECT_EQ(board->routes(), routes);
    EXPECT_EQ(frame(u"writer"_s), writer.translated(137.5, -42));
    EXPECT_EQ(board->linesItem()->lineAt(middle + QPointF(137.5, -42)), kWriterEditor);
    // The hit test has to move with the drawing: the place where the line used to be no longer
    // answers.
    EXPECT_EQ(board->linesItem()->lineAt(middle), std::nullopt);
    // Dragging again continues from there.
    drag(empty, empty + QPointF(30, -20));
    // The two pans add up: 137.5 + 30 = 167.5 and -42 - 20 = -62.
    EXPECT_EQ(frame(u"writer"_s), writer.translated(167.5, -62));

    // Zoom steps route nothing while they follow each other; once they pause the lines are
    // routed once, at the zoom reached.
    board->zoomStep(false);
    // Two steps out and, further down, one step in leave a zoom other than the opening one. Ending
    // at the opening zoom could reuse its kept routes, and the routing counted at the end would
    // not happen.
    board->zoomStep(false);
    EXPECT_EQ(board->routings(), routed);
    // Stops 1 ms short of the wait, and the next step starts the wait anew. After another wait
    // less 1 ms nothing has been routed yet; the last 1 ms completes it, and three steps cost one
    // routing.
    time.advance(TeamBoardView::settleWait - 1ms);
    board->zoomStep(true);
    time.advance(TeamBoardView::settleWait - 1ms);
    EXPECT_EQ(board->routings(), routed);
    EXPECT_TRUE(board->settling());
    time.advance(1ms);
    EXPECT_FALSE(board->settling());
    EXPECT_EQ(board->routings(), routed + 1);
}

TEST_F(TeamBoardViewTest, AZoomStepShowsTheKeptPicturesScaledAndSettlesToWhatAFreshViewShows)
{
    open();
    // Draws a window at twice its size in pixels on a white ground. Both windows compared at the
    // end go through here, so a difference between the images comes from the widgets.
    const auto render = [](QWidget &window) {
        QImage image(window.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // Strokes the lines and draws the cards at the opening zoom, so the counts read next do not
    // include that first drawing.
    render(*host);
    TeamLinesItem &lines = *board->linesItem();
    TeamCardItem &writer = *board->cardItem(u"writer"_s);
    const int strokings = lines.strokings();
    const double from = board->view().zoom;

    // Two steps in: the frames are the new zoom's at once, the drawing is what was kept.
    board->zoomStep(true);
    render(*host);
    // Read after the first step has been drawn, so the comparison below covers the second step
    // alone.
    const int cardPictures = writer.pictures();
    board->zoomStep(true);
    const double to = board->view().zoom;
    ASSERT_GT(to, from);
    const QImage scaled = render(*host);
    EXPECT_TRUE(board->settling());
    EXPECT_TRUE(writer.scaled());
    // The scale is relative to the zoom the lines were last routed at, so it grows over both steps
    // and returns to 1 once they settle.
    EXPECT_DOUBLE_EQ(lines.scale(), to / from);
    EXPECT_EQ(lines.strokings(), strokings) << "a zoom step strokes no line";
    EXPECT_EQ(writer.pictures(), cardPictures) << "the second step scales the card's picture";
    EXPECT_NEAR(frame(u"writer"_s).width(), TeamCard::size.w * to, 1e-9);

    // The pause: routed, stroked and drawn at the zoom reached, as a view opened there shows.
    time.advance(TeamBoardView::settleWait);
    EXPECT_FALSE(board->settling());
    EXPECT_FALSE(writer.scaled());
    EXPECT_DOUBLE_EQ(lines.scale(), 1);
    const QImage settled = render(*host);
    // Settling strokes the lines one time, not once for each step taken before it.
    EXPECT_EQ(lines.strokings(), strokings + 1);
    EXPECT_NE(settled, scaled);

    TeamBoardHost other;
    other.setAttribute(Qt::WA_DontShowOnScreen);
    auto *column = new QVBoxLayout(&other);
    // The margins and the window size must match the fixture's host, or the two images could not
    // be equal pixel for pixel.
    column->setContentsMargins(0, 0, 0, 0);
    // A second board on the same model. Its host lives on the stack and, as the parent, deletes it
    // at the end of the test.
    auto *fresh = new TeamBoardView(*model, {}, &other);
    column->addWidget(fresh);
    other.resize(host->size());
    other.show();
    QApplication::processEvents();
    // An exact view is drawn at once, without the wait that follows a zoom step, so the fresh
    // board can be rendered straight away.
    fresh->setView(board->view());
    EXPECT_EQ(render(other), settled);
}

TEST_F(TeamBoardViewTest, APressAnEditOrAnExactViewDrawsWaitingZoomStepsAtOnce)
{
    // Each action must end the waiting itself, with no time advanced. The actions take the test as
    // an argument to reach its board and mouse helpers.
    const struct
    {
        const char *name;
        std::function<void(TeamBoardViewTest &)> act;
        // New routings: fitting comes back to the zoom 1 the team opened at, whose routes
        // are kept.
        int routings;
    } cases[] = {
        { "a press on empty canvas",
            [](TeamBoardViewTest &t) {
                t.mouse(QEvent::MouseButtonPress, { 860, 300 }, Qt::LeftButton);
                t.mouse(QEvent::MouseButtonRelease, { 860, 300 }, Qt::NoButton);
            },
            1 },
        { "an edit of the team", [](TeamBoardViewTest &t) { t.rename(u"Alpha two"_s); }, 1 },
        { "fitting", [](TeamBoardViewTest &t) { t.board->fit(); }, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        // Puts the view at zoom 1 before the baseline is read, so that the one step below is the
        // only change of zoom waiting.
        board->setView({ { 60, 60 }, 1 });
        const int routed = board->routings();
        board->zoomStep(false);
        ASSERT_TRUE(board->settling());
        c.act(*this);
        EXPECT_FALSE(board->settling());
        EXPECT_FALSE(board->cardItem(u"writer"_s)->scaled());
        EXPECT_DOUBLE_EQ(board->linesItem()->scale(), 1);
        EXPECT_EQ(board->routings(), routed + c.routings);
        // A hit at the line's middle shows that the routes and the drawing agree on the zoom now
        // in view.
        EXPECT_EQ(board->linesItem()->lineAt(lineMiddle(kWriterEditor)), kWriterEditor);
        // Nothing is left to run when the wait would have ended.
        time.advance(TeamBoardView::settleWait);
        // The action also has to cancel the pending wait; if it still ran out, the lines could be
        // routed a second time here.
        EXPECT_EQ(board->routings(), routed + c.routings);
        // Deletes the host with its board and clears the pointer in one go, so the fixture's
        // destructor does not delete it again after the last round.
        delete std::exchange(host, nullptr);
    }
}

TEST_F(TeamBoardViewTest, ATeamShiftedOnTheCanvasIsRoutedAlikeShifted)
{
    const QPointF shift(137.5, -42);
    QHash<LineKey, LineRoute> routes[2];
    // The first round routes the team where it stands, the second with every member moved by the
    // same shift. The team is published before open(), so each board starts from the new
    // positions.
    for (int moved = 0; moved < 2; ++moved) {
        PlatformTeam shifted = alpha();
        for (TeamNode &node : shifted.nodes) {
            node.x += moved * shift.x();
            node.y += moved * shift.y();
        }
        fake.put(shifted);
        fake.publish();
        open();
        // At zoom 1 a canvas unit is one point, so the shift between the two sets of routes can be
        // compared without scaling.
        board->setView({ { 0, 0 }, 1 });
        routes[moved] = board->routes();
        // The board was built on the model and refers to it, so the host that owns the board has
        // to go before the model does.
        delete host;
        host = nullptr;
        model.reset();
    }
    ASSERT_EQ(routes[0].keys(), routes[1].keys());
    for (const LineKey &key : routes[0].keys()) {
        const QList<CanvasPoint> first = routes[0][key].samples(8);
        const QList<CanvasPoint> second = routes[1][key].samples(8);
        ASSERT_EQ(first.size(), second.size());
        for (qsizetype n = 0; n < first.size(); ++n) {
            // Checking point by point shows that the route keeps its shape; comparing only the
            // ends would miss a different path between them.
            EXPECT_NEAR(second[n].x - first[n].x, shift.x(), 1e-9);
            EXPECT_NEAR(second[n].y - first[n].y, shift.y(), 1e-9);
        }
    }
}

TEST_F(TeamBoardViewTest, APortDragOntoAnotherCardMakesATwoWayLineAndOntoItsOwnCardNone)
{
    open();
    // A selected card shows its ports, so the press below lands on a port and starts a line
    // instead of moving the card.
    model->setSelectedNode(u"writer"_s);
    const double zoom = board->view().zoom;
    const QRectF writer = frame(u"writer"_s);
    // The port's place is given in card units and has to be scaled by the zoom to meet the card as
    // drawn.
    const QPointF bottomPort(writer.left() + 115 * zoom, writer.bottom());
    const QPointF onCritic = frame(u"critic"_s).center();

    // While drawing: the source's ports, the target's strong border and the dashed preview.
    mouse(QEvent::MouseButtonPress, bottomPort, Qt::LeftButton);
    mouse(QEvent::MouseMove, bottomPort + QPointF(0, 30), Qt::LeftButton);
    mouse(QEvent::MouseMove, onCritic, Qt::LeftButton);
    // `linking` has a value only between press and release, so it is checked before it is read and
    // must be empty again after the drop.
    ASSERT_TRUE(board->linking());
    EXPECT_EQ(board->linking()->from, u"writer"_s);
    EXPECT_EQ(board->linking()->target, u"critic"_s);
    EXPECT_TRUE(board->card(u"critic"_s)->props().linkTarget);
    EXPECT_TRUE(board->linesItem()->preview().has_value());
    EXPECT_EQ(shown().edges.size(), 2) << "the team changes on release only";
    mouse(QEvent::MouseButtonRelease, onCritic, Qt::NoButton);

    EXPECT_EQ(board->linking(), std::nullopt);
    EXPECT_EQ(board->hoveringPort(), std::nullopt);
    EXPECT_FALSE(board->linesItem()->preview().has_value());
    const QList<BoardEdge> made = edgesBetween(u"writer"_s, u"critic"_s);
    // The new line comes as two edges, one each way, and both allow messages and tasks.
    ASSERT_EQ(made.size(), 2);
    for (const BoardEdge &each : made)
        EXPECT_EQ(each.may, both());
    EXPECT_TRUE(board->routes().contains(LineKey(u"writer"_s, u"critic"_s)));

    // Onto its own card, and onto empty canvas: nothing.
    const PlatformTeam before = shown();
    // `before` already holds the new line, so comparing whole teams would also catch a drop that
    // removed it or changed a member.
    drag(bottomPort, writer.center());
    drag(bottomPort, QPointF(writer.right() + 60, writer.bottom() + 60));
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(board->linking(), std::nullopt);
    EXPECT_EQ(board->hoveringPort(), std::nullopt);
}

TEST_F(TeamBoardViewTest, DraggingACardMovesItInCanvasUnitsOnReleaseAndAClickSelectsIt)
{
    open();
    // Zoom 0.5 keeps view points and canvas units apart: a drag that forgot to divide by the zoom
    // would move the card half as far as it should.
    board->setView({ { 20, 20 }, 0.5 });
    const QRectF editor = frame(u"editor"_s);
    // Grabbed beside its middle, the card must move by the length of the drag and not jump to put
    // its centre under the pointer.
    const QPointF grab = editor.center() - QPointF(30 * 0.5, 0);
    QSignalSpy drafts(model.get(), &TeamsModel::draftChanged);
    mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    mouse(QEvent::MouseMove, grab + QPointF(50, 25), Qt::LeftButton);
    mouse(QEvent::MouseMove, grab + QPointF(100, 50), Qt::LeftButton);
    ASSERT_TRUE(board->moving());
    // `from` holds the canvas position reached so far, not the start: 400 + 100 / 0.5 = 600 and 0
    // + 50 / 0.5 = 100.
    EXPECT_EQ(board->moving()->from, (CanvasPoint { 600, 100 }));
    EXPECT_EQ(frame(u"editor"_s), editor.translated(100, 50)) << "the card follows the pointer";
    EXPECT_EQ(drafts.count(), 0);
    mouse(QEvent::MouseButtonRelease, grab + QPointF(100, 50), Qt::NoButton);
    EXPECT_EQ(board->moving(), std::nullopt);
    // The whole drag makes one draft change, on release, however many moves it had.
    EXPECT_EQ(drafts.count(), 1);
    EXPECT_EQ(shown().node(u"editor"_s)->x, 600);
    EXPECT_EQ(shown().node(u"editor"_s)->y, 100);
    EXPECT_FALSE(model->autosaving(u"alpha"_s) && fake.received.size() > 0);

    // Less than 3 points is a click: it selects the card and clears the line.
    model->setSelectedLine(kWriterEditor);
    // 1.5 points both ways is about 2.1 points of travel, under the limit of 3. The card stays put
    // and the draft count does not rise.
    drag(frame(u"critic"_s).center(), frame(u"critic"_s).center() + QPointF(1.5, 1.5), 1);
    EXPECT_EQ(drafts.count(), 1);
    EXPECT_EQ(model->selectedNode(), u"critic"_s);
    EXPECT_EQ(model->selectedLine(), std::nullopt);
    EXPECT_TRUE(board->card(u"critic"_s)->props().selected);
    EXPECT_TRUE(board->card(u"critic"_s)->props().portsShown);

    // A click on empty space clears both.
    model->setSelectedLine(kWriterEditor);
    click(QPointF(board->canvas().w - 30, board->canvas().h / 2));
    EXPECT_EQ(model->selectedNode(), std::nullopt);
    EXPECT_EQ(model->selectedLine(), std::nullopt);
}

TEST_F(TeamBoardViewTest, ALineClickSelectsItsOwnDirectionAndThePopoverEditsIt)
{
    open();
    model->setSelectedNode(u"critic"_s);
    // A member is selected and the direction reversed beforehand, so the click has to undo both to
    // pass.
    model->setReversed(true);
    click(lineMiddle(kWriterEditor));
    EXPECT_EQ(model->selectedLine(), kWriterEditor);
    EXPECT_EQ(model->selectedNode(), std::nullopt);
    EXPECT_FALSE(model->reversed());
    TeamLinePopover *popover = board->popover();
    ASSERT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->props().title, u"Writer \u2192 Editor"_s);
    ASSERT_TRUE(popover->props().directions);
    EXPECT_TRUE(popover->directions()->isVisible());
    EXPECT_TRUE(popover->bothWays()->isChecked());

    // Unticking Tasks of this direction leaves Messages alone, on and disabled.
    popover->tasks()->click();
    // Unticking takes a permission from one edge and leaves both edges in place.
    EXPECT_EQ(shown().edges.size(), 2);
    EXPECT_TRUE(popover->props().messages.on);
    // A direction has to allow something, so its last ticked box cannot be unticked, and the
    // tooltip says why. Tasks, now off, stays enabled so that it can be ticked again.
    EXPECT_TRUE(popover->props().messages.disabled);
    EXPECT_FALSE(popover->messages()->isEnabled() && !popover->messages()->props().disabled);
    EXPECT_EQ(popover->messages()->toolTip(), BoardCanvasWords::LineWords::lastBox.toString());
    EXPECT_FALSE(popover->props().tasks.on);
    EXPECT_FALSE(popover->props().tasks.disabled);
    EXPECT_TRUE(popover->tasks()->toolTip().isEmpty());

    // The other direction still has both.
    model->setReversed(true);
    // The boxes follow the direction shown: Editor to Writer was not touched by the unticking
    // above.
    EXPECT_EQ(popover->props().title, u"Editor \u2192 Writer"_s);
    EXPECT_FALSE(popover->props().messages.disabled);
    EXPECT_TRUE(popover->props().tasks.on);

    // "Both ways" off while the other direction shows: back to a one-way line, no switch.
    popover->bothWays()->click();
    // The edge that stays is Writer to Editor, although the other direction was showing. The
    // popover must leave the direction that no longer exists, so its title turns back.
    ASSERT_EQ(edgesBetween(u"writer"_s, u"editor"_s).size(), 1);
    EXPECT_EQ(popover->props().directions, std::nullopt);
    EXPECT_FALSE(popover->directions()->isVisible());
    EXPECT_EQ(popover->props().title, u"Writer \u2192 Editor"_s);

    // "Delete line" removes every direction and closes the popover.
    popover->bothWays()->click();
    // The line is two-way again, so the deletion has two edges to remove and not just the one
    // shown.
    ASSERT_EQ(edgesBetween(u"writer"_s, u"editor"_s).size(), 2);
    popover->deleteButton()->click();
    EXPECT_TRUE(edgesBetween(u"writer"_s, u"editor"_s).isEmpty());
    EXPECT_EQ(model->selectedLine(), std::nullopt);
    EXPECT_FALSE(popover->isVisible());
}

TEST_F(TeamBoardViewTest, AMessagesOnlyLineIsDashedAndItsMessagesCheckIsDisabled)
{
    PlatformTeam team = alpha();
    team.edges = { edge(u"writer"_s, u"editor"_s, { LinePermission::sendMessage }) };
    fake.put(team);
    fake.publish();
    open();
    model->setSelectedLine(kWriterEditor);
    const TeamLinePopover::Props &props = board->popover()->props();
    // Messages is ticked and disabled, being the only permission of the line's only direction;
    // Tasks is neither, so it can be added.
    EXPECT_EQ(props.messages, (TeamLinePopover::Check { true, true }));
    EXPECT_EQ(props.tasks, (TeamLinePopover::Check { false, false }));
    EXPECT_FALSE(props.bothWays);
    EXPECT_EQ(props.directions, std::nullopt);
    ASSERT_EQ(board->linesItem()->lines().size(), 1);
    const TeamLinesItem::Line &line = board->linesItem()->lines().first();
    EXPECT_TRUE(BoardLines::dashed(line.pair.forward));
    EXPECT_TRUE(line.selected);

    // A line whose pair is gone shows no popover.
    model->edit([](TeamDraft &draft) { draft.team.edges.clear(); });
    // The line is not deselected by hand here: the popover has to notice from the changed draft
    // that its edges are gone.
    EXPECT_FALSE(board->popover()->isVisible());
}

TEST_F(TeamBoardViewTest, TheCardMenuLeadsOpensRenamesAndRemoves)
{
    open();
    ASSERT_NE(board->card(u"writer"_s), nullptr);
    EXPECT_EQ(board->card(u"writer"_s)->menuButton()->accessibleName(), u"Card menu"_s);
    MenuRow *leadOnLead = menuItem(u"writer"_s, u"Make lead"_s);
    ASSERT_NE(leadOnLead, nullptr);
    // The lead's own menu still has the row, only disabled, so the menu has the same entry on both
    // cards.
    EXPECT_FALSE(leadOnLead->isEnabled());
    MenuRow *lead = menuItem(u"editor"_s, u"Make lead"_s);
    ASSERT_TRUE(lead && lead->isEnabled());
    lead->click();
    // A team has one lead at a time here: making Editor lead takes it from Writer, and the two
    // menus swap which row is enabled.
    EXPECT_TRUE(shown().node(u"editor"_s)->lead);
    EXPECT_FALSE(shown().node(u"writer"_s)->lead);
    EXPECT_FALSE(menuItem(u"editor"_s, u"Make lead"_s)->isEnabled());
    EXPECT_TRUE(menuItem(u"writer"_s, u"Make lead"_s)->isEnabled());

    menuItem(u"critic"_s, u"Open profile"_s)->click();
    // The critic member uses the writer profile, so this shows that the profile's id is passed on
    // and not the member's key.
    EXPECT_EQ(opened, QStringList { u"writer"_s });

    MenuRow *remove = menuItem(u"editor"_s, u"Remove from team"_s);
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->props().danger);
    // Selected first, so that removing the member also has to clear a selection which would
    // otherwise name a member that is gone.
    model->setSelectedNode(u"editor"_s);
    remove->click();
    // Lets work queued by the menu choice run before the member, its lines and its card are looked
    // up.
    QApplication::processEvents();
    EXPECT_EQ(shown().node(u"editor"_s), std::nullopt);
    EXPECT_TRUE(edgesBetween(u"writer"_s, u"editor"_s).isEmpty());
    EXPECT_EQ(model->selectedNode(), std::nullopt);
    EXPECT_EQ(board->card(u"editor"_s), nullptr);
    // Without its lead the team has none until another member is made lead.
    EXPECT_FALSE(std::any_of(shown().nodes.cbegin(), shown().nodes.cend(), [](const TeamNode &n) { return n.lead; }));
}

TEST_F(TeamBoardViewTest, RenamingKeepsEightyCharactersAndBlanksKeepTheName)
{
    open();
    const struct
    {
        const char *name;
        QString typed;
        QString kept;
    } cases[] = {
        { "spaces around", u"  Editor  "_s, u"Editor"_s },
        { "a hundred characters", QString(100, u'x'), QString(80, u'x') },
        { "blanks", u" \t  "_s, u"Critic"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the name back, so each case starts from Critic and does not depend on what the case
        // before it left.
        model->edit([](TeamDraft &draft) { draft.rename(u"critic"_s, u"Critic"_s); });
        menuItem(u"critic"_s, u"Rename in this team\u2026"_s)->click();
        EXPECT_EQ(model->renamingNode(), u"critic"_s);
        EXPECT_EQ(board->renameText(), u"Critic"_s);
        QLineEdit *field = board->card(u"critic"_s)->renameField();
        ASSERT_TRUE(field->isVisible());
        EXPECT_EQ(field->text(), u"Critic"_s);
        // The field opens with the present name in it; with everything selected, typing replaces
        // the name instead of adding to it.
        field->selectAll();
        // A tab would move the keyboard on, so the blanks are set as the field's text.
        if (c.typed.contains(u'\t'))
            board->setRenameText(c.typed);
        else
            QTest::keyClicks(field, c.typed);
        // The text is held exactly as typed while the field is open. Trimming, the cut from 100 to
        // 80 characters and the refusal of blanks come with Return.
        EXPECT_EQ(board->renameText(), c.typed);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(model->renamingNode(), std::nullopt);
        EXPECT_FALSE(field->isVisible());
        EXPECT_EQ(shown().node(u"critic"_s)->name, c.kept);
    }

    // Opening another team closes the field and forgets its text.
    menuItem(u"critic"_s, u"Rename in this team\u2026"_s)->click();
    // Text that was not confirmed must not survive the change of team, or it could turn up in the
    // next rename.
    board->setRenameText(u"Half typed"_s);
    model->setSelected(u"beta"_s);
    EXPECT_EQ(model->renamingNode(), std::nullopt);
    EXPECT_TRUE(board->renameText().isEmpty());
}

TEST_F(TeamBoardViewTest, AddingAProfilePlacesItInViewOrRefitsAndTheTwentyFifthIsRefused)
{
    open();
    board->setView({ { 60, 60 }, 1 });
    const TeamAddProfile *add = board->addControl();
    ASSERT_EQ(add->items()->actions().size(), 2);
    // The "&" must reach the action's text unchanged, so the name matches the profile's.
    EXPECT_EQ(add->items()->actions()[1]->text(), u"Editor & Checker"_s);
    add->items()->actions()[1]->trigger();
    const TeamNode added = shown().nodes.last();
    EXPECT_EQ(added.profile, u"editor"_s);
    EXPECT_EQ(added.name, u"Editor & Checker"_s);
    // The view has not changed since it was set, so the area worked out now is the one in which
    // the new member had to be placed.
    const CanvasRect area = TeamZoom::placeable(board->view(), board->canvas(), 64, 64, 24);
    EXPECT_TRUE(TeamZoom::shows({ added.x, added.y }, area));
    EXPECT_EQ(board->view(), (CanvasView { { 60, 60 }, 1 }));
    // Adding a member neither selects it nor opens its rename field.
    EXPECT_EQ(model->selectedNode(), std::nullopt);
    EXPECT_EQ(model->renamingNode(), std::nullopt);

    // Zoomed in, the visible area soon fills: a member placed where it is not wholly in
    // sight refits the view to every card; one placed in sight leaves the view alone.
    bool refitted = false;
    // The two flags record that both outcomes came up during the loop, so neither branch's check
    // can be skipped unnoticed.
    bool kept = false;
    while (shown().nodes.size() < 12) {
        const CanvasView close { { 60, 60 }, 1.5 };
        // Set again before each addition, because a refit in the round before would have left
        // another zoom. The visible area is worked out from this view before the member is added.
        board->setView(close);
        const CanvasRect visible = TeamZoom::placeable(close, board->canvas(), 64, 64, 24);
        add->items()->actions()[0]->trigger();
        const TeamNode placed = shown().nodes.last();
        if (TeamZoom::shows({ placed.x, placed.y }, visible)) {
            kept = true;
            EXPECT_EQ(board->view(), close);
        } else {
            refitted = true;
            EXPECT_EQ(board->view(), TeamZoom::fit(shown().nodes, board->canvas()));
        }
    }
    EXPECT_TRUE(kept);
    EXPECT_TRUE(refitted);
    // Alpha's three members and the added Editor & Checker take 0 to 3, so index 4 is the first
    // Writer added. The name Writer is taken, so it gets a number.
    EXPECT_EQ(shown().nodes[4].name, u"Writer 2"_s);

    while (shown().nodes.size() < 24)
        add->items()->actions()[0]->trigger();
    // Kept at 24 members. The next trigger must leave the team equal to this copy and report the
    // reason through the model's failure text.
    const PlatformTeam full = shown();
    add->items()->actions()[0]->trigger();
    EXPECT_EQ(shown(), full);
    EXPECT_EQ(model->failure(), u"A team has up to 24 agents."_s);
}

TEST_F(TeamBoardViewTest, AddProfileShowsTheKitsPopOverFromAClickOrTheKeyboard)
{
    open();
    TeamAddProfile *add = board->addControl();
    // A window that exists but is hidden gives null too, so the same call serves to check that the
    // pop-over opened and that it closed.
    const auto popOver = [add]() -> KitMenuWindow * {
        KitMenuWindow *window = KitMenus::shown(*add->items());
        return window && window->isVisible() ? window : nullptr;
    };
    const struct
    {
        const char *name;
        std::function<void()> open;
    } ways[] = {
        { "a click", [add] { QTest::mouseClick(add, Qt::LeftButton); } },
        { "Space", [add] { QTest::keyClick(add, Qt::Key_Space); } },
        { "Return", [add] { QTest::keyClick(add, Qt::Key_Return); } },
        { "Enter", [add] { QTest::keyClick(add, Qt::Key_Enter, Qt::KeypadModifier); } },
        { "Down", [add] { QTest::keyClick(add, Qt::Key_Down); } },
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        // Keys go to the button only if it has the focus, and the pop-over of the round before may
        // have taken it.
        add->setFocus(Qt::TabFocusReason);
        way.open();
        KitMenuWindow *shown = popOver();
        ASSERT_NE(shown, nullptr) << "no kit pop-over";
        // The kit's window must be the active popup itself, which rules out a plain menu opening
        // in its place or on top of it.
        EXPECT_EQ(QApplication::activePopupWidget(), shown) << "another menu showed";
        QStringList titles;
        for (const KitMenuWindow::Entry &entry : shown->entries())
            titles.append(entry.title);
        // A name's "&" is a character the pop-over shows as it stands.
        EXPECT_EQ(titles, (QStringList { u"Writer"_s, u"Editor & Checker"_s }));
        EXPECT_EQ(shown->entries().at(0).glyph, std::optional(KitGlyph::profiles));
        // Below the button, its left edge at the button's.
        EXPECT_NEAR(shown->body().left(), add->mapToGlobal(QPoint(0, 0)).x(), 1);
        // One point of tolerance allows for rounding between widget and screen coordinates.
        EXPECT_GE(shown->body().top(), add->mapToGlobal(QPoint(0, add->height())).y() - 1);
        // Closes the pop-over so the next way starts from a closed one and cannot pass on a window
        // left open.
        QTest::keyClick(shown, Qt::Key_Escape);
        EXPECT_EQ(popOver(), nullptr);
    }

    // Chosen with the keyboard: Down to the second profile and Return adds it.
    const qsizetype before = shown().nodes.size();
    add->setFocus(Qt::TabFocusReason);
    // This Down goes to the button and only opens the pop-over; the two that follow go to its
    // window and end on index 1, the second profile.
    QTest::keyClick(add, Qt::Key_Down);
    KitMenuWindow *menu = popOver();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(menu->current(), std::optional<qsizetype>(1));
    QTest::keyClick(menu, Qt::Key_Return);
    // Lets the choice made by Return finish before the pop-over and the team are checked.
    QApplication::processEvents();
    EXPECT_EQ(popOver(), nullptr);
    ASSERT_EQ(shown().nodes.size(), before + 1);
    EXPECT_EQ(shown().nodes.last().profile, u"editor"_s);

    // A modified key is not the button's: Ctrl+Down opens nothing.
    add->setFocus(Qt::TabFocusReason);
    // Plain Down opened the pop-over above, so the Ctrl modifier alone makes the difference here.
    // The keypad's Enter also carries a modifier, yet that one is accepted.
    QTest::keyClick(add, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(popOver(), nullptr);
}

TEST_F(TeamBoardViewTest, ThePiecesCarryTheirIdentifiers)
{
    open();
    for (const QString &identifier : { u"team-board"_s, u"team-board-zoom"_s, u"team-add-profile"_s }) {
        SCOPED_TRACE(identifier.toStdString());
        // The board is taken directly, while the other two pieces are looked up inside it by their
        // identifiers.
        const QWidget *found = identifier == u"team-board"_s ? board : byIdentifier(*board, identifier);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->objectName(), identifier);
        EXPECT_TRUE(found->isVisible());
    }
    EXPECT_EQ(board->zoomKeys()->props().fitHelp, u"Show every card"_s);
    EXPECT_GE(board->height(), TeamBoardView::minimumHeight);
}

} // namespace
