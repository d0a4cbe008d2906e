/*
 * Checks the functions of CloudInstances that turn a list of pod records into what is shown: the
 * filtered and sorted live list, the title bar summary and a project's directory. Records come
 * from one helper that starts from a fixed decoded pod and replaces its id, phase, lifecycle and
 * start. The list and summary tests pass the time in from a test clock, so ages and hours are the
 * same on every run.
 */
#include "Pods/CloudInstances.h"

#include "Pods/CloudSessionRecord.h"

#include "Support/JsonText.h"
#include "Support/TestClock.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The machine stays standard, which counts one machine-hour per hour, so expected totals can be
// read straight from the start times.
CloudSessionRecord livePod(const QString &id, CloudPhase phase, std::optional<CloudLifecycle> lifecycle,
    std::optional<QString> activatedAt = std::nullopt)
{
    CloudSessionRecord record = CloudSessionRecord::decode(test::jsonObject(
        R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",)"
        R"("agent":"claude","project":"p","machine":"standard","phase":"cloud","revision":1})"));
    // QUuid turns malformed text into a null id without an error, so callers must pass a
    // well-formed one or their pods would share the same id.
    record.id = QUuid(id);
    record.phase = phase;
    record.lifecycle = lifecycle;
    record.activatedAt = std::move(activatedAt);
    return record;
}

// The first eight characters are enough to tell pods apart only because the tests give each pod a
// different first group.
QStringList liveIDs(const QList<CloudInstance> &instances)
{
    QStringList ids;
    for (const CloudInstance &instance : instances)
        ids.append(instance.id.toString(QUuid::WithoutBraces).left(8));
    return ids;
}

} // namespace

TEST(CloudInstancesTest, LiveKeepsRunningPodsAndStoppedOnesThatHoldSomething)
{
    const test::TestClock clock;
    struct Case
    {
        CloudPhase phase;
        std::optional<CloudLifecycle> lifecycle;
        bool live;
    };
    // A pod is listed when it is running or parked. An unknown phase counts as running and stays
    // visible, while a local or failed pod whose lifecycle is active is left out.
    const Case cases[] = {
        { CloudPhase::cloud, std::nullopt, true },
        { CloudPhase::preparing, CloudLifecycle::active, true },
        { CloudPhase::stopping, CloudLifecycle::active, true },
        { CloudPhase::returning, std::nullopt, true },
        { CloudPhase::unknown, std::nullopt, true },
        { CloudPhase::local, CloudLifecycle::active, false },
        { CloudPhase::local, std::nullopt, false },
        { CloudPhase::failed, CloudLifecycle::active, false },
        { CloudPhase::local, CloudLifecycle::suspended, true },
        { CloudPhase::local, CloudLifecycle::archived, true },
        { CloudPhase::failed, CloudLifecycle::unknown, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.phase.raw().toStdString() + " " + (c.lifecycle ? c.lifecycle->raw().toStdString() : "none"));
        const auto live = CloudInstances::live(
            { livePod(u"00000000-0000-4000-8000-000000000001"_s, c.phase, c.lifecycle) }, clock.now());
        // One record goes in, so the size is 1 when it was kept and 0 when it was filtered out.
        EXPECT_EQ(live.size(), c.live ? 1 : 0);
    }
}

TEST(CloudInstancesTest, LiveListsUnstartedPodsByIDThenTheMostRecentlyStarted)
{
    const test::TestClock clock;
    // Filtering and sorting are checked together. The pod starting with c has the latest start,
    // 11:30, but is stopped and active, so it drops out. The three without a readable start come
    // first by id: 1, 9, d. Then come the started ones, newest first: a at 11:00, followed by b
    // and e, which tie at 10:00.
    const QList<CloudSessionRecord> records {
        livePod(u"bbbbbbbb-0000-4000-8000-000000000000"_s, CloudPhase::cloud, std::nullopt, u"2026-01-01T10:00:00Z"_s),
        livePod(u"dddddddd-0000-4000-8000-000000000000"_s, CloudPhase::starting, std::nullopt),
        livePod(u"aaaaaaaa-0000-4000-8000-000000000000"_s, CloudPhase::cloud, std::nullopt, u"2026-01-01T11:00:00Z"_s),
        livePod(u"99999999-0000-4000-8000-000000000000"_s, CloudPhase::preparing, std::nullopt),
        livePod(u"eeeeeeee-0000-4000-8000-000000000000"_s, CloudPhase::cloud, std::nullopt, u"2026-01-01T10:00:00Z"_s),
        livePod(u"cccccccc-0000-4000-8000-000000000000"_s, CloudPhase::local, CloudLifecycle::active,
            u"2026-01-01T11:30:00Z"_s),
        // An unreadable start counts as none.
        livePod(u"11111111-0000-4000-8000-000000000000"_s, CloudPhase::cloud, std::nullopt, u"yesterday"_s),
    };
    // Equal start times keep the order they came in.
    EXPECT_EQ(liveIDs(CloudInstances::live(records, clock.now())),
        (QStringList { u"11111111"_s, u"99999999"_s, u"dddddddd"_s, u"aaaaaaaa"_s, u"bbbbbbbb"_s, u"eeeeeeee"_s }));
    EXPECT_TRUE(CloudInstances::live({}, clock.now()).isEmpty());
}

TEST(CloudInstancesTest, TheTitleBarCountsRunningAndParkedPodsAndTheirMachineHours)
{
    const test::TestClock clock;
    // The same sentence is expected for an empty list and for a list whose only pod is stopped and
    // holds nothing.
    const QString nothing = u"Nothing in the cloud. Run larkwell cloud in a terminal to start a pod."_s;
    struct Case
    {
        const char *name;
        QList<CloudSessionRecord> records;
        CloudTitlebarSummary summary;
    };
    // The digit is repeated eight times to form the first group of the id, so it has to be a
    // hexadecimal digit.
    const auto pod = [](char digit, CloudPhase phase, std::optional<CloudLifecycle> lifecycle,
                         std::optional<QString> activatedAt = std::nullopt) {
        return livePod(QString(8, QChar::fromLatin1(digit)) + u"-0000-4000-8000-000000000000"_s, phase, lifecycle,
            std::move(activatedAt));
    };
    // In the mixed row the clock reads 12:00, so the running pods add 0.25 and 0.5 hours, giving
    // 0.75. The parked pod started at 09:00 but its three hours are not added. Pods without a
    // readable start still raise the running count while adding no hours. The wording also shifts:
    // "stopped pod" or "stopped pods" when nothing runs, plain "stopped" after a running count.
    const QList<Case> cases {
        { "nothing at all", {}, { 0, 0, nothing } },
        { "only a stopped active pod", { pod('1', CloudPhase::local, CloudLifecycle::active) }, { 0, 0, nothing } },
        { "one parked", { pod('1', CloudPhase::local, CloudLifecycle::suspended) },
            { 0, 1, u"Nothing running \u00b7 1 stopped pod"_s } },
        { "two parked",
            { pod('1', CloudPhase::local, CloudLifecycle::archived),
                pod('2', CloudPhase::failed, CloudLifecycle::unknown) },
            { 0, 2, u"Nothing running \u00b7 2 stopped pods"_s } },
        { "running with an unreadable start", { pod('1', CloudPhase::cloud, std::nullopt, u"soon"_s) },
            { 1, 0, u"1 pod running \u00b7 0 machine-hours"_s } },
        // 15 and 30 minutes of a standard pod, and one still starting that adds nothing.
        { "two running, one parked",
            { pod('1', CloudPhase::cloud, std::nullopt, u"2026-01-01T11:45:00Z"_s),
                pod('2', CloudPhase::stopping, CloudLifecycle::active, u"2026-01-01T11:30:00Z"_s),
                pod('3', CloudPhase::local, CloudLifecycle::suspended, u"2026-01-01T09:00:00Z"_s) },
            { 2, 1, u"2 pods running \u00b7 0.75 machine-hours \u00b7 1 stopped"_s } },
        { "three running",
            { pod('1', CloudPhase::cloud, std::nullopt, u"2026-01-01T11:00:00Z"_s),
                pod('2', CloudPhase::preparing, std::nullopt), pod('3', CloudPhase::unknown, std::nullopt) },
            { 3, 0, u"3 pods running \u00b7 1.00 machine-hours"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CloudTitlebarSummary summary = CloudInstances::titlebar(c.records, clock.now());
        EXPECT_EQ(summary, c.summary);
        // Parked pods alone do not make the summary active, since it depends on the running count.
        EXPECT_EQ(summary.active(), c.summary.running > 0);
    }
}

// The project name is appended unchanged: the space is not escaped and the tilde is not expanded.
// An empty name leaves just the parent with its trailing slash.
TEST(CloudInstancesTest, TheProjectDirectoryIsUnderProjects)
{
    EXPECT_EQ(CloudInstances::directory(u"my app"_s), u"~/Projects/my app"_s);
    EXPECT_EQ(CloudInstances::directory(QString()), u"~/Projects/"_s);
}
