/*
 * Pins the catalogue of guided tour steps: their order and names, which are cards and which are
 * spotlights, and the title and body of each. The tests walk Step::allCases, where a step's
 * position is also its numeric value. Names and texts are written out in full, so a change of
 * wording or order needs the same edit here.
 */
#include "Onboarding/GuidedTourStep.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

using Step = GuidedTourStep;

TEST(GuidedTourStepTest, ThirteenStepsNamedByTheirCases)
{
    // The position in this list is the expected numeric value, from welcome at 0 to corner at 12.
    const QStringList names { u"welcome"_s, u"theme"_s, u"dictation"_s, u"connect"_s, u"sidebar"_s, u"profiles"_s,
        u"newAgent"_s, u"agent"_s, u"teamsBoards"_s, u"skillsConnections"_s, u"thisMac"_s, u"feedback"_s, u"corner"_s };
    // Must stop the test on a mismatch, since the loop uses the same index for both lists.
    ASSERT_EQ(Step::allCases().size(), size_t(names.size()));
    for (qsizetype index = 0; index < names.size(); ++index) {
        const Step step = Step::allCases()[size_t(index)];
        SCOPED_TRACE(names[index].toStdString());
        EXPECT_EQ(int(step.value()), index);
        EXPECT_EQ(step.rawValue(), names[index]);
        // The name has to lead back to the same step, so rawValue and fromRawValue cannot drift
        // apart.
        EXPECT_EQ(Step::fromRawValue(names[index]), step);
    }
    // Names are matched exactly, without trimming or case folding. The step called thisMac keeps
    // that name although its texts speak of this computer, so neither this-mac nor thisComputer is
    // accepted.
    for (const QString &other : { u""_s, u"Welcome"_s, u"this-mac"_s, u"thisComputer"_s, u"corner "_s })
        EXPECT_EQ(Step::fromRawValue(other), std::nullopt) << other.toStdString();
}

TEST(GuidedTourStepTest, CardsComeFirstThenSpotlights)
{
    for (const Step step : Step::allCases()) {
        SCOPED_TRACE(step.rawValue().toStdString());
        // These four have the values 0 to 3 in the order checked above, so spotlights begin with
        // sidebar at 4. A new step counts as a spotlight here until it is added to this condition.
        const bool card
            = step == Step::welcome || step == Step::theme || step == Step::dictation || step == Step::connect;
        EXPECT_EQ(step.isSpotlight(), !card);
        // Profiles is the single step whose callout is placed from the top; the other spotlights
        // and the cards answer false.
        EXPECT_EQ(step.calloutFromTop(), step == Step::profiles);
    }
}

TEST(GuidedTourStepTest, EveryStepHasItsTextsInThisComputersWords)
{
    const QList<std::tuple<Step, QString, QString>> rows {
        { Step::welcome, u"Welcome to Larkwell"_s,
            u"Agents that work for you, in the cloud or on this computer: Claude Code, Codex and OpenCode. A few "
            u"choices to make it yours, then a short look around."_s },
        { Step::theme, u"Pick a look"_s,
            u"Light, dark, or the same as your computer. Settings can change it any time."_s },
        { Step::dictation, u"Dictate anywhere"_s,
            u"Speak instead of typing, in Larkwell or any other app. Choose the key you use to talk."_s },
        { Step::connect, u"Connect a runtime"_s,
            u"Agents run on Claude Code, Codex or OpenCode, with your own subscription or key. Each is a sign-in of "
            u"its own, so the one in your terminal stays signed in."_s },
        { Step::sidebar, u"Everything is in the sidebar"_s,
            u"Platform holds your agents and what they\u2019re made of. Boards lay them out side by side."_s },
        { Step::profiles, u"Profiles"_s,
            u"A profile is who an agent is: its runtime, its model, what it may do, and which tools and keys it "
            u"gets. Make it once, start it as often as you like."_s },
        { Step::newAgent, u"Start an agent"_s,
            u"Pick a profile and where it runs: on this computer in a folder, or in the cloud. Each start is a new "
            u"agent with its own chat."_s },
        { Step::agent, u"Your agents"_s,
            u"Each agent has its chat, a Files tab with what it changed, and Move. Closing your laptop? Move it to "
            u"the cloud; it carries on in the same conversation."_s },
        { Step::teamsBoards, u"Teams and boards"_s,
            u"A team is a group of profiles you start together. A board lays your agents out side by side."_s },
        { Step::skillsConnections, u"Skills and connections"_s,
            u"Skills are instructions your agents can follow. Connections give them services such as GitHub."_s },
        { Step::thisMac, u"Devices"_s,
            u"Agents can run on this computer, in their own Linux machine, and see only the folders you give them. "
            u"Setting up takes a few minutes."_s },
        { Step::feedback, u"Tell us what to fix or build"_s,
            u"Found a bug, or missing something? Send it from here. Every message is read, and it shapes what we "
            u"fix and build next."_s },
        { Step::corner, u"Your corner"_s,
            u"Your plan, your cloud credits and Settings are here. Help \u25B8 Show the Larkwell Tour brings this "
            u"tour back."_s },
    };
    // Each row carries its own step, so the row order is free. The equal count makes a step added
    // to allCases fail here until it gets a row.
    ASSERT_EQ(size_t(rows.size()), Step::allCases().size());
    for (const auto &[step, title, body] : rows) {
        SCOPED_TRACE(step.rawValue().toStdString());
        // The outer parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(step.copy(), (GuidedTourCopy { title, body }));
        // The search is case-sensitive, so "Linux machine" passes although it contains mac in
        // lower case.
        EXPECT_FALSE(step.copy().body.contains(u"Mac"_s));
    }
}
