#include "Shell/Kit/KitFade.h"

#include "Shell/Kit/KitMotion.h"

#include <QVariantAnimation>
#include <QWidget>

#include <gtest/gtest.h>

namespace quenby {
namespace {

class KitFadeTest : public ::testing::Test
{
protected:
    KitFadeTest()
    {
        owner.setAttribute(Qt::WA_DontShowOnScreen);
        owner.show();
    }

    QWidget owner;
};

TEST_F(KitFadeTest, EasesOutTowardItsTargetAndTurnsRoundWithoutAJump)
{
    const KitMotion::Pin moving(true);
    KitFade fade(owner, 150);
    fade.set(true);
    QVariantAnimation *running = fade.running();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->duration(), 150);
    running->setCurrentTime(50);
    const qreal third = fade.value();
    // Ease-out: a third of the time covers more than a third of the way.
    EXPECT_GT(third, 0.4);
    EXPECT_LT(third, 1);

    // Back the other way from where it stands, over the share of the time that distance takes.
    fade.set(false);
    running = fade.running();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->duration(), qRound(150 * third));
    running->setCurrentTime(0);
    EXPECT_DOUBLE_EQ(fade.value(), third);
    running->setCurrentTime(running->duration());
    EXPECT_DOUBLE_EQ(fade.value(), 0);
    EXPECT_EQ(fade.running(), nullptr);
}

TEST_F(KitFadeTest, WithMotionOffOrOffTheScreenItIsAtItsTargetAtOnce)
{
    {
        const KitMotion::Pin still(false);
        KitFade fade(owner, 150);
        fade.set(true);
        EXPECT_EQ(fade.running(), nullptr);
        EXPECT_DOUBLE_EQ(fade.value(), 1);
    }
    {
        // A fade under way when motion is switched off shows its end.
        const KitMotion::Pin moving(true);
        KitFade fade(owner, 150);
        fade.set(true);
        ASSERT_NE(fade.running(), nullptr);
        const KitMotion::Pin still(false);
        EXPECT_DOUBLE_EQ(fade.value(), 1);
    }
    const KitMotion::Pin moving(true);
    QWidget hidden;
    KitFade fade(hidden, 150);
    fade.set(true);
    EXPECT_EQ(fade.running(), nullptr);
    EXPECT_DOUBLE_EQ(fade.value(), 1);
}

} // namespace
} // namespace quenby
