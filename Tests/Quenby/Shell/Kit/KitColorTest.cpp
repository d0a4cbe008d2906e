#include "Shell/Kit/KitColor.h"

#include <gtest/gtest.h>

namespace quenby {
namespace {

TEST(KitColorTest, MixesWithPremultipliedAlphaSoAClearEndAddsNoColour)
{
    const QColor coral = QColor::fromRgbF(0.88f, 0.38f, 0.23f);
    // Clear black to coral: half-way is coral at half opacity, not a darkened coral.
    const QColor half = KitColor::mix(QColor(Qt::transparent), coral, 0.5);
    EXPECT_NEAR(half.alphaF(), 0.5, 1e-3);
    EXPECT_NEAR(half.redF(), coral.redF(), 1e-3);
    EXPECT_NEAR(half.greenF(), coral.greenF(), 1e-3);
    // Ends are the colours themselves, even outside 0 to 1.
    EXPECT_EQ(KitColor::mix(coral, Qt::white, 0), coral);
    EXPECT_EQ(KitColor::mix(coral, Qt::white, -1), coral);
    EXPECT_EQ(KitColor::mix(coral, QColor(Qt::white), 2), QColor(Qt::white));
    // Two opaque colours mix channel by channel.
    const QColor grey = KitColor::mix(Qt::black, Qt::white, 0.25);
    EXPECT_NEAR(grey.redF(), 0.25, 1e-3);
    EXPECT_NEAR(KitColor::faded(coral, 0.4).alphaF(), 0.4, 1e-3);
}

} // namespace
} // namespace quenby
