/*
 * Checks how AgentClock writes times: clock and day for one instant, saved for a time relative to
 * now, and since for an elapsed span. The instant, now and, where it matters, the zone are handed
 * in, so no result hangs on the system clock. The first tests run in a fixture that makes German
 * the default locale and then puts the old one back; the later ones use the plain default and a
 * fixed zone five hours behind UTC.
 */
#include "Presentation/AgentClock.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The desktop's language must not reach the words.
class AgentClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The default locale belongs to the whole process, so it is read before setDefault
        // replaces it and restored in TearDown; otherwise German would leak into later tests.
        m_previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

TEST_F(AgentClockTest, TimesAndDaysAreWrittenInTheGivenZone)
{
    // Half an hour before midnight UTC: one hour east is already Mar 5, while five hours west is
    // still Mar 4.
    const QDateTime instant(QDate(2025, 3, 4), QTime(23, 30), QTimeZone::utc());
    struct Case
    {
        QTimeZone zone;
        QString clock;
        QString day;
    };
    const Case cases[] = {
        { QTimeZone::utc(), u"23:30"_s, u"Mar 4"_s },
        { QTimeZone(3600), u"00:30"_s, u"Mar 5"_s },
        { QTimeZone(-5 * 3600), u"18:30"_s, u"Mar 4"_s },
        { QTimeZone(9 * 3600 + 1800), u"09:00"_s, u"Mar 5"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone.id().toStdString());
        EXPECT_EQ(AgentClock::clock(instant, c.zone), c.clock);
        EXPECT_EQ(AgentClock::day(instant, c.zone), c.day);
    }
    EXPECT_EQ(
        AgentClock::day(QDateTime(QDate(2025, 12, 25), QTime(8, 5), QTimeZone::utc()), QTimeZone::utc()), u"Dec 25"_s);
}

TEST_F(AgentClockTest, SavedSaysTodayOnlyOnTheSameCalendarDayOfTheZone)
{
    const QTimeZone plusOne(3600);
    const QDateTime now(QDate(2025, 3, 5), QTime(0, 40), plusOne); // 23:40 UTC on Mar 4
    struct Case
    {
        const char *label;
        QDateTime saved;
        QString words;
    };
    // "today" needs the same year as well as the same month and day, yet the dated form shows no
    // year: Mar 5 of 2024 reads "Mar 5, 00:10". A time later than now still counts as today.
    const Case cases[] = {
        { "minutes before, same day in the zone", QDateTime(QDate(2025, 3, 5), QTime(0, 10), plusOne),
            u"today 00:10"_s },
        { "the day before in the zone though the same in UTC", QDateTime(QDate(2025, 3, 4), QTime(23, 50), plusOne),
            u"Mar 4, 23:50"_s },
        { "a year earlier on the same date", QDateTime(QDate(2024, 3, 5), QTime(0, 10), plusOne), u"Mar 5, 00:10"_s },
        { "later the same day", QDateTime(QDate(2025, 3, 5), QTime(22, 0), plusOne), u"today 22:00"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(AgentClock::saved(c.saved, now, plusOne), c.words);
    }

    const QTimeZone newYork("America/New_York");
    // A named zone needs time zone data on the machine, so these checks are skipped where it is
    // missing.
    if (newYork.isValid()) {
        // 02:30 UTC on Mar 5 is still the evening of Mar 4 in New York.
        const QDateTime lateEvening(QDate(2025, 3, 5), QTime(2, 30), QTimeZone::utc());
        EXPECT_EQ(AgentClock::saved(lateEvening, QDateTime(QDate(2025, 3, 5), QTime(3, 0), QTimeZone::utc()), newYork),
            u"today 21:30"_s);
        // Now is 01:00 on Mar 5 in New York, so the same saved time has become yesterday's.
        EXPECT_EQ(AgentClock::saved(lateEvening, QDateTime(QDate(2025, 3, 5), QTime(6, 0), QTimeZone::utc()), newYork),
            u"Mar 4, 21:30"_s);
    }
}

const QTimeZone clockZone(-5 * 3600);

QDateTime clockUTC(int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

TEST(AgentClockWordsTest, ClockAndSavedTimesInTheGivenZone)
{
    EXPECT_EQ(AgentClock::clock(clockUTC(3, 4, 14, 15), clockZone), u"09:15"_s);
    EXPECT_EQ(AgentClock::clock(clockUTC(3, 4, 4, 5), clockZone), u"23:05"_s);

    const QDateTime now = clockUTC(3, 4, 20, 0); // 15:00 on Mar 4 in the zone
    EXPECT_EQ(AgentClock::saved(clockUTC(3, 4, 14, 15), now, clockZone), u"today 09:15"_s);
    // Mar 4 in UTC, Mar 3 in the zone.
    EXPECT_EQ(AgentClock::saved(clockUTC(3, 4, 4, 5), now, clockZone), u"Mar 3, 23:05"_s);
    // A time months after now gets the dated form too.
    EXPECT_EQ(AgentClock::saved(clockUTC(12, 25, 18, 0), now, clockZone), u"Dec 25, 13:00"_s);
}

TEST(AgentClockWordsTest, SinceInWholeUnits)
{
    const QDateTime now = clockUTC(3, 4, 20, 0);
    struct Case
    {
        qint64 seconds;
        QString words;
    };
    // Units are cut, not rounded: 3599 s is 59 min and 172799 s is 1 day. A negative value puts
    // the moment after now and reads "just now".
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
