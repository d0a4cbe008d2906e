/*
 * Checks relative-time wording against one fixed noon in UTC, so neither the machine's clock nor
 * its time zone can change a result.
 */
#include "Support/RelativeTime.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

TEST(RelativeTimeTest, NamesTheLargestCalendarUnitThatDiffers)
{
    const QDateTime now(QDate(2026, 3, 31), QTime(12, 0), QTimeZone::utc());
    struct Case
    {
        const char *name;
        QDateTime at;
        QString phrase;
    };
    // A partly elapsed unit is dropped, not rounded up: 150 seconds is two and a half minutes and
    // reads as 2, and 15 days is two weeks and a day and reads as 2 weeks.
    const QList<Case> cases {
        { "same moment", now, u"in 0 seconds"_s },
        { "one second", now.addSecs(-1), u"1 second ago"_s },
        { "minutes", now.addSecs(-150), u"2 minutes ago"_s },
        { "hours", now.addSecs(-7200), u"2 hours ago"_s },
        { "a day", now.addDays(-1), u"1 day ago"_s },
        { "weeks", now.addDays(-15), u"2 weeks ago"_s },
        // February is shorter: from the last of February to the last of March is one month.
        { "calendar month", QDateTime(QDate(2026, 2, 28), QTime(12, 0), QTimeZone::utc()), u"1 month ago"_s },
        { "grouped years", now.addYears(-1200), u"1,200 years ago"_s },
        { "ahead", now.addSecs(3 * 3600), u"in 3 hours"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RelativeTime::phrase(c.at, now), c.phrase);
    }
}
