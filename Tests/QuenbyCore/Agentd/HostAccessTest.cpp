/*
 * Checks how a HostAccess record is read from JSON, and how its state decides isAllowed() and
 * isWaiting(). The first test builds records directly, so the decisions are checked apart from the
 * parsing. The second feeds single values to fromJSON, where the agent id decides whether there is
 * a record at all and the other members are optional. The third runs whole answers through list(),
 * which skips bad entries and keeps the rest in order.
 */
#include "Agentd/HostAccess.h"

#include "Support/JSONValue.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(HostAccessTest, StatesReadExactlyAndDecideAllowedAndWaiting)
{
    struct Case
    {
        std::optional<QString> raw;
        std::optional<HostAccess::State::Case> state;
        bool allowed;
        bool waiting;
    };
    // Matching is case-sensitive, so "Allowed" is unknown and grants nothing. An unknown state is
    // still a state with its raw text, unlike the last row, which has none; both count as neither
    // allowed nor waiting.
    const QList<Case> cases {
        { u"allowed"_s, HostAccess::State::allowed, true, false },
        { u"denied"_s, HostAccess::State::denied, false, false },
        { u"asked"_s, HostAccess::State::asked, false, true },
        { u"Allowed"_s, HostAccess::State::unknown, false, false },
        { u"revoked"_s, HostAccess::State::unknown, false, false },
        { std::nullopt, std::nullopt, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raw.value_or(u"(none)"_s).toStdString());
        const HostAccess access { u"agt-0123456789ab"_s,
            c.raw ? std::optional(HostAccess::State(*c.raw)) : std::nullopt, std::nullopt };
        EXPECT_EQ(access.state ? std::optional(access.state->value()) : std::nullopt, c.state);
        if (access.state) {
            EXPECT_EQ(access.state->raw(), *c.raw);
        }
        EXPECT_EQ(access.isAllowed(), c.allowed);
        EXPECT_EQ(access.isWaiting(), c.waiting);
        EXPECT_EQ(access.id(), u"agt-0123456789ab"_s);
    }
    // Both texts are unknown, yet they differ, so equality has to look at the raw text and not
    // just at the case.
    EXPECT_NE(HostAccess::State(u"later"_s), HostAccess::State(u"Later"_s));
}

TEST(HostAccessTest, RecordReadsOnlyWithAnAgentIdAndTakesMembersOfTheirOwnType)
{
    struct Case
    {
        const char *json;
        std::optional<HostAccess> expected;
    };
    // Builds the expected time from milliseconds since 1970 in UTC, the unit "since" is sent in.
    const auto at = [](qint64 ms) { return std::optional(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())); };
    const HostAccess::State asked(u"asked"_s);
    // A time must be a whole JSON number: 1.5 and the quoted digits are absent, while
    // 1700000000000.0 counts as whole and -1500 is a valid moment 1.5 seconds before 1970. The
    // agent id needs the agt- prefix and lower-case digits, and it is looked for under "agent",
    // not "id".
    const QList<Case> cases {
        { R"({"agent":"agt-0123456789ab","state":"asked","since":1700000000000})",
            HostAccess { u"agt-0123456789ab"_s, asked, at(1'700'000'000'000) } },
        { R"({"agent":"agt-0123456789ab"})", HostAccess { u"agt-0123456789ab"_s, std::nullopt, std::nullopt } },
        // Wrong kinds leave their own member absent, never the record.
        { R"({"agent":"agt-0123456789ab","state":1,"since":"1700000000000"})",
            HostAccess { u"agt-0123456789ab"_s, std::nullopt, std::nullopt } },
        { R"({"agent":"agt-0123456789ab","state":null,"since":1.5})",
            HostAccess { u"agt-0123456789ab"_s, std::nullopt, std::nullopt } },
        { R"({"agent":"agt-0123456789ab","since":-1500})",
            HostAccess { u"agt-0123456789ab"_s, std::nullopt, at(-1500) } },
        { R"({"agent":"agt-0123456789ab","since":1700000000000.0})",
            HostAccess { u"agt-0123456789ab"_s, std::nullopt, at(1'700'000'000'000) } },
        { R"({"agent":"agt-0123456789AB","state":"allowed"})", std::nullopt },
        { R"({"agent":"fld-0123456789ab"})", std::nullopt },
        { R"({"agent":42})", std::nullopt },
        { R"({"id":"agt-0123456789ab"})", std::nullopt },
        { R"("agt-0123456789ab")", std::nullopt },
        { "null", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(HostAccess::fromJSON(JSONValue::fromJSON(c.json)), c.expected);
    }
    // The parameter is optional, so a value that was not there can be passed straight in and gives
    // no record.
    EXPECT_EQ(HostAccess::fromJSON(std::nullopt), std::nullopt);

    const auto read
        = HostAccess::fromJSON(JSONValue::fromJSON(R"({"agent":"agt-0123456789ab","since":1700000000000})"));
    ASSERT_TRUE(read && read->since);
    // Checks the time against a written date, independently of the at() helper: 1700000000000 ms
    // is 1700000000 s after 1970. Converting to UTC first keeps the text the same in any local
    // time zone.
    EXPECT_EQ(read->since->toUTC().toString(Qt::ISODate), u"2023-11-14T22:13:20Z"_s);
}

TEST(HostAccessTest, ListKeepsTheValidRecordsInOrder)
{
    const JSONValue answer = JSONValue::fromJSON(R"({"agents":[
        {"agent":"agt-00000000000b","state":"allowed"},
        {"agent":"not-an-agent","state":"allowed"},
        7,
        {"agent":"agt-00000000000a","state":"denied"},
        {"agent":"agt-00000000000b","state":"allowed"}
    ]})");
    const QList<HostAccess> accesses = HostAccess::list(answer);
    // Must stop the test on a wrong size, because the lines below index up to 2. Of the five
    // entries, the malformed id and the 7 are dropped, and the repeated agent is kept as a record
    // of its own.
    ASSERT_EQ(accesses.size(), 3);
    EXPECT_EQ(accesses[0].agent, u"agt-00000000000b"_s);
    EXPECT_TRUE(accesses[0].isAllowed());
    EXPECT_EQ(accesses[1].agent, u"agt-00000000000a"_s);
    EXPECT_EQ(accesses[2], accesses[0]);

    // The fourth answer is a bare array with a valid record in it; it still gives nothing, because
    // records are read from the "agents" member of an object.
    for (const char *empty : { R"({"agents":{}})", R"({"agents":null})", R"({"folders":[]})",
             R"([{"agent":"agt-00000000000a"}])", R"({"agents":[]})" }) {
        SCOPED_TRACE(empty);
        EXPECT_TRUE(HostAccess::list(JSONValue::fromJSON(empty)).isEmpty());
    }
}

} // namespace
