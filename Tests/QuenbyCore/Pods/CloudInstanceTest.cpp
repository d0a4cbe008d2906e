#include "Pods/CloudInstance.h"
#include "Pods/CloudInstances.h"

#include "Cloud/CloudSessionRecord.h"

#include "Support/JsonText.h"
#include "Support/TestClock.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

CloudSessionRecord instanceTestPod()
{
    return CloudSessionRecord::decode(test::jsonObject(
        R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",)"
        R"("agent":"claude","project":"p","machine":"standard","phase":"cloud","revision":1})"));
}

} // namespace

TEST(CloudInstanceTest, ElapsedTimeAndMachineHoursCountOnlyWhileThePodRuns)
{
    const test::TestClock clock;
    const QDateTime now = clock.now();
    struct Case
    {
        const char *name;
        CloudPhase phase;
        CloudMachine machine;
        std::optional<QString> activatedAt;
        std::optional<double> elapsed;
        std::optional<double> hours;
    };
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
        EXPECT_EQ(instance.elapsed(now), c.elapsed);
        EXPECT_EQ(instance.machineHours(now), c.hours);
    }
}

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
