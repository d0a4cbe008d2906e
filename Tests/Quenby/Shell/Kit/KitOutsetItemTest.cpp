/*
 * Checks how KitOutsetItem lets a widget paint outside the rectangle that layouts give it. A
 * widget reserves a band; from then on the layout places its frame, the widget's geometry is the
 * frame grown by the band, and the body is the frame seen from inside the widget. The tests cover
 * spacing, alignment, hidden pieces, uneven and changing bands, and adding to a layout already in
 * use. They run the layout by hand with activate(), so most of them read geometry without showing
 * a window.
 */
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitLayout.h"

#include <QBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace quenby {
namespace {

// A piece 80 by 30 in its frame, with a ring band of `band` around it.
class RingedPiece final : public QWidget
{
public:
    // The band is reserved in the constructor, so it is already known when a layout first asks for
    // the size. A band of 0 is allowed and makes the frame and the widget the same.
    explicit RingedPiece(int band, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        KitOutsetItem::reserve(*this, band);
    }
    // The hint has to count the band on both sides, because the layout takes the band off to get
    // the frame: with a band of 4 the hint is 88 by 38 and the frame 80 by 30.
    QSize sizeHint() const override
    {
        const int b = KitOutsetItem::band(*this);
        return QSize(80 + 2 * b, 30 + 2 * b);
    }
};

// Its fixed hint of 40 by 20 knows nothing of bands, so a band reserved on it from outside eats
// into those 20 points of height.
class Plain final : public QWidget
{
public:
    QSize sizeHint() const override { return QSize(40, 20); }
};

// Both bands must give the same frames: 20, then 20 + 80 + 10 = 110, then 110 + 40 + 10 = 160.
// Only the widget differs: with a band of 4 the first one starts at 16 and is 88 wide, reaching
// into the margin and the spacing.
TEST(KitOutsetItemTest, LayoutsSpaceTheFrameAndTheWidgetCoversTheBand)
{
    for (const int band : { 0, 4 }) {
        SCOPED_TRACE(band);
        QWidget page;
        auto *first = new RingedPiece(band);
        auto *second = new Plain;
        auto *third = new RingedPiece(band);
        KitLayout::Row({ first, second, third, KitLayout::Stretch {} }, 10, QMargins(20, 20, 20, 20)).attachTo(&page);
        page.resize(400, 70);
        page.layout()->activate();

        EXPECT_EQ(KitOutsetItem::frame(*first), QRect(20, 20, 80, 30));
        EXPECT_EQ(second->geometry().left(), 20 + 80 + 10);
        EXPECT_EQ(KitOutsetItem::frame(*third).left(), 20 + 80 + 10 + 40 + 10);
        EXPECT_EQ(first->geometry(), QRect(20 - band, 20 - band, 80 + 2 * band, 30 + 2 * band));
        EXPECT_EQ(KitOutsetItem::body(*first), QRect(band, band, 80, 30));
        // The page asks for the frames and spacing, never the bands.
        EXPECT_EQ(page.sizeHint(), QSize(20 + 80 + 10 + 40 + 10 + 80 + 20, 20 + 30 + 20));
    }
}

TEST(KitOutsetItemTest, AlignmentAndStretchWorkOnTheFrame)
{
    QWidget page;
    auto *centred = new RingedPiece(3);
    auto *stretched = new RingedPiece(3);
    // Expanding lets this piece take the full 300 points, while the aligned one keeps its hinted
    // 80 and is centred at (300 - 80) / 2 = 110.
    stretched->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    KitLayout::Column(
        { KitLayout::Aligned { centred, Qt::AlignHCenter }, stretched, KitLayout::Space { 7 }, KitLayout::Stretch {} })
        .attachTo(&page);
    page.resize(300, 200);
    page.layout()->activate();

    EXPECT_EQ(KitOutsetItem::frame(*centred), QRect((300 - 80) / 2, 0, 80, 30));
    EXPECT_EQ(KitOutsetItem::frame(*stretched), QRect(0, 30, 300, 30));
}

// A hidden piece gives up its width and also the 10 points of spacing after it; otherwise the
// shown frame would not start at 0.
TEST(KitOutsetItemTest, AHiddenPieceTakesNoRoom)
{
    QWidget page;
    auto *hidden = new RingedPiece(4);
    auto *shown = new RingedPiece(4);
    KitLayout::Row({ hidden, shown, KitLayout::Stretch {} }, 10).attachTo(&page);
    hidden->hide();
    page.resize(300, 40);
    page.layout()->activate();
    EXPECT_EQ(KitOutsetItem::frame(*shown).topLeft(), QPoint(0, 0));
}

TEST(KitOutsetItemTest, ABandMayDifferBySide)
{
    QWidget page;
    auto *row = new Plain;
    // 4 on the left and 6 on the right: the frame keeps the 180 points between the margins, and
    // the widget runs from 10 - 4 = 6 for 4 + 180 + 6 = 190.
    KitOutsetItem::reserve(*row, QMargins(4, 0, 6, 0));
    auto *next = new Plain;
    KitLayout::Column({ row, next, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&page);
    page.resize(200, 100);
    page.layout()->activate();
    // The band counts in the widget's own hint, so the frame is what is left of it.
    EXPECT_EQ(KitOutsetItem::frame(*row), QRect(10, 10, 180, 20));
    EXPECT_EQ(row->geometry(), QRect(6, 10, 190, 20));
    EXPECT_EQ(KitOutsetItem::body(*row), QRect(4, 0, 180, 20));
    EXPECT_EQ(next->geometry().top(), 30);
}

// A band given, changed and taken away moves the frame each time within the layout, and a
// widget made after another one went starts with no band, whatever address it has.
TEST(KitOutsetItemTest, ABandFollowsItsChangesAndGoesWithItsWidget)
{
    QWidget page;
    auto *row = new Plain;
    KitLayout::Column({ row, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&page);
    page.resize(200, 100);
    // Grows, shrinks, removes and restores the band on one widget in one layout. The widget's
    // height stays at its hinted 20, so a band of 4 leaves a frame 12 high.
    for (const int band : { 4, 2, 0, 3 }) {
        SCOPED_TRACE(band);
        KitOutsetItem::reserve(*row, band);
        page.layout()->activate();
        EXPECT_EQ(KitOutsetItem::margins(*row), QMargins(band, band, band, band));
        EXPECT_EQ(KitOutsetItem::frame(*row), QRect(10, 10, 180, 20 - 2 * band));
        EXPECT_EQ(row->geometry(), QRect(10 - band, 10 - band, 180 + 2 * band, 20));
    }
    // A local made right after another one died often gets the same address. If bands were
    // remembered by address and outlived their widget, `next` would start with the 5 points of
    // `banded`; repeating it makes such a reuse likelier.
    for (int made = 0; made < 8; ++made) {
        {
            Plain banded;
            KitOutsetItem::reserve(banded, 5);
            EXPECT_EQ(KitOutsetItem::band(banded), 5);
        }
        const Plain next;
        EXPECT_EQ(KitOutsetItem::margins(next), QMargins());
    }
}

TEST(KitOutsetItemTest, APieceAddedToAnAttachedLayoutBecomesItsChildAndShows)
{
    QWidget page;
    auto *layout = new QHBoxLayout(&page);
    // Shown before the pieces are added: Qt does not show a child that joins a visible parent
    // later, so add() has to do it.
    page.show();
    auto *piece = new RingedPiece(4);
    auto *hidden = new RingedPiece(4);
    // An explicit hide made before the piece joins the page must outlast add(), which shows the
    // other piece.
    hidden->hide();
    KitOutsetItem::add(*layout, piece);
    KitOutsetItem::add(*layout, hidden);
    EXPECT_EQ(piece->parentWidget(), &page);
    EXPECT_TRUE(piece->isVisible());
    EXPECT_EQ(hidden->parentWidget(), &page);
    EXPECT_TRUE(hidden->isHidden());
}

} // namespace
} // namespace quenby
