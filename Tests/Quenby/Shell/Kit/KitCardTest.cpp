/*
 * Checks a card's corner radius, the placing of its content with and without a head strip, and the
 * layers painted around its edge. Geometry is read from the laid-out widgets, while the layers are
 * sampled along one horizontal line that runs outwards from the card's left edge.
 */
#include "Shell/Kit/KitCard.h"

#include "Shell/Kit/KitOutsetItem.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;

namespace {

// Gives the card content of a known size and paints nothing, so the card's own surface shows at
// its centre.
class KitCardBlock final : public QWidget
{
public:
    QSize sizeHint() const override { return QSize(120, 60); }
};

// Holds the light appearance for a scope. The end of the scope clears the override instead of
// restoring an earlier one, so these must not be nested.
struct LightAppearance
{
    LightAppearance() { WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light); }
    ~LightAppearance() { WorkspaceTheme::setAppearanceOverride(std::nullopt); }
};

} // namespace

// A radius below 16 is raised to 16 and a larger one is kept: 8 gives 16, 24 stays 24.
TEST(KitCardTest, CornersNeverRoundLessThanSixteen)
{
    const struct
    {
        qreal radius;
        qreal corner;
    } cases[] = { { 0, 16 }, { 8, 16 }, { 16, 16 }, { 24, 24 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.radius);
        EXPECT_EQ(KitCard::cornerFor(c.radius), c.corner);
    }
}

TEST(KitCardTest, WithoutHeadTheContentStartsAtTheTopEdge)
{
    auto *content = new KitCardBlock;
    KitCard card({}, content);
    layOut(card, 200);
    EXPECT_EQ(card.headStrip(), nullptr);
    EXPECT_EQ(frameIn(card, *content).top(), frameIn(card, card).top());
}

TEST(KitCardTest, HeadStripIsFortyPointsWithARuleAlongItsBottom)
{
    auto *content = new KitCardBlock;
    KitCard card({}, { new QLabel(QStringLiteral("Head")) }, content);
    layOut(card, 200);
    ASSERT_NE(card.headStrip(), nullptr);
    EXPECT_EQ(card.headStrip()->height(), 40);
    // The content starts exactly 40 down, so the rule takes its room from inside the strip.
    EXPECT_EQ(frameIn(card, *content).top(), frameIn(card, card).top() + 40);
}

TEST(KitCardTest, RingedSelectedCardLayersFromTheBack)
{
    const LightAppearance light;
    KitCard card({ .radius = 16, .ringed = true, .selected = true }, new KitCardBlock);
    layOut(card, 200);
    const QImage image = picture(card, WorkspaceTheme::background());
    // The body is the card proper within a larger widget; halo, outline and shadow lie outside it,
    // at columns left of body.left().
    const QRect body = KitOutsetItem::body(card);
    const int y = body.center().y();
    const QColor ground = WorkspaceTheme::background();
    // Inside the card: the surface.
    EXPECT_TRUE(sameColor(image.pixelColor(body.center()), WorkspaceTheme::surface()));
    // The coral border, 1.5 points inside the edge.
    EXPECT_TRUE(sameColor(image.pixelColor(body.left(), y), WorkspaceTheme::coral(), 12));
    // The halo, 2 points outside, over the shadow-darkened ground: accent on top of it.
    const QColor halo = image.pixelColor(body.left() - 2, y);
    EXPECT_GT(halo.red(), halo.blue());
    EXPECT_FALSE(sameColor(halo, ground, 4));
    // The selection outline centred 4 points outside.
    EXPECT_TRUE(sameColor(image.pixelColor(body.left() - 4, y), WorkspaceTheme::outline(), 24));
    // Past the outline, only the shadow: darker than the ground, not the outline.
    const QColor shadow = image.pixelColor(body.left() - 7, y);
    // Bounded on both sides: darker than the page proves a shadow, and well lighter than the
    // outline proves the outline has ended.
    EXPECT_LT(shadow.lightness(), ground.lightness());
    EXPECT_GT(shadow.lightness(), WorkspaceTheme::outline().lightness() + 60);
}

TEST(KitCardTest, PlainCardHasAHairlineAndNoHaloOrOutline)
{
    const LightAppearance light;
    KitCard card({}, new KitCardBlock);
    layOut(card, 200);
    const QImage image = picture(card, WorkspaceTheme::background());
    const QRect body = KitOutsetItem::body(card);
    const int y = body.center().y();
    EXPECT_TRUE(
        sameColor(image.pixelColor(body.left(), y), over(WorkspaceTheme::line(), WorkspaceTheme::surface()), 4));
    // The same spot where a selected card shows its outline.
    const QColor outside = image.pixelColor(body.left() - 4, y);
    EXPECT_FALSE(sameColor(outside, WorkspaceTheme::outline(), 40));
    // A coloured halo would widen the gap between red and blue, so it may exceed the page's own by
    // 4 at most.
    EXPECT_LE(std::abs(outside.red() - outside.blue()),
        std::abs(WorkspaceTheme::background().red() - WorkspaceTheme::background().blue()) + 4);
}
