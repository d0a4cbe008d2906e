/*
 * Checks the loop that watches a terminal connection come up and then hold, without real
 * connections or real time. A script supplies the result of each connection test and logs tests
 * and waits as letters, so one string shows both the number and the order of calls. The remaining
 * tests cover the texts and failures tied to each outcome, the pause between tests, and a stop
 * request that cuts the watch short.
 */
#include "Pods/CloudAttachment.h"

#include "Cloud/CloudFailure.h"
#include "Support/Failure.h"
#include "Support/RunTask.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using CloudAttachment::Outcome;

namespace {

// Answers the connection tests from a script (false once it runs out) and records the order
// of tests ('t') and waits ('w').
struct AttachmentScript
{
    QList<bool> answers;
    QString calls;

    Outcome run(int appearing, int holding)
    {
        return test::runTask(CloudAttachment::watch(
            appearing, holding,
            [this]() -> QCoro::Task<bool> {
                // The index is taken before the letter is appended, so the first test reads answer
                // 0, the second answer 1, and so on.
                const qsizetype index = calls.count(u't');
                calls += u't';
                co_return index < answers.size() && answers[index];
            },
            [this]() -> QCoro::Task<void> {
                calls += u'w';
                co_return;
            }));
    }
};

TEST(CloudAttachmentTest, WatchNamesTheOutcomeAfterTheRightCalls)
{
    // With holding 2, the good connection needs two more good tests after the first: false, true,
    // true, true gives "twtwtwt". With appearing 3, three failures are each followed by a wait,
    // and the fourth answer, though true, is never asked for. In the drop case the false at the
    // third test ends the watch at once, with no wait after it.
    const struct
    {
        const char *label;
        int appearing;
        int holding;
        QList<bool> answers;
        Outcome outcome;
        QString calls;
    } cases[] = {
        { "appearing 0 tests once and waits once", 0, 8, { false }, Outcome::neverStarted, u"tw"_s },
        { "every appearing test fails", 3, 2, { false, false, false, true }, Outcome::neverStarted, u"twtwtw"_s },
        { "holding 0 connects at the first good test", 5, 0, { false, true }, Outcome::connected, u"twt"_s },
        { "negative holding counts as 0", 5, -3, { true }, Outcome::connected, u"t"_s },
        { "a connection that holds", 3, 2, { false, true, true, true }, Outcome::connected, u"twtwtwt"_s },
        { "a drop while holding", 3, 4, { true, true, false, true }, Outcome::exited, u"twtwt"_s },
        { "up on the last appearing test", 2, 1, { false, true, true }, Outcome::connected, u"twtwt"_s },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.label);
        AttachmentScript script { each.answers, {} };
        EXPECT_EQ(script.run(each.appearing, each.holding), each.outcome);
        EXPECT_EQ(script.calls, each.calls);
    }
}

TEST(CloudAttachmentTest, OutcomesHaveTextsAndFailures)
{
    const struct
    {
        Outcome outcome;
        QString raw;
        std::optional<QString> code;
    } cases[] = {
        { Outcome::connected, u"connected"_s, std::nullopt },
        { Outcome::neverStarted, u"neverStarted"_s, u"terminal_connection_not_started"_s },
        { Outcome::exited, u"exited"_s, u"terminal_connection_lost"_s },
    };
    // Each outcome goes to text and back, so the two directions cannot drift apart. Only a
    // connected outcome has no failure.
    for (const auto &each : cases) {
        SCOPED_TRACE(each.raw.toStdString());
        EXPECT_EQ(CloudAttachment::raw(each.outcome), each.raw);
        EXPECT_EQ(CloudAttachment::outcome(each.raw), each.outcome);
        const auto failure = CloudAttachment::failure(each.outcome);
        ASSERT_EQ(failure.has_value(), each.code.has_value());
        if (failure) {
            EXPECT_EQ(failure->code(), *each.code);
            EXPECT_EQ(failure->detail(), std::nullopt);
        }
    }
    // The text must match exactly; other case or an underscore gives no outcome.
    EXPECT_EQ(CloudAttachment::outcome(u"Connected"_s), std::nullopt);
    EXPECT_EQ(CloudAttachment::outcome(u"never_started"_s), std::nullopt);
}

TEST(CloudAttachmentTest, PausingWaitsOneIntervalThroughTheSleep)
{
    QList<std::chrono::milliseconds> slept;
    // The returned function can be called repeatedly, and each call sleeps one interval of 150 ms.
    const auto wait
        = CloudAttachment::pausing([&slept](std::chrono::milliseconds pause, std::stop_token) -> QCoro::Task<void> {
              slept.append(pause);
              co_return;
          });
    test::runTask(wait());
    test::runTask(wait());
    EXPECT_EQ(
        slept, (QList<std::chrono::milliseconds> { std::chrono::milliseconds(150), std::chrono::milliseconds(150) }));
    // Together with that interval, 120 attempts to appear allow 18 seconds of waiting, and 8
    // holding attempts 1.2 seconds.
    EXPECT_EQ(CloudAttachment::appearAttempts, 120);
    EXPECT_EQ(CloudAttachment::holdAttempts, 8);
}

TEST(CloudAttachmentTest, AStoppedPauseEndsTheWatch)
{
    // The stop is requested before the watch begins, yet one connection test still runs, because
    // only the pause after it looks at the token. No sleep function is passed in.
    std::stop_source stop;
    stop.request_stop();
    int tests = 0;
    EXPECT_THROW(test::runTask(CloudAttachment::watch(
                     CloudAttachment::appearAttempts, CloudAttachment::holdAttempts,
                     [&tests]() -> QCoro::Task<bool> {
                         ++tests;
                         co_return false;
                     },
                     CloudAttachment::pausing({}, stop.get_token()))),
        CancelledError);
    EXPECT_EQ(tests, 1);
}

} // namespace
