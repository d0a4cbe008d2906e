#include "Shell/Chat/ChatFollowing.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

using namespace quenby;

namespace {

// A real scroll area 400 points high over a column whose height the test sets, with the
// thread's side of the following: its two flags, its counters and its earlier-rows hook.
class ChatFollowingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_area.setAttribute(Qt::WA_DontShowOnScreen);
        m_area.setFrameShape(QFrame::NoFrame);
        m_area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_area.setWidgetResizable(true);
        m_content = new QWidget;
        m_area.setWidget(m_content);
        m_area.resize(300, 400);
        m_area.show();
        setContent(1000);
        m_following = std::make_unique<ChatFollowing>(m_area, props());
    }

    ChatFollowing::Props props()
    {
        return { .atBottom = { [this] { return atBottom; }, [this](const bool &value) { atBottom = value; } },
            .showsLatest = { [this] { return showsLatest; }, [this](const bool &value) { showsLatest = value; } },
            .jump = jump,
            .kept = kept,
            .nearTop = earlierLeft ? std::function<void()>([this] { ++askedForEarlier; }) : nullptr };
    }
    void apply() { m_following->setProps(props()); }

    // The column grows or shrinks and the area lays it out, as a streamed reply does.
    void setContent(int height)
    {
        m_content->setMinimumHeight(height);
        QApplication::processEvents();
    }
    QScrollBar &bar() { return *m_area.verticalScrollBar(); }
    // The person drags the bar.
    void scrollTo(int offset)
    {
        bar().setValue(offset);
        QApplication::processEvents();
    }
    [[nodiscard]] int fromEnd() { return bar().maximum() - bar().value(); }

    bool atBottom = true;
    bool showsLatest = false;
    int jump = 0;
    int kept = 0;
    bool earlierLeft = false;
    int askedForEarlier = 0;

    QScrollArea m_area;
    QWidget *m_content = nullptr;
    std::unique_ptr<ChatFollowing> m_following;
};

} // namespace

TEST_F(ChatFollowingTest, AGrowingReplyKeepsItsEndInViewWhileFollowing)
{
    EXPECT_EQ(bar().pageStep(), 400);
    EXPECT_EQ(fromEnd(), 0);
    for (const int height : { 1300, 1800, 2600 }) {
        setContent(height);
        EXPECT_EQ(bar().maximum(), height - 400);
        EXPECT_EQ(fromEnd(), 0) << height;
    }
    EXPECT_TRUE(m_following->follow().following);
    EXPECT_TRUE(atBottom);
    EXPECT_FALSE(showsLatest);
}

TEST_F(ChatFollowingTest, ScrollingUpLetsGoAndComingBackNearTheEndTakesHoldAgain)
{
    scrollTo(bar().maximum() - 300);
    EXPECT_FALSE(atBottom);
    EXPECT_TRUE(showsLatest); // 300 below is more than a third of 400
    setContent(1500);
    EXPECT_EQ(bar().value(), 300) << "growth leaves the view where it was";

    // 25 points above the end is still free; growth leaves it there.
    scrollTo(bar().maximum() - 25);
    EXPECT_FALSE(atBottom);
    EXPECT_FALSE(showsLatest);
    setContent(1600);
    EXPECT_EQ(fromEnd(), 125);

    // Within 24 points it follows again, and the next growth is followed.
    scrollTo(bar().maximum() - 24);
    EXPECT_TRUE(atBottom);
    setContent(2000);
    EXPECT_EQ(fromEnd(), 0);

    // One point up from the end lets go but offers no jump.
    scrollTo(bar().maximum() - 1);
    EXPECT_FALSE(atBottom);
    EXPECT_FALSE(showsLatest);
}

TEST_F(ChatFollowingTest, ContentThatFitsAlwaysFollowsAndOffersNoJump)
{
    scrollTo(200);
    EXPECT_FALSE(atBottom);
    setContent(300);
    EXPECT_EQ(bar().maximum(), 0);
    EXPECT_TRUE(atBottom);
    EXPECT_FALSE(showsLatest);
    setContent(900);
    EXPECT_EQ(fromEnd(), 0);
}

TEST_F(ChatFollowingTest, AJumpReturnsToTheEndAndFollows)
{
    scrollTo(100);
    ASSERT_TRUE(showsLatest);
    ++jump;
    apply();
    EXPECT_EQ(fromEnd(), 0);
    EXPECT_TRUE(atBottom);
    EXPECT_FALSE(showsLatest);
    setContent(1400);
    EXPECT_EQ(fromEnd(), 0);
    // Props re-applied with the same counter do not jump again.
    scrollTo(100);
    apply();
    EXPECT_EQ(bar().value(), 100);
}

TEST_F(ChatFollowingTest, AResizeWhileFollowingKeepsFollowingAndSnapsToTheEnd)
{
    m_area.resize(300, 250);
    QApplication::processEvents();
    EXPECT_TRUE(atBottom);
    EXPECT_EQ(fromEnd(), 0);
    m_area.resize(300, 520);
    QApplication::processEvents();
    EXPECT_EQ(fromEnd(), 0);
    setContent(1200);
    EXPECT_EQ(fromEnd(), 0);
}

TEST_F(ChatFollowingTest, NearTheTopItAsksForEarlierRowsOnceAndKeepsTheShownRowsInPlace)
{
    earlierLeft = true;
    apply();
    setContent(3000);
    scrollTo(100);
    ASSERT_EQ(askedForEarlier, 1) << "the move up to 100 asks once";
    askedForEarlier = 0;
    kept = m_following->noted(); // the thread answers: a batch is coming
    apply();
    setContent(3500);
    EXPECT_EQ(bar().value(), 600) << "the rows that were visible stay where they were on screen";
    EXPECT_EQ(fromEnd(), 3500 - 400 - 600);

    scrollTo(700);
    EXPECT_EQ(askedForEarlier, 0) << "moving down does not ask";
    scrollTo(500);
    EXPECT_EQ(askedForEarlier, 1);
    // Further up before the batch arrives (a Page Up more) asks nothing more, and the batch
    // keeps the place the reader moved to, not the one they asked from.
    scrollTo(450);
    EXPECT_EQ(askedForEarlier, 1);
    scrollTo(50);
    EXPECT_EQ(askedForEarlier, 1);
    const int moved = fromEnd();
    kept = m_following->noted();
    apply();
    setContent(4000);
    EXPECT_EQ(fromEnd(), moved) << "the reader's last move up was undone";
    EXPECT_EQ(bar().value(), 550);

    // Without earlier rows left there is nothing to ask for.
    earlierLeft = false;
    apply();
    scrollTo(100);
    EXPECT_EQ(askedForEarlier, 1);
}

TEST_F(ChatFollowingTest, ABatchInsertedForAnotherReasonIsAnchoredToo)
{
    setContent(2000);
    scrollTo(900);
    const int before = fromEnd();
    ++kept; // the "Show earlier messages" button, not our own request
    apply();
    setContent(2600);
    EXPECT_EQ(fromEnd(), before);
    EXPECT_EQ(bar().value(), 1500);
    EXPECT_FALSE(m_following->holding());
}

TEST(ChatFollowingStartTest, AJumpBeforeAnyContentScrollsToTheBottomEdge)
{
    QScrollArea area;
    area.setAttribute(Qt::WA_DontShowOnScreen);
    auto *content = new QWidget;
    content->setMinimumHeight(2000);
    area.setWidgetResizable(true);
    area.setWidget(content);
    ChatFollowing following(area, {});
    area.resize(300, 400);
    area.show();
    QApplication::processEvents();
    EXPECT_EQ(area.verticalScrollBar()->value(), area.verticalScrollBar()->maximum());
    area.verticalScrollBar()->setValue(0);
    following.setProps({ .jump = 1 });
    EXPECT_EQ(area.verticalScrollBar()->value(), area.verticalScrollBar()->maximum());
}
