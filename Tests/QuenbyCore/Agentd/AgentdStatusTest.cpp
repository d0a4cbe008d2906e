/*
 * Checks how a daemon's status answer, a JSON object, is read into a status value. Reading is
 * lenient: text that is not an object gives no status, but inside an object a part or member of
 * the wrong kind is left absent and the rest is kept. The tests pass JSON text through one helper
 * and compare the result with a whole expected status or with single members. Much therefore rests
 * on the equality of the status types, which the last test checks by itself.
 */
#include "Agentd/AgentdStatus.h"

#include "Support/JSONValue.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// An empty result means that the text held no object. An object with nothing usable in it still
// gives a status, with its parts absent, so callers can tell the two apart.
std::optional<AgentdStatus> readStatus(const char *json)
{
    return AgentdStatus::fromJSON(JSONValue::fromJSON(json));
}

TEST(AgentdStatusTest, OnlyAnObjectGivesAStatus)
{
    for (const char *json : { "[]", R"("status")", "null", "3", "true" }) {
        SCOPED_TRACE(json);
        EXPECT_EQ(readStatus(json), std::nullopt);
    }
    EXPECT_EQ(AgentdStatus::fromJSON(std::nullopt), std::nullopt);
    EXPECT_EQ(readStatus("{}"), AgentdStatus {});
    // A member the reader does not know is passed over, so an answer that says more than expected
    // can still be read.
    EXPECT_EQ(readStatus(R"({"later":{"x":1}})"), AgentdStatus {});
}

TEST(AgentdStatusTest, FullAnswerReadsEveryPart)
{
    const auto status = readStatus(R"({
        "agentd": {"version": "1.4.2", "build": "812"},
        "guest": {"version": 7, "initrd": "initrd-7"},
        "hardware": {"arch": "arm64", "virtualization": true, "saveRestore": false},
        "pairing": {"state": "online", "device": "dev-0123456789ab", "origin": "https://platform.example",
                    "refused": "deleted", "since": 1700000000250},
        "image": {"state": "downloading", "ready": "img-6", "want": "img-7", "bytes": 50, "total": 200,
                  "code": "image_disk_low", "needBytes": 1024},
        "disk": {"freeBytes": 1.5e9, "totalBytes": 5e11, "floorBytes": 2e10, "low": false},
        "units": {"total": 3, "running": 1, "paused": 1, "saved": 1},
        "store": "data-protection",
        "hostAsks": 2.0
    })");
    // Numbers count by value and not by how they are written: 1.5e9 becomes 1'500'000'000 and 2.0
    // becomes 2. The two versions differ in kind, text for the daemon and a whole number for the
    // guest.
    const AgentdStatus expected {
        .agentd = AgentdStatus::Agentd { u"1.4.2"_s, u"812"_s },
        .guest = AgentdStatus::Guest { 7, u"initrd-7"_s },
        .hardware = AgentdStatus::Hardware { u"arm64"_s, true, false },
        .pairing = AgentdStatus::Pairing { AgentdStatus::Pairing::State(u"online"_s), u"dev-0123456789ab"_s,
            u"https://platform.example"_s, AgentdStatus::Pairing::Refused(u"deleted"_s),
            QDateTime::fromMSecsSinceEpoch(1'700'000'000'250, QTimeZone::utc()) },
        .image = AgentdStatus::Image { AgentdStatus::Image::State(u"downloading"_s), u"img-6"_s, u"img-7"_s, 50, 200,
            u"image_disk_low"_s, 1024 },
        .disk = AgentdStatus::Disk { 1'500'000'000, 500'000'000'000, 20'000'000'000, false },
        .units = AgentdStatus::Units { 3, 1, 1, 1 },
        .store = AgentdStatus::Store(u"data-protection"_s),
        .hostAsks = 2,
    };
    EXPECT_EQ(status, expected);
    ASSERT_TRUE(status && status->pairing && status->pairing->state && status->image && status->image->state);
    // The expected status is built from the same words, so a word mapped to the wrong case would
    // be wrong on both sides and still compare equal. These lines check the cases by name.
    EXPECT_EQ(status->pairing->state->value(), AgentdStatus::Pairing::State::online);
    EXPECT_EQ(status->pairing->refused->value(), AgentdStatus::Pairing::Refused::deleted);
    EXPECT_EQ(status->image->state->value(), AgentdStatus::Image::State::downloading);
    EXPECT_EQ(status->store->value(), AgentdStatus::Store::dataProtection);
}

TEST(AgentdStatusTest, PartsOfAnotherTypeStayAbsentAndEmptyPartsArePresent)
{
    // The answer is an object, so there is a status, but none of its members has the right kind. A
    // null counts as absent as well, and the text "2" is not turned into a number.
    const auto wrongTypes = readStatus(R"({"agentd":"1.4","guest":[],"hardware":true,"pairing":"online",
        "image":null,"disk":5,"units":"3","store":1,"hostAsks":"2"})");
    EXPECT_EQ(wrongTypes, AgentdStatus {});

    // An empty object is of the right kind, so its part is present with nothing in it. That
    // differs from a part that was never sent.
    const auto empty
        = readStatus(R"({"agentd":{},"guest":{},"hardware":{},"pairing":{},"image":{},"disk":{},"units":{}})");
    const AgentdStatus expected {
        .agentd = AgentdStatus::Agentd {},
        .guest = AgentdStatus::Guest {},
        .hardware = AgentdStatus::Hardware {},
        .pairing = AgentdStatus::Pairing {},
        .image = AgentdStatus::Image {},
        .disk = AgentdStatus::Disk {},
        .units = AgentdStatus::Units {},
    };
    EXPECT_EQ(empty, expected);
}

TEST(AgentdStatusTest, MembersOfAnotherTypeLeaveOnlyThemselvesAbsent)
{
    const auto status = readStatus(R"({
        "agentd": {"version": 1, "build": "812"},
        "guest": {"version": "7", "initrd": 7},
        "hardware": {"arch": "arm64", "virtualization": 1, "saveRestore": "true"},
        "pairing": {"state": 1, "device": "dev-0123456789ab", "since": "500"},
        "image": {"state": "ready", "bytes": 10.5, "total": "200", "needBytes": -5},
        "disk": {"freeBytes": 1.25, "totalBytes": 9e15, "floorBytes": 8999999999999998.0, "low": "yes"},
        "units": {"total": 3, "running": null, "paused": true, "saved": -1}
    })");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->agentd, (AgentdStatus::Agentd { std::nullopt, u"812"_s }));
    // Both members were of the wrong kind, yet the part itself stays.
    EXPECT_EQ(status->guest, AgentdStatus::Guest {});
    // Neither the number 1 nor the text "true" is taken for a boolean.
    EXPECT_EQ(status->hardware, (AgentdStatus::Hardware { u"arm64"_s, std::nullopt, std::nullopt }));
    EXPECT_EQ(status->pairing, (AgentdStatus::Pairing { .device = u"dev-0123456789ab"_s }));
    // Negative and inconsistent numbers pass through; only the kind and wholeness are tested.
    EXPECT_EQ(
        status->image, (AgentdStatus::Image { .state = AgentdStatus::Image::State(u"ready"_s), .needBytes = -5 }));
    // 1.25 is not whole. 9e15 is whole and still left out, while 8999999999999998.0 is read, so
    // there is also a limit on size, which lies between those two.
    EXPECT_EQ(status->disk, (AgentdStatus::Disk { .floorBytes = 8'999'999'999'999'998 }));
    // A null and a boolean both leave their member absent: true is not counted as 1.
    EXPECT_EQ(status->units, (AgentdStatus::Units { .total = 3, .saved = -1 }));
}

// This number has a lower bound on top of the test for wholeness: 0 and -3 read as absent, where
// other members, such as needBytes with -5, keep a negative value.
TEST(AgentdStatusTest, HostAsksCountOnlyFromOne)
{
    struct Case
    {
        const char *json;
        std::optional<qint64> hostAsks;
    };
    const QList<Case> cases {
        { R"({"hostAsks":0})", std::nullopt },
        { R"({"hostAsks":-3})", std::nullopt },
        { R"({"hostAsks":1})", 1 },
        { R"({"hostAsks":2.0})", 2 },
        { R"({"hostAsks":2.5})", std::nullopt },
        { R"({"hostAsks":"2"})", std::nullopt },
        { R"({"hostAsks":true})", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto status = readStatus(c.json);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->hostAsks, c.hostAsks);
    }
}

TEST(AgentdStatusTest, PairingSinceIsMillisecondsSince1970)
{
    struct Case
    {
        const char *json;
        std::optional<qint64> milliseconds;
    };
    // Zero is a real instant, the start of 1970, and must not be mistaken for a missing time.
    // Negative values lie before it: -1500 is a second and a half before midnight.
    const QList<Case> cases {
        { R"({"pairing":{"since":500}})", 500 },
        { R"({"pairing":{"since":-1500}})", -1500 },
        { R"({"pairing":{"since":0}})", 0 },
        { R"({"pairing":{"since":"500"}})", std::nullopt },
        { R"({"pairing":{"since":500.5}})", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto status = readStatus(c.json);
        // The pairing part must be there even in the cases where its time is dropped.
        ASSERT_TRUE(status && status->pairing);
        const std::optional<QDateTime> &since = status->pairing->since;
        // Presence is compared first. Otherwise a time that was wrongly dropped would skip the
        // check below and the case would pass.
        ASSERT_EQ(since.has_value(), c.milliseconds.has_value());
        if (since) {
            EXPECT_EQ(since->toMSecsSinceEpoch(), *c.milliseconds);
        }
    }
    // Pins down the unit: read as seconds, 500 would give 00:08:20 instead of half a second past
    // midnight.
    const auto half = readStatus(R"({"pairing":{"since":500}})");
    EXPECT_EQ(half->pairing->since->toUTC().toString(Qt::ISODateWithMs), u"1970-01-01T00:00:00.500Z"_s);
}

// A word that matches no known one is reported as unknown, not as absent, and its text is kept.
// Case counts, so "Keychain" is not "keychain".
TEST(AgentdStatusTest, WordsMatchExactlyAndKeepUnknownText)
{
    struct Case
    {
        const char *json;
        // Empty here means that the answer did not contain the word at all. A word that was sent
        // but not recognised is expected as unknown.
        std::optional<AgentdStatus::Store::Case> store;
        std::optional<AgentdStatus::Image::State::Case> image;
        std::optional<AgentdStatus::Pairing::State::Case> pairing;
        std::optional<AgentdStatus::Pairing::Refused::Case> refused;
    };
    using Store = AgentdStatus::Store;
    using ImageState = AgentdStatus::Image::State;
    using PairingState = AgentdStatus::Pairing::State;
    using Refused = AgentdStatus::Pairing::Refused;
    // The spelling in the answer is what counts, not the name in the code: "data-protection" is
    // known, "dataProtection" is not. Each row leaves the words it does not send empty, which also
    // checks that one word does not fill in another.
    const QList<Case> cases {
        { R"({"store":"keychain"})", Store::keychain, {}, {}, {} },
        { R"({"store":"Keychain"})", Store::unknown, {}, {}, {} },
        { R"({"store":"data-protection"})", Store::dataProtection, {}, {}, {} },
        { R"({"store":"dataProtection"})", Store::unknown, {}, {}, {} },
        { R"({"image":{"state":"absent"}})", {}, ImageState::absent, {}, {} },
        { R"({"image":{"state":"waiting"}})", {}, ImageState::waiting, {}, {} },
        { R"({"image":{"state":"verifying"}})", {}, ImageState::verifying, {}, {} },
        { R"({"image":{"state":"expanding"}})", {}, ImageState::expanding, {}, {} },
        { R"({"image":{"state":"failed"}})", {}, ImageState::failed, {}, {} },
        { R"({"image":{"state":"paused"}})", {}, ImageState::unknown, {}, {} },
        { R"({"pairing":{"state":"unpaired"}})", {}, {}, PairingState::unpaired, {} },
        { R"({"pairing":{"state":"connecting"}})", {}, {}, PairingState::connecting, {} },
        { R"({"pairing":{"state":"refused","refused":"unauthorized"}})", {}, {}, PairingState::refused,
            Refused::unauthorized },
        { R"({"pairing":{"state":"Online","refused":"banned"}})", {}, {}, PairingState::unknown, Refused::unknown },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto status = readStatus(c.json);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->store ? std::optional(status->store->value()) : std::nullopt, c.store);
        // The word can be missing at two levels, with no image part or with a part that has no
        // state. Both come out as empty here, and the pairing words below are handled the same
        // way.
        const auto image
            = status->image && status->image->state ? std::optional(status->image->state->value()) : std::nullopt;
        EXPECT_EQ(image, c.image);
        const auto pairing
            = status->pairing && status->pairing->state ? std::optional(status->pairing->state->value()) : std::nullopt;
        EXPECT_EQ(pairing, c.pairing);
        const auto refused = status->pairing && status->pairing->refused
            ? std::optional(status->pairing->refused->value())
            : std::nullopt;
        EXPECT_EQ(refused, c.refused);
    }
    // The text comes back as it was sent, capital letter included, although its case is unknown.
    EXPECT_EQ(readStatus(R"({"store":"Keychain"})")->store->raw(), u"Keychain"_s);
}

TEST(AgentdStatusTest, EqualityComparesUnknownWordsByTheirText)
{
    const auto paused = readStatus(R"({"image":{"state":"paused"}})");
    EXPECT_EQ(paused, readStatus(R"({"image":{"state":"paused"}})"));
    // Both words map to the unknown case, so comparing cases alone would make these two equal.
    EXPECT_NE(paused, readStatus(R"({"image":{"state":"Paused"}})"));
    EXPECT_NE(paused, readStatus(R"({"image":{"state":"ready"}})"));
    // A difference in one member of one part is enough to make two statuses differ.
    EXPECT_NE(readStatus(R"({"disk":{"low":true}})"), readStatus(R"({"disk":{"low":false}})"));
    // The same instant written in two zones is the same status.
    AgentdStatus utc { .pairing
        = AgentdStatus::Pairing { .since = QDateTime::fromMSecsSinceEpoch(500, QTimeZone::utc()) } };
    // The zone is one hour ahead of UTC, so its clock shows 01:00:00.500 while the count since
    // 1970 is still 500 milliseconds.
    AgentdStatus shifted { .pairing
        = AgentdStatus::Pairing { .since = QDateTime::fromMSecsSinceEpoch(500, QTimeZone(3600)) } };
    // QDateTime compares instants, so times need no conversion to a common zone before statuses
    // are compared.
    EXPECT_EQ(utc, shifted);
}

} // namespace
