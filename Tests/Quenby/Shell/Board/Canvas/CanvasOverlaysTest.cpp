/*
 * Checks the pieces laid over the canvas: the zoom bar with its arrange menu, the minimap, the
 * asking banner, and the custom pieces placed at the top left and the bottom. Most tests build a
 * CanvasSurfaceFixture, act on an overlay or on the board's view, and read the result from the
 * other side, so a click on a zoom key is judged by the board's view and a new view by the bar's
 * width. Placement is compared after taking off the margins a widget reserves around its visible
 * frame. Screen and board points are related by screen = offset + zoom * board throughout.
 */
#include "Shell/Board/Canvas/CanvasOverlays.h"

#include "Board/Canvas.h"
#include "Shell/Board/Canvas/CanvasAskingBanner.h"
#include "Shell/Board/Canvas/CanvasZoomBar.h"
#include "Shell/Board/Canvas/SurfaceArrange.h"
#include "Shell/Kit/KitMenus.h"
#include "Shell/Board/Canvas/SurfaceMinimap.h"
#include "Shell/Board/Canvas/ZoomKeys.h"
#include "Shell/Kit/KitOutsetItem.h"

#include "Quenby/Shell/Board/CanvasSurfaceFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Card 2 stands 40 to the right of card 1 and card 3 stands 52 below it, so the three neither
// overlap nor share one row or column.
QList<BoardCard> canvasOverlayCards()
{
    return { canvasCard(1, { 0, 0, 400, 188 }), canvasCard(2, { 440, 0, 400, 188 }),
        canvasCard(3, { 0, 240, 400, 188 }) };
}

// Finds a key by its exact label and gives null when no button carries it.
QAbstractButton *canvasZoomKey(CanvasZoomBar &bar, const QString &label)
{
    for (QAbstractButton *key : bar.findChildren<QAbstractButton *>()) {
        if (key->text() == label)
            return key;
    }
    return nullptr;
}

} // namespace

TEST(CanvasOverlaysTest, TheZoomReadsAsAWholePercentageWithinTheCanvasRange)
{
    ZoomKeys keys({});
    const struct
    {
        // Zooms outside the range are held to its ends, so 0.2 reads 25% and 2 reads 150%; 0.333
        // shows that the rest is rounded to a whole percentage.
        double zoom;
        QString shown;
    } cases[] = { { 1, u"100%"_s }, { 0.8, u"80%"_s }, { 0.2, u"25%"_s }, { 2, u"150%"_s }, { 0.333, u"33%"_s } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zoom);
        keys.setZoom(c.zoom);
        EXPECT_EQ(keys.zoomText(), c.shown);
    }
}

TEST(CanvasOverlaysTest, TheZoomBarTakesTheWidthOfTheZoomItShows)
{
    CanvasSurfaceFixture f(canvasOverlayCards());
    const CanvasZoomBar &bar = f.surface->overlays().zoomBar();
    // Sets a zoom and returns the bar's width. Events are processed before measuring, so that a
    // relayout posted by the new zoom has run.
    const auto width = [&](double zoom) {
        f.setView({ { 0, 0 }, zoom });
        QApplication::processEvents();
        EXPECT_EQ(bar.size(), bar.sizeHint()) << "placed at the width it asks for";
        return bar.width();
    };
    const int three = width(1);
    const int two = width(0.8);
    EXPECT_LT(two, three) << "80% is narrower than 100%";
    // Going back to 100% has to restore the first width, which a bar that could shrink but not
    // grow would fail.
    EXPECT_EQ(width(1), three);
}

TEST(CanvasOverlaysTest, TheZoomBarZoomsTheCanvasAroundItsCentreEvenWithACardSelected)
{
    CanvasSurfaceFixture f(canvasOverlayCards());
    // Card 1 is off the middle, so a zoom around the selection instead of the view's centre would
    // move the centre point and fail below.
    f.board->setSelection({ canvasCardId(1) });
    CanvasZoomBar &bar = f.surface->overlays().zoomBar();
    // The board point in the middle is taken before the click; afterwards it is mapped back with
    // the new view and has to land in the middle again.
    const CanvasPoint centre = f.board->view().toCanvas({ f.board->size().w / 2, f.board->size().h / 2 });
    ASSERT_NE(canvasZoomKey(bar, u"+"_s), nullptr);
    canvasZoomKey(bar, u"+"_s)->click();
    EXPECT_NEAR(f.board->view().zoom, 1.25, 1e-9);
    const CanvasPoint still = f.board->view().toScreen(centre);
    EXPECT_NEAR(still.x, f.board->size().w / 2, 1e-6);
    // The key is labelled with the minus sign U+2212, not the ASCII hyphen, and undoes the step of
    // 1.25.
    canvasZoomKey(bar, u"\u2212"_s)->click();
    EXPECT_NEAR(f.board->view().zoom, 1, 1e-9);
    EXPECT_EQ(bar.keys().zoomText(), u"100%"_s);
    // Puts the board's origin at screen point (3000, 3000), so that Fit has to change the view to
    // bring the cards back.
    f.setView({ { 3000, 3000 }, 1 });
    canvasZoomKey(bar, u"Fit"_s)->click();
    for (const BoardCard &card : canvasOverlayCards())
        EXPECT_TRUE(f.board->fullyShown(card.frame));
}

TEST(CanvasOverlaysTest, TheArrangeMenuNamesItsCardsAndItsShortcuts)
{
    // A selection of one card is treated like no selection: there is nothing to arrange it
    // against, so the header speaks of every card from 0 and 1 alike.
    EXPECT_EQ(SurfaceArrange::header(0), u"Every card"_s);
    EXPECT_EQ(SurfaceArrange::header(1), u"Every card"_s);
    EXPECT_EQ(SurfaceArrange::header(2), u"The 2 selected cards"_s);
    EXPECT_EQ(SurfaceArrange::itemTitle(CanvasArrangement::tidy), u"Tidy up"_s);
    EXPECT_EQ(SurfaceArrange::itemKeys(CanvasArrangement::tidy), u"T"_s);
    EXPECT_EQ(SurfaceArrange::itemTitle(CanvasArrangement::bySession), u"By session"_s);
    EXPECT_EQ(SurfaceArrange::itemKeys(CanvasArrangement::bySession), u"S"_s);

    CanvasSurfaceFixture f(canvasOverlayCards());
    f.board->setSelection({ canvasCardId(1), canvasCardId(3) });
    SurfaceArrange &arrange = f.surface->overlays().zoomBar().arrange();
    // The caller owns the menu it is handed, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(arrange.menu());
    QStringList titles;
    for (QAction *item : menu->actions()) {
        // A separator can carry text and then serves as a heading, so it is listed by that text; a
        // bare one is listed as a dash. Shortcuts are joined on after a bar where an entry has
        // them.
        QString shown = item->isSeparator() && item->text().isEmpty() ? u"-"_s : item->text();
        if (const std::optional<QString> keys = KitMenus::keys(*item))
            shown += u" | "_s + *keys;
        titles.append(shown);
    }
    EXPECT_EQ(titles,
        (QStringList { u"The 2 selected cards"_s, u"Tidy up | T"_s, u"Grid | G"_s, u"Row | R"_s, u"Column | C"_s,
            u"By session | S"_s, u"-"_s, u"Keyboard shortcuts | ?"_s }));
    // Entry 4 is Column, counting the heading as 0, then Tidy up, Grid and Row.
    menu->actions().at(4)->trigger();
    // A column of the two selected cards: one above the other, the third card where it was.
    const CanvasRect first = f.board->card(canvasCardId(1))->frame;
    const CanvasRect third = f.board->card(canvasCardId(3))->frame;
    EXPECT_EQ(first.x, third.x);
    EXPECT_NE(first.y, third.y);
    EXPECT_EQ(f.board->card(canvasCardId(2))->frame, canvasOverlayCards()[1].frame);
    menu->actions().last()->trigger();
    EXPECT_TRUE(f.surface->showHelp());
    menu->actions().last()->trigger();
    EXPECT_FALSE(f.surface->showHelp()) << "the entry turns the help over";
}

TEST(CanvasOverlaysTest, TheMinimapCentresAPressOutsideTheViewAndPansByTheDrag)
{
    CanvasSurfaceFixture f(canvasOverlayCards());
    SurfaceMinimap &minimap = f.surface->overlays().minimap();
    ASSERT_TRUE(minimap.isVisibleTo(&f.window));
    (void)minimap.grab();
    // Read after a grab, so that the map belongs to a minimap that has been painted with the
    // current view.
    const CanvasMinimap map = minimap.map();
    const CanvasView before = f.board->view();

    // Inside the visible rectangle (its edge counts): no jump, then the drag pans.
    minimap.dragBegan({ map.view.x, map.view.y });
    EXPECT_EQ(f.board->view(), before);
    minimap.dragMoved({ 17.6, 0 });
    // The drag is in minimap points: dividing by the map's scale gives board points, and the zoom
    // turns those into screen points. The sign is negative because moving the view to the right
    // moves the board to the left.
    EXPECT_NEAR(f.board->view().offset.x, before.offset.x - before.zoom * 17.6 / map.scale, 1e-6);
    // If the world were fitted again while the pointer is down, the scale would change under the
    // drag and the same movement would pan by a different amount.
    EXPECT_EQ(minimap.world(), std::optional(map.bounds)) << "the world stands still during a drag";
    minimap.dragEnded();

    // Outside it: the pressed board point comes to the middle of the canvas.
    f.setView(before);
    (void)minimap.grab();
    const CanvasMinimap again = minimap.map();
    // 20 points to the right of the visible rectangle and level with its middle.
    const CanvasPoint press { again.view.x + again.view.w + 20, again.view.y + again.view.h / 2 };
    // The expected board point comes from the same conversion the canvas offers, so the checks
    // below are about where that point ends up, not about the conversion itself.
    const CanvasPoint target = Canvas::minimapTarget(press, again);
    minimap.dragBegan(press);
    const CanvasSize size = f.board->size();
    // Solving offset + zoom * target = size / 2 for the offset; the zoom stays as it was.
    EXPECT_NEAR(f.board->view().offset.x, size.w / 2 - before.zoom * target.x, 1e-6);
    EXPECT_NEAR(f.board->view().offset.y, size.h / 2 - before.zoom * target.y, 1e-6);
    minimap.dragEnded();
}

TEST(CanvasOverlaysTest, TheMinimapDrawsItsCardsAgainOnlyWhenTheyChangeInTheMap)
{
    CanvasSurfaceFixture f(canvasOverlayCards());
    SurfaceMinimap &minimap = f.surface->overlays().minimap();
    const QImage first = minimap.grab().toImage();
    const CanvasMinimap map = minimap.map();
    // A baseline rather than a fixed number, since the first grab has already drawn the cards.
    const int drawn = minimap.cardDrawings();
    // A pan that keeps the map's world: the view's frame moves over the same cards.
    const CanvasView view = f.board->view();
    const CanvasView panned { { view.offset.x - 12, view.offset.y - 6 }, view.zoom };
    f.setView(panned);
    const QImage moved = minimap.grab().toImage();
    // Needed before the count means anything: had the pan changed the cards' places in the map,
    // drawing them again would be right.
    ASSERT_EQ(minimap.map().cards, map.cards);
    EXPECT_EQ(minimap.cardDrawings(), drawn);
    EXPECT_NE(moved, first);
    // The frame over the kept cards is what a minimap drawn afresh at that view shows.
    CanvasSurfaceFixture fresh(canvasOverlayCards());
    fresh.setView(panned);
    EXPECT_EQ(fresh.surface->overlays().minimap().grab().toImage(), moved);
    // A card asking for an answer is drawn in another colour: the cards are drawn again.
    minimap.setAsking({ canvasOverlayCards().first().id });
    EXPECT_NE(minimap.grab().toImage(), moved);
    EXPECT_EQ(minimap.cardDrawings(), drawn + 1);
}

TEST(CanvasOverlaysTest, ATallTopLeftPieceEndsAtTheFootOfItsSlotAndAShortOneKeepsItsHeight)
{
    // A piece asking for a height, able to shrink to 40, on a canvas 640 tall.
    class AskingPiece final : public QWidget
    {
    public:
        explicit AskingPiece(int asked)
            : m_asked(asked)
        { }
        [[nodiscard]] QSize sizeHint() const override { return { 120, m_asked }; }
        // The gap between this small minimum and the asked height is what allows the layout to cut
        // the piece down.
        [[nodiscard]] QSize minimumSizeHint() const override { return { 120, 40 }; }

    private:
        int m_asked;
    };
    const struct
    {
        const char *name;
        int asked;
        bool capped;
    } cases[] = { { "short", 200, false }, { "taller than the room", 2000, true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Filled in by the builder below while the fixture is constructed. The builder holds it by
        // reference, so it is declared before the fixture and outlives it.
        QPointer<QWidget> piece;
        CanvasSurface::Props props;
        props.topLeft = [&piece, asked = c.asked]() -> QWidget * {
            piece = new AskingPiece(asked);
            return piece;
        };
        CanvasSurfaceFixture f(canvasOverlayCards(), { 824, 640 }, std::move(props));
        ASSERT_NE(piece, nullptr);
        const CanvasZoomBar &zoomBar = f.surface->overlays().zoomBar();
        // The geometry includes the margins around the visible frame; without them the rectangle
        // is the bar as the person sees it.
        const QRect bar = zoomBar.geometry().marginsRemoved(KitOutsetItem::margins(zoomBar));
        // With the numbers filled in, the capped piece's frame ends at 640 - 14 - 44 = 582.
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge
        // below it.
        if (c.capped) {
            // The slot's room: 14 from the bottom edge and 44 more.
            EXPECT_EQ(piece->geometry().bottom() + 1 - KitOutsetItem::margins(*piece).bottom(),
                640 - CanvasOverlays::edge - CanvasOverlays::slotFoot);
            EXPECT_LT(piece->geometry().bottom(), bar.top());
            EXPECT_LT(piece->height(), c.asked);
        } else {
            EXPECT_EQ(piece->height(), c.asked);
            EXPECT_LT(piece->geometry().bottom(), bar.top());
        }
    }
}

TEST(CanvasOverlaysTest, TheAskingBannerStaysCentredAtTheTopWhateverTheTopLeftPieceHolds)
{
    // A wide top-left piece reaching past the middle of the canvas.
    for (const int wide : { 120, 700 }) {
        SCOPED_TRACE(wide);
        CanvasSurface::Props props;
        props.topLeft = [wide]() -> QWidget * {
            auto *piece = new QWidget;
            // Of the two widths, 700 runs past the middle of the canvas at 412, where it would
            // push aside a banner laid out beside it.
            piece->setFixedSize(wide, 300);
            return piece;
        };
        CanvasSurfaceFixture f(canvasOverlayCards(), { 824, 640 }, std::move(props));
        CanvasOverlays &overlays = f.surface->overlays();
        overlays.setAsking({ canvasCardId(1) }, u"Ada asks for you"_s);
        QApplication::processEvents();

        const CanvasAskingBanner &banner = overlays.banner();
        ASSERT_TRUE(banner.isVisibleTo(f.surface));
        const QRect frame = banner.geometry().marginsRemoved(KitOutsetItem::margins(banner));
        EXPECT_EQ(frame.top(), CanvasOverlays::edge);
        // One pixel of slack covers the rounding when the banner's width is odd.
        EXPECT_LE(std::abs(frame.center().x() - f.surface->width() / 2), 1);
    }
}

TEST(CanvasOverlaysTest, ABottomPieceTooWideForTheRoomIsNarrowedBetweenTheCorners)
{
    // Asks for more than lies between the zoom bar and the minimap, and can be narrower.
    class WidePiece final : public QWidget
    {
    public:
        // At 900 the wish is wider than the whole canvas of 824, so the piece cannot get it
        // whatever the corners take.
        [[nodiscard]] QSize sizeHint() const override { return { 900, 40 }; }
        [[nodiscard]] QSize minimumSizeHint() const override { return { 100, 40 }; }
    };
    QPointer<QWidget> piece;
    CanvasSurface::Props props;
    props.bottom = [&piece]() -> QWidget * {
        piece = new WidePiece;
        return piece;
    };
    CanvasSurfaceFixture f(canvasOverlayCards(), { 824, 640 }, std::move(props));
    ASSERT_NE(piece, nullptr);
    const CanvasOverlays &overlays = f.surface->overlays();
    const auto frameOf = [](const QWidget &widget) {
        return widget.geometry().marginsRemoved(KitOutsetItem::margins(widget));
    };
    const QRect bar = frameOf(overlays.zoomBar());
    const QRect map = frameOf(overlays.minimap());
    const QRect placed = frameOf(*piece);
    // The piece has to fill the gap exactly, with one spacing on either side; the added 1 turns
    // QRect's inclusive right column into an edge.
    EXPECT_EQ(placed.left(), bar.right() + 1 + CanvasOverlays::spacing);
    EXPECT_EQ(placed.right() + 1, map.left() - CanvasOverlays::spacing);
    // Being narrowed must not lift the piece: its foot stays at 640 - 14 = 626.
    EXPECT_EQ(placed.bottom() + 1, 640 - CanvasOverlays::edge);
}
