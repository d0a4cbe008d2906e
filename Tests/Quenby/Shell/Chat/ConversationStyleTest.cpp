/*
 * Pins down the numbers behind the page, card and render styles and the way a card's zoom becomes
 * a style. The first test reads the fields one by one. The second compares whole styles, because
 * equal zooms must give styles that compare equal.
 */
#include "Shell/Chat/ConversationStyle.h"

#include <gtest/gtest.h>

#include <limits>

namespace quenby {
namespace {

TEST(ConversationStyleTest, TheThreeStylesCarryTheirSizesAndSwitches)
{
    const ConversationStyle page = ConversationStyle::page();
    EXPECT_EQ(page.body, 15);
    EXPECT_EQ(page.small, 12);
    EXPECT_EQ(page.padding, 28);
    EXPECT_EQ(page.spacing, 18);
    EXPECT_EQ(page.maxWidth, 760);
    EXPECT_EQ(page.detailHeight, 280);
    EXPECT_TRUE(page.footer);
    EXPECT_FALSE(page.relaid);
    EXPECT_EQ(page.scale, 1);

    const ConversationStyle card = ConversationStyle::card(0.5);
    // Each card size is the render size times the zoom: at 0.5 the body is 13 * 0.5 = 6.5 and the
    // detail height 160 * 0.5 = 80.
    EXPECT_EQ(card.body, 6.5);
    EXPECT_EQ(card.small, 5.25);
    EXPECT_EQ(card.padding, 6);
    EXPECT_EQ(card.spacing, 5);
    EXPECT_EQ(card.maxWidth, std::nullopt);
    EXPECT_EQ(card.detailHeight, 80);
    EXPECT_FALSE(card.footer);
    EXPECT_TRUE(card.relaid);
    EXPECT_EQ(card.scale, 0.5);

    const ConversationStyle render = ConversationStyle::render();
    EXPECT_EQ(render.body, 13);
    EXPECT_EQ(render.small, 10.5);
    EXPECT_EQ(render.padding, 12);
    EXPECT_EQ(render.spacing, 10);
    EXPECT_EQ(render.detailHeight, 160);
    EXPECT_FALSE(render.footer);
    EXPECT_FALSE(render.relaid);
    EXPECT_NE(render, ConversationStyle::card(1)) << "a card at zoom 1 is relaid, a render is not";
}

TEST(ConversationStyleTest, CardZoomIsClampedSoEqualZoomsGiveEqualStyles)
{
    EXPECT_EQ(ConversationStyle::card(0.8), ConversationStyle::card(0.8));
    EXPECT_EQ(ConversationStyle::card(2), ConversationStyle::card(1.5));
    EXPECT_EQ(ConversationStyle::card(0.1), ConversationStyle::card(0.25));
    EXPECT_EQ(ConversationStyle::card(-3), ConversationStyle::card(0.25));
    EXPECT_EQ(ConversationStyle::card(std::numeric_limits<double>::infinity()), ConversationStyle::card(1.5));
    // NaN compares false with both limits, so a plain clamp would let it through and the style
    // would not even equal itself. It has to end as zoom 1.
    EXPECT_EQ(ConversationStyle::card(std::numeric_limits<double>::quiet_NaN()), ConversationStyle::card(1));
    EXPECT_NE(ConversationStyle::card(0.8), ConversationStyle::card(0.9));
}

} // namespace
} // namespace quenby
