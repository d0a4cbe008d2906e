/*
 * Runs the shared motion clock and the presence behind it on virtual time, so hours and
 * milliseconds cost the same. A client asks for a time with wake and is called back through
 * motionDue, where it has to ask again or park, since one request gives one call. When no input
 * has come for KitPresence::awayAfter the clock parks its clients and stops ticking, and the next
 * input wakes them. A client that parked itself waits for recheck. The last test checks which
 * widgets count as seen, and uses no time at all.
 */
#include "Shell/Kit/KitMotionClock.h"

#include "Shell/Kit/KitPresence.h"
#include "Support/ManualActionTimer.h"
#include "Support/VirtualMotion.h"
#include "Support/VirtualTime.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace quenby;
using namespace quenby::test;
using namespace std::chrono_literals;

namespace {

// Asks again every `every` ms after each wake, noting when it was woken.
class TickingClient final : public KitMotionClient
{
public:
    // Keeps a reference to the clock, so the clock must outlive the client. The tests ensure this
    // by declaring the client after it.
    TickingClient(KitMotionClock &clock, double every)
        : m_clock(clock)
        , m_every(every)
    { }
    // The clock knows the client by reference, so it has to forget it before the client is gone.
    ~TickingClient() { m_clock.cancel(*this); }

    // The first wake comes one whole period from now, which is why the lists below begin at 100
    // and 250 and not at 0.
    void start() { m_clock.wake(*this, m_clock.now() + m_every); }
    void motionDue(double now) override
    {
        woken.push_back(now);
        if (parkNext) {
            m_clock.park(*this);
            return;
        }
        // Counts on from the time handed in, so periods follow each other without drift.
        m_clock.wake(*this, now + m_every);
    }

    std::vector<double> woken;
    // While set, each wake parks the client and asks for no further one.
    bool parkNext = false;

private:
    KitMotionClock &m_clock;
    double m_every;
};

} // namespace

TEST(KitPresenceTest, ThePersonIsAwayAfterAQuietSpellAndBackAtTheNextInput)
{
    VirtualTime time;
    VirtualMotion motion(time, true);
    KitPresence &presence = motion.presence;
    std::vector<bool> changes;
    QObject::connect(&presence, &KitPresence::aboutChanged, [&changes](bool about) { changes.push_back(about); });
    EXPECT_TRUE(presence.about());

    // Input half way through the spell moves the end of it on.
    time.advance(KitPresence::awayAfter / 2);
    presence.noteInput();
    // By now awayAfter and 1 s have passed since the start, but only half a spell and 1 s since
    // the input, so the person still counts as about. The next half goes past the whole spell.
    time.advance(KitPresence::awayAfter / 2 + 1s);
    EXPECT_TRUE(presence.about());
    time.advance(KitPresence::awayAfter / 2);
    EXPECT_FALSE(presence.about());
    EXPECT_EQ(changes, std::vector<bool> { false });

    // Back: about at once, and away again one whole spell later.
    presence.noteInput();
    EXPECT_TRUE(presence.about());
    // Fixes the edge: 1 ms short of the spell is still about, and exactly the spell is away.
    time.advance(KitPresence::awayAfter - 1ms);
    EXPECT_TRUE(presence.about());
    time.advance(1ms);
    EXPECT_FALSE(presence.about());
    // Three changes in all: input that comes while the person is already about reports nothing.
    EXPECT_EQ(changes, (std::vector<bool> { false, true, false }));
}

TEST(KitPresenceTest, InputToTheApplicationCountsAndOtherEventsDoNot)
{
    VirtualTime time;
    // Shared with the timer that presence owns, so the test can still fire it from outside.
    auto away = std::make_shared<ManualActionWait>();
    // The empty deleter is needed because the clock belongs to time, and the shared pointer must
    // not delete it.
    KitPresence presence({ .clock = std::shared_ptr<const Clock>(&time.clock(), [](const Clock *) { }),
        .timer = [away] { return std::make_unique<ManualActionTimer>(away); },
        .watchApplication = true });
    // Time moves on before the timer is fired, so that the clock and the timer agree that the
    // spell is over.
    time.advance(KitPresence::awayAfter);
    ASSERT_TRUE(away->fire());
    ASSERT_FALSE(presence.about());

    QWidget target;
    QEvent other(QEvent::StyleChange);
    QCoreApplication::sendEvent(&target, &other);
    EXPECT_FALSE(presence.about());
    // Sent to a widget that presence was never told of, so it is the watch on the whole
    // application that notices it.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 4), QPointF(3, 4), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &move);
    EXPECT_TRUE(presence.about());
}

TEST(KitMotionClockTest, ManyClientsShareOneTimerWokenEachAtItsOwnTime)
{
    VirtualTime time;
    VirtualMotion motion(time);
    KitMotionClock &clock = motion.clock;
    TickingClient fast(clock, 100);
    TickingClient slow(clock, 250);
    EXPECT_FALSE(clock.ticking());
    fast.start();
    slow.start();
    EXPECT_TRUE(clock.ticking());
    time.advanceTo(1000ms);
    // Both are due together at 500 and 1000, and sharing a timer must not cost either its call.
    EXPECT_EQ(fast.woken, (std::vector<double> { 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000 }));
    EXPECT_EQ(slow.woken, (std::vector<double> { 250, 500, 750, 1000 }));

    clock.cancel(fast);
    clock.cancel(slow);
    EXPECT_FALSE(clock.ticking());
    time.advance(10s);
    EXPECT_EQ(fast.woken.size(), 10u);
}

TEST(KitMotionClockTest, AwayParksEveryClientAndTheReturnWakesThemAtOnce)
{
    VirtualTime time;
    VirtualMotion motion(time, true);
    KitMotionClock &clock = motion.clock;
    TickingClient client(clock, 1000);
    client.start();
    // Reaches the end of the spell with no input, while the client is still asking for a wake
    // every second.
    time.advanceTo(KitPresence::awayAfter);
    ASSERT_FALSE(motion.presence.about());
    const size_t before = client.woken.size();
    EXPECT_TRUE(clock.parked(client));
    EXPECT_FALSE(clock.ticking());
    time.advance(60s);
    EXPECT_EQ(client.woken.size(), before);

    // Asking while away parks too.
    clock.wake(client, clock.now() + 5);
    EXPECT_TRUE(clock.parked(client));
    EXPECT_FALSE(clock.ticking());

    motion.presence.noteInput();
    EXPECT_FALSE(clock.parked(client));
    // Moves no time and only lets what is due run, so the client must be due at the very moment of
    // the return.
    time.advance(0ms);
    ASSERT_EQ(client.woken.size(), before + 1);
    // The sum counts seconds, and times 1000 it is in the clock's milliseconds.
    EXPECT_EQ(client.woken.back(), double((KitPresence::awayAfter + 60s).count() * 1000));
}

TEST(KitMotionClockTest, AParkedClientWaitsForARecheck)
{
    VirtualTime time;
    VirtualMotion motion(time);
    KitMotionClock &clock = motion.clock;
    TickingClient client(clock, 50);
    client.parkNext = true;
    client.start();
    time.advance(1s);
    EXPECT_EQ(client.woken.size(), 1u);
    EXPECT_TRUE(clock.parked(client));
    EXPECT_FALSE(clock.ticking());
    client.parkNext = false;
    clock.recheck();
    time.advance(100ms);
    // Parked at 50, it hears nothing until recheck at 1000 wakes it at once. From there its period
    // of 50 starts afresh.
    EXPECT_EQ(client.woken, (std::vector<double> { 50, 1000, 1050, 1100 }));
}

TEST(KitMotionClockTest, SeenNeedsAShownWidgetInsideTheViewsItSitsIn)
{
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(200, 200);
    auto *scroll = new QScrollArea(&window);
    scroll->setGeometry(0, 0, 200, 200);
    auto *content = new QWidget;
    // Ten times as high as the view, so top at y 10 and bottom at y 1900 can never be in sight
    // together.
    content->resize(180, 2000);
    auto *top = new QWidget(content);
    top->setGeometry(0, 10, 40, 40);
    auto *bottom = new QWidget(content);
    bottom->setGeometry(0, 1900, 40, 40);
    scroll->setWidget(content);
    EXPECT_FALSE(KitMotionClock::seen(*top));
    window.show();
    EXPECT_TRUE(KitMotionClock::seen(*top));
    EXPECT_FALSE(KitMotionClock::seen(*bottom));
    scroll->ensureWidgetVisible(bottom);
    EXPECT_FALSE(KitMotionClock::seen(*top));
    EXPECT_TRUE(KitMotionClock::seen(*bottom));
    bottom->hide();
    EXPECT_FALSE(KitMotionClock::seen(*bottom));

    // A window on the screen counts only once it is exposed.
    QWidget real;
    real.resize(50, 50);
    EXPECT_FALSE(KitMotionClock::seen(real));
}
