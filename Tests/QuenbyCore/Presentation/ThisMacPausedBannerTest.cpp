/*
 * Builds small lists of agents and devices and checks which banner ThisMacPausedBanner::of makes
 * from them, down to the wording. The agent lists grow from one another, so the agents that must
 * not count are present in every case. A banner needs three things at once: a known id for this
 * computer, a listed device with that id that is offline, and at least one working agent placed on
 * it.
 */
#include "Presentation/ThisMacPausedBanner.h"

#include "Agentd/PlatformDevice.h"
#include "Platform/PlatformAgent.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The time the computer was last seen is written an hour east of UTC.
const QTimeZone bannerZone(3600);

TEST(ThisMacPausedBannerTest, NamesThisComputersWorkingAgents)
{
    using S = PlatformAgentState;
    const auto agentOn = [](const QString &id, const QString &device, PlatformAgentState state) {
        return PlatformAgent { .id = id, .name = id, .state = state, .placement = PlatformPlacement::local(device) };
    };
    PlatformAgent leaving = agentOn(u"Leaving"_s, u"dev-here"_s, S::running);
    // Still running on this computer, but its move to the cloud takes it out of the count.
    leaving.move = PlatformAgentMove { .id = u"mov-1"_s, .to = PlatformPlacement::cloud() };
    // None of these five counts: one is suspended, one terminated, one is moving away, one runs on
    // another device and the last has no placement set.
    const QList<PlatformAgent> resting { agentOn(u"Sleeper"_s, u"dev-here"_s, S::suspended),
        agentOn(u"Gone"_s, u"dev-here"_s, S::terminated), leaving, agentOn(u"Elsewhere"_s, u"dev-away"_s, S::running),
        PlatformAgent { .id = u"Cloudy"_s, .name = u"Cloudy"_s, .state = S::running } };
    const QList<PlatformAgent> one = resting + QList<PlatformAgent> { agentOn(u"Scout"_s, u"dev-here"_s, S::idle) };
    // Idle, waiting and starting agents count as working too, so this list of eight entries gives
    // "3 agents".
    const QList<PlatformAgent> three = one
        + QList<PlatformAgent> { agentOn(u"Writer"_s, u"dev-here"_s, S::waitingUser),
              agentOn(u"Starter"_s, u"dev-here"_s, S::starting) };

    const QDateTime seen(QDate(2025, 3, 4), QTime(8, 5), QTimeZone::utc());
    // Two entries share the id. The expected banner takes its name and offline state from the
    // first, so the online duplicate does not suppress it.
    const QList<PlatformDevice> asleep {
        PlatformDevice { .id = u"dev-here"_s, .name = u"Studio"_s, .online = false, .lastSeen = seen },
        PlatformDevice { .id = u"dev-here"_s, .name = u"Duplicate"_s, .online = true }
    };
    const QList<PlatformDevice> neverSeen { PlatformDevice {
        .id = u"dev-here"_s, .name = u"Studio"_s, .online = false } };
    const QList<PlatformDevice> awake { PlatformDevice { .id = u"dev-here"_s, .name = u"Studio"_s, .online = true } };
    const QList<PlatformDevice> others { PlatformDevice {
        .id = u"dev-away"_s, .name = u"Anna’s Mac"_s, .online = false } };

    struct Case
    {
        const char *what;
        QList<PlatformAgent> agents;
        QList<PlatformDevice> devices;
        std::optional<QString> thisDevice;
        std::optional<ThisMacPausedBanner> banner;
    };
    // The 08:05 UTC of lastSeen is written as 09:05 through bannerZone, and without lastSeen the
    // title leaves the time out. A single agent is named, several are only counted.
    const Case cases[] = {
        { "one agent, last seen", one, asleep, u"dev-here"_s,
            ThisMacPausedBanner { u"Studio stopped answering at 09:05."_s,
                u"Scout is paused; it carries on when the computer is back."_s, u"Open This Computer"_s } },
        { "three agents, never seen", three, neverSeen, u"dev-here"_s,
            ThisMacPausedBanner { u"Studio isn’t answering."_s,
                u"3 agents are paused; they carry on when the computer is back."_s, u"Open This Computer"_s } },
        { "only asleep, ended, moving and elsewhere", resting, asleep, u"dev-here"_s, std::nullopt },
        { "this computer online", three, awake, u"dev-here"_s, std::nullopt },
        { "this computer not listed", three, others, u"dev-here"_s, std::nullopt },
        { "this computer unknown", three, asleep, std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ThisMacPausedBanner::of(c.agents, c.devices, c.thisDevice, bannerZone), c.banner);
    }
}

} // namespace
