/*
 * Renders the whole canvas offscreen and checks both what it looks like and how much drawing it
 * takes to get there. After a zoom, cards first show their old pictures scaled, and are then
 * sharpened a few per turn of the event loop, nearest to the middle first; the tests step through
 * this by grabbing the window, processing events and counting card draws with PanProbe. A settled
 * canvas is compared pixel for pixel with one opened directly at the same view. The remaining
 * tests check dots, lasso, overlay frames and when the banner and minimap appear. PanProbe and
 * CanvasProbe keep their state outside the fixture, so the tests reset them around their use.
 */
#include "Shell/Board/Canvas/CanvasSurface.h"

#include "Design/Appearance.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Board/Canvas/CanvasAskingBanner.h"
#include "Shell/Board/Canvas/CanvasCardItem.h"
#include "Shell/Board/Canvas/CanvasOverlays.h"
#include "Shell/Board/Canvas/CanvasShortcutsHelp.h"
#include "Shell/Board/Canvas/CanvasZoomBar.h"
#include "Shell/Board/Canvas/PanProbe.h"
#include "Shell/Board/Canvas/SurfaceDots.h"
#include "Shell/Board/Canvas/SurfaceMinimap.h"
#include "Shell/Board/Canvas/ZoomKeys.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Testing/CanvasProbe.h"

#include "Quenby/Shell/Board/CanvasSurfaceFixture.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A board of a dozen cards in two rows and a terminal card, two of them asking.
QList<BoardCard> canvasRenderCards()
{
    // Ids run in the order of adding: 1 to 5 are the top row, 6 to 10 the second, 11 is the
    // terminal and 12 the card beside it. Other tests look cards up by these numbers. The columns
    // start at 60, 520, 980, 1440 and 1900, so at zoom 1 the last lies beyond a window 1440 wide.
    QList<BoardCard> cards;
    uint n = 1;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 5; ++column)
            cards.append(canvasCard(n++, { 60.0 + column * 460, 60.0 + row * 260, 400, 188 }));
    }
    cards.append(canvasCard(n++, { 60, 580, 400, 240 }, u"terminal"_s));
    cards.append(canvasCard(n++, { 520, 580, 400, 188 }));
    return cards;
}

CanvasSurface::Props canvasRenderProps()
{
    CanvasSurface::Props props;
    // Both are in the second column, one in each of the two rows.
    props.asking = { canvasCardId(2), canvasCardId(7) };
    props.askingWords = u"2 agents are asking for you"_s;
    props.showMe = [] {};
    return props;
}

QImage canvasRenderWindow(QWidget &window, qreal ratio)
{
    return RenderSheet::grab(window, ratio);
}

// Sets the view, draws it once at `ratio` and sharpens every card, as a canvas settled there.
void canvasRenderSharpAt(CanvasSurfaceFixture &f, CanvasView view, qreal ratio)
{
    f.setView(view);
    (void)canvasRenderWindow(f.window, ratio);
    // Comes after a first grab because the surface learns the pixel ratio by being painted; the
    // grab that follows leaves nothing of this drawing to be counted by a later probe.
    f.surface->sharpenAll();
    (void)canvasRenderWindow(f.window, ratio);
}

// What a canvas of the render cards opened at `view` shows once every card is sharp.
QImage canvasRenderOpenedAt(QSize size, CanvasView view, qreal ratio)
{
    // The reference picture has to come from the same cards, size and props as the canvas it is
    // compared with; only the way it reached the view differs.
    CanvasSurfaceFixture opened(canvasRenderCards(), size, canvasRenderProps());
    opened.setView(view);
    (void)canvasRenderWindow(opened.window, ratio);
    opened.surface->sharpenAll();
    return canvasRenderWindow(opened.window, ratio);
}

} // namespace

TEST(CanvasSurfaceRenderTest, TheCanvasRendersAtThreeZoomsInBothAppearancesNarrowAndWide)
{
    WorkspaceFont::registerUnbundled();
    const KitMotion::Pin still(false);
    const struct
    {
        const char *name;
        QSize size;
        // The offset of the board's origin on the screen, then the zoom.
        CanvasView view;
        bool help;
    } cases[] = {
        { "wide-100", { 1440, 900 }, { { 0, 0 }, 1 }, false },
        { "wide-58", { 1440, 900 }, { { 20, 30 }, 0.58 }, false },
        { "wide-25", { 1440, 900 }, { { 200, 150 }, 0.25 }, false },
        { "narrow-58", { 720, 560 }, { { 10, 20 }, 0.58 }, false },
        { "narrow-150", { 720, 560 }, { { -40, -30 }, 1.5 }, false },
        { "wide-80", { 1440, 900 }, { { 0, 0 }, 0.8 }, false },
        { "narrow-help", { 720, 640 }, { { 10, 20 }, 0.58 }, true },
        { "wide-help", { 1440, 900 }, { { 0, 0 }, 1 }, true },
    };
    // The pictures at one point a pixel, by case and look.
    QMap<QString, QImage> pictures[2];
    // Eight cases in two looks at two pixel ratios: 32 pictures are saved, and the 16 at ratio 1
    // are kept for comparison.
    for (const auto &c : cases) {
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            SCOPED_TRACE(c.name);
            // Set before the fixture is built and held until its last picture is taken, so that no
            // widget mixes the two looks.
            const ScopedAppearance pinned(appearance);
            CanvasSurfaceFixture f(canvasRenderCards(), c.size, canvasRenderProps());
            f.setView(c.view);
            f.board->setSelection({ canvasCardId(3) });
            f.surface->setShowHelp(c.help);
            f.surface->sharpenAll();
            QApplication::processEvents();
            for (const qreal ratio : { 1.0, 2.0 }) {
                // The first paint at a new pixel ratio has the canvas draw its pictures for it.
                (void)canvasRenderWindow(f.window, ratio);
                // Cards sharpened for the previous ratio are not enough here, so they are
                // sharpened again once the grab has shown the canvas the new one.
                f.surface->sharpenAll();
                const QImage image = canvasRenderWindow(f.window, ratio);
                ASSERT_FALSE(image.isNull());
                if (ratio == 1.0)
                    pictures[appearance == Appearance::dark ? 1 : 0].insert(QString::fromLatin1(c.name), image);
                RenderSheet::save(image,
                    u"board-canvas-%1-%2@%3x"_s
                        .arg(QString::fromLatin1(c.name), appearance == Appearance::light ? u"light"_s : u"dark"_s)
                        .arg(int(ratio)));
            }
        }
    }
    // Each zoom, view and help state draws its own picture, and each look its own colours.
    for (const QMap<QString, QImage> &look : pictures)
        expectDistinctPictures(look);
    // Both looks hold the same case names, so the keys of the light one serve to look up its dark
    // counterpart.
    for (const QString &name : pictures[0].keys()) {
        SCOPED_TRACE(name.toStdString());
        expectLooksDiffer(pictures[0].value(name), pictures[1].value(name));
    }
}

TEST(CanvasSurfaceRenderTest, AZoomCommitDrawsNoCardThenAFewPerTurnUntilItLooksAsAFreshView)
{
    WorkspaceFont::registerUnbundled();
    const KitMotion::Pin still(false);
    const ScopedAppearance pinned(Appearance::light);
    constexpr qreal ratio = 2;
    const QSize size { 1440, 900 };
    const struct
    {
        const char *name;
        CanvasView from;
        CanvasView to;
        // Pinch steps to the end instead of a committed view.
        double pinchBy = 0;
    } cases[] = {
        { "zoom in", { { 0, 0 }, 0.8 }, { { -40, -30 }, 1.5 } },
        { "zoom out", { { -40, -30 }, 1.5 }, { { 0, 0 }, 0.8 } },
        { "pinch ends", { { 0, 0 }, 0.8 }, {}, 0.05 },
    };
    // Counts, over the cases, the cards a new view built that the old one had not.
    int freshInAll = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasSurfaceFixture f(canvasRenderCards(), size, canvasRenderProps());
        canvasRenderSharpAt(f, c.from, ratio);
        // Taken while the old view is settled, to tell the cards that had a picture from those the
        // new view brings in.
        const QList<QUuid> before = f.surface->builtCards();
        // The counting starts after the setup, whose own card draws would otherwise be included.
        PanProbe::reset();
        PanProbe::setOn(true);
        if (c.pinchBy != 0) {
            for (int step = 0; step < 4; ++step) {
                f.surface->pinch(1 + c.pinchBy, { 700, 420 }, false);
                (void)canvasRenderWindow(f.window, ratio);
            }
            EXPECT_EQ(PanProbe::countOf(PanProbe::cardDrawn), 0) << "a pinch step scales the pictures it has";
            // A factor of 1 changes nothing; the last argument ends the pinch.
            f.surface->pinch(1, { 700, 420 }, true);
        } else {
            f.board->setView(c.to);
        }
        int fresh = 0;
        for (const QUuid &id : f.surface->builtCards())
            fresh += before.contains(id) ? 0 : 1;
        const QString stem = QString::fromLatin1(c.name).replace(u' ', u'-');
        // This grab is the first frame after the commit, so it has to come before the count is
        // checked below.
        RenderSheet::save(canvasRenderWindow(f.window, ratio), u"board-canvas-committed-%1@2x"_s.arg(stem));
        freshInAll += fresh;
        EXPECT_EQ(PanProbe::countOf(PanProbe::cardDrawn), 0)
            << "the commit's frame draws no widget: the cards it had show their pictures scaled";
        // Without this many waiting, a canvas that sharpened everything in one turn could pass the
        // loop below.
        ASSERT_GT(f.surface->unsharpened(), CanvasSurface::sharpenPerTurn) << "more to sharpen than one turn takes";

        int turns = 0;
        // One pass is one turn of the event loop and one frame, with the count started anew for
        // it. The limit of 20 ends the loop if the cards never settle, and the check after it then
        // fails.
        while (f.surface->unsharpened() > 0 && turns++ < 20) {
            PanProbe::reset();
            QApplication::processEvents();
            (void)canvasRenderWindow(f.window, ratio);
            EXPECT_LE(PanProbe::countOf(PanProbe::cardDrawn), CanvasSurface::sharpenPerTurn);
        }
        PanProbe::setOn(false);
        PanProbe::reset();
        ASSERT_EQ(f.surface->unsharpened(), 0);
        // Follows from more than one turn's worth waiting, and shows that the work was in fact
        // spread.
        EXPECT_GE(turns, 2);
        for (const QUuid &id : f.surface->builtCards())
            EXPECT_NE(f.surface->cardItem(id)->mode(), CanvasCardItem::Mode::scaled);

        // Once settled it is what a canvas opened at that view shows, pixel for pixel.
        const QImage settled = canvasRenderWindow(f.window, ratio);
        // The reference is opened at the view the board really has, which for the pinch is not
        // written in the table.
        EXPECT_TRUE(settled == canvasRenderOpenedAt(size, f.board->view(), ratio));
        RenderSheet::save(settled, u"board-canvas-settled-%1@2x"_s.arg(stem));
    }
    // Guards the table itself. At zoom 1.5 the fourth column starts at 1440 * 1.5 - 40 = 2120,
    // outside the window, and at 0.8 at 1152, inside it, so zooming out brings in cards that have
    // no old picture to scale.
    EXPECT_GT(freshInAll, 0) << "some new view shows cards the old one did not";
}

TEST(CanvasSurfaceRenderTest, CtrlWheelNotchesDrawNoCardWhileTheyComeAndTheCardsEndSharpOnceTheyStop)
{
    WorkspaceFont::registerUnbundled();
    const KitMotion::Pin still(false);
    const ScopedAppearance pinned(Appearance::light);
    const QSize size { 1440, 900 };
    const struct
    {
        const char *name;
        CanvasView from;
        // Notches, each a wheel turn of 120 either way.
        int notches;
    } cases[] = {
        { "zoomed out", { { 100, 80 }, 0.45 }, -4 },
        { "readable, live cards", { { 0, 0 }, 0.8 }, 4 },
    };
    // Sends one Ctrl-wheel event to the viewport at a fixed point. The turn goes in as the angle
    // delta, where 120 is one notch of a common wheel, and the pixel delta stays empty.
    const auto notch = [](CanvasSurfaceFixture &f, int turn) {
        QWidget *viewport = f.surface->viewport();
        const QPointF at(700, 420);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton,
            Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasSurfaceFixture f(canvasRenderCards(), size, canvasRenderProps());
        canvasRenderSharpAt(f, c.from, 1);
        const double start = f.board->view().zoom;
        PanProbe::reset();
        PanProbe::setOn(true);
        // The fixture's clock moves 40 ms between notches, which is shorter than the idle time,
        // and several turns of the event loop are allowed to pass, so sharpening that did not wait
        // for the wheel would show up in the count.
        for (int n = 0; n < std::abs(c.notches); ++n) {
            notch(f, c.notches > 0 ? 120 : -120);
            f.time.advance(40ms);
            for (int turn = 0; turn < 4; ++turn)
                QApplication::processEvents();
            (void)canvasRenderWindow(f.window, 1);
            EXPECT_TRUE(f.surface->wheelZooming());
        }
        EXPECT_NE(f.board->view().zoom, start) << "the notches zoomed";
        EXPECT_EQ(PanProbe::countOf(PanProbe::cardDrawn), 0) << "no card is drawn while the notches come";
        ASSERT_GT(f.surface->unsharpened(), 0);
        // Kept to show that not a single card is sharpened during the rest of the quiet.
        const int waiting = f.surface->unsharpened();
        // The quiet counts from the last notch.
        f.time.advance(CanvasSurface::wheelZoomIdle - 40ms - 1ms);
        QApplication::processEvents();
        EXPECT_EQ(f.surface->unsharpened(), waiting);
        EXPECT_EQ(PanProbe::countOf(PanProbe::cardDrawn), 0);
        // 40 ms had passed in the loop after the last notch and the step above added all but one
        // of the remaining, so this completes wheelZoomIdle exactly.
        f.time.advance(1ms);
        EXPECT_FALSE(f.surface->wheelZooming());
        int turns = 0;
        // No more time is added: once the wheel counts as still, turns of the event loop are
        // enough to finish the cards.
        while (f.surface->unsharpened() > 0 && turns++ < 20) {
            QApplication::processEvents();
            (void)canvasRenderWindow(f.window, 1);
        }
        PanProbe::setOn(false);
        PanProbe::reset();
        ASSERT_EQ(f.surface->unsharpened(), 0);
        for (const QUuid &id : f.surface->builtCards())
            EXPECT_NE(f.surface->cardItem(id)->mode(), CanvasCardItem::Mode::scaled);

        // Sharp: what a canvas opened at that view shows, pixel for pixel.
        EXPECT_TRUE(canvasRenderWindow(f.window, 1) == canvasRenderOpenedAt(size, f.board->view(), 1));
    }
}

TEST(CanvasSurfaceRenderTest, TheCardsNearestTheMiddleOfTheViewAreSharpenedFirst)
{
    const KitMotion::Pin still(false);
    CanvasSurfaceFixture f(canvasRenderCards(), { 1440, 900 }, canvasRenderProps());
    canvasRenderSharpAt(f, { { 0, 0 }, 0.8 }, 1);
    // The middle of the window, (720, 450), is board point (1020 / 1.2, 550 / 1.2), about (850,
    // 458). Card 7 with its centre at (720, 414) is about 137 away and so comes before card 12 at
    // about 252.
    const CanvasView to { { -300, -100 }, 1.2 };
    f.board->setView(to);
    ASSERT_GT(f.surface->unsharpened(), CanvasSurface::sharpenPerTurn);
    // Waiting, a card is its picture scaled; drawn, live.
    QSet<QUuid> waiting;
    // Collected before any event is processed, while the waiting cards can still be told from the
    // live ones by their mode.
    for (const QUuid &id : f.surface->builtCards()) {
        if (f.surface->cardItem(id)->mode() != CanvasCardItem::Mode::live)
            waiting.insert(id);
    }
    // Makes sure that the mode and the surface's own count agree on which cards wait; the order
    // checked below rests on this set.
    ASSERT_EQ(waiting.size(), f.surface->unsharpened());
    // A single turn, so that one batch is sharpened and the others are still waiting.
    QApplication::processEvents();
    // The middle of the view in board points, and each built card's distance from it.
    const CanvasPoint middle = to.toCanvas({ f.surface->width() / 2.0, f.surface->height() / 2.0 });
    QList<std::pair<double, bool>> cards;
    for (const BoardCard &card : f.board->surfaceCards()) {
        const CanvasCardItem *item = f.surface->cardItem(card.id);
        // Leaves out cards that are not built at this view and those that were live before the
        // turn, since they had no place in the queue.
        if (!item || !waiting.contains(card.id))
            continue;
        const double dx = card.frame.x + card.frame.w / 2 - middle.x;
        const double dy = card.frame.y + card.frame.h / 2 - middle.y;
        // The distance comes first in the pair, so sorting orders the cards from the middle
        // outwards.
        cards.append({ std::hypot(dx, dy), item->mode() == CanvasCardItem::Mode::live });
    }
    std::sort(cards.begin(), cards.end());
    int sharpened = 0;
    for (qsizetype index = 0; index < cards.size(); ++index) {
        SCOPED_TRACE(index);
        // In that order the first sharpenPerTurn cards must be live and those after them must not
        // be.
        EXPECT_EQ(cards[index].second, index < CanvasSurface::sharpenPerTurn) << "nearest first";
        sharpened += cards[index].second ? 1 : 0;
    }
    EXPECT_EQ(sharpened, CanvasSurface::sharpenPerTurn);
}

TEST(CanvasSurfaceRenderTest, AScaledCardThatTakesTheFocusIsSharpenedAtOnce)
{
    const KitMotion::Pin still(false);
    CanvasSurfaceFixture f(canvasRenderCards(), { 1440, 900 }, canvasRenderProps());
    canvasRenderSharpAt(f, { { 0, 0 }, 0.8 }, 2);
    // At 1.5 the terminal's top is at 580 * 1.5 = 870, just inside the window's 900, so the card
    // is part of the new view.
    f.board->setView({ { 0, 0 }, 1.5 });
    // The terminal, laid out at its drawn size, keeps the old size while its picture is scaled.
    CanvasCardItem *terminal = f.surface->cardItem(canvasCardId(11));
    ASSERT_NE(terminal, nullptr);
    ASSERT_EQ(terminal->mode(), CanvasCardItem::Mode::scaled);
    // Its frame of 400 by 240 at the old zoom of 0.8.
    EXPECT_EQ(terminal->widget()->size(), QSize(320, 192));
    const int waiting = f.surface->unsharpened();
    // No event is processed between this and the checks, so the sharpening has to happen within
    // the call and not in a later turn.
    terminal->setFocus();
    EXPECT_EQ(terminal->mode(), CanvasCardItem::Mode::live);
    // The card also leaves the queue, so a later turn does not count it among those waiting.
    EXPECT_EQ(f.surface->unsharpened(), waiting - 1);
    // Laid out at once for the new zoom: its widget is its frame at 1.5.
    EXPECT_EQ(terminal->widget()->size(), QSize(600, 360));
}

TEST(CanvasSurfaceRenderTest, TheDotsAndTheLassoEdgeAreWhereTheyShouldBe)
{
    WorkspaceFont::registerUnbundled();
    const KitMotion::Pin still(false);
    const ScopedAppearance pinned(Appearance::light);
    // No cards, so every pixel off a dot is the board.
    CanvasSurfaceFixture f({}, { 600, 400 });
    // With the board's origin at (13, 7), an offset that is no multiple of the spacing, dots drawn
    // from the window's corner instead would be missed.
    f.setView({ { 13, 7 }, 1 });
    QImage image = canvasRenderWindow(f.window, 1);
    const QColor board = WorkspaceTheme::board();
    const QColor dot = WorkspaceTheme::dot();
    // Dots sit at 13 + 26k, 7 + 26k.
    EXPECT_FALSE(sameColor(image.pixelColor(13 + 26 * 3, 7 + 26 * 2), board, 6));
    // The pixel is (91, 59). The tolerance is wide because a small round dot need not cover its
    // pixel fully; the check above it makes sure the colour is not simply the board's.
    EXPECT_TRUE(sameColor(image.pixelColor(13 + 26 * 3, 7 + 26 * 2), over(dot, board), 40));
    // Half a spacing further both ways, as far from the surrounding dots as a point can be.
    EXPECT_TRUE(sameColor(image.pixelColor(13 + 26 * 3 + 13, 7 + 26 * 2 + 13), board));

    // A live pan of 30 shifts the same picture: the dots now sit at 43 + 26k.
    f.surface->pan({ { 43, 7 }, 1 });
    image = canvasRenderWindow(f.window, 1);
    EXPECT_FALSE(sameColor(image.pixelColor(43 + 26 * 3, 7 + 26 * 2), board, 6));
    // After the shift the dots around x = 91 are at 69 and 95, so a mark left here could not be
    // one of the new ones.
    EXPECT_TRUE(sameColor(image.pixelColor(13 + 26 * 3, 7 + 26 * 2), board)) << "the old place is clear";
    // Ends the live pan before the lasso starts.
    f.surface->commitPan();

    // A Shift-drag draws the lasso: its edge in coral, its inside washed.
    QWidget *viewport = f.surface->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
    // Built by hand because QTest::mouseMove takes neither a held button nor a modifier, and the
    // drag needs both.
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 250), viewport->mapToGlobal(QPointF(300, 250)), Qt::NoButton,
        Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(viewport, &move);
    image = canvasRenderWindow(f.window, 1);
    // The lasso spans (100, 100) to (300, 250): this pixel is on its left edge, the next on its
    // top edge, and (200, 180) lies inside and between dots.
    EXPECT_TRUE(sameColor(image.pixelColor(100, 180), WorkspaceTheme::coral(), 3));
    EXPECT_TRUE(sameColor(image.pixelColor(200, 100), WorkspaceTheme::coral(), 3));
    // The wash is translucent, so the expected colour is the drop colour laid over the board's.
    EXPECT_TRUE(sameColor(image.pixelColor(200, 180), over(WorkspaceTheme::drop(), board), 3));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 250));
}

TEST(CanvasSurfaceRenderTest, TheOverlaysCarryTheirIdentifiersAndFrames)
{
    WorkspaceFont::registerUnbundled();
    CanvasProbe::reset();
    // Turned on before the surface is built, so that the overlays can report their areas from the
    // start.
    CanvasProbe::setEnabled(true);
    CanvasSurfaceFixture f(canvasRenderCards(), { 1200, 800 }, canvasRenderProps());
    f.surface->setShowHelp(true);
    QApplication::processEvents();
    (void)canvasRenderWindow(f.window, 1);

    const QRect whole(QPoint(0, 0), f.window.size());
    // Gives an empty rectangle when the widget is missing or hidden, so such a case fails in the
    // comparisons below instead of reading through a null pointer.
    const auto frameOf = [&](const QString &identifier) -> QRect {
        QWidget *found = byIdentifier(f.window, identifier);
        return found && shownIn(f.window, found) ? frameIn(f.window, *found) : QRect();
    };
    EXPECT_EQ(frameOf(u"board-canvas"_s), whole);
    const QRect banner = frameOf(u"board-asking-banner"_s);
    EXPECT_EQ(banner.top(), 14);
    EXPECT_NEAR(banner.center().x(), whole.center().x(), 1);
    const QRect zoom = frameOf(u"board-zoom"_s);
    EXPECT_EQ(zoom.left(), 14);
    // Both sides are QRect's inclusive last row, so the distance of 14 needs no correction by 1.
    EXPECT_EQ(zoom.bottom(), whole.bottom() - 14);
    const QRect minimap = frameOf(u"board-minimap"_s);
    EXPECT_EQ(minimap.right(), whole.right() - 14);
    EXPECT_EQ(minimap.bottom(), whole.bottom() - 14);
    EXPECT_EQ(minimap.size(), QSize(176 + 16, 112 + 16));
    const QRect help = frameOf(u"board-shortcuts"_s);
    EXPECT_EQ(help.width(), 480);
    EXPECT_NEAR(help.center().x(), whole.center().x(), 1);
    EXPECT_EQ(f.surface->overlays().help().rows().size(), 17);
    EXPECT_EQ(f.surface->overlays().help().rows().at(7).first, u"Ctrl++  Ctrl+\u2212"_s);

    for (const QString &key : { u"board"_s, u"asking-banner"_s, u"zoom-bar"_s, u"minimap"_s, u"arrange"_s })
        EXPECT_TRUE(CanvasProbe::area(key).has_value()) << key.toStdString();
    // In the window the checks drive, the same places from its top-left corner.
    CanvasProbe::setWindow(&f.window);
    EXPECT_EQ(CanvasProbe::keys(),
        (QStringList { u"arrange"_s, u"asking-banner"_s, u"board"_s, u"minimap"_s, u"zoom-bar"_s }));
    // The frames can be compared with the widgets' own because both now count from the window's
    // corner.
    EXPECT_EQ(CanvasProbe::frame(u"board"_s), QRectF(whole));
    EXPECT_EQ(CanvasProbe::frame(u"asking-banner"_s)->top(), banner.top());
    // Containment and not equality: the reported area lies within the widget, which may reserve
    // room around it.
    EXPECT_TRUE(QRectF(zoom).contains(*CanvasProbe::frame(u"zoom-bar"_s)));
    EXPECT_TRUE(QRectF(minimap).contains(*CanvasProbe::frame(u"minimap"_s)));
    // Leaves the probe without the window, which is destroyed when this test returns.
    CanvasProbe::reset();
}

TEST(CanvasSurfaceRenderTest, TheBannerNeedsBothWordsAndAskersAndTheMinimapACard)
{
    const struct
    {
        const char *name;
        QSet<QUuid> asking;
        std::optional<QString> words;
        bool banner;
    } cases[] = {
        { "words, no askers", {}, u"Asking"_s, false },
        { "askers, no words", { canvasCardId(1) }, std::nullopt, false },
        { "both", { canvasCardId(1) }, u"1 agent is asking"_s, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared ahead of the fixture because showMe keeps a reference to it.
        int shown = 0;
        CanvasSurface::Props props;
        props.asking = c.asking;
        props.askingWords = c.words;
        props.showMe = [&] { ++shown; };
        CanvasSurfaceFixture f({ canvasCard(1, { 0, 0, 400, 188 }) }, { 900, 600 }, props);
        CanvasAskingBanner &banner = f.surface->overlays().banner();
        // Checked straight after construction, with no event processed: the props alone decide.
        EXPECT_EQ(banner.isVisibleTo(&f.window), c.banner);
        if (c.banner) {
            EXPECT_EQ(banner.text(), *c.words);
            banner.button().click();
            // Starting from 0 for each case, 1 means that the click reached showMe once.
            EXPECT_EQ(shown, 1);
        }
    }
    CanvasSurfaceFixture empty({}, { 900, 600 });
    EXPECT_FALSE(empty.surface->overlays().minimap().isVisibleTo(&empty.window));
    // The board gains its first card by an edit, and the minimap has to appear on that change
    // without the surface being built again.
    BoardLayout one;
    one.cards = { canvasCard(1, { 0, 0, 400, 188 }) };
    empty.board->edit(one);
    EXPECT_TRUE(empty.surface->overlays().minimap().isVisibleTo(&empty.window));
}
