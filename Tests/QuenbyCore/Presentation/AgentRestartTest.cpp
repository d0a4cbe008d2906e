/*
 * Checks three questions asked before an agent is restarted: whether a restart is offered, whether
 * an offline computer blocks it, and whether the user has to confirm it. The first and last are
 * tested through the agent's state, the middle one through its placement and the device list
 * passed in. The questions are tested separately, on agents that set only the fields in play.
 */
#include "Presentation/AgentRestart.h"

#include "Agentd/PlatformDevice.h"
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(AgentRestartTest, OfferedOnlyForAMachineThatIsUp)
{
    struct Case
    {
        QString raw;
        bool offered;
    };
    // The offer works as an allow list, so an unfamiliar word such as hibernating gets none.
    // Created, archived and failed are refused here although AgentSettingsNotice::restartable
    // accepts them, so the two answers are not interchangeable.
    const Case cases[] = {
        { u"running"_s, true },
        { u"waiting-user"_s, true },
        { u"idle"_s, true },
        { u"suspended"_s, true },
        { u"created"_s, false },
        { u"archived"_s, false },
        { u"failed"_s, false },
        { u"starting"_s, false },
        { u"waiting-agent"_s, false },
        { u"moving"_s, false },
        { u"terminated"_s, false },
        { u"hibernating"_s, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        // Going through fromRaw also covers the hyphenated raw spellings, such as waiting-user.
        const PlatformAgent agent { .id = u"a1"_s, .state = PlatformAgentState::fromRaw(c.raw) };
        EXPECT_EQ(AgentRestart::offered(agent), c.offered);
    }
    EXPECT_EQ(AgentRestart::title, u"Restart");
    EXPECT_EQ(AgentRestart::restarting, u"Restarting…");
}

TEST(AgentRestartTest, BlockedOnlyByAListedComputerThatIsOffline)
{
    const QString studio = u"dev-aaaaaaaaaaaa"_s;
    const QString laptop = u"dev-bbbbbbbbbbbb"_s;
    const QList<PlatformDevice> devices {
        { .id = studio, .name = u"Studio"_s, .online = false },
        { .id = laptop, .name = u"Laptop"_s, .online = true },
        // A second entry with the same id does not count: the first one does.
        { .id = studio, .name = u"Studio again"_s, .online = true },
    };
    struct Case
    {
        const char *label;
        PlatformPlacement placement;
        QList<PlatformDevice> devices;
        std::optional<QString> blocked;
    };
    // Blocking takes a local placement, a listed id and an offline entry together. Studio meets
    // all three, and its name from the list goes into the sentence. An unknown placement does not
    // block even though it carries the same id, and neither does a computer that is missing from
    // the list.
    const Case cases[] = {
        { "offline computer", PlatformPlacement::local(studio), devices,
            u"Studio isn’t answering. Restart when it’s back."_s },
        { "online computer", PlatformPlacement::local(laptop), devices, std::nullopt },
        { "computer not listed", PlatformPlacement::local(u"dev-cccccccccccc"_s), devices, std::nullopt },
        { "cloud", PlatformPlacement::cloud(), devices, std::nullopt },
        { "unknown place", PlatformPlacement::unknown(studio), devices, std::nullopt },
        { "no devices", PlatformPlacement::local(studio), {}, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const PlatformAgent agent { .id = u"a1"_s, .state = PlatformAgentState::idle, .placement = c.placement };
        EXPECT_EQ(AgentRestart::blockedBy(agent, c.devices), c.blocked);
    }
}

TEST(AgentRestartTest, OnlyARunningAgentAsksFirst)
{
    // Both confirming rows share these lines, since the agent's name appears only in the title.
    const QList<QString> lines {
        u"It’s in the middle of a turn. Restarting stops that turn."_s,
        u"Its machine starts again from its saved work and runs its startup commands. The conversation stays."_s,
    };
    struct Case
    {
        QString name;
        PlatformAgentState state;
        std::optional<AgentRestart::Confirm> confirm;
    };
    // The name goes into the title as it is, with nothing put in place of an empty one. For an
    // idle, suspended or waiting-user agent, nullopt means that no question comes first.
    const Case cases[] = {
        { u"Docs"_s, PlatformAgentState::running, AgentRestart::Confirm { u"Restart Docs?"_s, lines, u"Restart"_s } },
        { QString(), PlatformAgentState::running, AgentRestart::Confirm { u"Restart ?"_s, lines, u"Restart"_s } },
        { u"Docs"_s, PlatformAgentState::idle, std::nullopt },
        { u"Docs"_s, PlatformAgentState::suspended, std::nullopt },
        { u"Docs"_s, PlatformAgentState::waitingUser, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state.raw().toStdString());
        const PlatformAgent agent { .id = u"a1"_s, .name = c.name, .state = c.state };
        EXPECT_EQ(AgentRestart::confirm(agent), c.confirm);
    }
}

} // namespace
