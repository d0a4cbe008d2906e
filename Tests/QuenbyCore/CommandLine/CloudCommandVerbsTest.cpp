/*
 * Checks two helpers the commands share: confirm, which turns one typed line into yes or no, and
 * report, which turns a thrown failure into printed text and an exit code. Each test walks a table
 * and gives every row a fresh recording console, so rows cannot affect one another.
 */
#include "CommandLine/CloudCommandVerbs.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"
#include "Support/RecordingConsole.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using quenby::test::RecordingConsole;

namespace quenby {
namespace {

TEST(CloudCommandVerbsTest, AQuestionTakesItsDefaultOnlyFromAnEmptyLine)
{
    struct Case
    {
        // An empty string is a line with nothing typed, while nullopt is the end of input; the two
        // lead to different answers when the default is yes.
        std::optional<QString> line;
        bool defaultYes;
        bool answer;
    };
    // Outer blanks and letter case do not count: "  YES" with a trailing tab is a yes even when
    // the default is no. Blanks inside a word do, so "y es" is a no. Other text is a no as well,
    // even where an empty line would mean yes.
    const QList<Case> cases {
        { u""_s, true, true },
        { u" \t "_s, true, true },
        { u""_s, false, false },
        { u"y"_s, false, true },
        { u"Y"_s, true, true },
        { u"  YES\t"_s, false, true },
        { u"yes"_s, true, true },
        { u"n"_s, true, false },
        { u"sure"_s, true, false },
        { u"ye"_s, true, false },
        { u"y es"_s, true, false },
        // The end of input is a no, whatever the default.
        { std::nullopt, true, false },
        { std::nullopt, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.line ? u'"' + *c.line + u'"' : u"end of input"_s).toStdString()
            + (c.defaultYes ? " default yes" : " default no"));
        RecordingConsole console;
        console.answers.append(c.line);
        EXPECT_EQ(CloudCommandVerbs::confirm(console, u"Stop the turn?"_s, c.defaultYes), c.answer);
        // The whole list is compared, so an unclear answer such as "sure" must not bring the
        // question up a second time. The capital letter in the brackets marks the default.
        EXPECT_EQ(
            console.prompts, QStringList { c.defaultYes ? u"Stop the turn? [Y/n] "_s : u"Stop the turn? [y/N] "_s });
        EXPECT_TRUE(console.errors.isEmpty());
    }
}

TEST(CloudCommandVerbsTest, AThrownFailureIsOneTextOnStandardErrorAndItsCode)
{
    struct Case
    {
        const char *name;
        // An exception_ptr lets one table hold failures of unrelated types.
        std::exception_ptr failure;
        // Changes the code only for a move still running, which gives 4 when this is true and 12
        // when it is false, with the same text. The decoding error gives 12 even with it set.
        bool moveRule;
        QString printed;
        int code;
    };
    // In the terminal row the escape, bell and carriage return each become one U+FFFD, while the
    // printable "]0;owned" between them stays. The decoding row builds its expected text from
    // userText(), so it fixes the "Failed: " prefix and the line end but not the wording.
    const QList<Case> cases {
        { "a platform refusal", std::make_exception_ptr(CloudFailure(u"sign_in_required"_s, std::nullopt)), false,
            u"Sign in to Larkwell to use your agents.\n"_s, 12 },
        { "its detail on the next line",
            std::make_exception_ptr(CloudFailure(u"sign_in_required"_s, u"The token was revoked."_s)), false,
            u"Sign in to Larkwell to use your agents.\nThe token was revoked.\n"_s, 12 },
        { "a move still running, under the move rule",
            std::make_exception_ptr(CloudFailure(u"move_still_running"_s, std::nullopt)), true,
            u"This move is taking longer than usual. It carries on by itself, and the agent's page shows where it "
            u"is once it's done.\n"_s,
            4 },
        { "a move still running, under the general rule",
            std::make_exception_ptr(CloudFailure(u"move_still_running"_s, std::nullopt)), false,
            u"This move is taking longer than usual. It carries on by itself, and the agent's page shows where it "
            u"is once it's done.\n"_s,
            12 },
        { "a platform detail cannot drive the terminal",
            std::make_exception_ptr(CloudFailure(u"sign_in_required"_s, u"bad\u001b]0;owned\u0007\rline"_s)), false,
            u"Sign in to Larkwell to use your agents.\nbad\uFFFD]0;owned\uFFFD\uFFFDline\n"_s, 12 },
        { "another failure", std::make_exception_ptr(DecodingError(u"agents"_s, u"missing"_s)), true,
            u"Failed: "_s + DecodingError(u"agents"_s, u"missing"_s).userText() + u'\n', 12 },
        { "something else entirely", std::make_exception_ptr(std::runtime_error("disk full")), false,
            u"Failed: disk full\n"_s, 12 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingConsole console;
        EXPECT_EQ(CloudCommandVerbs::report(c.failure, console, c.moveRule), c.code);
        EXPECT_EQ(console.errors.toStdString(), c.printed.toStdString());
        // Failure text belongs on the error stream alone, so output that is piped elsewhere stays
        // free of it.
        EXPECT_TRUE(console.output.isEmpty());
    }
}

} // namespace
} // namespace quenby
