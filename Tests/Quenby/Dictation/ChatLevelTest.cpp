#include "Dictation/ChatLevel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quenby {
namespace {

TEST(ChatLevelTest, RisesAtOnceAndFallsSoftlyWithinItsFloor)
{
    ChatLevel level;
    level.push(0.45f);
    EXPECT_NEAR(level.value(), 0.55, 1e-6);
    // Lower: a quarter of the way from where it stands.
    level.push(0.0f);
    EXPECT_NEAR(level.value(), 0.12 * 0.25 + 0.55 * 0.75, 1e-6);
    level.push(2.0f);
    EXPECT_DOUBLE_EQ(level.value(), 1.0);
    QSignalSpy changes(&level, &ChatLevel::valueChanged);
    level.push(2.0f);
    EXPECT_EQ(changes.count(), 0);
    level.reset();
    EXPECT_EQ(level.value(), 0.0);
}

} // namespace
} // namespace quenby
