/*
 * Reads two small values out of answers: a save time that is either an instant or never, and a
 * word for the state of changes. Text that is no valid time gives no LastSaved at all, while an
 * unfamiliar word still makes a LastChanges that keeps its text.
 */
#include "Platform/LastSaved.h"

#include "Platform/LastChanges.h"

#include "Support/JsonText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(LastSavedTest, ReadsADateOrNullAndNothingElse)
{
    const QDateTime quarterPastNine(QDate(2025, 3, 4), QTime(9, 15), QTimeZone::utc());
    // Null means never saved, whereas a missing member or a mistyped value gives nullopt. An
    // offset is applied, so 11:15 at +02:00 equals 09:15 UTC. 30 February is refused, not rolled
    // over into March, and a bare number isn't taken as a time.
    const std::pair<const char *, std::optional<LastSaved>> cases[] = {
        { R"({"at":"2025-03-04T09:15:00Z"})", LastSaved::at(quarterPastNine) },
        { R"({"at":"2025-03-04T09:15:00.250Z"})", LastSaved::at(quarterPastNine.addMSecs(250)) },
        { R"({"at":"2025-03-04T11:15:00+02:00"})", LastSaved::at(quarterPastNine) },
        { R"({"at":null})", LastSaved::never() },
        { R"({"at":"yesterday"})", std::nullopt },
        { R"({"at":""})", std::nullopt },
        { R"({"at":"2025-02-30T09:15:00Z"})", std::nullopt },
        { R"({"at":1741079700})", std::nullopt },
        { R"({"at":false})", std::nullopt },
        { R"({"at":{}})", std::nullopt },
        { R"({})", std::nullopt },
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(LastSaved::fromJSON(json(text).member(u"at"_s)), expected);
    }
}

TEST(LastSavedTest, EqualityComparesNeverAndInstants)
{
    const QDateTime instant(QDate(2025, 3, 4), QTime(9, 15), QTimeZone::utc());
    EXPECT_EQ(LastSaved::never(), LastSaved::never());
    // The same instant shown one hour further east is equal, so the zone of the stored QDateTime
    // plays no part in the comparison.
    EXPECT_EQ(LastSaved::at(instant), LastSaved::at(instant.toTimeZone(QTimeZone(3600))));
    EXPECT_NE(LastSaved::at(instant), LastSaved::at(instant.addSecs(1)));
    EXPECT_NE(LastSaved::at(instant), LastSaved::never());
    EXPECT_TRUE(LastSaved::never().isNever());
    EXPECT_EQ(LastSaved::at(instant).date(), instant);
}

TEST(LastChangesTest, KnownWordsAreCasesAndOthersAreKept)
{
    EXPECT_EQ(LastChanges(u"saved"_s).value(), LastChanges::saved);
    EXPECT_EQ(LastChanges(u"unsaved"_s).value(), LastChanges::unsaved);
    EXPECT_EQ(LastChanges(u"none"_s).value(), LastChanges::none);
    EXPECT_EQ(LastChanges(u"partial"_s).value(), LastChanges::unknown);
    // The raw text survives beside the unknown case, which lets two unknown words compare as
    // different.
    EXPECT_EQ(LastChanges(u"partial"_s).raw(), u"partial"_s);
    EXPECT_EQ(LastChanges(u"Unsaved"_s).value(), LastChanges::unknown);
    EXPECT_EQ(LastChanges(u"partial"_s), LastChanges(u"partial"_s));
    EXPECT_NE(LastChanges(u"partial"_s), LastChanges(u"later"_s));
}

} // namespace
