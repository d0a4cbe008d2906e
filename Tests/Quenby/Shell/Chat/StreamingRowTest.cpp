/*
 * Checks how a row follows a stream of growing text without redrawing for each piece. A piece that
 * comes after a quiet spell shows at once; later ones wait until 0.1 s has passed since the last
 * refresh, and then only the newest text is shown. Clearing the stream skips the wait. Most tests
 * run on VirtualTime, where advancing the clock also fires the timer; the last one moves the clock
 * and fires the timer separately.
 */
#include "Shell/Chat/StreamingRow.h"

#include "Shell/Models/ConversationStream.h"
#include "Support/ManualActionTimer.h"
#include "Support/TestClock.h"
#include "Support/VirtualTime.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The row refers to the stream, the clock and this object's counter, so the world has to be
// declared before the row and outlive it.
struct StreamingWorld
{
    VirtualTime time;
    ConversationStream stream;
    int made = 0;

    std::unique_ptr<StreamingRow> row()
    {
        // The clock is handed over as a shared pointer that owns nothing, since it belongs to
        // time.
        return std::make_unique<StreamingRow>(
            stream,
            [this](const QString &text, QWidget *reuse, QWidget *parent) -> QWidget * {
                // Gives null both when there is no earlier view and when it is not a label; in
                // either case a new label is made and counted. So made stays at 1 as long as the
                // row keeps offering its view back.
                auto *label = qobject_cast<QLabel *>(reuse);
                if (!label) {
                    ++made;
                    label = new QLabel(parent);
                }
                label->setText(text);
                return label;
            },
            std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock()), time.timer());
    }
};

TEST(StreamingRowTest, FirstPieceAfterQuietShowsAtOnceThenAtMostEveryTenthOfASecond)
{
    StreamingWorld world;
    auto row = world.row();
    EXPECT_EQ(row->shownText(), std::nullopt);
    EXPECT_EQ(row->refreshes(), 0);

    world.stream.setText(u"H"_s);
    EXPECT_EQ(row->shownText(), u"H"_s);
    EXPECT_EQ(row->refreshes(), 1);

    // Pieces within the next 0.1 s wait for one refresh 0.1 s after the last.
    world.time.advance(30ms);
    // The first refresh was at 0 ms and these pieces come at 30 and 60 ms. Nothing changes at 99
    // ms; at 100 ms "Hel" shows, and "He" is never seen.
    world.stream.setText(u"He"_s);
    world.time.advance(30ms);
    world.stream.setText(u"Hel"_s);
    EXPECT_EQ(row->shownText(), u"H"_s);
    world.time.advance(39ms);
    EXPECT_EQ(row->refreshes(), 1);
    world.time.advance(1ms);
    EXPECT_EQ(row->shownText(), u"Hel"_s);
    EXPECT_EQ(row->refreshes(), 2);

    // Quiet for 0.1 s: the next piece shows at once again.
    world.time.advance(100ms);
    world.stream.setText(u"Hello"_s);
    EXPECT_EQ(row->shownText(), u"Hello"_s);
    EXPECT_EQ(row->refreshes(), 3);
    // One view, brought up to date each time.
    EXPECT_EQ(world.made, 1);
}

TEST(StreamingRowTest, ASteadyStreamRefreshesTenTimesASecond)
{
    StreamingWorld world;
    auto row = world.row();
    QString text;
    // One piece each millisecond for a second. With a refresh at 0 ms and then every 100 ms that
    // makes about ten; the bounds leave room for one more or less.
    for (int ms = 0; ms < 1000; ++ms) {
        text += u'x';
        world.stream.setText(text);
        world.time.advance(1ms);
    }
    EXPECT_GE(row->refreshes(), 9);
    EXPECT_LE(row->refreshes(), 11);
    // Gives the last pieces time to show, so the end of the text is not lost to the waiting.
    world.time.advance(100ms);
    EXPECT_EQ(row->shownText(), text);
}

TEST(StreamingRowTest, ClearedStreamGoesAtOnceEvenWithARefreshPending)
{
    StreamingWorld world;
    auto row = world.row();
    world.stream.setText(u"Hel"_s);
    world.time.advance(20ms);
    world.stream.setText(u"Hello"_s);
    // Comes 20 ms after the first refresh, while "Hello" is still waiting its turn.
    world.stream.setText(std::nullopt);
    EXPECT_EQ(row->shownText(), std::nullopt);
    ASSERT_NE(row->content(), nullptr);
    // The view is hidden, not removed, so content() still returns it.
    EXPECT_TRUE(row->content()->isHidden());
    // The pending refresh was dropped with it.
    const int refreshes = row->refreshes();
    world.time.advance(200ms);
    EXPECT_EQ(row->refreshes(), refreshes);
    EXPECT_EQ(row->shownText(), std::nullopt);

    // A new reply after the clear shows again.
    world.stream.setText(u"Next"_s);
    // Waits a full interval, so the check holds whether the new reply shows at once or after a
    // delay.
    world.time.advance(100ms);
    EXPECT_EQ(row->shownText(), u"Next"_s);
    EXPECT_FALSE(row->content()->isHidden());
}

TEST(StreamingRowTest, AReplyUnderWayShowsAsSoonAsTheRowIsMadeAndANewContentRedrawsIt)
{
    StreamingWorld world;
    // Set before the row exists, so the row has to read the stream's present text when made and
    // not only later changes.
    world.stream.setText(u"Already"_s);
    auto row = world.row();
    EXPECT_EQ(row->shownText(), u"Already"_s);
    // This content ignores the earlier view and makes a new label; the brackets prove that the
    // text already shown was drawn again through it.
    row->setContent([](const QString &text, QWidget *, QWidget *parent) -> QWidget * {
        return new QLabel(u"[%1]"_s.arg(text), parent);
    });
    ASSERT_NE(row->content(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel *>(row->content())->text(), u"[Already]"_s);
}

} // namespace

namespace {

TEST(StreamingRowTest, ATimerThatFiresEarlyWaitsOutTheRestOfTheInterval)
{
    TestClock clock;
    // Shared with the timer, which moves into the row, so the test can still read the wait asked
    // for and fire it by hand.
    auto wait = std::make_shared<ManualActionWait>();
    ConversationStream stream;
    StreamingRow row(
        stream,
        [](const QString &text, QWidget *reuse, QWidget *parent) -> QWidget * {
            auto *label = qobject_cast<QLabel *>(reuse);
            if (!label)
                label = new QLabel(parent);
            label->setText(text);
            return label;
        },
        std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &clock), std::make_unique<ManualActionTimer>(wait));
    stream.setText(u"a"_s);
    clock.advance(30ms);
    stream.setText(u"ab"_s);
    // 30 ms of the 100 have passed since "a" was shown, which leaves 70.
    ASSERT_EQ(wait->wait, 70ms);

    // An event-loop timer may run a few milliseconds early.
    clock.advance(60ms);
    // Fires at 90 ms, 10 ms too soon. The row must go by the clock, keep "a" and ask for the
    // remaining 10 ms.
    ASSERT_TRUE(wait->fire());
    EXPECT_EQ(row.shownText(), u"a"_s);
    ASSERT_EQ(wait->wait, 10ms);
    clock.advance(10ms);
    ASSERT_TRUE(wait->fire());
    EXPECT_EQ(row.shownText(), u"ab"_s);
    // The early firing is not counted as a refresh: one for "a", one for "ab".
    EXPECT_EQ(row.refreshes(), 2);
}

} // namespace
