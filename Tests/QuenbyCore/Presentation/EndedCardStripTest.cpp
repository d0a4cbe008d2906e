/*
 * Checks how EndedCardStrip turns an agent's end time, its last save and the current time into the
 * card's texts and a flag for whether it can be started. Files are kept for 30 days counted from
 * updatedAt, and that one limit decides the sentence, canStart and filesKept() together. Days are
 * worded in the zone passed in, while month names stay English whatever the default locale is. The
 * times are fixed instants in 2026, so the clock is not read.
 */
#include "Presentation/EndedCardStrip.h"

#include "Platform/PlatformAgent.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Follows the sentence about the files while they are still kept, hence the leading space. kept()
// answers the sentence without it, and a strip whose files are deleted does not have it.
const QString endedStripTestStart = u" Start it to carry on from there, in the same conversation."_s;

QDateTime endedStripUtc(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone::utc());
}

TEST(EndedCardStripTest, StripSaysWhenItEndedSavedAndHowLongFilesStay)
{
    // The machine's own language must not reach the month names.
    const QLocale previous;
    // The default locale is shared by the whole process, so it has to be put back at the end of
    // the test.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDateTime now = endedStripUtc(3, 20, 15, 30);
    const QTimeZone utc = QTimeZone::utc();
    struct Case
    {
        const char *label;
        std::optional<QDateTime> updatedAt;
        std::optional<QDateTime> lastSaved;
        QTimeZone zone;
        EndedCardStrip strip;
        QString kept;
    };
    // 2,592,000 seconds are 30 days of 86,400. Counted back from Mar 20 15:30 that is Feb 18
    // 15:30, and at exactly that age the files are already gone; one second less and they are
    // kept. In the last row the end is 01:30 on Mar 20 in its zone, so the files stay until Apr
    // 19, where UTC would give Apr 18.
    const Case cases[] = {
        { "no end time, no save", std::nullopt, std::nullopt, utc,
            { u"Ended"_s, std::nullopt, u"Its files are kept for 30 days after it ended."_s + endedStripTestStart,
                true },
            u"Its files are kept for 30 days after it ended."_s },
        { "ended and saved earlier today", endedStripUtc(3, 20, 9), endedStripUtc(3, 20, 9, 41), utc,
            { u"Ended today"_s, u"last saved 09:41"_s, u"Its files are kept until Apr 19."_s + endedStripTestStart,
                true },
            u"Its files are kept until Apr 19."_s },
        { "saved yesterday", endedStripUtc(3, 19, 22), endedStripUtc(3, 19, 21), utc,
            { u"Ended Mar 19"_s, u"last saved Mar 19"_s, u"Its files are kept until Apr 18."_s + endedStripTestStart,
                true },
            u"Its files are kept until Apr 18."_s },
        { "one second short of 30 days", now.addSecs(-2'592'000 + 1), std::nullopt, utc,
            { u"Ended Feb 18"_s, std::nullopt, u"Its files are kept until Mar 20."_s + endedStripTestStart, true },
            u"Its files are kept until Mar 20."_s },
        { "exactly 30 days", now.addSecs(-2'592'000), std::nullopt, utc,
            { u"Ended Feb 18"_s, std::nullopt, u"Its files were deleted on Mar 20."_s, false },
            u"Its files were deleted on Mar 20."_s },
        { "long gone", endedStripUtc(1, 2, 8), endedStripUtc(1, 2, 7), utc,
            { u"Ended Jan 2"_s, u"last saved Jan 2"_s, u"Its files were deleted on Feb 1."_s, false },
            u"Its files were deleted on Feb 1."_s },
        // 23:30 UTC the evening before is already today two hours east, and a save at 23:00
        // UTC reads as a time of day there.
        { "evening before, seen from a zone ahead", endedStripUtc(3, 19, 23, 30), endedStripUtc(3, 19, 23),
            QTimeZone(2 * 3600),
            { u"Ended today"_s, u"last saved 01:00"_s, u"Its files are kept until Apr 19."_s + endedStripTestStart,
                true },
            u"Its files are kept until Apr 19."_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const PlatformAgent agent { .id = u"a1"_s, .state = PlatformAgentState::terminated, .updatedAt = c.updatedAt };
        const EndedCardStrip strip = EndedCardStrip::of(agent, c.lastSaved, now, c.zone);
        EXPECT_EQ(strip, c.strip);
        EXPECT_EQ(strip.kept(), c.kept);
        // filesKept() takes no zone: the limit is elapsed time, not a count of calendar days.
        EXPECT_EQ(EndedCardStrip::filesKept(agent, now), c.strip.canStart);
    }
    // Reached even when a row fails, since EXPECT does not leave the function. An ASSERT in the
    // loop could skip this and leave German set for later tests.
    QLocale::setDefault(previous);
}

TEST(EndedCardStripTest, TodayFollowsTheZoneHandedIn)
{
    // Just after midnight UTC on Mar 20 is still Mar 19 five hours west.
    const PlatformAgent agent {
        .id = u"a1"_s, .state = PlatformAgentState::terminated, .updatedAt = endedStripUtc(3, 20, 0, 30)
    };
    const QDateTime now = endedStripUtc(3, 20, 12);
    EXPECT_EQ(EndedCardStrip::leadOf(agent, now, QTimeZone::utc()), u"Ended today"_s);
    // Five hours west the end is 19:30 on Mar 19 and now is 07:00 on Mar 20, so the two fall on
    // different days there.
    EXPECT_EQ(EndedCardStrip::leadOf(agent, now, QTimeZone(-5 * 3600)), u"Ended Mar 19"_s);
}

} // namespace
