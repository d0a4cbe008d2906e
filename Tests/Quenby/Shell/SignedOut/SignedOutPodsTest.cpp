/*
 * Paints SignedOutPods off screen and compares its field with a PodField stepped or settled by
 * hand to the same inputs. Painting is what moves the field: a test advances the clock, takes a
 * picture and then reads pods.field(). When the widget is still or motion is off, the picture is
 * settled once and ignores both time and pointer. The later tests check when the frame timer runs:
 * while shown and animated, until the field comes to rest or the person is away.
 */
#include "Shell/SignedOut/SignedOutPods.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitPresence.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"
#include "Support/VirtualMotion.h"
#include "Support/VirtualTime.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>

using namespace quenby;

namespace {

// A test clock that also counts how often the time was read.
class CountingClock final : public Clock
{
public:
    // The count is how a test proves that a picture was drawn without asking for the time. Reads
    // of monotonic() are not counted.
    QDateTime now() const override
    {
        ++reads;
        return clock.now();
    }
    std::chrono::nanoseconds monotonic() const override { return clock.monotonic(); }

    test::TestClock clock;
    // Mutable because now() is const.
    mutable std::atomic<int> reads = 0;
};

class SignedOutPodsTest : public ::testing::Test
{
protected:
    // Colours depend on the appearance, so it is pinned to light and handed back afterwards; the
    // override would otherwise reach other tests.
    void SetUp() override { WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light); }
    void TearDown() override { WorkspaceTheme::setAppearanceOverride(std::nullopt); }

    std::shared_ptr<CountingClock> clock = std::make_shared<CountingClock>();
};

// Sums how far the pods have risen, one number that grows as the field comes up around its focus.
double totalRise(const PodField &field)
{
    double sum = 0;
    for (const PodField::Pod &pod : field.pods())
        sum += pod.shown;
    return sum;
}

} // namespace

TEST_F(SignedOutPodsTest, StillOrReducedMotionDrawsOneSettledPictureWhateverThePointer)
{
    const QList<QPointF> trail { { 0, 60 }, { 0, 445 }, { 680, 445 }, { 680, 150 } };
    for (const bool still : { true, false }) {
        SCOPED_TRACE(still);
        // Still by its own choice, or animated with motion off.
        const KitMotion::Pin motion(still);
        // Both rounds end up still for different reasons. With still true, motion is pinned on and
        // the prop alone stops it; with still false, motion is pinned off and that stops it.
        SignedOutPods pods({ .pointer = QPointF(340, 200), .still = still, .trail = trail }, clock);
        EXPECT_FALSE(pods.animates());
        pods.resize(680, 420);
        const QImage first = test::picture(pods);
        pods.setPointer(QPointF(20, 300));
        const QImage second = test::picture(pods);
        pods.setProps({ .pointer = QPointF(600, 90), .still = still, .trail = trail });
        EXPECT_EQ(test::picture(pods), first);
        EXPECT_EQ(first, second);
        // Three pictures were painted without one reading of the time, so the result cannot depend
        // on when it was drawn.
        EXPECT_EQ(clock->reads, 0);

        PodField expected;
        expected.layout({ 680, 420 });
        expected.settle(trail);
        EXPECT_EQ(pods.field().pods(), expected.pods());
        // Pods rose along the left edge; the cleared middle stays empty.
        EXPECT_GT(first.pixelColor(15, 200).alpha(), 0);
        // The pointer began at this very point, yet nothing is painted there.
        EXPECT_EQ(first.pixelColor(340, 200).alpha(), 0);
    }

    // Without a trail, still means the settled wandering field.
    SignedOutPods wandering({ .pointer = QPointF(60, 260), .still = true }, clock);
    wandering.resize(900, 600);
    (void)test::picture(wandering);
    PodField expected;
    expected.layout({ 900, 600 });
    expected.settle();
    EXPECT_EQ(wandering.field().pods(), expected.pods());
}

TEST_F(SignedOutPodsTest, FramesAreTimedInMillisecondsSinceTheStartOf2001)
{
    clock->clock.setNow(QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC));
    // One second and 500 ms after midnight on 1 January 2001 gives 1500.
    EXPECT_EQ(SignedOutPods::frameTime(*clock), 1500);
    clock->clock.setNow(QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
    // 978307200000 is the number of milliseconds from the Unix epoch to the start of 2001 in UTC.
    const double expectedTime = double(clock->clock.now().toMSecsSinceEpoch() - 978'307'200'000);
    EXPECT_EQ(SignedOutPods::frameTime(*clock), expectedTime);

    // Without a pointer the first frame steps the wandering focus at the clock's time.
    const KitMotion::Pin motion(true);
    SignedOutPods pods({}, clock);
    pods.resize(900, 600);
    (void)test::picture(pods);
    PodField expected;
    expected.layout({ 900, 600 });
    // One step is enough to match: a field's first step counts as 16 ms whatever the time, so the
    // time passed in decides just where the wandering focus is.
    expected.step(expectedTime);
    EXPECT_EQ(pods.field().pods(), expected.pods());
}

TEST_F(SignedOutPodsTest, AnimatedFieldStepsOnTheFrameClockTowardsThePointer)
{
    const KitMotion::Pin motion(true);
    SignedOutPods pods({ .pointer = QPointF(60, 260) }, clock);
    EXPECT_TRUE(pods.animates());
    pods.resize(900, 600);
    (void)test::picture(pods);
    const double afterOne = totalRise(pods.field());
    EXPECT_GT(afterOne, 0);
    // Thirty frames of 16 ms are 480 ms of animation, enough for the pod under the pointer to pass
    // 0.9 heat.
    for (int frame = 0; frame < 30; ++frame) {
        clock->clock.advance(std::chrono::milliseconds(16));
        (void)test::picture(pods);
    }
    EXPECT_GT(totalRise(pods.field()), afterOne);
    const std::optional<qsizetype> hot = pods.field().cell(QPointF(60, 260));
    ASSERT_TRUE(hot);
    // Guards the next check: a pod with less room stays cold even under the pointer, so a change
    // of layout would fail here with a clearer reason.
    ASSERT_GT(pods.field().pods()[*hot].room, 0.4);
    EXPECT_GT(pods.field().pods()[*hot].heat, 0.9);

    // A frame at the same time moves nothing.
    const QList<PodField::Pod> before = pods.field().pods();
    (void)test::picture(pods);
    EXPECT_EQ(pods.field().pods(), before);
}

TEST_F(SignedOutPodsTest, TheFrameTimerRunsOnlyWhileShownAndAnimated)
{
    const KitMotion::Pin motion(true);
    QWidget window;
    // Lets the widgets be shown and hidden, with the events that go with it, without a window
    // appearing.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(400, 300);
    auto *pods = new SignedOutPods({}, clock, &window);
    // Decoration: no clicks, nothing for assistive technology.
    EXPECT_TRUE(pods->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(KitDecoration::isHidden(*pods));
    EXPECT_FALSE(pods->running());
    window.show();
    EXPECT_TRUE(pods->running());

    pods->hide();
    EXPECT_FALSE(pods->running());
    pods->show();
    EXPECT_TRUE(pods->running());
    // Hiding the parent hides the child as well, so the timer must follow actual visibility and
    // not just calls on the widget itself.
    window.hide();
    EXPECT_FALSE(pods->running());
    window.show();

    pods->setProps({ .still = true });
    EXPECT_FALSE(pods->running());
    pods->setProps({});
    EXPECT_TRUE(pods->running());

    // Motion turned off between frames: the next tick stops the timer.
    {
        const KitMotion::Pin off(false);
        EXPECT_FALSE(pods->animates());
        // animates() changes at once, but the timer finds out on its next tick, hence the wait. It
        // has to happen inside the block, while motion is still pinned off.
        ASSERT_TRUE(test::spinFor([pods] { return !pods->running(); }));
    }
}

TEST_F(SignedOutPodsTest, AFrameRepaintsOnlyThePodsThatChangedAndAFieldAtRestWaitsForThePointer)
{
    const KitMotion::Pin motion(true);
    test::VirtualTime time;
    test::VirtualMotion frames(time);
    // The clock belongs to time, so this shared pointer has a deleter that does nothing. The
    // window is declared later and goes first, taking the pods with it before the clock they read.
    const std::shared_ptr<const Clock> wall(&time.clock(), [](const Clock *) { });
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(900, 600);
    auto *pods = new SignedOutPods({ .pointer = QPointF(60, 260) }, wall, &window, &frames.clock);
    pods->resize(900, 600);
    window.show();
    ASSERT_TRUE(pods->running());
    (void)test::picture(*pods);
    // The frame due at once finds the picture just painted; the next one moves the pods.
    time.advance(std::chrono::milliseconds(16));
    // Only the corner around the pointer rises.
    const QRect changed = pods->lastRepaint().boundingRect();
    EXPECT_FALSE(changed.isEmpty());
    // A quarter of the window is 135000 square pixels; a full repaint would be 540000 and fail.
    EXPECT_LT(changed.width() * changed.height(), 900 * 600 / 4);
    EXPECT_TRUE(changed.contains(QPoint(60, 260)));

    // Settled under a pointer that stays: the frames stop, and moving it starts them again.
    for (int frame = 0; frame < 400 && pods->running(); ++frame) {
        time.advance(std::chrono::milliseconds(16));
        (void)test::picture(*pods);
    }
    EXPECT_FALSE(pods->running());
    pods->setPointer(QPointF(700, 300));
    EXPECT_TRUE(pods->running());
    time.advance(std::chrono::milliseconds(16));
    // The repaint now has to cover the new pointer position, which shows that the restarted frames
    // follow the move.
    EXPECT_TRUE(pods->lastRepaint().boundingRect().contains(QPoint(700, 300)));
}

TEST_F(SignedOutPodsTest, TheWanderingFieldParksWhileThePersonIsAway)
{
    const KitMotion::Pin motion(true);
    test::VirtualTime time;
    test::VirtualMotion frames(time, true);
    const std::shared_ptr<const Clock> wall(&time.clock(), [](const Clock *) { });
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(900, 600);
    auto *pods = new SignedOutPods({}, wall, &window, &frames.clock);
    pods->resize(900, 600);
    window.show();
    // Without a pointer the focus keeps wandering, so unlike the field above this one is still
    // running after five seconds.
    time.advance(std::chrono::seconds(5));
    EXPECT_TRUE(pods->running());
    time.advance(KitPresence::awayAfter);
    EXPECT_FALSE(pods->running());
    // The frame clock itself has to stop too, not just this widget's use of it.
    EXPECT_FALSE(frames.clock.ticking());
    // Input alone restarts the frames; no pointer or prop is set on the pods.
    frames.presence.noteInput();
    EXPECT_TRUE(pods->running());
}
