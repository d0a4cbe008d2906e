/*
 * Feeds JSON text to the plan decoder to fix where it is strict and where it is lenient. A bad top
 * level or plan name throws, while a malformed optional part is dropped and the rest of the plan
 * is kept.
 */
#include "Account/AccountPlan.h"

#include "Support/DecodingError.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(AccountPlanTest, OnlyAStringPlanIsRequired)
{
    const AccountPlan plan = AccountPlan::decode(QByteArray(R"({"plan":"free"})"));
    EXPECT_EQ(plan, (AccountPlan { u"free"_s, std::nullopt, std::nullopt }));

    // Covers an absent key, a wrong type, an explicit null and a top level that is no object.
    for (const char *bad : { R"({})", R"({"plan":3})", R"({"plan":null})", R"([])" }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW((void)AccountPlan::decode(QByteArray(bad)), DecodingError);
    }
}

TEST(AccountPlanTest, IrregularFieldsBecomeAbsentWithoutFailingThePlan)
{
    struct Case
    {
        const char *json;
        bool hasCredits;
    };
    // Credits need a numeric "left"; the string "0.5" is not converted, and without the number the
    // whole credits part is absent.
    for (const Case &c : { Case { R"({"plan":"pro","credits":{}})", false },
             Case { R"({"plan":"pro","credits":{"left":"0.5"}})", false },
             Case { R"({"plan":"pro","credits":[1]})", false }, Case { R"({"plan":"pro","credits":null})", false },
             Case { R"({"plan":"pro","credits":{"left":0.5}})", true } }) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(AccountPlan::decode(QByteArray(c.json)).credits.has_value(), c.hasCredits);
    }
    // Here "left" is good, so the wrongly typed neighbours are dropped one by one and credits
    // survive.
    const AccountPlan odd
        = AccountPlan::decode(QByteArray(R"({"plan":"pro","status":7,"credits":{"left":0.5,"kind":1,"low":"true"}})"));
    EXPECT_FALSE(odd.status.has_value());
    ASSERT_TRUE(odd.credits.has_value());
    EXPECT_FALSE(odd.credits->kind.has_value());
    EXPECT_FALSE(odd.credits->low.has_value());
    EXPECT_DOUBLE_EQ(odd.credits->left, 0.5);
}

TEST(AccountPlanTest, DatesNeedAZoneAndTakeOptionalFractions)
{
    const AccountPlan plan = AccountPlan::decode(QByteArray(
        R"({"plan":"pro","credits":{"left":1,"renewsAt":"2026-02-01T10:00:00.250Z","endsAt":"2026-03-01T10:00:00+02:00"}})"));
    ASSERT_TRUE(plan.credits && plan.credits->renewsAt && plan.credits->endsAt);
    EXPECT_EQ(plan.credits->renewsAt->toUTC(), QDateTime(QDate(2026, 2, 1), QTime(10, 0, 0, 250), Qt::UTC));
    // 10:00 at +02:00 is 08:00 in UTC; comparing in UTC keeps the machine's own zone out of the
    // result.
    EXPECT_EQ(plan.credits->endsAt->toUTC(), QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC));

    for (const char *text : { "2026-02-01T10:00:00", "2026-02-01", "soon" }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(AccountPlan::parseDate(QJsonValue(QString::fromLatin1(text))).has_value());
    }
}

TEST(AccountPlanTest, PackNeedsPositiveIntegerCents)
{
    struct Case
    {
        const char *pack;
        std::optional<qint64> cents;
    };
    // Zero, negative and fractional cents make the pack absent, not rounded or clamped, and
    // credits must still be there in these cases.
    for (const Case &c : { Case { R"({"cents":500})", 500 }, Case { R"({"cents":0})", std::nullopt },
             Case { R"({"cents":-5})", std::nullopt }, Case { R"({"cents":4.5})", std::nullopt },
             Case { R"({})", std::nullopt } }) {
        SCOPED_TRACE(c.pack);
        const QByteArray json = QByteArray(R"({"plan":"pro","credits":{"left":0.2,"pack":)") + c.pack + "}}";
        const AccountPlan plan = AccountPlan::decode(json);
        ASSERT_TRUE(plan.credits.has_value());
        EXPECT_EQ(plan.credits->pack ? std::optional(plan.credits->pack->cents) : std::nullopt, c.cents);
    }
}
