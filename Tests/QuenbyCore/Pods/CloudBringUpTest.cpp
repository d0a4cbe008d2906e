/*
 * Checks the wait that polls a pod's record until the pod runs, stops, fails, times out or is
 * cancelled. The first fixture feeds the wait from a scripted list of records and a clock that its
 * own sleep moves forward, so minutes of waiting take no real time and the reads and pauses can be
 * counted. A running pod comes back as the result, while the other endings arrive as CloudFailure,
 * Ended or CancelledError. The last two tests run the same wait through the HTTP client against a
 * fake platform.
 */
#include "Pods/CloudBringUp.h"

#include "Cloud/CloudFailure.h"
#include "Support/Failure.h"

#include "Fakes/Platform/FakePlatform.h"
#include "Support/EndpointTest.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stop_token>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {
namespace {

using test::runTask;

// Compared as whole strings, so the spaces that align the text after the first word are part of
// what is checked.
const QString kBuilding = u"building    this type's setup; a first build takes a few minutes"_s;
const QString kHostStarting = u"waiting     a new pod host is starting; this takes two or three minutes"_s;

// Decodes one fixed record and then overrides its phase and, if given, its stage. The id is the
// same in all records built here, and the project name web-app is what the user texts are expected
// to quote.
CloudSessionRecord bringUpPod(CloudPhase phase, std::optional<QString> stage = std::nullopt)
{
    CloudSessionRecord record = CloudSessionRecord::decode(test::jsonObject(
        R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",)"
        R"("agent":"claude","project":"web-app","machine":"standard","phase":"preparing","revision":1})"));
    record.phase = phase;
    if (stage)
        record.progress = CloudProgress { stage };
    return record;
}

// A pod whose record moves through a script, one entry per read (the last one repeats), on a
// clock that moves only by the pauses of the wait.
class CloudBringUpTest : public ::testing::Test
{
protected:
    // Each read is logged first, then the hook runs, then a set failure is thrown, and only then
    // is the script looked at. A test that sets a failure can therefore leave the script empty;
    // otherwise a read needs at least one entry.
    CloudBringUp::Get scripted()
    {
        return [this](QUuid id) -> QCoro::Task<CloudSessionRecord> {
            reads.append(id);
            if (onRead)
                onRead(reads.size());
            if (failure)
                throw *failure;
            // With two entries, read 1 gets index 0, read 2 gets index 1, and read 3 gets index 1
            // again.
            const qsizetype at = std::min(reads.size(), script.size()) - 1;
            co_return script.at(at);
        };
    }

    Sleep sleep()
    {
        // The stop is tested before anything is recorded, so a cancelled pause neither appears in
        // the list nor moves the clock.
        return [this](std::chrono::milliseconds pause, std::stop_token stop) -> QCoro::Task<void> {
            if (stop.stop_requested())
                throw CancelledError();
            pauses.append(pause);
            // Without this step no time would pass and the deadline would never be reached.
            clock->advance(pause);
            co_return;
        };
    }

    // Polls every 3 seconds, the number behind the read counts expected in the tests below.
    CloudSessionRecord wait(
        CloudSessionRecord first, double timeout, CloudBringUp::Say say = {}, std::stop_token stop = {})
    {
        return runTask(CloudBringUp::wait(
            std::move(first), scripted(), timeout, 3s, std::move(say), clock, sleep(), std::move(stop)));
    }

    // Runs a wait that must end with a CloudFailure and hands it back.
    std::optional<CloudFailure> failedWait(CloudSessionRecord first, double timeout)
    {
        // Only a CloudFailure is caught. A different exception leaves the helper and fails the
        // test by itself, and a normal return falls through to the failure below.
        try {
            (void)wait(std::move(first), timeout);
        } catch (const CloudFailure &failure) {
            return failure;
        }
        ADD_FAILURE() << "expected a CloudFailure";
        return std::nullopt;
    }

    // The counterpart of the helper above for a wait that ends without a CloudFailure, because the
    // pod stopped or time ran out.
    std::optional<CloudBringUp::Ended> endedWait(CloudSessionRecord first, double timeout)
    {
        try {
            (void)wait(std::move(first), timeout);
        } catch (const CloudBringUp::Ended &ended) {
            return ended;
        }
        ADD_FAILURE() << "expected the wait to end";
        return std::nullopt;
    }

    // Shared with the wait, so a test can move the time while the wait is using it.
    std::shared_ptr<test::TestClock> clock = std::make_shared<test::TestClock>();
    QList<CloudSessionRecord> script;
    // While set, each read throws it.
    std::optional<CloudFailure> failure;
    // Gets the number of the current read, counted from 1 because the read is logged before the
    // call.
    std::function<void(qsizetype)> onRead;
    QList<QUuid> reads;
    QList<std::chrono::milliseconds> pauses;
};

TEST_F(CloudBringUpTest, OnlyAPreparingPodAnnouncesItsSlowStages)
{
    // Both the phase and the stage must fit: "building" is announced while preparing but not while
    // starting, and an ordinary stage such as "scheduling" stays silent.
    const struct
    {
        CloudPhase phase;
        std::optional<QString> stage;
        std::optional<QString> announcement;
    } cases[] = {
        { CloudPhase::preparing, u"building"_s, kBuilding },
        { CloudPhase::preparing, u"host_starting"_s, kHostStarting },
        { CloudPhase::preparing, u"scheduling"_s, std::nullopt },
        { CloudPhase::preparing, std::nullopt, std::nullopt },
        { CloudPhase::starting, u"building"_s, std::nullopt },
        { CloudPhase::ready, u"host_starting"_s, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.phase.raw().toStdString() + " " + c.stage.value_or(u"-"_s).toStdString());
        EXPECT_EQ(CloudBringUp::announcement(bringUpPod(c.phase, c.stage)), c.announcement);
    }
    // Progress that is present but has no stage is a different case from no progress at all, and
    // it must be silent too.
    CloudSessionRecord noStage = bringUpPod(CloudPhase::preparing);
    noStage.progress = CloudProgress {};
    EXPECT_EQ(CloudBringUp::announcement(noStage), std::nullopt);
}

TEST_F(CloudBringUpTest, EachStageIsSaidOnceAndTheRunningRecordIsTheResult)
{
    // The revision of 9 tells this record from the one handed in, so the result must be the record
    // that was read last.
    CloudSessionRecord running = bringUpPod(CloudPhase::cloud);
    running.revision = 9;
    // "building" returns after "host_starting" and must not be said again. The wait therefore has
    // to remember all stages it has announced, not just the latest.
    script = { bringUpPod(CloudPhase::preparing, u"building"_s), bringUpPod(CloudPhase::preparing, u"building"_s),
        bringUpPod(CloudPhase::preparing, u"building"_s), bringUpPod(CloudPhase::preparing, u"host_starting"_s),
        bringUpPod(CloudPhase::preparing, u"building"_s), running };
    QStringList said;

    const CloudSessionRecord result
        = wait(bringUpPod(CloudPhase::preparing), 600, [&said](const QString &text) { said.append(text); });

    EXPECT_EQ(result, running);
    EXPECT_EQ(said, (QStringList { kBuilding, kHostStarting }));
    // Six reads and six pauses: a pause comes before each read, the first one included.
    EXPECT_EQ(reads.size(), 6);
    EXPECT_EQ(pauses, QList<std::chrono::milliseconds>(6, 3s));
    for (const QUuid &id : reads)
        EXPECT_EQ(id, running.id);
}

TEST_F(CloudBringUpTest, WithoutSayTheWaitStillEndsWithTheRecord)
{
    // Both the first record and the first read have a stage worth announcing, so an empty callback
    // has to be skipped, not called.
    script = { bringUpPod(CloudPhase::preparing, u"building"_s), bringUpPod(CloudPhase::cloud) };
    EXPECT_EQ(wait(bringUpPod(CloudPhase::preparing, u"host_starting"_s), 600).phase, CloudPhase::cloud);
    EXPECT_EQ(reads.size(), 2);
}

TEST_F(CloudBringUpTest, APodAlreadyRunningOrStoppedEndsWithoutAPoll)
{
    // An error on a pod that is already running does not turn the wait into a failure; the record
    // is returned with its error.
    CloudSessionRecord broken = bringUpPod(CloudPhase::cloud);
    broken.error = u"agent_crashed"_s;
    EXPECT_EQ(wait(broken, 600), broken);

    const auto ended = endedWait(bringUpPod(CloudPhase::stopping), 600);
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(*ended, CloudBringUp::Ended(CloudBringUp::Ended::Kind::stopped, u"web-app"_s));
    // Holds for both waits above: the record handed in is judged before the first pause.
    EXPECT_TRUE(reads.isEmpty());
    EXPECT_TRUE(pauses.isEmpty());
}

TEST_F(CloudBringUpTest, ATimeoutOfZeroGivesUpAtOnceNamingTheProject)
{
    // NaN compares false with everything, so a plain test for zero or less would let it through.
    // It must end the wait just as zero and negative values do.
    for (const double timeout : { 0.0, -5.0, std::nan("") }) {
        SCOPED_TRACE(timeout);
        const auto ended = endedWait(bringUpPod(CloudPhase::preparing), timeout);
        ASSERT_TRUE(ended.has_value());
        EXPECT_EQ(ended->kind(), CloudBringUp::Ended::Kind::stillStarting);
        EXPECT_EQ(ended->userText(),
            u"web-app is still starting. It keeps going without this wait; `larkwell ls` shows where it is."_s);
    }
    EXPECT_TRUE(reads.isEmpty());
}

TEST_F(CloudBringUpTest, TheDeadlineIsTestedBeforeEachPause)
{
    // The single entry repeats, so the pod never gets further. The record handed in is in phase
    // ready, which still counts as coming up and not as running.
    script = { bringUpPod(CloudPhase::starting) };
    const auto ended = endedWait(bringUpPod(CloudPhase::ready), 10);
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(ended->kind(), CloudBringUp::Ended::Kind::stillStarting);
    // Pauses begin at 0, 3, 6 and 9 seconds; at 12 the time is up.
    EXPECT_EQ(reads.size(), 4);
}

TEST_F(CloudBringUpTest, AWallClockThatJumpsDoesNotMoveTheEndOfTheWait)
{
    // Kept so that the second jump starts from the same wall time as the first.
    const QDateTime start = clock->now();
    const struct
    {
        const char *name;
        std::chrono::hours jump;
    } jumps[] = { { "forward a day", 24h }, { "back a day", -24h } };
    // A deadline kept in wall time would go wrong both ways: a day forward would end the wait
    // after one read, and a day back would keep it going for about another day. Four reads is the
    // same count as without a jump.
    for (const auto &j : jumps) {
        SCOPED_TRACE(j.name);
        reads.clear();
        clock->setNow(start);
        onRead = [this, &j](qsizetype read) {
            // Only the first read of a wait moves the clock.
            if (read == 1)
                clock->setNow(clock->now().addSecs(std::chrono::seconds(j.jump).count()));
        };
        script = { bringUpPod(CloudPhase::starting) };
        const auto ended = endedWait(bringUpPod(CloudPhase::preparing), 10);
        ASSERT_TRUE(ended.has_value());
        EXPECT_EQ(reads.size(), 4);

        // Clearing the reads restarts the count, so the hook fires again and this second wait sees
        // a jump as well. The pod runs at the third read, after 9 of the 10 seconds.
        reads.clear();
        script = { bringUpPod(CloudPhase::starting), bringUpPod(CloudPhase::starting), bringUpPod(CloudPhase::cloud) };
        EXPECT_EQ(wait(bringUpPod(CloudPhase::preparing), 10).phase, CloudPhase::cloud);
        EXPECT_EQ(reads.size(), 3);
    }
}

TEST_F(CloudBringUpTest, APodThatStopsEndsWithItsFailureOrAsStopped)
{
    // Sets the error and the build directly on the record, so each case states just what differs.
    const auto pod = [](CloudPhase phase, std::optional<QString> error, std::optional<CloudBuildStatus> build) {
        CloudSessionRecord record = bringUpPod(phase);
        record.error = std::move(error);
        record.build = std::move(build);
        return record;
    };
    // The fields are the status, the failed step and the failure text. Only the text is expected
    // to reach the detail of the failure.
    const CloudBuildStatus buildFailed { u"failed"_s, u"apt"_s, u"E: Unable to locate package nope"_s };
    const CloudBuildStatus buildFailedQuietly { u"failed"_s, std::nullopt, std::nullopt };
    // Carries a failure text although the build is done. The text must not turn up as a detail,
    // since only a failed build supplies one.
    const CloudBuildStatus buildDone { u"done"_s, std::nullopt, u"not read"_s };
    // The pod's own error code wins over build_failed, and a failed build still adds its text as
    // the detail: definition_invalid comes with the apt message. With neither an error nor a
    // failed build, a failed pod gets worker_start_failed. An error makes a failure even when the
    // phase is local.
    const struct
    {
        const char *name;
        CloudSessionRecord last;
        QString code;
        std::optional<QString> detail;
    } cases[] = {
        { "failed, nothing said", pod(CloudPhase::failed, std::nullopt, std::nullopt), u"worker_start_failed"_s,
            std::nullopt },
        { "failed build without a code", pod(CloudPhase::failed, std::nullopt, buildFailed), u"build_failed"_s,
            u"E: Unable to locate package nope"_s },
        { "failed build with a code", pod(CloudPhase::local, u"definition_invalid"_s, buildFailed),
            u"definition_invalid"_s, u"E: Unable to locate package nope"_s },
        { "failed build, no text", pod(CloudPhase::failed, std::nullopt, buildFailedQuietly), u"build_failed"_s,
            std::nullopt },
        { "an error on a stopped pod", pod(CloudPhase::local, u"out_of_credit"_s, buildDone), u"out_of_credit"_s,
            std::nullopt },
        { "an error on a failed pod", pod(CloudPhase::failed, u"image_pull_failed"_s, std::nullopt),
            u"image_pull_failed"_s, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The script is indexed by the number of reads, so a leftover count would skip the first
        // entry and spoil the expected two reads.
        reads.clear();
        script = { bringUpPod(CloudPhase::starting), c.last };
        const auto failed = failedWait(bringUpPod(CloudPhase::preparing), 600);
        ASSERT_TRUE(failed.has_value());
        EXPECT_EQ(failed->code(), c.code);
        EXPECT_EQ(failed->detail(), c.detail);
        EXPECT_EQ(reads.size(), 2);
    }

    // Without an error these phases end the wait as stopped, and an unknown phase is treated the
    // same way instead of being polled further.
    for (const CloudPhase phase :
        { CloudPhase::local, CloudPhase::stopping, CloudPhase::returning, CloudPhase::unknown }) {
        SCOPED_TRACE(phase.raw().toStdString());
        // With one entry the index is 0 whatever the number of earlier reads, so the reads need no
        // clearing here.
        script = { pod(phase, std::nullopt, buildDone) };
        const auto ended = endedWait(bringUpPod(CloudPhase::preparing), 600);
        ASSERT_TRUE(ended.has_value());
        EXPECT_EQ(ended->kind(), CloudBringUp::Ended::Kind::stopped);
        EXPECT_EQ(ended->userText(), u"web-app was stopped before it finished starting."_s);
    }
}

TEST_F(CloudBringUpTest, AFailedReadEndsTheWaitUnchanged)
{
    // The code and the detail must both survive, and a single read shows that a failed one is not
    // tried again.
    failure = CloudFailure(u"not_found"_s, u"gone"_s);
    const auto failed = failedWait(bringUpPod(CloudPhase::preparing), 600);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->code(), u"not_found"_s);
    EXPECT_EQ(failed->detail(), u"gone"_s);
    EXPECT_EQ(reads.size(), 1);
}

TEST_F(CloudBringUpTest, CancellingEndsTheWaitDuringAPauseOrAfterARead)
{
    // The stop is already set when the wait begins, so it ends before the first read.
    std::stop_source before;
    before.request_stop();
    EXPECT_THROW((void)wait(bringUpPod(CloudPhase::preparing), 600, {}, before.get_token()), CancelledError);
    EXPECT_TRUE(reads.isEmpty());

    // The first wait made no reads, so the count of one below belongs to this wait alone.
    std::stop_source during;
    onRead = [&during](qsizetype) { during.request_stop(); };
    // The read that saw the stop answers a running pod; the wait still ends as cancelled.
    script = { bringUpPod(CloudPhase::cloud) };
    EXPECT_THROW((void)wait(bringUpPod(CloudPhase::preparing), 600, {}, during.get_token()), CancelledError);
    EXPECT_EQ(reads.size(), 1);
}

// The same wait reading the pod from the platform.
class CloudBringUpClientTest : public test::EndpointTest
{
};

TEST_F(CloudBringUpClientTest, PollsThePodsRecordUntilItRuns)
{
    // Ends in a comma on purpose: each answer appends its own phase and closes the object.
    const QByteArray base
        = R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",)"
          R"("agent":"claude","project":"web-app","machine":"standard","revision":1,)";
    const QList<QByteArray> answers { base + R"("phase":"preparing","progress":{"stage":"host_starting"}})",
        base + R"("phase":"starting"})", base + R"("phase":"cloud","activatedAt":"2026-01-01T12:00:09Z"})" };
    int served = 0;
    // Serves the answers in turn and repeats the last one. The handler refers to locals of the
    // test, so they have to live until the wait is over.
    fake.on("GET", u"/v1/pods/5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s, [&](const test::RecordedRequest &) {
        return test::FakeResponse::ok(answers.at(std::min<qsizetype>(served++, answers.size() - 1)));
    });
    auto clock = std::make_shared<test::TestClock>();
    QList<std::chrono::milliseconds> pauses;
    // Moves the clock by each pause, as the scripted fixture does, but pays no heed to the stop
    // token because nothing here cancels.
    const Sleep sleep = [&](std::chrono::milliseconds pause, std::stop_token) -> QCoro::Task<void> {
        pauses.append(pause);
        clock->advance(pause);
        co_return;
    };
    QStringList said;

    // Passes the client where the tests above pass a read function, with 60 seconds in all and a
    // poll every 2 seconds.
    const CloudSessionRecord running = runTask(CloudBringUp::wait(
        bringUpPod(CloudPhase::preparing), client(), 60, 2s, [&said](const QString &text) { said.append(text); }, clock,
        sleep));

    EXPECT_EQ(running.phase, CloudPhase::cloud);
    EXPECT_EQ(running.activatedAt, u"2026-01-01T12:00:09Z"_s);
    EXPECT_EQ(said, (QStringList { kHostStarting }));
    // Three answers need three requests, each after a pause of 2 seconds, so the pod runs after 6
    // of the 60 seconds.
    EXPECT_EQ(fake.requestCount(), 3);
    EXPECT_EQ(pauses, QList<std::chrono::milliseconds>(3, 2s));
}

TEST_F(CloudBringUpClientTest, APlatformRefusalEndsTheWait)
{
    // The sleep below returns without moving the clock, so the timeout can never end this wait.
    // Only the refusal can, and it must do so on the first request.
    fake.answerAll(test::FakeResponse::error(404, u"not_found"_s));
    EXPECT_EQ(failureCode(CloudBringUp::wait(bringUpPod(CloudPhase::preparing), client(), 60, 2s, {},
                  std::make_shared<test::TestClock>(),
                  [](std::chrono::milliseconds, std::stop_token) -> QCoro::Task<void> { co_return; })),
        u"not_found"_s);
    EXPECT_EQ(fake.requestCount(), 1);
}

} // namespace
} // namespace quenby
