/*
 * Checks the sentence that TerminalWords::shellEnded gives when a terminal closes. One table pairs
 * an optional stream report and a command exit code with the exact wording, and a single loop runs
 * it. The report decides when there is one; the exit code decides when the optional is empty.
 */
#include "Shell/Terminal/TerminalWords.h"

#include "Cloud/CloudWords.h"
#include "CommandLine/PlatformCLI.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Kind = AttachEnding::Kind;

TEST(TerminalWordsTest, AnEndedShellIsExplainedByItsStreamFirstAndItsCommandsCodeOtherwise)
{
    struct Case
    {
        const char *name;
        // An empty optional means the stream reported nothing. That differs from an AttachEnding
        // without a code: with exit code 0 the first gives "The terminal ended.", the second says
        // the agent's machine closed it.
        std::optional<AttachEnding> ending;
        int exitCode;
        QString sentence;
    };
    // Code 0 is worded without a number. A refusal reason with no sentence of its own is quoted in
    // brackets, so odd_reason still reaches the reader.
    const Case cases[] = {
        { "remote code", AttachEnding { Kind::exited, 3, {} }, 0, u"The shell ended with exit code 3."_s },
        { "remote code 0", AttachEnding { Kind::exited, 0, {} }, 0, u"The shell ended."_s },
        { "no remote code", AttachEnding { Kind::exited, std::nullopt, {} }, 0,
            u"The agent's machine closed this terminal."_s },
        { "refusal", AttachEnding { Kind::refused, std::nullopt, u"moving"_s }, 3,
            u"This agent is moving. Its terminal opens again when it arrives."_s },
        { "unknown refusal", AttachEnding { Kind::refused, std::nullopt, u"odd_reason"_s }, 3,
            u"This agent's terminal can't be opened right now (odd_reason)."_s },
        { "dropping", AttachEnding { Kind::dropping, std::nullopt, {} }, 4,
            u"The connection to this terminal kept dropping. Try again in a moment."_s },
        // The stream's account wins over what the command's code alone would say.
        { "stream over code", AttachEnding { Kind::exited, 9, {} }, PlatformCLI::exitConflicts,
            u"The shell ended with exit code 9."_s },
        { "no report, done", std::nullopt, 0, u"The terminal ended."_s },
        { "no report, refused", std::nullopt, PlatformCLI::exitConflicts,
            u"The agent's machine refused this terminal."_s },
        { "no report, not signed in", std::nullopt, PlatformCLI::exitNotSignedIn,
            CloudWords::sentence(u"sign_in_required"_s) },
        { "no report, hung up", std::nullopt, PlatformCLI::exitHangUp, u"The terminal was closed."_s },
        { "no report, other code", std::nullopt, 12, u"The terminal ended with exit code 12."_s },
    };
    for (const Case &c : cases) {
        // The rows share one assertion, so the trace names the row that failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TerminalWords::shellEnded(c.ending, c.exitCode), c.sentence);
    }
}

} // namespace
