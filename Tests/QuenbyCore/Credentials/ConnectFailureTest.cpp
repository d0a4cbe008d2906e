/*
 * Checks the code and wording of each local sign-in failure, and that failures compare and hash by
 * their case alone.
 */
#include "Credentials/ConnectFailure.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(ConnectFailureTest, WordsNameTheRuntimeAndThisComputer)
{
    // Timed out and cancelled have sentences that name no runtime; the other three put its name
    // in.
    const struct
    {
        ConnectFailure::Case value;
        QString code;
        QString codex;
    } cases[] = {
        { ConnectFailure::couldNotStart, u"could_not_start"_s,
            u"Larkwell couldn\u2019t start Codex\u2019s sign-in on this computer. Try Sign in another way, or use an API key."_s },
        { ConnectFailure::timedOut, u"timed_out"_s,
            u"The sign-in took longer than 10 minutes and was stopped. Nothing was saved; try again."_s },
        { ConnectFailure::cancelled, u"cancelled"_s, u"The sign-in was cancelled. Nothing was saved."_s },
        { ConnectFailure::noResult, u"no_result"_s,
            u"Codex\u2019s sign-in ended without signing in. Nothing was saved; try again, or sign in another way."_s },
        { ConnectFailure::exitedAtOnce, u"exited_at_once"_s,
            u"Codex\u2019s sign-in stopped as soon as it started on this computer. Sign in another way, or use an API key."_s },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.code.toStdString());
        const ConnectFailure failure(entry.value, ConnectRuntime::codex);
        EXPECT_EQ(failure.code(), entry.code);
        // The wording can be asked for with any runtime, while userText() uses the one the failure
        // was built with. Here both are Codex, so they agree.
        EXPECT_EQ(failure.words(ConnectRuntime::codex), entry.codex);
        EXPECT_EQ(failure.userText(), entry.codex);
    }
    // The runtime passed to words() wins over the stored one: a failure built for Codex speaks of
    // Claude here.
    EXPECT_EQ(ConnectFailure(ConnectFailure::noResult, ConnectRuntime::codex).words(ConnectRuntime::claude),
        u"Claude\u2019s sign-in ended without signing in. Nothing was saved; try again, or sign in another way."_s);
}

TEST(ConnectFailureTest, EqualByCaseAndHashable)
{
    // The runtime is left out of the comparison, so two timeouts are equal whichever tool they
    // came from.
    EXPECT_EQ(ConnectFailure(ConnectFailure::timedOut, ConnectRuntime::claude),
        ConnectFailure(ConnectFailure::timedOut, ConnectRuntime::codex));
    EXPECT_FALSE(ConnectFailure(ConnectFailure::timedOut, ConnectRuntime::claude)
        == ConnectFailure(ConnectFailure::cancelled, ConnectRuntime::claude));
    // Three failures go in and two remain, because the two cancelled ones are equal. The hash has
    // to leave out the runtime as well, or equal failures could be stored twice.
    QSet<ConnectFailure> seen { ConnectFailure(ConnectFailure::cancelled, ConnectRuntime::claude),
        ConnectFailure(ConnectFailure::cancelled, ConnectRuntime::codex),
        ConnectFailure(ConnectFailure::noResult, ConnectRuntime::codex) };
    EXPECT_EQ(seen.size(), 2);
}

} // namespace
