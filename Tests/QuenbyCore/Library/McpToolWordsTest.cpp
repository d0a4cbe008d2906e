/*
 * Pins the exact sentences about a connection's tools and the rule that turns the time of a
 * listing into relative words. The current time is passed in, so results do not depend on the
 * clock.
 */
#include "Library/McpToolWords.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(McpToolWordsTest, SentencesKeepTheirTypography)
{
    EXPECT_EQ(McpToolWords::onMachine(), u"Tools appear after it first runs on an agent."_s);
    EXPECT_EQ(McpToolWords::listing(), u"Listing its tools\u2026"_s);
    // The closing full stop comes from failed, so the reason is passed without one.
    EXPECT_EQ(
        McpToolWords::failed(u"the server timed out"_s), u"Couldn\u2019t list its tools: the server timed out."_s);
    EXPECT_EQ(McpToolWords::noTools(), u"It offers no tools."_s);
    EXPECT_EQ(McpToolWords::listTools(), u"List its tools"_s);
    EXPECT_EQ(McpToolWords::listAgain(), u"List again"_s);
}

TEST(McpToolWordsTest, ListedTellsTheLargestWholeCalendarUnit)
{
    // March has 31 days and February 2026 has 28, so this date brings out how months of unequal
    // length are counted.
    const QDateTime now(QDate(2026, 3, 31), QTime(12, 0, 0), QTimeZone::utc());
    struct Case
    {
        const char *name;
        QDateTime at;
        QString words;
    };
    // Units are cut, not rounded: 5 minutes 59 seconds reads as 5 minutes. Months follow the
    // calendar, so 28 February is a month back, while 31 January at 12:00:01 is one second short
    // of two. A gap of less than a second counts as zero and takes the future form.
    const Case cases[] = {
        { "seconds", now.addSecs(-42), u"listed 42 seconds ago"_s },
        { "one second", now.addSecs(-1), u"listed 1 second ago"_s },
        { "minutes", now.addSecs(-5 * 60 - 59), u"listed 5 minutes ago"_s },
        { "one hour", now.addSecs(-3600), u"listed 1 hour ago"_s },
        { "hours", now.addSecs(-23 * 3600 - 3599), u"listed 23 hours ago"_s },
        { "one day", now.addDays(-1), u"listed 1 day ago"_s },
        { "days under a week", now.addDays(-6).addSecs(-3600), u"listed 6 days ago"_s },
        { "a week", now.addDays(-7), u"listed 1 week ago"_s },
        { "weeks", now.addDays(-20), u"listed 2 weeks ago"_s },
        { "four weeks", now.addDays(-28), u"listed 4 weeks ago"_s },
        { "a calendar month of 31 days", QDateTime(QDate(2026, 2, 28), QTime(12, 0, 0), QTimeZone::utc()),
            u"listed 1 month ago"_s },
        { "not quite two months", QDateTime(QDate(2026, 1, 31), QTime(12, 0, 1), QTimeZone::utc()),
            u"listed 1 month ago"_s },
        { "years", now.addYears(-3).addDays(-40), u"listed 3 years ago"_s },
        { "grouped count", now.addYears(-1200), u"listed 1,200 years ago"_s },
        { "future", now.addSecs(90), u"listed in 1 minute"_s },
        { "same moment", now, u"listed in 0 seconds"_s },
        { "under a second before", now.addMSecs(-400), u"listed in 0 seconds"_s },
        { "another zone, same instant", now.toTimeZone(QTimeZone(3600 * 5)).addSecs(-120), u"listed 2 minutes ago"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(McpToolWords::listed(c.at, now), c.words);
    }
}
