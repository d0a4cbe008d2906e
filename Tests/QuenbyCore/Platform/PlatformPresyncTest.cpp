/*
 * Checks how PlatformPresync reads a JSON object member by member. A bad member is dropped without
 * spoiling the rest, so most tests vary one member and look at that field alone. The two helpers
 * do the decoding: readPresync goes through JSON text, and withShare builds the value directly.
 * State differs from the other members in that it keeps text it does not recognise.
 */
#include "Platform/PlatformPresync.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using PresyncState = PlatformPresync::State;

// Reports a missing presync with ADD_FAILURE because the ASSERT macros return without a value and
// cannot be used in a function that returns one. The default presync lets the caller go on, with
// the failure already recorded.
PlatformPresync readPresync(const QByteArray &text)
{
    const std::optional<PlatformPresync> presync = PlatformPresync::fromJSON(JSONValue::fromJSON(text));
    if (!presync) {
        ADD_FAILURE() << "no presync for " << text.toStdString();
        return {};
    }
    return *presync;
}

// Takes a ready-made JSONValue because JSON text has no way to spell infinity or NaN. The share is
// the only member, which is enough, since every member may be missing.
PlatformPresync withShare(const JSONValue &share)
{
    return *PlatformPresync::fromJSON(JSONValue(JSONValue::Object { { u"monthShare"_s, share } }));
}

TEST(PlatformPresyncTest, ReadsEveryMember)
{
    const PlatformPresync presync = readPresync(R"({"device":"mac-1","state":"ready",
        "at":{"target":"local","device":"mac-1","folder":{"id":"g1","readOnly":false}},
        "version":42,"updatedAt":"2024-05-01T10:00:00.250Z","reason":"fresh","monthShare":0.25,"other":1})");
    // The initialisers follow the declaration order of the fields, not the key order of the JSON.
    // The unknown key "other" must leave no trace in the result.
    const PlatformPresync expected {
        u"mac-1"_s,
        PresyncState::ready,
        PlatformPlacement::local(u"mac-1"_s, PlatformPlacement::FolderRef { u"g1"_s, false }),
        42,
        QDateTime::fromString(u"2024-05-01T10:00:00.250Z"_s, Qt::ISODateWithMs),
        u"fresh"_s,
        0.25,
    };
    EXPECT_EQ(presync, expected);
}

TEST(PlatformPresyncTest, EmptyObjectReadsUnknownStateAndNothingElse)
{
    const PlatformPresync presync = readPresync("{}");
    EXPECT_EQ(presync.state.value(), PresyncState::unknown);
    // A missing state still has raw text, "?", so it can be told apart from a state that was sent
    // as an empty string.
    EXPECT_EQ(presync.state.raw(), u"?"_s);
    EXPECT_EQ(presync, PlatformPresync {});
    EXPECT_EQ(presync.device, std::nullopt);
    EXPECT_EQ(presync.at, std::nullopt);
    EXPECT_EQ(presync.version, std::nullopt);
    EXPECT_EQ(presync.updatedAt, std::nullopt);
    EXPECT_EQ(presync.reason, std::nullopt);
    EXPECT_EQ(presync.monthShare, std::nullopt);
}

TEST(PlatformPresyncTest, OnlyObjectsMakeAPresync)
{
    for (const QByteArray &text : { QByteArray("[]"), QByteArray("null"), QByteArray(R"("ready")"), QByteArray("1") }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(PlatformPresync::fromJSON(JSONValue::fromJSON(text)), std::nullopt);
    }
    EXPECT_EQ(PlatformPresync::fromJSON(std::nullopt), std::nullopt);
}

TEST(PlatformPresyncTest, StatesReadExactlyAndKeepUnknownText)
{
    // Matching is case-sensitive: "Ready" is not ready but an unknown state that keeps its
    // spelling. An empty string is kept as sent, while a number or null reads as "?", the same as
    // a missing state.
    const std::vector<std::pair<QByteArray, PresyncState>> cases {
        { R"({"state":"ready"})", PresyncState::ready },
        { R"({"state":"updating"})", PresyncState::updating },
        { R"({"state":"behind"})", PresyncState::behind },
        { R"({"state":"preparing"})", PresyncState::preparing },
        { R"({"state":"waiting"})", PresyncState::waiting },
        { R"({"state":"paused"})", PresyncState::paused },
        { R"({"state":"Ready"})", PresyncState::fromRaw(u"Ready"_s) },
        { R"({"state":"frozen"})", PresyncState::fromRaw(u"frozen"_s) },
        { R"({"state":""})", PresyncState::fromRaw(QString()) },
        { R"({"state":1})", PresyncState::fromRaw(u"?"_s) },
        { R"({"state":null})", PresyncState::fromRaw(u"?"_s) },
    };
    for (const auto &[text, state] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(readPresync(text).state, state);
    }
    // value() folds unrecognised text into unknown, and raw() still returns the text. The
    // conversion also works the other way, from a known case to its text.
    EXPECT_EQ(PresyncState::fromRaw(u"Ready"_s).value(), PresyncState::unknown);
    EXPECT_EQ(PresyncState::fromRaw(u"Ready"_s).raw(), u"Ready"_s);
    EXPECT_EQ(PresyncState(PresyncState::behind).raw(), u"behind"_s);
    EXPECT_NE(PresyncState::fromRaw(u"Ready"_s), PresyncState::ready);
    // Neither text is one of the known states, yet the two must differ, so equality has to look at
    // the raw text and not just at value().
    EXPECT_NE(PresyncState::fromRaw(u"a"_s), PresyncState::fromRaw(u"b"_s));
}

TEST(PlatformPresyncTest, MonthShareIsAFiniteNonNegativeNumberCappedAtOne)
{
    // Only the upper end is clamped: 1.7 becomes 1.0, but -0.1 gives no share rather than 0.
    // Infinity is refused too, not capped at one. Zero is a real share and must not be confused
    // with none. Both integer and floating-point values count as numbers, while text and booleans
    // do not.
    const std::vector<std::pair<JSONValue, std::optional<double>>> cases {
        { JSONValue(0.0), 0.0 },
        { JSONValue(0), 0.0 },
        { JSONValue(0.5), 0.5 },
        { JSONValue(1), 1.0 },
        { JSONValue(1.7), 1.0 },
        { JSONValue(-0.1), std::nullopt },
        { JSONValue(std::numeric_limits<double>::infinity()), std::nullopt },
        { JSONValue(std::numeric_limits<double>::quiet_NaN()), std::nullopt },
        { JSONValue(u"0.5"_s), std::nullopt },
        { JSONValue(nullptr), std::nullopt },
        { JSONValue(true), std::nullopt },
    };
    for (const auto &[share, expected] : cases) {
        SCOPED_TRACE(share.toJSON().toStdString());
        EXPECT_EQ(withShare(share).monthShare, expected);
    }
}

TEST(PlatformPresyncTest, MembersOfAnotherTypeFallBack)
{
    // The placement names a local target but no device, and that alone must leave "at" unset. The
    // valid state among the bad members shows that one failure does not stop the others from being
    // read.
    const PlatformPresync presync = readPresync(R"({"device":5,"state":"ready","at":{"target":"local"},
        "version":"42","updatedAt":1714557600,"reason":false})");
    EXPECT_EQ(presync, PlatformPresync { .state = PresyncState::ready });

    // A version must be whole, however it is written: 7.0 reads as 7, and 7.5 is dropped rather
    // than cut to 7. 9.5e15 would fit in 64 bits but still reads as none; it lies beyond 2^53,
    // about 9.007e15, where doubles no longer tell neighbouring integers apart.
    const std::vector<std::pair<QByteArray, std::optional<qint64>>> versions {
        { R"({"version":7})", 7 },
        { R"({"version":-3})", -3 },
        { R"({"version":7.0})", 7 },
        { R"({"version":7.5})", std::nullopt },
        { R"({"version":9.5e15})", std::nullopt },
        { R"({"version":1e300})", std::nullopt },
        { R"({"version":null})", std::nullopt },
    };
    for (const auto &[text, version] : versions) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(readPresync(text).version, version);
    }
}

TEST(PlatformPresyncTest, UpdatedAtReadsWithAndWithoutFractionalSeconds)
{
    // The expected time is in UTC. QDateTime compares instants, so 12:00 at +02:00 equals 10:00Z.
    // A single fraction digit means tenths, so .5 adds 500 ms. A time without an offset is refused
    // because it names no definite instant, and so is a bare date.
    const QDateTime whole = QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate);
    const std::vector<std::pair<QByteArray, std::optional<QDateTime>>> cases {
        { R"({"updatedAt":"2024-05-01T10:00:00Z"})", whole },
        { R"({"updatedAt":"2024-05-01T12:00:00+02:00"})", whole },
        { R"({"updatedAt":"2024-05-01T10:00:00.000Z"})", whole },
        { R"({"updatedAt":"2024-05-01T10:00:00.5Z"})", whole.addMSecs(500) },
        { R"({"updatedAt":"2024-05-01"})", std::nullopt },
        { R"({"updatedAt":"yesterday"})", std::nullopt },
        { R"({"updatedAt":"2024-05-01T10:00:00"})", std::nullopt },
    };
    for (const auto &[text, time] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(readPresync(text).updatedAt, time);
    }
}

} // namespace
