/*
 * Checks the tour's navigation, answer, outcome and card text against written-out tables. A tour
 * moves along four cards and stops at both ends; leaving the dictation card of a first run records
 * a yes or no. The mode and that answer decide the outcome and whether the shortcut is bound. The
 * tests of the answer and the outcome mostly build their states with tourWalkedTo, which relies on
 * the same advance call that the navigation test checks step by step. Names and copy are compared
 * word for word, so a changed string needs its row changed too.
 */
#include "Onboarding/OnboardingTour.h"

#include "Onboarding/TourCopy.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using OnboardingMode = OnboardingTour::Mode;
using OnboardingStep = OnboardingTour::Step;
using OnboardingExit = OnboardingTour::Exit;

constexpr std::array<OnboardingExit, 3> allTourExits { OnboardingExit::finished, OnboardingExit::skipped,
    OnboardingExit::closed };

// A tour walked from welcome with Continue, answering `answer` when it leaves the dictation
// card, and stopping on `stop`.
OnboardingTour tourWalkedTo(OnboardingMode mode, OnboardingStep stop, bool answer)
{
    OnboardingTour tour(mode, OnboardingStep::welcome);
    // Reaching `stop` is the only way out of this loop. Starting on welcome puts all four cards
    // within reach; from a later start, a card already passed would never come up, because advance
    // stays on finish.
    while (tour.step() != stop)
        tour.advance(answer);
    return tour;
}

} // namespace

TEST(OnboardingTourTest, StartsAtItsStepWithNavigationFlags)
{
    struct Row
    {
        OnboardingStep start;
        int index;
        bool isFirst;
        bool isLast;
        bool canSkip;
        OnboardingTour::Position position;
    };
    // Position counts from one while index counts from zero: dictation has index 2 and position {
    // 3, 4 }. Finish is the only last card and the only one that can't be skipped.
    const QList<Row> rows {
        { OnboardingStep::welcome, 0, true, false, true, { 1, 4 } },
        { OnboardingStep::around, 1, false, false, true, { 2, 4 } },
        { OnboardingStep::dictation, 2, false, false, true, { 3, 4 } },
        { OnboardingStep::finish, 3, false, true, false, { 4, 4 } },
    };
    // Both modes must navigate alike; they differ in whether an answer is kept and what the
    // outcome is.
    for (const OnboardingMode mode : { OnboardingMode::firstRun, OnboardingMode::replay }) {
        for (const Row &row : rows) {
            SCOPED_TRACE(OnboardingTour::raw(row.start).toStdString());
            const OnboardingTour tour(mode, row.start);
            EXPECT_EQ(tour.mode(), mode);
            EXPECT_EQ(tour.index(), row.index);
            EXPECT_EQ(tour.step(), row.start);
            EXPECT_EQ(tour.isFirst(), row.isFirst);
            EXPECT_EQ(tour.isLast(), row.isLast);
            EXPECT_EQ(tour.canSkip(), row.canSkip);
            EXPECT_EQ(tour.position(), row.position);
            // No answer is made up for a tour that starts past dictation: one built directly on
            // finish has none either.
            EXPECT_FALSE(tour.dictationAnswer().has_value());
        }
    }
}

TEST(OnboardingTourTest, ContinueStopsOnFinishAndBackStopsOnWelcome)
{
    OnboardingTour tour(OnboardingMode::firstRun, OnboardingStep::welcome);
    tour.back();
    EXPECT_EQ(tour.index(), 0);
    // One tour goes through both loops, so their order matters. Three calls reach index 3 and two
    // more leave it there; the loop below then goes 2, 1, 0, and its fourth call stays on 0.
    for (const int expected : { 1, 2, 3, 3, 3 }) {
        tour.advance(false);
        EXPECT_EQ(tour.index(), expected);
    }
    for (const int expected : { 2, 1, 0, 0 }) {
        tour.back();
        EXPECT_EQ(tour.index(), expected);
    }
}

TEST(OnboardingTourTest, ContinueOnFinishLeavesTheAnswerAlone)
{
    OnboardingTour tour = tourWalkedTo(OnboardingMode::firstRun, OnboardingStep::finish, true);
    // An empty optional is not equal to true, so this also fails when nothing was recorded. It has
    // to stop the test, since the last check means something only if there was a yes to overwrite.
    ASSERT_EQ(tour.dictationAnswer(), true);
    tour.advance(false);
    EXPECT_EQ(tour.index(), 3);
    EXPECT_EQ(tour.dictationAnswer(), true);
}

TEST(OnboardingTourTest, OnlyTheDictationCardOfAFirstRunKeepsTheAnswer)
{
    OnboardingTour tour(OnboardingMode::firstRun, OnboardingStep::welcome);
    // Every call passes true, but only the call that leaves dictation can record it. The first
    // goes from welcome to around, the second from around to dictation, and the third leaves
    // dictation.
    tour.advance(true);
    tour.advance(true);
    EXPECT_FALSE(tour.dictationAnswer().has_value()) << "welcome and around ask nothing";
    tour.advance(true);
    EXPECT_EQ(tour.dictationAnswer(), true);

    // The replay passes the same card with the same yes and still keeps nothing.
    const OnboardingTour replay = tourWalkedTo(OnboardingMode::replay, OnboardingStep::finish, true);
    EXPECT_FALSE(replay.dictationAnswer().has_value());
}

TEST(OnboardingTourTest, OutcomeAndShortcutForEveryExit)
{
    struct Row
    {
        const char *name;
        OnboardingTour tour;
        std::optional<OnboardingOutcome> outcome;
        bool binds;
    };
    // Going back from finish lands on dictation, so the next advance answers that card again, and
    // the later no replaces the yes.
    OnboardingTour changedMind = tourWalkedTo(OnboardingMode::firstRun, OnboardingStep::finish, true);
    changedMind.back();
    changedMind.advance(false);
    // A first run without a recorded answer is dismissed. That holds for the walk that stops on
    // dictation, even though true was passed on the way, because the card has not been left yet.
    // Only a recorded yes in a first run binds the shortcut.
    const QList<Row> rows {
        { "replay passed dictation", tourWalkedTo(OnboardingMode::replay, OnboardingStep::finish, true), std::nullopt,
            false },
        { "replay on welcome", OnboardingTour(OnboardingMode::replay, OnboardingStep::welcome), std::nullopt, false },
        { "first run before dictation", tourWalkedTo(OnboardingMode::firstRun, OnboardingStep::dictation, true),
            OnboardingOutcome::dismissed, false },
        { "first run started on finish", OnboardingTour(OnboardingMode::firstRun, OnboardingStep::finish),
            OnboardingOutcome::dismissed, false },
        { "said yes", tourWalkedTo(OnboardingMode::firstRun, OnboardingStep::finish, true), OnboardingOutcome::accepted,
            true },
        { "said no", tourWalkedTo(OnboardingMode::firstRun, OnboardingStep::finish, false), OnboardingOutcome::declined,
            false },
        { "yes, then back and no", changedMind, OnboardingOutcome::declined, false },
    };
    for (const Row &row : rows) {
        // Each row expects one result for all three exits: how the tour ends must not change what
        // was decided in it.
        for (const OnboardingExit exit : allTourExits) {
            SCOPED_TRACE(std::string(row.name) + " exit " + std::to_string(int(exit)));
            EXPECT_EQ(row.tour.outcome(exit), row.outcome);
            EXPECT_EQ(row.tour.bindsShortcut(exit), row.binds);
        }
    }
}

TEST(OnboardingTourTest, StepsReadOnlyFromTheirExactNames)
{
    // The loop indexes names by the position of the step, so a different count has to stop the
    // test before it reads past the list.
    ASSERT_EQ(OnboardingTour::steps.size(), 4u);
    const QStringList names { u"welcome"_s, u"around"_s, u"dictation"_s, u"finish"_s };
    for (size_t i = 0; i < OnboardingTour::steps.size(); ++i) {
        const OnboardingStep step = OnboardingTour::steps[i];
        EXPECT_EQ(OnboardingTour::raw(step), names[qsizetype(i)]);
        EXPECT_EQ(OnboardingTour::stepFromRaw(names[qsizetype(i)]), step);
    }
    // Wrong case, a leading space, an empty string and an unknown word all give no step; nothing
    // is trimmed or folded.
    for (const QString &raw : { u"Welcome"_s, u"FINISH"_s, u" around"_s, u""_s, u"opening"_s }) {
        SCOPED_TRACE(raw.toStdString());
        EXPECT_FALSE(OnboardingTour::stepFromRaw(raw).has_value());
    }
}

TEST(OnboardingTourTest, CopyOfEachCard)
{
    struct Row
    {
        OnboardingStep step;
        QString eyebrow;
        QString title;
        QString body;
        std::optional<QString> hint;
    };
    const QList<Row> rows {
        { OnboardingStep::welcome, u"Welcome"_s, u"Welcome to Larkwell"_s,
            u"Agents that work for you, in the cloud or on this computer: Claude Code, Codex and OpenCode, each with "
            u"its own instructions and permissions. Three quick choices, then a short tour."_s,
            u"Everything here is in Settings afterwards."_s },
        { OnboardingStep::around, u"The window"_s, u"Find your way around"_s,
            u"Everything is in the sidebar. Agents, Profiles and Credentials appear once you're signed in, and This "
            u"Computer once this computer can run agents."_s,
            u"Prefer typing? Some steps also show their larkwell command."_s },
        { OnboardingStep::dictation, u"Dictation"_s, u"Dictate anywhere"_s,
            u"Speak instead of typing, in Larkwell or any other app. The Dictation button at the top of the window "
            u"turns the shortcut on or off."_s,
            std::nullopt },
        { OnboardingStep::finish, u"You're set"_s, u"Then, your agents"_s,
            u"Once your account has agents, a short tour shows them over Agents: profiles, starting an agent, This "
            u"Computer, moves and keys."_s,
            u"Show the tour again is in Settings \u2192 General, and in the Help menu."_s },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(OnboardingTour::raw(row.step).toStdString());
        const TourCopy copy = OnboardingTour::copy(row.step);
        EXPECT_EQ(copy.eyebrow, row.eyebrow);
        EXPECT_EQ(copy.title, row.title);
        EXPECT_EQ(copy.body, row.body);
        EXPECT_EQ(copy.hint, row.hint);
        // No card carries commands, not even around, whose hint speaks of one.
        EXPECT_TRUE(copy.commands.isEmpty());
        EXPECT_FALSE(copy.body.contains(u"Mac"_s));
    }
}
