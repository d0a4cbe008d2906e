/*
 * Checks the short age text and the moment at which that text next changes, which a display can
 * use to decide when to refresh. Both functions take the current time as an argument, so a fixed
 * instant makes the results exact.
 */
#include "Platform/PlatformWords.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(PlatformWordsAgeTest, AgesInWholeUnitsRoundedDown)
{
    const QDateTime now(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());
    struct Case
    {
        qint64 milliseconds;
        QString words;
    };
    // Each pair of rows sits on either side of a unit change. 3599000 ms is 59 minutes and 59
    // seconds and still reads "59 min"; one second more gives "1 h". Below ten seconds, and for
    // dates ahead of now, the text is "now".
    const Case cases[] = {
        { -30000, u"now"_s },
        { 0, u"now"_s },
        { 9900, u"now"_s },
        { 10000, u"10 s"_s },
        { 59000, u"59 s"_s },
        { 60000, u"1 min"_s },
        { 3599000, u"59 min"_s },
        { 3600000, u"1 h"_s },
        { 86399000, u"23 h"_s },
        { 86400000, u"1 d"_s },
        { 45LL * 86400000, u"45 d"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.milliseconds);
        EXPECT_EQ(PlatformWords::ago(now.addMSecs(-c.milliseconds), now), c.words);
    }
}

// The wait is the distance to the next whole unit of the current text. An age of 61500 ms reads "1
// min" until 120000 ms, so 58500 ms remain. A date 30 seconds ahead needs those 30 seconds plus
// the ten for which "now" lasts, hence 40000.
TEST(PlatformWordsAgeTest, TheWordsChangeExactlyWhenTheyAreSaidToAndNotBefore)
{
    const QDateTime now(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());
    struct Case
    {
        qint64 milliseconds;
        qint64 changesIn;
    };
    // Ages before `now`, and how long after `now` the words step on.
    const Case cases[] = {
        { -30000, 40000 },
        { 0, 10000 },
        { 9900, 100 },
        { 10000, 1000 },
        { 10500, 500 },
        { 59000, 1000 },
        { 60000, 60000 },
        { 61500, 58500 },
        { 3599000, 1000 },
        { 3600000, 3600000 },
        { 86399000, 1000 },
        { 86400000, 86400000 },
        { 45LL * 86400000 + 5000, 86400000 - 5000 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.milliseconds);
        const QDateTime date = now.addMSecs(-c.milliseconds);
        const QDateTime changes = PlatformWords::agoChangesAt(date, now);
        EXPECT_EQ(now.msecsTo(changes), c.changesIn);
        // The same words until that moment, other words from it on.
        EXPECT_EQ(PlatformWords::ago(date, changes.addMSecs(-1)), PlatformWords::ago(date, now));
        // Together with the check one millisecond earlier, this ties the two functions to each
        // other: a late answer would leave stale text, an early one a refresh with nothing new.
        EXPECT_NE(PlatformWords::ago(date, changes), PlatformWords::ago(date, now));
    }
}

} // namespace
