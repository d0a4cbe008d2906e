/*
 * Checks reading a kept copy of an agent from JSON. Only a non-empty text id is required; the
 * place, version, state and two dates are optional, and each is left absent on its own when its
 * value does not fit.
 */
#include "Placement/PlatformCopy.h"
#include "Support/JsonText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(PlatformCopyTest, ReadsACopyAndRejectsOneWithoutAUsableId)
{
    const std::optional<PlatformCopy> copy = PlatformCopy::fromJSON(json(R"({"id":"cp-1",
        "at":{"target":"local","device":"dev-1"}, "version":12, "state":"kept",
        "keptUntil":"2024-06-01T00:00:00.5Z", "createdAt":"2024-05-01T10:00:00+02:00", "extra":true})"));

    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->id, u"cp-1"_s);
    EXPECT_EQ(copy->at, PlatformPlacement::local(u"dev-1"_s));
    EXPECT_EQ(copy->version, 12);
    EXPECT_EQ(copy->state, PlatformCopy::State::kept);
    // The fraction ".5" means half a second, so it must give 500 milliseconds and not 5.
    EXPECT_EQ(copy->keptUntil, QDateTime(QDate(2024, 6, 1), QTime(0, 0, 0, 500), QTimeZone::utc()));
    // 10:00 at an offset of two hours is 08:00 in UTC. QDateTime compares moments, so the offset
    // itself does not matter.
    EXPECT_EQ(copy->createdAt, QDateTime(QDate(2024, 5, 1), QTime(8, 0), QTimeZone::utc()));

    for (const QByteArray &text :
        { QByteArray(R"({"id":""})"), QByteArray(R"({"id":1})"), QByteArray("{}"), QByteArray("[]") }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(PlatformCopy::fromJSON(json(text)), std::nullopt);
    }
    EXPECT_EQ(PlatformCopy::fromJSON(std::nullopt), std::nullopt);
}

TEST(PlatformCopyTest, MistypedMembersAreLeftAbsentAndUnknownStatesKept)
{
    // A version of 12.5 is refused rather than cut to 12, and a local place without a device is
    // dropped. The state "Kept" fails only by its case, and is kept as an unknown word.
    const std::optional<PlatformCopy> copy = PlatformCopy::fromJSON(json(
        R"({"id":"cp-1","at":{"target":"local"},"version":12.5,"state":"Kept","keptUntil":"soon","createdAt":7})"));

    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->at, std::nullopt);
    EXPECT_EQ(copy->version, std::nullopt);
    ASSERT_TRUE(copy->state);
    EXPECT_EQ(*copy->state, PlatformCopy::State::unknown);
    EXPECT_EQ(copy->state->raw(), u"Kept"_s);
    EXPECT_EQ(copy->keptUntil, std::nullopt);
    EXPECT_EQ(copy->createdAt, std::nullopt);

    // 9e15 is a whole number that a double holds exactly, yet it is refused, so the version has a
    // tighter upper limit than exactness alone.
    for (const QByteArray &version : { QByteArray(R"("12")"), QByteArray("1e300"), QByteArray("-1e300"),
             QByteArray("9e15"), QByteArray("true") }) {
        SCOPED_TRACE(version.toStdString());
        EXPECT_EQ(PlatformCopy::fromJSON(json(R"({"id":"cp-1","version":)" + version + '}'))->version, std::nullopt);
    }
    // What counts is the value, not the spelling: 12.0 is whole and is accepted.
    EXPECT_EQ(PlatformCopy::fromJSON(json(R"({"id":"cp-1","version":12.0})"))->version, 12);
}

} // namespace
