/*
 * Drives back and forward navigation with synthetic key, mouse, wheel and native gesture events,
 * then checks which section the shell ends on. The fixture sets a NavigationGestures over one
 * window and one shell and gives it a manual timer, so a two-finger swipe ends when a test calls
 * lift() and not when real time passes. Tests that expect a step first call history(), which
 * leaves a page on either side of teams. The last swipe is kept by the class itself, so it must be
 * forgotten before a case that reads it.
 */
#include "Shell/NavigationGestures.h"

#include "Quenby/Shell/ShellFixture.h"
#include "Support/ManualActionTimer.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using Page = AppSection::Page;

// A focusable page that records the keys and mouse presses that reach it.
class Catcher final : public QWidget
{
public:
    explicit Catcher(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
    }
    QList<int> keys;
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // QTest::keyClick also presses the modifier keys themselves, so Ctrl+Alt+[ would add
        // Key_Control and Key_Alt to the list. Leaving them out lets a test compare the list with
        // the main keys alone.
        if (event->key() != Qt::Key_Control && event->key() != Qt::Key_Alt && event->key() != Qt::Key_Shift)
            keys.append(event->key());
    }
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// One scroll event: a pixel delta, or an angle delta when `angle` is set.
struct Scroll
{
    QPoint delta;
    bool angle = false;
    // Marks natural scrolling, where the same delta means the opposite step: 150 across goes
    // forward instead of back.
    bool inverted = false;
    Qt::ScrollPhase phase = Qt::NoScrollPhase;
};

class NavigationGesturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The record of the last swipe is static, so one made by an earlier test in the same
        // process would still be set here.
        NavigationGestures::forgetSwipe();
        auto *column = new QVBoxLayout(&window);
        catcher = new Catcher;
        column->addWidget(catcher);
        window.resize(600, 400);
        listen();
    }

    // The services are handed over at construction, so a test that wants another setting has to
    // call this again. With no argument the setting is an empty function, and swipes work.
    void listen(std::function<bool()> setting = {})
    {
        // Without this, make_unique would build the new object while the old one still existed,
        // and two would listen for a moment.
        gestures.reset();
        gestures = std::make_unique<NavigationGestures>(*fixture.shell, window,
            NavigationGestures::Services {
                .swipeBetweenPages = std::move(setting),
                .timer = [this] { return std::make_unique<ManualActionTimer>(end); },
                .clock = fixture.clock,
            });
    }

    void showActive()
    {
        window.show();
        window.activateWindow();
        // Activation arrives through the event loop, and a widget holds the keyboard focus only in
        // an active window, so the wait comes before setFocus().
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        catcher->setFocus();
    }

    // Agents, profiles, teams, skills, then back to teams: a page on either side.
    void history()
    {
        for (Page page : { Page::profiles, Page::teams, Page::skills })
            fixture.shell->setSection(AppSection::of(page));
        // Going back from skills leaves profiles behind and skills ahead, so a step in either
        // direction ends somewhere other than teams.
        fixture.shell->goBack();
        ASSERT_EQ(fixture.shell->section(), AppSection::of(Page::teams));
    }

    void scroll(QWidget &target, const QList<Scroll> &events)
    {
        for (const Scroll &each : events) {
            const QPointF at(target.width() / 2.0, target.height() / 2.0);
            // The delta fills either the pixel slot or the angle slot, and the other stays a null
            // point.
            QWheelEvent event(at, target.mapToGlobal(at), each.angle ? QPoint() : each.delta,
                each.angle ? each.delta : QPoint(), Qt::NoButton, Qt::NoModifier, each.phase, each.inverted);
            // The stamp rises by one for each event, from 1001 on, so two scrolls with equal
            // deltas still differ.
            event.setTimestamp(++stamp);
            QApplication::sendEvent(&target, &event);
        }
    }

    // The gesture's quiet has passed.
    bool lift() { return end->fire(); }

    void press(QWidget &target, Qt::MouseButton button)
    {
        QMouseEvent event(
            QEvent::MouseButtonPress, QPointF(5, 5), target.mapToGlobal(QPointF(5, 5)), button, button, Qt::NoModifier);
        QApplication::sendEvent(&target, &event);
    }

    ShellFixture fixture;
    QWidget window;
    Catcher *catcher = nullptr;
    // Shared with the timers that listen() hands out, which is how lift() reaches the wait that a
    // gesture has started.
    std::shared_ptr<ManualActionWait> end = std::make_shared<ManualActionWait>();
    // Declared after the fixture and the window, so it is destroyed before the shell and the
    // window it was built on.
    std::unique_ptr<NavigationGestures> gestures;
    quint64 stamp = 1000;
};

TEST_F(NavigationGesturesTest, TheKeysAreUsedEvenWithAnEmptyHistoryAndChangeNothing)
{
    showActive();
    const AppSection start = fixture.shell->section();
    for (const auto &[key, modifier] : { std::pair { Qt::Key_BracketLeft, Qt::ControlModifier },
             std::pair { Qt::Key_BracketRight, Qt::ControlModifier } }) {
        SCOPED_TRACE(QKeySequence(key | modifier).toString().toStdString());
        QTest::keyClick(catcher, key, modifier);
        EXPECT_TRUE(catcher->keys.isEmpty());
        EXPECT_EQ(fixture.shell->section(), start);
        EXPECT_TRUE(fixture.shell->history().behind.isEmpty());
        EXPECT_TRUE(fixture.shell->history().ahead.isEmpty());
    }
    // Other modifiers, and the arrows with Alt, pass on to the focused widget.
    QTest::keyClick(catcher, Qt::Key_BracketLeft, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(catcher, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(catcher, Qt::Key_Right, Qt::AltModifier);
    // One entry for each of the three clicks above, and none for the two shortcuts in the loop,
    // which were used up before they reached the page.
    EXPECT_EQ(catcher->keys, (QList<int> { Qt::Key_BracketLeft, Qt::Key_Left, Qt::Key_Right }));
    EXPECT_EQ(fixture.shell->section(), start);
}

TEST_F(NavigationGesturesTest, TheKeysGoBackAndForward)
{
    history();
    showActive();
    QTest::keyClick(catcher, Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_EQ(fixture.shell->section(), AppSection::of(Page::profiles));
    QTest::keyClick(catcher, Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(fixture.shell->section(), AppSection::of(Page::teams));
    EXPECT_TRUE(catcher->keys.isEmpty());
}

TEST_F(NavigationGesturesTest, TheMouseButtonsGoBackAndForwardInThisWindowOnly)
{
    history();
    window.show();
    press(*catcher, Qt::BackButton);
    EXPECT_EQ(fixture.shell->section(), AppSection::of(Page::profiles));
    press(*catcher, Qt::ForwardButton);
    EXPECT_EQ(fixture.shell->section(), AppSection::of(Page::teams));
    EXPECT_EQ(catcher->presses, 0);
    press(*catcher, Qt::LeftButton);
    EXPECT_EQ(catcher->presses, 1);

    // A second top-level widget, outside the watched window: its back press arrives as an ordinary
    // press and the section stays.
    Catcher other;
    other.show();
    press(other, Qt::BackButton);
    EXPECT_EQ(other.presses, 1);
    EXPECT_EQ(fixture.shell->section(), AppSection::of(Page::teams));
}

TEST_F(NavigationGesturesTest, ATwoFingerSwipeStepsOnceWhenTheFingersLift)
{
    enum class Outcome { none, back, forward };
    const QList<Scroll> fifteenOfForty { { { 30, 8 } }, { { 30, 8 } }, { { 30, 8 } }, { { 30, 8 } }, { { 30, 8 } } };
    struct Case
    {
        const char *name;
        QList<Scroll> events;
        Outcome outcome;
    };
    // A swipe counts by its summed travel. Five events of (30, 8) make 150 by 40 and step, while
    // 150 by 80 is too steep and 60 + 59 = 119 is too short. Angle deltas count when they are
    // fine: 604 is no multiple of 120, the size of a wheel notch, but 120, 960 and 1200 all are,
    // so that row does nothing although it sums to 2280.
    const Case cases[] = {
        { "150 across with 40 down", fifteenOfForty, Outcome::back },
        { "150 the other way", { { { -75, 20 } }, { { -75, 20 } } }, Outcome::forward },
        { "150 across with 80 down", { { { 75, 40 } }, { { 75, 40 } } }, Outcome::none },
        { "119 across", { { { 60, 0 } }, { { 59, 0 } } }, Outcome::none },
        { "fine angle steps, 150 across", { { { 604, 0 }, true }, { { 604, 0 }, true } }, Outcome::back },
        { "stepped wheel notches", { { { 120, 0 }, true }, { { 960, 0 }, true }, { { 1200, 0 }, true } },
            Outcome::none },
        { "natural scrolling", { { { 150, 0 }, false, true } }, Outcome::forward },
        { "gliding after the lift", { { { 150, 0 }, false, false, Qt::ScrollMomentum } }, Outcome::none },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // Each row gets a shell with an untouched history. The swap must come before listen(),
        // which binds the gestures to whatever shell the fixture holds at that moment.
        ShellFixture fresh;
        std::swap(fixture.shell, fresh.shell);
        history();
        listen();
        // Otherwise a row that expects no swipe would still find the time left by the row before
        // it.
        NavigationGestures::forgetSwipe();
        scroll(*catcher, each.events);
        // Nothing moves while the fingers are down.
        EXPECT_EQ(fixture.shell->section(), AppSection::of(Page::teams));
        lift();
        const AppSection expected = each.outcome == Outcome::back ? AppSection::of(Page::profiles)
            : each.outcome == Outcome::forward                    ? AppSection::of(Page::skills)
                                                                  : AppSection::of(Page::teams);
        EXPECT_EQ(fixture.shell->section(), expected);
        EXPECT_EQ(NavigationGestures::swipedAt().has_value(), each.outcome != Outcome::none);
        EXPECT_FALSE(gestures->inGesture());
        // The swap below hands this row's shell to `fresh`, which dies at the end of the pass, so
        // the gestures that refer to it go first.
        gestures.reset();
        std::swap(fixture.shell, fresh.shell);
    }
}

TEST_F(NavigationGesturesTest, TwoFingersNeverSwipeOnABoardOrWithTheSettingOff)
{
    history();
    fixture.shell->setSection(AppSection::boardOf(u"b1"_s));
    // A delta of 200 to this side would go back to teams if the board allowed it, since teams is
    // the section just left.
    scroll(*catcher, { { { 200, 0 } } });
    lift();
    EXPECT_EQ(fixture.shell->section(), AppSection::boardOf(u"b1"_s));
    // Buttons and three-finger swipes still go back on a board.
    QNativeGestureEvent swipe(Qt::SwipeNativeGesture, QPointingDevice::primaryPointingDevice(), 3, QPointF(5, 5),
        QPointF(5, 5), catcher->mapToGlobal(QPointF(5, 5)), 0, QPointF(1, 0));
    // This steps at once, with no call to lift().
    QApplication::sendEvent(catcher, &swipe);
    EXPECT_EQ(fixture.shell->section(), AppSection::of(Page::teams));

    // Back on teams, with profiles still behind it, so a swipe that ignored the setting would show
    // as a step.
    listen([] { return false; });
    scroll(*catcher, { { { 200, 0 } } });
    lift();
    EXPECT_EQ(fixture.shell->section(), AppSection::of(Page::teams));
}

TEST_F(NavigationGesturesTest, AnAreaThatScrollsSidewaysUnderThePointerKeepsTheSwipe)
{
    history();
    auto *area = new QScrollArea;
    auto *wide = new QLabel(u"wide"_s);
    wide->setFixedSize(2000, 100);
    area->setWidget(wide);
    window.layout()->addWidget(area);
    window.show();
    // The scroll bar gets its range when the pending layout events run, and the assertion below
    // needs that range.
    QApplication::processEvents();
    ASSERT_GT(area->horizontalScrollBar()->maximum(), 0);
    scroll(*area->viewport(), { { { 150, 0 } } });
    lift();
    EXPECT_EQ(fixture.shell->section(), AppSection::of(Page::teams));

    // Once the content fits, the same swipe steps.
    wide->setFixedSize(100, 100);
    QApplication::processEvents();
    ASSERT_EQ(area->horizontalScrollBar()->maximum(), 0);
    scroll(*area->viewport(), { { { 150, 0 } } });
    lift();
    EXPECT_EQ(fixture.shell->section(), AppSection::of(Page::profiles));
}

TEST_F(NavigationGesturesTest, AScrollEventPassedUpToParentsCountsOnce)
{
    history();
    // Plain widgets leave the wheel event unhandled, so Qt offers it to the parent next. Counted
    // at three widgets, 2 × 50 would become 300, far past the 119 that is still too short.
    auto *inner = new QWidget(catcher);
    auto *innermost = new QWidget(inner);
    // 100 across, seen by three widgets in turn: counted three times it would step.
    scroll(*innermost, { { { 50, 0 } }, { { 50, 0 } } });
    lift();
    EXPECT_EQ(fixture.shell->section(), AppSection::of(Page::teams));
}

} // namespace
} // namespace quenby::test
