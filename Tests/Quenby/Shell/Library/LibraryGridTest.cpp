/*
 * Checks how the grid picks its columns, sizes and places its cards, and keeps them by id. A grid
 * gets a function that builds a card for an id; setItems calls it for ids without a card, and
 * layOut then gives the grid a width to place them in. Counting the calls to that function shows
 * which cards were kept and which were built anew.
 */
#include "Shell/Library/LibraryGrid.h"

#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Library/LibraryCard.h"
#include "Support/WidgetProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <memory>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Makes cards with only a title. When built is given, each call adds one to it, so the number must
// live as long as the grid may still build cards.
LibraryGrid::Card plainCards(int *built = nullptr)
{
    return [built](const QString &id) -> QWidget * {
        if (built)
            ++*built;
        LibraryItem item;
        item.title = id;
        return new LibraryCard({ item, {} }, {});
    };
}

QStringList gridIds(int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(u"item-%1"_s.arg(i));
    return ids;
}

} // namespace

TEST(LibraryGridTest, ColumnsByWidth)
{
    // Each limit is tried on both sides: four columns from 1040, three from 1000, and two below
    // that, even at width 0.
    const struct
    {
        int width;
        int columns;
    } cases[] = { { 2000, 4 }, { 1040, 4 }, { 1039, 3 }, { 1000, 3 }, { 999, 2 }, { 760, 2 }, { 300, 2 }, { 0, 2 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(LibraryGrid::columnsFor(c.width), c.columns);
        LibraryGrid grid(plainCards());
        grid.setItems(gridIds(5));
        layOut(grid, c.width);
        EXPECT_EQ(grid.columns(), c.columns);
        const QWidget *first = grid.card(u"item-0"_s);
        // A card's width may be a fraction and is rounded for the frame: at 1000, (1000 - 2 × 16)
        // ÷ 3 is 322.67, which gives 323.
        EXPECT_EQ(KitOutsetItem::frame(*first).width(), qRound(LibraryGrid::cardWidth(c.width, c.columns)));
    }
}

TEST(LibraryGridTest, FiveItemsInFourColumnsLeaveOneCardOfTheSameWidthAtTheLeadingSide)
{
    LibraryGrid grid(plainCards());
    grid.setItems(gridIds(5));
    layOut(grid, 1064);
    // (1064 − 3 × 16) ÷ 4 = 254.
    const QRect first = KitOutsetItem::frame(*grid.card(u"item-0"_s));
    const QRect second = KitOutsetItem::frame(*grid.card(u"item-1"_s));
    const QRect fifth = KitOutsetItem::frame(*grid.card(u"item-4"_s));
    EXPECT_EQ(first, QRect(0, 0, 254, first.height()));
    EXPECT_EQ(second.left(), 254 + 16);
    EXPECT_EQ(fifth.topLeft(), QPoint(0, first.height() + 16));
    EXPECT_EQ(fifth.width(), 254);
    EXPECT_EQ(grid.height(), 2 * first.height() + 16);
}

TEST(LibraryGridTest, CardsOfARowAreAsTallAsTheTallest)
{
    // Only the middle card has a description. At 1000 all three share one row, so its 172 points
    // must set the height of the other two.
    LibraryGrid grid([](const QString &id) -> QWidget * {
        LibraryItem item;
        item.title = id;
        if (id == u"item-1")
            item.description = u"Has a description, so it is at least 172 points high"_s;
        return new LibraryCard({ item, {} }, {});
    });
    grid.setItems(gridIds(3));
    layOut(grid, 1000);
    for (const QString &id : gridIds(3))
        EXPECT_EQ(KitOutsetItem::frame(*grid.card(id)).height(), 172) << id.toStdString();
}

TEST(LibraryGridTest, CardsAreKeptByIdentityWhileItemsAroundThemChange)
{
    int built = 0;
    LibraryGrid grid(plainCards(&built));
    grid.setItems(gridIds(3));
    layOut(grid, 1000);
    // A QPointer turns null when its widget is deleted, which tells a kept card from a dropped
    // one.
    QPointer<QWidget> kept = grid.card(u"item-1"_s);
    QPointer<QWidget> dropped = grid.card(u"item-0"_s);
    // Hovering is state of the card itself, so a card rebuilt under the same id would have lost
    // it.
    static_cast<LibraryCard *>(kept.data())->setHovering(true);
    grid.setItems({ u"new"_s, u"item-1"_s, u"item-2"_s });
    // Three cards at first and one for "new"; the two ids that stay build nothing.
    EXPECT_EQ(built, 4);
    EXPECT_TRUE(dropped.isNull());
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(grid.card(u"item-1"_s), kept.data());
    EXPECT_TRUE(static_cast<LibraryCard *>(kept.data())->hovering());
    EXPECT_EQ(KitOutsetItem::frame(*kept).left(), qRound(LibraryGrid::cardWidth(1000, 3)) + 16);
}

TEST(LibraryGridTest, NoItemsDrawNothing)
{
    LibraryGrid grid(plainCards());
    grid.setItems({});
    EXPECT_EQ(grid.heightForWidth(1000), 0);
    EXPECT_TRUE(grid.findChildren<QWidget *>().isEmpty());
}

TEST(LibraryGridTest, ATakenCardLeavesTheGridWithoutBeingDeletedAndComesBackAsItWas)
{
    int built = 0;
    LibraryGrid grid(plainCards(&built));
    grid.setItems(gridIds(3));
    layOut(grid, 1000);
    // take() gives the card to the caller, who must delete it; the unique_ptr does so here. A
    // second take of the same id finds nothing and returns null.
    std::unique_ptr<QWidget> taken(grid.take(u"item-1"_s));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(grid.take(u"item-1"_s), nullptr);
    EXPECT_EQ(grid.items(), (QStringList { u"item-0"_s, u"item-2"_s }));
    EXPECT_EQ(grid.card(u"item-1"_s), nullptr);
    grid.setItems(gridIds(3));
    // The grid makes a card of its own again for an item it no longer holds.
    EXPECT_EQ(built, 4);
}

TEST(LibraryGridTest, ACardWhoseContentGrowsIsMeasuredAgain)
{
    LibraryGrid grid([](const QString &) -> QWidget * {
        auto *card = new QWidget;
        card->setMinimumHeight(100);
        return card;
    });
    grid.setItems(gridIds(1));
    layOut(grid, 1000);
    EXPECT_EQ(grid.heightForWidth(1000), 100);
    QWidget *card = grid.card(u"item-0"_s);
    card->setMinimumHeight(240);
    // The change reaches the card as a request for a new layout.
    QCoreApplication::sendPostedEvents(card, QEvent::LayoutRequest);
    // A null receiver means every object with such an event pending, so the grid gets its own
    // request before it is asked for its height.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(grid.heightForWidth(1000), 240);
}
