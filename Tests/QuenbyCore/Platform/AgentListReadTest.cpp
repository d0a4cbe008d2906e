/*
 * Reads the agent list from a fake platform and checks that the result equals the plain listing,
 * together with the change against a list the caller already holds. The plain listing is fetched
 * first and serves as the reference for every later read. The caller may also pass the ids it knew
 * before, which decides whether the answer reuses that set.
 */
#include "Platform/AgentListRead.h"

#include "Support/DecodingError.h"

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class AgentListReadTest : public EndpointTest
{
protected:
    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
};

QString readAgentID(int n)
{
    // Base 16 here, so n = 40 gives agt-000000000028.
    return u"agt-%1"_s.arg(n, 12, 16, QLatin1Char('0'));
}

} // namespace

TEST_F(AgentListReadTest, ReadsTheListAsTheListingDoesAndLinesItUpToTheEndAgainstTheListGiven)
{
    for (int n = 1; n <= 40; ++n)
        agents.addAgent(readAgentID(n), u"running"_s, u"Agent %1"_s.arg(n));
    // An agent without a state is left out of the agents, hence 40 and not 41 below, but its id
    // still appears among the listed ids.
    agents.putAgent(QJsonObject { { u"id"_s, u"agt-00000000dead"_s }, { u"name"_s, u"No state"_s } });
    const AgentEndpoints::AgentList listed = runTask(AgentEndpoints::platformAgentList(client()));
    ASSERT_EQ(listed.agents.size(), 40);

    struct Case
    {
        const char *name;
        // Which records of the listed list the list lined up against has otherwise.
        QList<qsizetype> edited;
        std::optional<AgentListChange> expected;
    };
    const Case cases[] = {
        { "the same records", {}, std::nullopt },
        // Early in the list, where a walk on the main thread would stop and say everything.
        { "the first record", { 0 }, AgentListChange::at(1, { 0 }) },
        { "the first and the last", { 0, 39 }, AgentListChange::at(1, { 0, 39 }) },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // Built from iterators, so this list has storage of its own and editing it leaves
        // listed.agents as it was.
        QList<PlatformAgent> against(listed.agents.cbegin(), listed.agents.cend());
        for (const qsizetype index : each.edited)
            against[index].name = u"Before"_s;
        const AgentListRead read = runTask(AgentListRead::read(client(), against, std::nullopt));
        EXPECT_EQ(read.list.agents, listed.agents);
        EXPECT_EQ(read.list.ids, listed.ids);
        // Equal data pointers mean the answer carries the very list it was lined up against, not a
        // copy of its records.
        EXPECT_EQ(read.against.constData(), against.constData());
        EXPECT_EQ(read.change, each.expected);
    }

    // The ids listed before, when the same, are kept: the very set, shared.
    QSet<QString> before(listed.ids.cbegin(), listed.ids.cend());
    // A second handle on the same set. The first is moved into the call, so if kept is still
    // shared afterwards, the answer holds that storage.
    const QSet<QString> kept = before;
    const AgentListRead same = runTask(AgentListRead::read(client(), listed.agents, std::move(before)));
    EXPECT_EQ(same.list.ids, listed.ids);
    EXPECT_FALSE(kept.isDetached());
    QSet<QString> fewer = listed.ids;
    // Without the stateless agent's id the earlier set no longer matches, so the answer must carry
    // the ids just read.
    fewer.remove(u"agt-00000000dead"_s);
    const AgentListRead other = runTask(AgentListRead::read(client(), listed.agents, fewer));
    EXPECT_EQ(other.list.ids, listed.ids);

    // A list of another length is all new.
    const AgentListRead shorter = runTask(AgentListRead::read(client(), listed.agents.mid(1), std::nullopt));
    // mid(1) drops the first record, leaving 39 against the 40 read.
    EXPECT_EQ(shorter.change, AgentListChange::everything(1));
}

TEST_F(AgentListReadTest, AnAnswerThatIsNotJSONFailsAsTheListingFails)
{
    // The bare word agents, without quotes, is not a JSON value.
    agents.malform(FakeAgentsArea::Route::list, "agents");
    EXPECT_THROW(runTask(AgentListRead::read(client(), {}, std::nullopt)), DecodingError);
    // The same bytes fail when handed straight to the decoder, with no request involved.
    EXPECT_THROW((void)AgentListRead::of("agents", {}, std::nullopt), DecodingError);
}
