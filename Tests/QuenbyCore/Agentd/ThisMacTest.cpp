#include "Agentd/ThisMac.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

PlatformAgent agent(
    const QString &id, PlatformPlacement placement, PlatformAgentState state = PlatformAgentState::running)
{
    return PlatformAgent { .id = id, .name = id, .state = state, .placement = std::move(placement) };
}

TEST(ThisMacTest, AgentsHereAreTheLiveOnesPlacedOnThatDeviceInInputOrder)
{
    const QString mac = u"dev-00000000000a"_s;
    const QList<PlatformAgent> agents {
        agent(u"b"_s, PlatformPlacement::local(mac, PlatformPlacement::FolderRef { u"fld-1"_s, true })),
        agent(u"cloud"_s, PlatformPlacement::cloud()),
        agent(u"ended"_s, PlatformPlacement::local(mac), PlatformAgentState::terminated),
        agent(u"other"_s, PlatformPlacement::local(u"dev-00000000000b"_s)),
        agent(u"odd"_s, PlatformPlacement::unknown(mac)),
        agent(u"a"_s, PlatformPlacement::local(mac), PlatformAgentState::fromRaw(u"needs_review"_s)),
        agent(u"asleep"_s, PlatformPlacement::local(mac), PlatformAgentState::suspended),
    };

    QStringList ids;
    for (const PlatformAgent &here : ThisMac::agentsHere(agents, mac))
        ids.append(here.id);
    EXPECT_EQ(ids, (QStringList { u"b"_s, u"a"_s, u"asleep"_s }));

    EXPECT_TRUE(ThisMac::agentsHere(agents, std::nullopt).isEmpty());
    EXPECT_TRUE(ThisMac::agentsHere(agents, u"DEV-00000000000A"_s).isEmpty());
    EXPECT_TRUE(ThisMac::agentsHere({}, mac).isEmpty());
}

} // namespace
