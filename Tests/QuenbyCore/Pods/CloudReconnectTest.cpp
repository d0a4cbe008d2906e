/*
 * Pins down the reconnect rules with small tables: an exit status and an optional phase choose the
 * next step, an attempt number gives the delay, and a stop reason picks the wording. These rules
 * are called as static functions on plain values, so no connection is opened. Only the back-off is
 * a coroutine, which the tests drive through runTask, once with a sleep that records its waits and
 * once with a stop requested beforehand.
 */
#include "Pods/CloudReconnect.h"

#include "Pods/CloudPhase.h"
#include "Support/Failure.h"
#include "Support/RunTask.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using CloudReconnect::Next;

namespace {

TEST(CloudReconnectTest, NextStepFollowsStatusAndPhase)
{
    // The phase can outrank the status: 1 gives finish(1) in phase cloud but stopped() in phase
    // returning. An absent phase does not count as unknown, since 1 without a phase still finishes
    // while 130 with unknown stops. The failed phase does not override the status either, so 77 is
    // handed on as finish(77).
    const struct
    {
        qint32 status;
        std::optional<CloudPhase> phase;
        Next next;
    } cases[] = {
        { 255, CloudPhase::stopping, Next::stopped() },
        { 255, std::nullopt, Next::reconnect() },
        { 255, CloudPhase::cloud, Next::reconnect() },
        { 1, CloudPhase::cloud, Next::finish(1) },
        { 1, std::nullopt, Next::finish(1) },
        { 1, CloudPhase::returning, Next::stopped() },
        { 77, CloudPhase::failed, Next::finish(77) },
        { 77, CloudPhase::cloud, Next::finish(77) },
        { 0, CloudPhase::local, Next::finish(0) },
        { 0, std::nullopt, Next::finish(0) },
        { 130, CloudPhase::unknown, Next::stopped() },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(
            QString(QString::number(each.status) + u' ' + (each.phase ? each.phase->raw() : u"none"_s)).toStdString());
        EXPECT_EQ(CloudReconnect::next(each.status, each.phase), each.next);
    }
}

TEST(CloudReconnectTest, OnlyUnexpectedStatusesAreAbnormal)
{
    // Both 255, the lost connection, and 77 count as expected outcomes along with 0.
    const std::pair<qint32, bool> cases[]
        = { { 0, false }, { 77, false }, { 255, false }, { 1, true }, { 130, true }, { -1, true } };
    for (const auto &[status, abnormal] : cases)
        EXPECT_EQ(CloudReconnect::abnormal(status), abnormal) << status;
}

TEST(CloudReconnectTest, DelayDoublesUpToFifteenSeconds)
{
    // The delay is two to the power of the attempt, capped at 15: attempt 3 gives 8, while attempt
    // 4 would give 16 and is cut to 15. Attempt 100 shows that the cap also holds for large
    // counts, and negative attempts keep halving, so -2 gives 0.25.
    const std::pair<int, double> cases[]
        = { { 0, 1 }, { 1, 2 }, { 2, 4 }, { 3, 8 }, { 4, 15 }, { 5, 15 }, { 100, 15 }, { -1, 0.5 }, { -2, 0.25 } };
    for (const auto &[attempt, seconds] : cases)
        EXPECT_DOUBLE_EQ(CloudReconnect::delay(attempt), seconds) << attempt;
    EXPECT_DOUBLE_EQ(CloudReconnect::settleSeconds, 30);
    EXPECT_EQ(CloudReconnect::connectionLost, 255);
}

TEST(CloudReconnectTest, BackOffSleepsTheDelayThroughTheGivenSleep)
{
    QList<std::chrono::milliseconds> slept;
    // The captures of a coroutine lambda live in the closure object, so recording has to outlive
    // each task that calls it.
    const Sleep recording = [&slept](std::chrono::milliseconds wait, std::stop_token) -> QCoro::Task<void> {
        slept.append(wait);
        co_return;
    };
    for (const int attempt : { 0, 3, 4, 9 })
        test::runTask(CloudReconnect::backOff(attempt, recording));
    EXPECT_EQ(slept,
        (QList<std::chrono::milliseconds> { std::chrono::milliseconds(1000), std::chrono::milliseconds(8000),
            std::chrono::milliseconds(15000), std::chrono::milliseconds(15000) }));
}

TEST(CloudReconnectTest, BackOffEndsWhenStopped)
{
    std::stop_source stop;
    stop.request_stop();
    // The sleep argument is left empty and the token is already stopped, so the task has to end by
    // throwing instead of completing its wait.
    EXPECT_THROW(test::runTask(CloudReconnect::backOff(4, {}, stop.get_token())), CancelledError);
}

TEST(CloudReconnectTest, OnlyTheKnownStopReasonsHaveACause)
{
    // Matching is exact and case-sensitive, and a reason outside the table, such as idle, gives
    // the same empty answer as no reason.
    const std::pair<std::optional<QString>, std::optional<QString>> reasons[] = {
        { u"out_of_memory"_s, u"ran out of memory"_s },
        { u"out_of_disk"_s, u"ran out of disk"_s },
        { u"crashed"_s, u"machine failed"_s },
        { u"out_of_credit"_s, u"out of cloud hours"_s },
        { u"OUT_OF_DISK"_s, std::nullopt },
        { u"Crashed"_s, std::nullopt },
        { u"idle"_s, std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const auto &[reason, cause] : reasons)
        EXPECT_EQ(CloudReconnect::cause(reason), cause) << reason.value_or(u"(none)"_s).toStdString();
}

TEST(CloudReconnectTest, LostLineSaysTheConnectionIsRetried)
{
    EXPECT_EQ(CloudReconnect::lostLine(u"shop"_s),
        u"connection to shop lost \u2014 reconnecting (Ctrl-C to stop; the pod keeps running)"_s);
}

TEST(CloudReconnectTest, StoppedLineNamesTheReason)
{
    // The command in the tail takes the identifier 4f2a, while the start of the sentence uses the
    // name shop.
    const QString tail = u", so its terminal ended. `larkwell start 4f2a` starts it again."_s;
    const std::pair<std::optional<QString>, QString> cases[] = {
        { u"out_of_memory"_s, u"shop ran out of memory and stopped"_s },
        { u"out_of_disk"_s, u"shop ran out of disk and stopped"_s },
        { u"crashed"_s, u"shop's machine failed and it stopped"_s },
        { u"out_of_credit"_s, u"shop stopped because your cloud hours ran out"_s },
        { u"OUT_OF_DISK"_s, u"shop has stopped"_s },
        { std::nullopt, u"shop has stopped"_s },
    };
    // A reason that has no cause still yields a whole sentence, with the plain "has stopped" as
    // its start.
    for (const auto &[reason, start] : cases)
        EXPECT_EQ(CloudReconnect::stoppedLine(u"shop"_s, u"4f2a"_s, reason), start + tail)
            << reason.value_or(u"(none)"_s).toStdString();
}

} // namespace
