/*
 * Pins the exact wording EmptyWords gives for pages with nothing to show. A table checks the fixed
 * pages field by field, while the This Computer page is checked in its plain form and in the form
 * that takes a ThisMacStatus. Those statuses come from ThisMac::status, run on inputs from one
 * helper, so a test varies just the login item and the agentd answer. The last test covers
 * equality itself, which the status tests depend on when they compare whole values.
 */
#include "Presentation/EmptyWords.h"

#include "Agentd/AgentdStatus.h"
#include "Agentd/LoginItemStatus.h"
#include "Agentd/ThisMac.h"
#include "Agentd/ThisMacStatus.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Holds everything but the two arguments constant, including the current time, so the phase that
// ThisMac::status works out does not depend on the machine or the clock of the test run.
ThisMac::Inputs emptyWordsInputs(LoginItemStatus loginItem, ThisMac::AgentdAnswer agentd)
{
    // C++ wants designated initializers in the order the members are declared, so reordering
    // ThisMac::Inputs means reordering this list too.
    return ThisMac::Inputs {
        .hardware = ThisMac::Hardware::appleSilicon,
        .serverHasLocal = true,
        .loginItem = loginItem,
        .agentd = std::move(agentd),
        .now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC),
    };
}

TEST(EmptyWordsTest, EveryPageHasItsOwnWords)
{
    // The page name is used just as the trace label; words is what EmptyWords returned and
    // expected is the full text it must match.
    struct PageWords
    {
        const char *page;
        EmptyWords words;
        EmptyWords expected;
    };
    // Three pages expect an empty primary. QString treats null and empty as equal, so either form
    // passes there. The second text is stricter: it is an optional, and std::nullopt does not
    // equal an optional that holds an empty string.
    const QList<PageWords> pages {
        { "profiles", EmptyWords::profiles(),
            { u"No profiles yet"_s,
                u"A profile is a setup you reuse for agents: its runtime, instructions, skills and connections."_s,
                u"New profile"_s, u"Profiles others share will be in Explore, soon."_s } },
        { "teams", EmptyWords::teams(),
            { u"No teams yet"_s,
                u"A team is profiles that work together, with lines saying who can give whom tasks. Start one "
                u"here, or save one from a board."_s,
                u"New team"_s, u"Teams others share will be in Explore, soon."_s } },
        { "credentials", EmptyWords::credentials(),
            { u"No credentials yet"_s, u"A credential is a key or sign-in your agents use."_s, u"Add credential"_s,
                u"Values never show here, in saved versions or in logs."_s } },
        { "boards", EmptyWords::boards(),
            { u"No boards yet"_s,
                u"A board is where agents work side by side. Put the ones that work together on the same board."_s,
                u"New board"_s, u"Your agents stay in Agents either way."_s } },
        { "agents", EmptyWords::agents(),
            { u"No agents yet"_s,
                u"An agent is a copy of one of your profiles, working on something. Start one, then find it here "
                u"and on its board."_s,
                u"New agent"_s, u"Or open a board and add one there."_s } },
        { "ended agents", EmptyWords::endedAgents(),
            { u"No ended agents"_s,
                u"An agent you end stays here with its files for 30 days, so you can start it again."_s,
                u"Show live agents"_s, std::nullopt } },
        { "files", EmptyWords::files(),
            { u"No files yet"_s, u"Files the agent makes or changes show here."_s, QString(), std::nullopt } },
        { "web", EmptyWords::web(),
            { u"Nothing to show yet"_s,
                u"No web server running in this agent yet. Ask it to start one, or enter a port."_s, QString(),
                std::nullopt } },
        { "web asleep", EmptyWords::webAsleep(),
            { u"Asleep"_s, u"Message it or open its terminal to wake it, then reload, or enter a port."_s, QString(),
                std::nullopt } },
        { "skills", EmptyWords::skills(),
            { u"No skills yet"_s, u"A skill is instructions and files an agent reads when a task calls for them."_s,
                u"Explore skills"_s, u"Or add your own."_s } },
        { "connections", EmptyWords::connections(),
            { u"No connections yet"_s,
                u"A connection gives agents tools for another service, like Linear or a database."_s,
                u"Explore connections"_s, u"Or add your own."_s } },
    };
    for (const PageWords &entry : pages) {
        SCOPED_TRACE(entry.page);
        // Comparing one field at a time makes a failure name the field that differs, and EXPECT
        // lets the remaining fields and pages still be checked.
        EXPECT_EQ(entry.words.title, entry.expected.title);
        EXPECT_EQ(entry.words.message, entry.expected.message);
        EXPECT_EQ(entry.words.primary, entry.expected.primary);
        EXPECT_EQ(entry.words.second, entry.expected.second);
    }
}

TEST(EmptyWordsTest, ThisMacWordsBeforeSetUp)
{
    const EmptyWords words = EmptyWords::thisMac();
    // The title holds the curly apostrophe U+2019. The comparison is exact, so a straight one
    // would fail.
    EXPECT_EQ(words.title, u"This Computer isn\u2019t set up yet"_s);
    EXPECT_EQ(words.message, u"Set it up to run agents here, each in its own sandbox, in folders you choose."_s);
    EXPECT_EQ(words.primary, u"Set up This Computer"_s);
    EXPECT_EQ(words.second, u"Cloud agents work without it."_s);
}

TEST(EmptyWordsTest, ThisMacPageKeepsItsWordsUnlessTheStateSaysMore)
{
    // Not set up: the headline is the plain introduction, so the words stay as they are.
    const ThisMacStatus notSetUp = ThisMac::status(
        emptyWordsInputs(LoginItemStatus::notRegistered, ThisMac::AgentdAnswer::answer(AgentdStatus {})));
    // Stops here if the phase is another one, because the comparison below would then be about a
    // different state.
    ASSERT_EQ(notSetUp.phase, ThisMacStatus::Phase::notSetUp);
    EXPECT_EQ(EmptyWords::thisMac(notSetUp), EmptyWords::thisMac());

    // Set up but not connected: same title and buttons, the state's own sentence.
    AgentdStatus unpaired;
    // Unlike the default AgentdStatus above, this one carries a pairing, built from the raw text
    // "unpaired".
    unpaired.pairing = AgentdStatus::Pairing { .state = AgentdStatus::Pairing::State(u"unpaired"_s) };
    const ThisMacStatus notConnected
        = ThisMac::status(emptyWordsInputs(LoginItemStatus::enabled, ThisMac::AgentdAnswer::answer(unpaired)));
    // The phase is the same as in the first half, so the phase alone cannot decide the words; the
    // message has to come from something else in the status.
    ASSERT_EQ(notConnected.phase, ThisMacStatus::Phase::notSetUp);
    // Starting from the plain words and replacing just the message makes the one comparison also
    // prove that title, primary and second are unchanged.
    EmptyWords expected = EmptyWords::thisMac();
    expected.message = u"This computer isn't connected to your account yet."_s;
    EXPECT_EQ(EmptyWords::thisMac(notConnected), expected);
}

TEST(EmptyWordsTest, EqualOnlyWhenEveryFieldIs)
{
    const EmptyWords words = EmptyWords::thisMac();
    // Each copy differs from the original in a single field, so an equality that skipped second or
    // primary would be caught by its own line.
    EmptyWords withoutSecond = words;
    withoutSecond.second.reset();
    EmptyWords otherPrimary = words;
    otherPrimary.primary = u"Set up"_s;
    EXPECT_EQ(words, EmptyWords::thisMac());
    EXPECT_NE(words, withoutSecond);
    EXPECT_NE(words, otherPrimary);
}

} // namespace
