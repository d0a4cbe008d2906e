/*
 * Checks what a CloudInstance works out from a pod's record: time run, machine-hours, whether it
 * is parked, can be stopped or resumed, who owns it and what its agent is called. The record-based
 * tests share one path: decode the same base record, overwrite the fields under test, build an
 * instance from it and compare the answers. Two tests leave that path: one calls the static
 * wording functions of CloudInstances, and the last one passes the values straight to the
 * constructor.
 */
#include "Pods/CloudInstance.h"
#include "Pods/CloudInstances.h"

#include "Pods/CloudSessionRecord.h"

#include "Support/JsonText.h"
#include "Support/TestClock.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The JSON sets no start time, lifecycle or local path, so a test that leaves those alone sees
// them as absent. The device written here is the one the ownership test compares against.
CloudSessionRecord instanceTestPod()
{
    return CloudSessionRecord::decode(test::jsonObject(
        R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",)"
        R"("agent":"claude","project":"p","machine":"standard","phase":"cloud","revision":1})"));
}

} // namespace

// Machine-hours are the elapsed hours times a weight for the machine size. The rows give standard
// 1, large 2 and xl 4, so 90 minutes on an xl pod is 1.5 * 4 = 6.
TEST(CloudInstanceTest, ElapsedTimeAndMachineHoursCountOnlyWhileThePodRuns)
{
    // The expected numbers rest on this clock reading 12:00 UTC on 2026-01-01: a start at 10:30 is
    // then 5400 seconds ago.
    const test::TestClock clock;
    const QDateTime now = clock.now();
    struct Case
    {
        const char *name;
        CloudPhase phase;
        CloudMachine machine;
        // The start is held as text, which is why a pod can have one that cannot be read.
        std::optional<QString> activatedAt;
        std::optional<double> elapsed;
        std::optional<double> hours;
    };
    // A start five minutes ahead of the clock gives 0, not -300. That differs from the empty
    // results, which mean there is nothing to count: no start, a start with a space where the T
    // belongs, or a phase in which the pod is not running.
    const QList<Case> cases {
        { "standard for 90 minutes", CloudPhase::cloud, CloudMachine::standard, u"2026-01-01T10:30:00Z"_s, 5400, 1.5 },
        { "xl for 90 minutes", CloudPhase::cloud, CloudMachine::xl, u"2026-01-01T10:30:00.000Z"_s, 5400, 6 },
        { "stopping still counts", CloudPhase::stopping, CloudMachine::large, u"2026-01-01T11:00:00Z"_s, 3600, 2 },
        { "started after now", CloudPhase::cloud, CloudMachine::standard, u"2026-01-01T12:05:00Z"_s, 0, 0 },
        { "unreadable start", CloudPhase::cloud, CloudMachine::standard, u"2026-01-01 10:30:00"_s, {}, {} },
        { "no start", CloudPhase::starting, CloudMachine::standard, {}, {}, {} },
        { "back on its computer", CloudPhase::local, CloudMachine::standard, u"2026-01-01T10:30:00Z"_s, {}, {} },
        { "failed", CloudPhase::failed, CloudMachine::standard, u"2026-01-01T10:30:00Z"_s, {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CloudSessionRecord record = instanceTestPod();
        record.phase = c.phase;
        record.machine = c.machine;
        record.activatedAt = c.activatedAt;
        const CloudInstance instance(record);
        // Both sides are optionals, so an empty result does not pass for 0. The comparison is
        // exact, which works because values such as 1.5 and 5400 have exact doubles.
        EXPECT_EQ(instance.elapsed(now), c.elapsed);
        EXPECT_EQ(instance.machineHours(now), c.hours);
    }
}

// Resuming needs three things at once: the local phase, a suspended or archived lifecycle, and no
// local path. Each false row breaks one of them.
TEST(CloudInstanceTest, OnlyAParkedWorkspaceCanResume)
{
    struct Case
    {
        const char *name;
        CloudPhase phase;
        std::optional<CloudLifecycle> lifecycle;
        std::optional<QString> localPath;
        bool canResume;
    };
    const QList<Case> cases {
        { "suspended workspace", CloudPhase::local, CloudLifecycle::suspended, {}, true },
        { "archived workspace", CloudPhase::local, CloudLifecycle::archived, {}, true },
        { "suspended with a folder", CloudPhase::local, CloudLifecycle::suspended, u"/home/a/p"_s, false },
        { "active workspace", CloudPhase::local, CloudLifecycle::active, {}, false },
        { "no lifecycle", CloudPhase::local, {}, {}, false },
        { "failed and suspended", CloudPhase::failed, CloudLifecycle::suspended, {}, false },
        { "running", CloudPhase::cloud, CloudLifecycle::suspended, {}, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CloudSessionRecord record = instanceTestPod();
        record.phase = c.phase;
        record.lifecycle = c.lifecycle;
        record.localPath = c.localPath;
        EXPECT_EQ(CloudInstance(record).canResume(), c.canResume);
    }
}

TEST(CloudInstanceTest, DurationsAndMachineHoursReadAsShortWords)
{
    // Seconds are rounded before the unit is chosen: 59.4 stays 59s, while 59.5 becomes 60 and
    // reads 1m. From a minute up the smaller remainder is dropped, so 3599 is 59m and 3725 is 1h
    // 2m. Hours do not roll over into days, as 90061 shows.
    const std::pair<double, QString> durations[] = {
        { 0, u"0s"_s },
        { 59.4, u"59s"_s },
        { 59.5, u"1m"_s },
        { 3599, u"59m"_s },
        { 3600, u"1h 0m"_s },
        { 3725, u"1h 2m"_s },
        { 90061, u"25h 1m"_s },
        { -5, u"-5s"_s },
    };
    for (const auto &[seconds, words] : durations)
        EXPECT_EQ(CloudInstances::describeElapsed(seconds), words) << seconds;

    // Zero, negative and NaN amounts share the plain "0" without decimals. A tiny positive amount
    // such as 0.004 reads 0.01, so it is not mistaken for no use at all.
    const std::pair<double, QString> hours[] = {
        { 0, u"0 machine-hours"_s },
        { -1, u"0 machine-hours"_s },
        { std::nan(""), u"0 machine-hours"_s },
        { 0.004, u"0.01 machine-hours"_s },
        { 1.5, u"1.50 machine-hours"_s },
        { 2.345, u"2.35 machine-hours"_s },
    };
    for (const auto &[value, words] : hours)
        EXPECT_EQ(CloudInstances::describeMachineHours(value), words) << value;
}

// The label and the cost follow different rules. The label appears just for parked pods, while the
// disk cost follows the lifecycle alone, so a cloud pod marked suspended has a cost but no label.
// A failed pod with an unknown lifecycle is the reverse: parked, labelled "Not running", with no
// cost.
TEST(CloudInstanceTest, StoppedPodsAreParkedOnlyWhileTheyHoldSomething)
{
    struct Case
    {
        CloudPhase phase;
        std::optional<CloudLifecycle> lifecycle;
        bool parked;
        std::optional<QString> label;
        std::optional<QString> cost;
    };
    const QString disk = u"holding its disk"_s;
    const QList<Case> cases {
        { CloudPhase::local, CloudLifecycle::suspended, true, u"Suspended"_s, disk },
        { CloudPhase::local, CloudLifecycle::archived, true, u"Archived"_s, disk },
        { CloudPhase::failed, CloudLifecycle::unknown, true, u"Not running"_s, {} },
        { CloudPhase::failed, CloudLifecycle::suspended, true, u"Suspended"_s, disk },
        { CloudPhase::local, CloudLifecycle::active, false, {}, {} },
        { CloudPhase::local, {}, false, {}, {} },
        // A running pod is never parked, though the platform may already call it suspended.
        { CloudPhase::cloud, CloudLifecycle::suspended, false, {}, disk },
        { CloudPhase::stopping, CloudLifecycle::archived, false, {}, disk },
        { CloudPhase::cloud, CloudLifecycle::unknown, false, {}, {} },
    };
    for (const Case &c : cases) {
        // These rows have no name, so phase and lifecycle together identify the one that failed.
        SCOPED_TRACE(c.phase.raw().toStdString() + " " + (c.lifecycle ? c.lifecycle->raw().toStdString() : "none"));
        CloudSessionRecord record = instanceTestPod();
        record.phase = c.phase;
        record.lifecycle = c.lifecycle;
        const CloudInstance instance(record);
        EXPECT_EQ(instance.isParked(), c.parked);
        EXPECT_EQ(instance.parkedLabel(), c.label);
        EXPECT_EQ(instance.parkedCost(), c.cost);
    }
}

// An unknown phase cannot be stopped, yet it counts as running, because only local and failed
// count as not running.
TEST(CloudInstanceTest, OnlyAPodOnItsWayUpOrInTheCloudCanBeStopped)
{
    const std::pair<CloudPhase, bool> phases[] = {
        { CloudPhase::preparing, true },
        { CloudPhase::ready, true },
        { CloudPhase::starting, true },
        { CloudPhase::cloud, true },
        { CloudPhase::stopping, false },
        { CloudPhase::returning, false },
        { CloudPhase::local, false },
        { CloudPhase::failed, false },
        { CloudPhase::unknown, false },
    };
    for (const auto &[phase, canStop] : phases) {
        SCOPED_TRACE(phase.raw().toStdString());
        CloudSessionRecord record = instanceTestPod();
        record.phase = phase;
        const CloudInstance instance(record);
        EXPECT_EQ(instance.canStop(), canStop);
        // Stopping and returning pods still count as running though they cannot be stopped.
        EXPECT_EQ(instance.isRunning(), phase != CloudPhase::local && phase != CloudPhase::failed);
    }
}

TEST(CloudInstanceTest, ASuspendedFolderPodIsParkedButCannotResume)
{
    CloudSessionRecord record = instanceTestPod();
    record.phase = CloudPhase::local;
    record.lifecycle = CloudLifecycle::suspended;
    record.localPath = u"/home/a/p"_s;
    const CloudInstance withFolder(record);
    EXPECT_TRUE(withFolder.isParked());
    EXPECT_EQ(withFolder.parkedLabel(), u"Suspended"_s);
    EXPECT_EQ(withFolder.parkedCost(), u"holding its disk"_s);
    EXPECT_FALSE(withFolder.canResume());

    // Clearing the path is the sole change to the record, so the folder alone was what blocked
    // resuming.
    record.localPath.reset();
    EXPECT_TRUE(CloudInstance(record).canResume());
}

TEST(CloudInstanceTest, OwnedByComparesTheDevice)
{
    const CloudInstance instance(instanceTestPod());
    // The record spells its device in lower case and this text is upper case. They match because
    // QUuid compares values, not spelling.
    EXPECT_TRUE(instance.ownedBy(QUuid::fromString(u"C1D2E3F4-A5B6-4C7D-8E9F-0A1B2C3D4E5F"_s)));
    EXPECT_FALSE(instance.ownedBy(QUuid::fromString(u"C1D2E3F4-A5B6-4C7D-8E9F-0A1B2C3D4E50"_s)));
    EXPECT_FALSE(instance.ownedBy(QUuid()));
}

TEST(CloudInstanceTest, ABuiltInstanceNamesItsAgentFromTheCatalogueOrAsAgent)
{
    const QUuid id = QUuid::fromString(u"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s);
    // Each call builds a fresh instance that varies just in agent and name. The device is null,
    // and the bare true is what isWorkspace reads back below.
    const auto make = [&id](std::optional<CLIProvider> agent, std::optional<QString> name) {
        return CloudInstance(id, QUuid(), u"p"_s, std::move(agent), std::move(name), CloudMachine::large,
            CloudPhase::cloud, true, std::nullopt, std::nullopt, CloudLifecycle::active);
    };
    const auto claude = CLIProvider::fromRawValue(u"claude"_s);
    // An empty provider would make the next check fail with "agent" as the name, which would hide
    // that the lookup was at fault.
    ASSERT_TRUE(claude.has_value());

    // A given name wins over the provider's own name, and the word "agent" is used when neither is
    // present.
    EXPECT_EQ(make(claude, std::nullopt).agentName, u"Claude Code"_s);
    EXPECT_EQ(make(claude, u"Mine"_s).agentName, u"Mine"_s);
    EXPECT_EQ(make(std::nullopt, std::nullopt).agentName, u"agent"_s);
    EXPECT_EQ(make(std::nullopt, u"shell"_s).agentName, u"shell"_s);

    const CloudInstance built = make(claude, std::nullopt);
    EXPECT_EQ(built.id, id);
    EXPECT_EQ(built.machine, CloudMachine::large);
    EXPECT_TRUE(built.isWorkspace);
    EXPECT_EQ(built.lifecycle, CloudLifecycle::active);
}
