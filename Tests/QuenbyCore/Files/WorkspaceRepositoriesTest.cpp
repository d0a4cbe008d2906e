/*
 * Checks how a map from agent id to a list of repositories survives a trip through a defaults
 * store. Saving writes the map as one JSON value under a single key, and loading reads that value
 * back whole or gives nothing. The tests use an in-memory store and plant odd values straight
 * under the key.
 */
#include "Files/WorkspaceRepositories.h"

#include "Support/MemoryDefaultsStore.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// One of the two counts is 0, which shows that a zero is written out and not mistaken for an
// absent value.
const PlatformWorkspaceRepository kKeptFull(
    u"app"_s, u"main"_s, true, u"https://github.com/acme/app.git"_s, u"acme/app"_s, 2, 0);
// Empty optionals are left out of the JSON, not written as null, so just dirty and path remain.
const PlatformWorkspaceRepository kKeptBare(
    u"."_s, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt);

TEST(WorkspaceRepositoriesTest, TheMapIsKeptAsJSONAndReadBack)
{
    const WorkspaceRepositories::Map map {
        { u"agt-000000000001"_s, { kKeptFull, kKeptBare } },
        { u"agt-000000000002"_s, { kKeptBare } },
    };
    MemoryDefaultsStore defaults;
    EXPECT_TRUE(WorkspaceRepositories::save(defaults, map));
    const JSONValue kept = *defaults.value(u"PlatformWorkspaceRepositories"_s);
    // The text is compared byte for byte, so member names must come out sorted and without spaces.
    EXPECT_EQ(kept.toJSON(),
        QByteArray(R"({"agt-000000000001":[{"ahead":2,"behind":0,"branch":"main","dirty":true,)"
                   R"("github":"acme/app","origin":"https://github.com/acme/app.git","path":"app"},)"
                   R"({"dirty":false,"path":"."}],"agt-000000000002":[{"dirty":false,"path":"."}]})"));
    EXPECT_EQ(WorkspaceRepositories::load(defaults), map);

    // An empty map is never written: its key goes.
    EXPECT_TRUE(WorkspaceRepositories::save(defaults, {}));
    EXPECT_FALSE(defaults.value(u"PlatformWorkspaceRepositories"_s));
    EXPECT_EQ(WorkspaceRepositories::load(defaults), std::nullopt);
}

TEST(WorkspaceRepositoriesTest, AnythingUnreadableGivesNothingRatherThanPart)
{
    // The shape breaks at a different depth each time. In the last text the first agent reads
    // well, yet the load still gives nothing.
    const char *unreadable[] = {
        R"([])",
        R"("text")",
        R"({"agt-000000000001":{"path":"."}})",
        R"({"agt-000000000001":[{"path":"."}]})",
        R"({"agt-000000000001":[{"path":".","dirty":"yes"}]})",
        R"({"agt-000000000001":[{"path":".","dirty":false}],"agt-000000000002":[7]})",
    };
    for (const char *text : unreadable) {
        SCOPED_TRACE(text);
        MemoryDefaultsStore defaults;
        defaults.plant(u"PlatformWorkspaceRepositories"_s, JSONValue::fromJSON(QByteArray(text)));
        EXPECT_EQ(WorkspaceRepositories::load(defaults), std::nullopt);
    }
    // An agent with an empty list is still a readable map.
    EXPECT_EQ(WorkspaceRepositories::read(JSONValue::fromJSON(R"({"agt-000000000001":[]})")),
        WorkspaceRepositories::Map({ { u"agt-000000000001"_s, {} } }));
}

} // namespace
