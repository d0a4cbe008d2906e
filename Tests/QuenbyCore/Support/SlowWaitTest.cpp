// The words a test's long wait on another program writes (Tests/Support/SlowWait.h): what a
// suite's time limit then shows is the step that never came.
#include "Support/SlowWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::test {
namespace {

class SlowWaitTest : public ::testing::Test
{
protected:
    std::chrono::nanoseconds m_now = 5h;
    std::ostringstream m_out;
    int m_asked = 0;

    SlowWait make(const QString &what)
    {
        return SlowWait(what, [this] { return m_now; }, m_out);
    }

    // One turn of the wait `m_now - 5h` in, having last seen `seen`.
    void turn(SlowWait &wait, std::chrono::nanoseconds at, const QString &seen)
    {
        m_now = 5h + at;
        wait.still([this, seen] {
            ++m_asked;
            return seen;
        });
    }
};

TEST_F(SlowWaitTest, SaysOnceAMinuteWhatItWaitsForAndWhatItSawLast)
{
    SlowWait wait = make(u"the event \"dragging\" from the program"_s);
    turn(wait, 200ms, u"{\"event\":\"ready\"}"_s);
    turn(wait, 59s, u"{\"event\":\"ready\"}"_s);
    EXPECT_EQ(m_out.str(), "");
    // What was seen last is asked for only when a line is due.
    EXPECT_EQ(m_asked, 0);

    turn(wait, 60s, u"{\"event\":\"dragging\",\"line\":1}"_s);
    EXPECT_EQ(m_out.str(),
        "still waiting after 60 s for the event \"dragging\" from the program; last seen: "
        "{\"event\":\"dragging\",\"line\":1}\n");
    turn(wait, 61s, u"later"_s);
    turn(wait, 119s, u"later"_s);
    EXPECT_EQ(m_asked, 1);

    m_out.str({});
    turn(wait, 120s, QString());
    EXPECT_EQ(m_out.str(),
        "still waiting after 120 s for the event \"dragging\" from the program; last seen: nothing\n");
}

TEST_F(SlowWaitTest, ATurnThatTookMinutesWritesOneLineAndTheNextAtTheWaitsNextWholeMinute)
{
    SlowWait wait = make(u"xdotool click 1"_s);
    turn(wait, 250s, u"a"_s);
    EXPECT_EQ(m_out.str(), "still waiting after 250 s for xdotool click 1; last seen: a\n");
    m_out.str({});
    turn(wait, 299s, u"b"_s);
    EXPECT_EQ(m_out.str(), "");
    turn(wait, 300s, u"c"_s);
    EXPECT_EQ(m_out.str(), "still waiting after 300 s for xdotool click 1; last seen: c\n");
}

} // namespace
} // namespace quenby::test
