#include "Presentation/AgentClock.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QTimeZone clockZone(-5 * 3600);

QDateTime clockUTC(int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

TEST(AgentClockTest, ClockAndSavedTimesInTheGivenZone)
{
    EXPECT_EQ(AgentClock::clock(clockUTC(3, 4, 14, 15), clockZone), u"09:15"_s);
    EXPECT_EQ(AgentClock::clock(clockUTC(3, 4, 4, 5), clockZone), u"23:05"_s);

    const QDateTime now = clockUTC(3, 4, 20, 0); // 15:00 on Mar 4 in the zone
    EXPECT_EQ(AgentClock::saved(clockUTC(3, 4, 14, 15), now, clockZone), u"today 09:15"_s);
    // Mar 4 in UTC, Mar 3 in the zone.
    EXPECT_EQ(AgentClock::saved(clockUTC(3, 4, 4, 5), now, clockZone), u"Mar 3, 23:05"_s);
    EXPECT_EQ(AgentClock::saved(clockUTC(12, 25, 18, 0), now, clockZone), u"Dec 25, 13:00"_s);
}

TEST(AgentClockTest, SinceInWholeUnits)
{
    const QDateTime now = clockUTC(3, 4, 20, 0);
    struct Case
    {
        qint64 seconds;
        QString words;
    };
    const Case cases[] = {
        { -600, u"just now"_s },
        { 59, u"just now"_s },
        { 60, u"1 min ago"_s },
        { 3599, u"59 min ago"_s },
        { 3600, u"1 h ago"_s },
        { 86399, u"23 h ago"_s },
        { 86400, u"1 day ago"_s },
        { 172799, u"1 day ago"_s },
        { 172800, u"2 days ago"_s },
        { 10 * 86400 + 5, u"10 days ago"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(AgentClock::since(now.addSecs(-c.seconds), now), c.words);
    }
}

} // namespace
