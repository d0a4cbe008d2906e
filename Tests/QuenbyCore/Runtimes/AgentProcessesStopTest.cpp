/*
 * Drives terminate and stop of AgentProcesses against an in-memory process table that records the
 * signals sent, with a sleep that counts pauses instead of waiting. The ordered signal list and
 * the pause count together pin the course of events: terminate sends SIGTERM, pauses while
 * something still runs, and turns to SIGKILL for the rest, while stop sends SIGTERM to a process
 * tree and then gives up. Identities are read from the table, so a test takes them before it
 * removes the process. Giving up shows as a CloudFailure code, cancellation as CancelledError.
 */
#include "Runtimes/AgentProcesses.h"

#include "Cloud/CloudFailure.h"
#include "Fakes/Runtimes/MemoryProcessTable.h"
#include "Support/Failure.h"
#include "Support/RunTask.h"
#include "Support/SourceTree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;
using test::MemoryProcessTable;
using Sent = MemoryProcessTable::Signal;

namespace {

// Counts the pauses and runs `onPause` after each, standing in for the time that passes.
struct CountedPauses
{
    int count = 0;
    std::function<void(int)> onPause;

    AgentProcesses::Sleep sleep()
    {
        // The lambda captures this object, so it must outlive the task that sleeps with it.
        return [this](std::chrono::milliseconds length, std::stop_token) -> QCoro::Task<void> {
            EXPECT_EQ(length, AgentProcesses::signalPause);
            // Counted before the callback, so the first pause is reported as 1.
            ++count;
            if (onPause)
                onPause(count);
            co_return;
        };
    }
};

AgentProcessIdentity stopTestIdentity(const MemoryProcessTable &table, qint32 pid)
{
    // The record is dereferenced unchecked: the pid must be in the table at this moment.
    return AgentProcesses::identity(*table.record(pid), table);
}

AgentProcess stopTestRuntime(const MemoryProcessTable &table, qint32 pid)
{
    static const AgentAdapterRegistry registry
        = AgentAdapters::load(SourceTree::root() + u"/Resources/AgentAdapters.json"_s);
    return AgentProcess { stopTestIdentity(table, pid), 1, pid, *CLIProvider::fromRawValue(u"claude"_s, registry),
        u"/usr/local/bin/claude"_s, { u"claude"_s }, {} };
}

std::optional<QString> failureCode(const std::function<void()> &run)
{
    // A run that throws nothing gives nullopt, which the tests read as success. Exceptions of
    // another type pass through and fail the test.
    try {
        run();
    } catch (const CloudFailure &failure) {
        EXPECT_EQ(failure.detail(), std::nullopt);
        return failure.code();
    }
    return std::nullopt;
}

} // namespace

TEST(AgentProcessesStopTest, TerminateEscalatesOnlyForWhatStillRuns)
{
    struct Case
    {
        const char *label;
        std::function<void(MemoryProcessTable &)> setUp;
        QList<Sent> sent;
        int pauses;
        std::optional<QString> failure;
    };
    // In the second case 70 and 71 end on SIGTERM, so after the full terminatePauses only 72 gets
    // SIGKILL, and no killPauses follow because it ends at once. In the third case 72 outlasts
    // that too, which adds all killPauses and ends in "terminal_busy".
    const Case cases[] = {
        { "ends on SIGTERM", [](MemoryProcessTable &) {}, { { 70, SIGTERM }, { 71, SIGTERM } }, 0, std::nullopt },
        { "ignores SIGTERM", [](MemoryProcessTable &table) { table.add(72, 1).ignoresTerminate = true; },
            { { 70, SIGTERM }, { 71, SIGTERM }, { 72, SIGTERM }, { 72, SIGKILL } }, AgentProcesses::terminatePauses,
            std::nullopt },
        { "survives SIGKILL", [](MemoryProcessTable &table) { table.add(72, 1).stuck = true; },
            { { 70, SIGTERM }, { 71, SIGTERM }, { 72, SIGTERM }, { 72, SIGKILL } },
            AgentProcesses::terminatePauses + AgentProcesses::killPauses, u"terminal_busy"_s },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.label);
        MemoryProcessTable table;
        table.add(70, 1);
        table.add(71, 1);
        each.setUp(table);
        QList<AgentProcessIdentity> identities;
        for (const qint32 pid : table.processIDs())
            identities.append(stopTestIdentity(table, pid));
        CountedPauses pauses;
        EXPECT_EQ(
            failureCode([&] { test::runTask(AgentProcesses::terminate(identities, {}, &table, pauses.sleep())); }),
            each.failure);
        EXPECT_EQ(table.sent(), each.sent);
        EXPECT_EQ(pauses.count, each.pauses);
    }
}

TEST(AgentProcessesStopTest, TerminateLeavesGoneAndReusedIdentitiesAlone)
{
    MemoryProcessTable table;
    table.add(80, 1);
    table.add(81, 1).record.state = 'Z';
    AgentProcessIdentity reused = stopTestIdentity(table, 80);
    // Same pid with a start time 5 s later, as if the number had passed to another process.
    // Together with the zombie 81 and the absent 99, it must count as already gone.
    reused.startedSeconds += 5;
    CountedPauses pauses;
    test::runTask(AgentProcesses::terminate({}, {}, &table, pauses.sleep()));
    test::runTask(AgentProcesses::terminate(
        { reused, stopTestIdentity(table, 81), AgentProcessIdentity { 99, 1, 2 } }, {}, &table, pauses.sleep()));
    EXPECT_TRUE(table.sent().isEmpty());
    EXPECT_EQ(pauses.count, 0);
}

TEST(AgentProcessesStopTest, TerminateStopsWaitingOnceAllEnded)
{
    MemoryProcessTable table;
    table.add(85, 1).ignoresTerminate = true;
    CountedPauses pauses;
    // The process goes on its own during the fourth pause.
    pauses.onPause = [&](int count) {
        // The test needs terminatePauses to be at least 4; with fewer, SIGKILL would go out before
        // the process is removed.
        if (count == 4)
            table.remove(85);
    };
    test::runTask(AgentProcesses::terminate({ stopTestIdentity(table, 85) }, {}, &table, pauses.sleep()));
    EXPECT_EQ(table.sent(), (QList<Sent> { { 85, SIGTERM } }));
    EXPECT_EQ(pauses.count, 4);
}

TEST(AgentProcessesStopTest, CancelledTerminateKeepsTheSignalsSent)
{
    MemoryProcessTable table;
    table.add(86, 1).ignoresTerminate = true;
    std::stop_source source;
    // The stop is requested before terminate begins, yet SIGTERM still goes out because the token
    // takes effect at the first pause. The exception then keeps SIGKILL from following.
    source.request_stop();
    // The real pause, which ends at once for a stopped token.
    EXPECT_THROW(test::runTask(AgentProcesses::terminate({ stopTestIdentity(table, 86) }, source.get_token(), &table)),
        CancelledError);
    EXPECT_EQ(table.sent(), (QList<Sent> { { 86, SIGTERM } }));
}

TEST(AgentProcessesStopTest, StopSignalsTheTreeChildrenFirst)
{
    MemoryProcessTable table;
    // The tree is 60, 61, 62 from the top down. Process 63 belongs to another user, so it is
    // skipped and its child 64 is not reached through it; 65 is unrelated.
    table.add(62, 61);
    table.add(60, 1);
    table.add(61, 60);
    table.add(63, 60, 500, /*uid*/ 0);
    table.add(64, 63);
    table.add(65, 1);
    CountedPauses pauses;
    test::runTask(AgentProcesses::stop(stopTestRuntime(table, 60), {}, &table, pauses.sleep()));
    // 61 is found on the first pass and 62 on the second, so 62 is the last target.
    EXPECT_EQ(table.sent(), (QList<Sent> { { 62, SIGTERM }, { 61, SIGTERM }, { 60, SIGTERM } }));
    EXPECT_EQ(pauses.count, 0);
}

TEST(AgentProcessesStopTest, StopNeverKillsAndGivesUp)
{
    MemoryProcessTable table;
    table.add(90, 1).ignoresTerminate = true;
    table.add(91, 90);
    CountedPauses pauses;
    EXPECT_EQ(failureCode(
                  [&] { test::runTask(AgentProcesses::stop(stopTestRuntime(table, 90), {}, &table, pauses.sleep())); }),
        u"source_running"_s);
    EXPECT_EQ(table.sent(), (QList<Sent> { { 91, SIGTERM }, { 90, SIGTERM } }));
    // Process 91 ends on its signal, but 90 ignores it, so the whole allowance of pauses is used
    // up and 90 is left running.
    EXPECT_EQ(pauses.count, AgentProcesses::stopPauses);
    EXPECT_TRUE(AgentProcesses::isAlive(stopTestIdentity(table, 90), table));
}

TEST(AgentProcessesStopTest, StopOfAnEndedProcessSignalsNothing)
{
    MemoryProcessTable table;
    table.add(95, 1);
    table.add(96, 95);
    const AgentProcess runtime = stopTestRuntime(table, 95);
    // Removed only after the identity was read. Child 96 is still listed under 95, but without a
    // living root its tree is not searched.
    table.remove(95);
    CountedPauses pauses;
    test::runTask(AgentProcesses::stop(runtime, {}, &table, pauses.sleep()));
    EXPECT_TRUE(table.sent().isEmpty());
    EXPECT_EQ(pauses.count, 0);
}
