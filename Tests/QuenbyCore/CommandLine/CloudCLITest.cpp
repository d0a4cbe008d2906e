#include "CommandLine/CloudCLI.h"

#include "Cloud/CloudSessionRecord.h"

#include "Support/JsonText.h"
#include "Support/TestClock.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Noon on 1 January 2026, the test clock's start.
CloudSessionRecord cliTestPod()
{
    return CloudSessionRecord::decode(test::jsonObject(
        R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",)"
        R"("agent":"claude","project":"p","machine":"standard","phase":"cloud","revision":1})"));
}

} // namespace

TEST(CloudCLITest, StateWordsFollowThePhaseAndWhatThePodHolds)
{
    const test::TestClock clock;
    struct Case
    {
        const char *name;
        std::function<void(CloudSessionRecord &)> change;
        QString state;
    };
    const QList<Case> cases {
        { "preparing", [](CloudSessionRecord &r) { r.phase = CloudPhase::preparing; }, u"starting"_s },
        { "ready", [](CloudSessionRecord &r) { r.phase = CloudPhase::ready; }, u"starting"_s },
        { "running", [](CloudSessionRecord &) {}, u"running"_s },
        { "agent stopped", [](CloudSessionRecord &r) { r.agentRunning = false; }, u"running · shell"_s },
        { "shell launch with its agent stopped",
            [](CloudSessionRecord &r) {
                r.agentRunning = false;
                r.launch = u"shell"_s;
            },
            u"running"_s },
        { "idle", [](CloudSessionRecord &r) { r.idleSince = u"2026-01-01T11:55:00Z"_s; }, u"running · idle 5m"_s },
        { "idle since after now", [](CloudSessionRecord &r) { r.idleSince = u"2026-01-01T12:01:00Z"_s; },
            u"running · idle 0s"_s },
        { "returning", [](CloudSessionRecord &r) { r.phase = CloudPhase::returning; }, u"stopping"_s },
        { "suspended with a cause and an archive time",
            [](CloudSessionRecord &r) {
                r.phase = CloudPhase::local;
                r.lifecycle = CloudLifecycle::suspended;
                r.suspendReason = u"out_of_memory"_s;
                r.archivesAt = u"2026-01-01T14:00:30Z"_s;
            },
            u"stopped · ran out of memory · archives in 2h"_s },
        { "suspended for an unknown reason",
            [](CloudSessionRecord &r) {
                r.phase = CloudPhase::failed;
                r.lifecycle = CloudLifecycle::suspended;
                r.suspendReason = u"tired"_s;
            },
            u"stopped"_s },
        { "archived",
            [](CloudSessionRecord &r) {
                r.phase = CloudPhase::local;
                r.lifecycle = CloudLifecycle::archived;
                r.expiresAt = u"2026-01-04T12:00:00Z"_s;
            },
            u"archived · deleted in 3d"_s },
        { "lifecycle unknown",
            [](CloudSessionRecord &r) {
                r.phase = CloudPhase::local;
                r.lifecycle = CloudLifecycle::unknown;
            },
            u"not running"_s },
        { "no lifecycle", [](CloudSessionRecord &r) { r.phase = CloudPhase::local; }, u"ended"_s },
        { "unknown phase", [](CloudSessionRecord &r) { r.phase = CloudPhase::unknown; }, u"unknown"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CloudSessionRecord record = cliTestPod();
        c.change(record);
        EXPECT_EQ(CloudCLI::state(record, clock.now()), c.state);
    }
}

TEST(CloudCLITest, CostIsMachineHoursOrWhatAStoppedPodKeeps)
{
    const test::TestClock clock;
    struct Case
    {
        const char *name;
        std::function<void(CloudSessionRecord &)> change;
        QString cost;
    };
    const QList<Case> cases {
        { "running an hour on a large machine",
            [](CloudSessionRecord &r) {
                r.machine = CloudMachine::large;
                r.activatedAt = u"2026-01-01T11:00:00Z"_s;
            },
            u"2.00 machine-hours"_s },
        { "running with no start", [](CloudSessionRecord &) {}, u"—"_s },
        { "archived",
            [](CloudSessionRecord &r) {
                r.phase = CloudPhase::local;
                r.lifecycle = CloudLifecycle::archived;
            },
            u"snapshot"_s },
        { "suspended keeps the largest disk it had",
            [](CloudSessionRecord &r) {
                r.phase = CloudPhase::local;
                r.lifecycle = CloudLifecycle::suspended;
                r.maxMachine = CloudMachine::xl;
                r.activatedAt = u"2026-01-01T11:00:00Z"_s;
            },
            u"80 GiB disk"_s },
        { "ended", [](CloudSessionRecord &r) { r.phase = CloudPhase::failed; }, u"—"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CloudSessionRecord record = cliTestPod();
        c.change(record);
        EXPECT_EQ(CloudCLI::cost(record, clock.now()), c.cost);
    }
}

TEST(CloudCLITest, TimeLeftRoundsDownToTheLargestUnit)
{
    const test::TestClock clock;
    const QDateTime now = clock.now();
    const std::pair<qint64, QString> cases[] = {
        { -30, u"soon"_s },
        { 60, u"soon"_s },
        { 61, u"in 1m"_s },
        { 3599, u"in 59m"_s },
        { 3600, u"in 1h"_s },
        { 86399, u"in 23h"_s },
        { 86400, u"in 1d"_s },
        { 3 * 86400 + 5, u"in 3d"_s },
    };
    for (const auto &[seconds, words] : cases)
        EXPECT_EQ(CloudCLI::until(now.addSecs(seconds), now), words) << seconds;
}
