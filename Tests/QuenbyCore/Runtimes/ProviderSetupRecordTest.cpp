/*
 * Checks the stored form of a setup record in both directions: a decision word, a bar and a UTC
 * date. One test feeds texts to fromStoredText along with a fallback moment and expects a record
 * or nothing. The other writes a record with storedText and reads it back, so the two directions
 * are held to the same format.
 */
#include "Runtimes/ProviderSetupRecord.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Decision = ProviderSetupRecord::Decision;

QDateTime recordUTC(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

TEST(ProviderSetupRecordTest, StoredTextsReadAsTheirRecordOrNothing)
{
    // The fallback differs from the stored moment, so each row shows whether its date came from
    // the text or from here.
    const QDateTime now = recordUTC(2026, 1, 1, 12, 0, 0);
    // The row with an offset names this same instant: 11:30 at +01:30 is 10:00 UTC.
    const QDateTime stored = recordUTC(2025, 1, 31, 10, 0, 0);
    const struct
    {
        QString text;
        std::optional<ProviderSetupRecord> expected;
    } cases[] = {
        { u"imported|2025-01-31T10:00:00Z"_s, ProviderSetupRecord { Decision::imported, stored } },
        { u"fresh|2025-01-31T10:00:00Z"_s, ProviderSetupRecord { Decision::fresh, stored } },
        { u"failed|2025-01-31T11:30:00+01:30"_s, ProviderSetupRecord { Decision::failed, stored } },
        // A decision alone, or with a date that is not the internet form, is dated now.
        { u"imported"_s, ProviderSetupRecord { Decision::imported, now } },
        { u"imported|"_s, ProviderSetupRecord { Decision::imported, now } },
        { u"failed|yesterday"_s, ProviderSetupRecord { Decision::failed, now } },
        { u"failed|2025-01-31"_s, ProviderSetupRecord { Decision::failed, now } },
        { u"failed|2025-01-31T10:00:00"_s, ProviderSetupRecord { Decision::failed, now } },
        { u"failed|2025-01-31T10:00:00.250Z"_s, ProviderSetupRecord { Decision::failed, now } },
        { u"failed|2025-02-30T10:00:00Z"_s, ProviderSetupRecord { Decision::failed, now } },
        // A leading bar is passed over: the decision is the piece after it, the date the rest
        // after the next bar.
        { u"|failed|2025-01-31T10:00:00Z"_s, ProviderSetupRecord { Decision::failed, stored } },
        // Only one cut: an empty piece after the decision stays part of the date.
        { u"failed||2025-01-31T10:00:00Z"_s, ProviderSetupRecord { Decision::failed, now } },
        { u"Failed|2025-01-31T10:00:00Z"_s, std::nullopt },
        { u"done|2025-01-31T10:00:00Z"_s, std::nullopt },
        { u" imported"_s, std::nullopt },
        { u"2025-01-31T10:00:00Z|imported"_s, std::nullopt },
        { u"|"_s, std::nullopt },
        { QString(), std::nullopt },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(ProviderSetupRecord::fromStoredText(row.text, now), row.expected);
    }
}

TEST(ProviderSetupRecordTest, StoredTextIsTheRawValueAndTheMomentInUTCToTheSecond)
{
    // 11:00:00.999 at an offset of 3600 seconds is 10:00:00.999 UTC. The text expected below ends
    // in 10:00:00, so the fraction is cut off and not rounded up.
    const QDateTime moment = QDateTime(QDate(2025, 1, 31), QTime(11, 0, 0, 999), QTimeZone(3600));
    const ProviderSetupRecord record { Decision::failed, moment };
    EXPECT_EQ(record.storedText(), u"failed|2025-01-31T10:00:00Z"_s);
    // The fallback is an invalid date here, so the records can be equal only if the date was read
    // from the text.
    EXPECT_EQ(ProviderSetupRecord::fromStoredText(record.storedText(), QDateTime()),
        (ProviderSetupRecord { Decision::failed, recordUTC(2025, 1, 31, 10, 0, 0) }));
    // A decision whose raw word did not read back would be lost on the next load.
    for (const Decision decision : { Decision::imported, Decision::fresh, Decision::failed })
        EXPECT_EQ(ProviderSetupRecord::decisionFrom(ProviderSetupRecord::rawValue(decision)), decision);
}

} // namespace
