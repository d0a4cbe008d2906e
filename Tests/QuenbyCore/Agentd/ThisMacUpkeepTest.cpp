/*
 * Checks the upkeep decisions about the local daemon: since when it has been silent, which device
 * it belongs to, and whether to fetch the image, register again, repair the pairing or prepare the
 * base disk. The functions under test are handed the earlier time or version along with the
 * current one, so whoever calls them has to keep the last value. The tests therefore pass in past
 * instants counted back from a TestClock and pin the exact edge of each wait.
 */
#include "Agentd/ThisMacUpkeep.h"

#include "Support/TestClock.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace std::chrono_literals;

namespace {

ThisMacStatus upkeepStatusIn(ThisMacStatus::Phase phase)
{
    return ThisMacStatus(ThisMacStatus::Outline { .phase = phase });
}

// Milliseconds let a test stand just beside a limit, as with 3,599,999 ms against an hour.
QDateTime upkeepBefore(const test::TestClock &clock, std::chrono::milliseconds span)
{
    return clock.now().addMSecs(-span.count());
}

TEST(ThisMacUpkeepTest, SilenceStartsAtTheFirstSilentPollAndEndsWithAnAnswer)
{
    test::TestClock clock;
    const QDateTime first = clock.now();

    // Each result is fed into the next call, which is how the start of the silence is carried from
    // poll to poll.
    std::optional<QDateTime> since = ThisMac::silentSince(std::nullopt, LoginItemStatus::enabled, false, clock.now());
    EXPECT_EQ(since, first);
    clock.advance(5s);
    // Five seconds on, the start is still the first silent poll, so the full length of the silence
    // can be measured.
    since = ThisMac::silentSince(since, LoginItemStatus::enabled, false, clock.now());
    EXPECT_EQ(since, first);
    clock.advance(5s);
    since = ThisMac::silentSince(since, LoginItemStatus::enabled, true, clock.now());
    EXPECT_EQ(since, std::nullopt);
    clock.advance(5s);
    // After an answer has cleared it, silence counts from this poll and not from the earlier
    // start.
    EXPECT_EQ(ThisMac::silentSince(since, LoginItemStatus::enabled, false, clock.now()), clock.now());

    // A daemon that is not meant to run is not silent.
    for (LoginItemStatus item :
        { LoginItemStatus::notRegistered, LoginItemStatus::requiresApproval, LoginItemStatus::notFound }) {
        SCOPED_TRACE(int(item));
        // A start time that was already running is dropped too, so a later silence begins afresh.
        EXPECT_EQ(ThisMac::silentSince(first, item, false, clock.now()), std::nullopt);
    }
}

TEST(ThisMacUpkeepTest, TheDaemonsDeviceWinsWhileItAnswers)
{
    const std::optional<QString> paired = u"dev-00000000000a"_s;
    const std::optional<QString> stored = u"dev-00000000000b"_s;
    EXPECT_EQ(ThisMac::knownDevice(true, paired, stored), paired);
    // An answering daemon without a device settles the matter: the stored id is no fallback here.
    EXPECT_EQ(ThisMac::knownDevice(true, std::nullopt, stored), std::nullopt);
    EXPECT_EQ(ThisMac::knownDevice(false, paired, stored), stored);
    EXPECT_EQ(ThisMac::knownDevice(false, paired, std::nullopt), std::nullopt);

    PlatformDevice a;
    a.id = u"dev-00000000000a"_s;
    a.name = u"first a"_s;
    PlatformDevice b;
    b.id = u"dev-00000000000b"_s;
    PlatformDevice again = a;
    again.name = u"second a"_s;
    // Two entries share one id, so the lookup has to settle on the first in list order.
    const QList<PlatformDevice> devices { b, a, again };

    EXPECT_EQ(ThisMac::device(devices, paired, stored)->name, u"first a"_s);
    EXPECT_EQ(ThisMac::device(devices, std::nullopt, stored)->id, b.id);
    EXPECT_EQ(ThisMac::device(devices, std::nullopt, std::nullopt), std::nullopt);
    // The paired id is looked up alone: when it is not in the list, the stored one is not tried,
    // although b is there.
    EXPECT_EQ(ThisMac::device(devices, u"dev-00000000000c"_s, stored), std::nullopt);
    EXPECT_EQ(ThisMac::device({}, paired, stored), std::nullopt);
}

TEST(ThisMacUpkeepTest, TheImageIsAskedForOnlyWhenNoneIsKnownOrThePersonAsks)
{
    using State = AgentdStatus::Image::State;
    // State and installed version are set separately, so a case can have a version under the state
    // failed, or be ready with no version.
    const auto image = [](std::optional<QString> state, std::optional<QString> ready = {}) {
        return AgentdStatus::Image { .state = state ? std::optional(State(*state)) : std::nullopt, .ready = ready };
    };
    test::TestClock clock;
    const std::optional<QDateTime> never;
    const std::optional<QDateTime> lately = upkeepBefore(clock, 30s);
    // Asking again takes more than 30 seconds: exactly 30 is too soon, 30.5 is enough.
    const std::optional<QDateTime> earlier = upkeepBefore(clock, 30'500ms);

    struct Case
    {
        const char *name;
        std::optional<AgentdStatus::Image> image;
        bool asked;
        std::optional<QDateTime> lastAsked;
        bool installs;
    };
    // An installed version ends the question whatever the state. Without one, waiting and
    // downloading refuse even the person. The poll may ask when there is no record, no state or
    // the state is absent, but has to wait out the pause; a person's request skips that pause.
    // Failed and unknown states are left to the person, so the poll does not retry them by itself.
    const Case cases[] = {
        { "no image record, never asked", std::nullopt, false, never, true },
        { "no image record, asked 30 s ago", std::nullopt, false, lately, false },
        { "no image record, asked 30.5 s ago", std::nullopt, false, earlier, true },
        { "no image record, the person asks", std::nullopt, true, lately, true },
        { "an image is installed", image(u"ready"_s, u"img-1"_s), true, never, false },
        { "an installed image in any state", image(u"failed"_s, u"img-1"_s), true, never, false },
        { "waiting", image(u"waiting"_s), true, never, false },
        { "downloading, even when asked", image(u"downloading"_s), true, never, false },
        { "verifying", image(u"verifying"_s), false, never, false },
        { "expanding", image(u"expanding"_s), false, never, false },
        { "failed, on the poll", image(u"failed"_s), false, never, false },
        { "failed, asked", image(u"failed"_s), true, lately, true },
        { "absent, asked 30 s ago", image(u"absent"_s), false, lately, false },
        { "absent, asked 30.5 s ago", image(u"absent"_s), false, earlier, true },
        { "no state, never asked", image(std::nullopt), false, never, true },
        { "ready without a version, on the poll", image(u"ready"_s), false, never, false },
        { "a state this copy does not know", image(u"thawing"_s), false, never, false },
        { "a state this copy does not know, asked", image(u"thawing"_s), true, never, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ThisMac::installsImage(c.image, c.asked, c.lastAsked, clock.now()), c.installs);
    }
}

TEST(ThisMacUpkeepTest, TheLoginItemIsRegisteredAgainOncePerShippedVersion)
{
    using Phase = ThisMacStatus::Phase;
    struct Case
    {
        Phase phase;
        LoginItemStatus item;
        std::optional<QString> bundled;
        std::optional<QString> alreadyFor;
        bool reregisters;
    };
    // Four things must hold together: the phase is tooOld, the item is enabled, a bundled version
    // is known, and it differs from the version already registered for. The last one keeps a
    // daemon that stays too old from being registered again and again.
    const Case cases[] = {
        { Phase::tooOld, LoginItemStatus::enabled, u"3.1"_s, std::nullopt, true },
        { Phase::tooOld, LoginItemStatus::enabled, u"3.1"_s, u"3.0"_s, true },
        { Phase::tooOld, LoginItemStatus::enabled, u"3.1"_s, u"3.1"_s, false },
        { Phase::tooOld, LoginItemStatus::enabled, std::nullopt, std::nullopt, false },
        { Phase::tooOld, LoginItemStatus::requiresApproval, u"3.1"_s, std::nullopt, false },
        { Phase::tooOld, LoginItemStatus::notRegistered, u"3.1"_s, std::nullopt, false },
        { Phase::notAnswering, LoginItemStatus::enabled, u"3.1"_s, std::nullopt, false },
        { Phase::ready, LoginItemStatus::enabled, u"3.1"_s, u"3.0"_s, false },
    };
    for (const Case &c : cases) {
        // The rows have no names, so the trace shows the row's index, worked out from its address.
        SCOPED_TRACE(int(&c - cases));
        EXPECT_EQ(ThisMac::reregisters(upkeepStatusIn(c.phase), c.item, c.bundled, c.alreadyFor), c.reregisters);
    }
}

TEST(ThisMacUpkeepTest, ARefusedPairingIsRepairedAtMostOnceAMinute)
{
    using Phase = ThisMacStatus::Phase;
    test::TestClock clock;
    const ThisMacStatus refused = upkeepStatusIn(Phase::refused);

    EXPECT_TRUE(ThisMac::repairsBySelf(refused, false, std::nullopt, clock.now()));
    // Exactly a minute is still too soon; the wait has to be exceeded.
    EXPECT_FALSE(ThisMac::repairsBySelf(refused, false, upkeepBefore(clock, 60s), clock.now()));
    EXPECT_TRUE(ThisMac::repairsBySelf(refused, false, upkeepBefore(clock, 61s), clock.now()));
    EXPECT_FALSE(ThisMac::repairsBySelf(refused, true, std::nullopt, clock.now()));
    EXPECT_FALSE(ThisMac::repairsBySelf(upkeepStatusIn(Phase::ready), false, std::nullopt, clock.now()));
    EXPECT_FALSE(ThisMac::repairsBySelf(upkeepStatusIn(Phase::otherAccount), false, std::nullopt, clock.now()));
}

TEST(ThisMacUpkeepTest, TheBaseDiskIsPreparedAtMostOnceAnHourWhenReady)
{
    using Phase = ThisMacStatus::Phase;
    test::TestClock clock;
    const ThisMacStatus ready = upkeepStatusIn(Phase::ready);

    EXPECT_TRUE(ThisMac::preparesBaseDisk(ready, std::nullopt, clock.now()));
    // Here the limit itself is enough, unlike for the pairing: 3,600 s passes and one millisecond
    // less does not.
    EXPECT_TRUE(ThisMac::preparesBaseDisk(ready, upkeepBefore(clock, 3'600s), clock.now()));
    EXPECT_FALSE(ThisMac::preparesBaseDisk(ready, upkeepBefore(clock, 3'599'999ms), clock.now()));
    // A clock set back keeps waiting rather than asking again at once.
    EXPECT_FALSE(ThisMac::preparesBaseDisk(ready, clock.now().addSecs(60), clock.now()));

    // spaceLow is a look within the phase ready and does not block, whereas the phase diskLow
    // below does.
    const ThisMacStatus spaceLow(
        ThisMacStatus::Outline { .phase = Phase::ready, .look = ThisMacStatus::Look::spaceLow });
    EXPECT_TRUE(ThisMac::preparesBaseDisk(spaceLow, std::nullopt, clock.now()));
    for (Phase phase : { Phase::preparing, Phase::offline, Phase::diskLow, Phase::unsupported }) {
        SCOPED_TRACE(int(phase));
        EXPECT_FALSE(ThisMac::preparesBaseDisk(upkeepStatusIn(phase), std::nullopt, clock.now()));
    }
}

} // namespace
