/*
 * Exercises GuidedTour, a value that holds a tour's list of steps, the position in it and the
 * answers given on the way. The window fixes the list at construction; advance and back move the
 * position, and drop shortens the list while keeping the position valid. When the tour is left,
 * consent and bindsShortcut turn the dictation answer into a first-run outcome, and finished marks
 * the account as seen. Tours can be copied, so the helpers take one by value and return it at the
 * wanted step. The rule for opening a tour unasked is a static function, tested without a tour.
 */
#include "Onboarding/GuidedTour.h"

#include "Onboarding/GuidedTourSeen.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Step = GuidedTour::Step;
using TourMode = GuidedTour::Mode;
using Exit = GuidedTour::Exit;

// The flags are platform, thisMac and agent, in that order.
constexpr GuidedTour::Window kBare { false, false, false };
constexpr GuidedTour::Window kPlatform { true, false, false };
constexpr GuidedTour::Window kEverything { true, true, true };

// Raw names make a failed comparison readable and let the expected lists be written as plain text.
QStringList names(const QList<Step> &steps)
{
    QStringList result;
    for (const Step step : steps)
        result.append(step.rawValue());
    return result;
}

// Ends on the last step if the wanted one is not in the list, so the loop cannot run forever but
// the caller has to check where it landed. Passing over the dictation step answers it with false
// when the tour asks for consent; stopping on that step leaves it unanswered.
GuidedTour atStep(GuidedTour tour, Step step)
{
    while (tour.step() != step && !tour.isLast())
        tour.advance(false);
    return tour;
}

// Works on a copy, so the caller's own tour stays on its step.
GuidedTour atLast(GuidedTour tour)
{
    while (!tour.isLast())
        tour.advance(false);
    return tour;
}

// A seen flag kept in a list, recording every write.
struct SeenLog
{
    // Serves both as the set of seen accounts and as the log of writes; an account written twice
    // would appear twice.
    QStringList written;

    // Both functions capture this, so the log must stay alive and in place for as long as the
    // returned object is used.
    GuidedTourSeen seen()
    {
        return GuidedTourSeen([this](const QString &account) { return written.contains(account); },
            [this](const QString &account) { written.append(account); });
    }
};

} // namespace

TEST(GuidedTourTest, SharedTexts)
{
    EXPECT_EQ(GuidedTour::skipTitle, u"Skip tour"_s);
    EXPECT_EQ(GuidedTour::backTitle, u"Back"_s);
    EXPECT_EQ(GuidedTour::nextTitle, u"Next"_s);
    EXPECT_EQ(GuidedTour::doneTitle, u"Done"_s);
    EXPECT_EQ(GuidedTour::setUpNow, u"Set up now"_s);
    EXPECT_EQ(GuidedTour::setupTime, u"a few minutes"_s);
    EXPECT_EQ(GuidedTour::settingsTitle, u"Show the tour again"_s);
    EXPECT_EQ(GuidedTour::settingsDetail, u"A short tour of the window."_s);
    EXPECT_EQ(GuidedTour::settingsButton, u"Show"_s);
    EXPECT_EQ(GuidedTour::reportProblem, u"Report a problem"_s);
    EXPECT_EQ(GuidedTour::askFeature, u"Ask for a feature"_s);
}

TEST(GuidedTourTest, WindowDecidesTheSteps)
{
    // Without the platform there are 6 steps; the platform adds connect, profiles, newAgent,
    // agent, teamsBoards and skillsConnections for 12, and thisMac makes 13.
    const QStringList bare { u"welcome"_s, u"theme"_s, u"dictation"_s, u"sidebar"_s, u"feedback"_s, u"corner"_s };
    const QStringList platform { u"welcome"_s, u"theme"_s, u"dictation"_s, u"connect"_s, u"sidebar"_s, u"profiles"_s,
        u"newAgent"_s, u"agent"_s, u"teamsBoards"_s, u"skillsConnections"_s, u"feedback"_s, u"corner"_s };
    QStringList all = platform;
    // Index 10 is where feedback stands in the platform list, so thisMac goes between
    // skillsConnections and feedback.
    all.insert(10, u"thisMac"_s);
    // The agent flag does not change the list: true, false, true gives the same steps as
    // kPlatform, and true, true, false the same as kEverything.
    const QList<std::pair<GuidedTour::Window, QStringList>> rows {
        { kBare, bare },
        { { false, true, true }, bare }, // This Computer without the platform shows none of its pages
        { kPlatform, platform },
        { { true, false, true }, platform },
        { kEverything, all },
        { { true, true, false }, all },
    };
    for (const auto &[window, expected] : rows) {
        // Labels a row by its flags as digits, such as 110 for platform and thisMac without agent.
        SCOPED_TRACE(std::to_string(window.platform) + std::to_string(window.thisMac) + std::to_string(window.agent));
        EXPECT_EQ(names(GuidedTour::steps(window)), expected);
        EXPECT_EQ(names(GuidedTour(window, TourMode::firstTime, false).steps()), expected);
    }
}

TEST(GuidedTourTest, StartsAtTheFirstStepWithNothingAnswered)
{
    const GuidedTour tour(kEverything, TourMode::firstTime, true);
    EXPECT_EQ(tour.index(), 0);
    EXPECT_EQ(tour.step(), Step::welcome);
    EXPECT_TRUE(tour.isFirst());
    EXPECT_FALSE(tour.isLast());
    EXPECT_EQ(tour.mode(), TourMode::firstTime);
    EXPECT_EQ(tour.window(), kEverything);
    EXPECT_TRUE(tour.asksConsent());
    // Unanswered is kept apart from an answer of false, because the two lead to different outcomes
    // on leaving.
    EXPECT_EQ(tour.dictationAnswer(), std::nullopt);
    EXPECT_TRUE(tour.connected().isEmpty());
    // The account is not a constructor argument; it stays empty until setAccount is called.
    EXPECT_EQ(tour.account(), std::nullopt);
    EXPECT_EQ(tour.counter(), (GuidedTour::Counter { u"01"_s, u"13"_s }));
}

TEST(GuidedTourTest, ConsentIsAskedOnlyWhenRequestedOnAFirstTour)
{
    EXPECT_TRUE(GuidedTour(kBare, TourMode::firstTime, true).asksConsent());
    EXPECT_FALSE(GuidedTour(kBare, TourMode::firstTime, false).asksConsent());
    // A replay overrides the request, so showing the tour again cannot collect a new answer.
    EXPECT_FALSE(GuidedTour(kBare, TourMode::replay, true).asksConsent());
    EXPECT_FALSE(GuidedTour(kBare, TourMode::replay, false).asksConsent());
}

TEST(GuidedTourTest, CounterWritesTwoDigits)
{
    GuidedTour tour(kEverything, TourMode::replay, false);
    // The counter starts at one while index starts at zero, so index 8 reads "09" and index 9
    // reads "10". The second part is the length of the list, padded the same way.
    const QList<GuidedTour::Counter> expected { { u"01"_s, u"13"_s }, { u"02"_s, u"13"_s }, { u"03"_s, u"13"_s },
        { u"04"_s, u"13"_s }, { u"05"_s, u"13"_s }, { u"06"_s, u"13"_s }, { u"07"_s, u"13"_s }, { u"08"_s, u"13"_s },
        { u"09"_s, u"13"_s }, { u"10"_s, u"13"_s }, { u"11"_s, u"13"_s }, { u"12"_s, u"13"_s }, { u"13"_s, u"13"_s } };
    for (const GuidedTour::Counter &counter : expected) {
        EXPECT_EQ(tour.counter(), counter);
        // Also called after the thirteenth check, where the tour is already on its last step and
        // stays there.
        tour.advance(false);
    }
    EXPECT_EQ(GuidedTour(kBare, TourMode::replay, false).counter(), (GuidedTour::Counter { u"01"_s, u"06"_s }));
}

TEST(GuidedTourTest, AdvanceAndBackStopAtTheEnds)
{
    GuidedTour tour(kBare, TourMode::replay, false);
    tour.back();
    EXPECT_EQ(tour.index(), 0);
    EXPECT_TRUE(tour.isFirst());
    // Five moves lead from index 0 to index 5, the last of six steps. The extra advance below,
    // like the back call above at index 0, must leave the position alone.
    for (int step = 0; step < 5; ++step)
        tour.advance(true);
    EXPECT_EQ(tour.index(), 5);
    EXPECT_TRUE(tour.isLast());
    EXPECT_EQ(tour.step(), Step::corner);
    tour.advance(true);
    EXPECT_EQ(tour.index(), 5);
    tour.back();
    EXPECT_EQ(tour.index(), 4);
    EXPECT_EQ(tour.step(), Step::feedback);
    EXPECT_FALSE(tour.isLast());
}

TEST(GuidedTourTest, PrimaryTitleFollowsTheStepAndTheConnections)
{
    // Connect needs a platform window. Consent is off, so passing the dictation step on the way
    // records no answer.
    GuidedTour tour = atStep(GuidedTour(kPlatform, TourMode::firstTime, false), Step::connect);
    ASSERT_EQ(tour.step(), Step::connect);
    EXPECT_EQ(tour.primaryTitle(), u"Skip for now"_s);
    // One connected runtime is enough to change the title from skipping to going on.
    tour.setConnected({ ConnectRuntime::codex });
    EXPECT_EQ(tour.primaryTitle(), u"Next"_s);
    // Connections are cleared before going back, so "Next" on the dictation step comes from the
    // step itself and not from a connected runtime.
    tour.setConnected({});
    tour.back();
    EXPECT_EQ(tour.primaryTitle(), u"Next"_s);
    EXPECT_EQ(atLast(tour).primaryTitle(), u"Done"_s);

    // The connect step as the last one left: "Done" wins.
    GuidedTour onlyConnect(kPlatform, TourMode::replay, false);
    // Walks a separately built list, because drop shortens the tour's own list during the loop.
    for (const Step step : GuidedTour::steps(kPlatform)) {
        if (step != Step::connect)
            onlyConnect.drop(step);
    }
    ASSERT_EQ(names(onlyConnect.steps()), QStringList { u"connect"_s });
    EXPECT_EQ(onlyConnect.primaryTitle(), u"Done"_s);
}

// Dropping a step before the current one lowers the index: on sidebar at 3, dropping theme leaves
// sidebar at 2. Dropping the current step keeps the index, which then means the next step:
// dictation at 2 gives way to sidebar. On the last step nothing follows, so dropping corner at 5
// moves back to feedback at 4. A later or absent step leaves the index as it is.
TEST(GuidedTourTest, DropKeepsTheIndexOnTheRightStep)
{
    struct Row
    {
        const char *name;
        Step current;
        Step dropped;
        QStringList steps;
        Step after;
    };
    // Over the six steps of a bare window: welcome, theme, dictation, sidebar, feedback, corner.
    const QList<Row> rows {
        { "last step while on it", Step::corner, Step::corner,
            { u"welcome"_s, u"theme"_s, u"dictation"_s, u"sidebar"_s, u"feedback"_s }, Step::feedback },
        { "an earlier step", Step::sidebar, Step::theme,
            { u"welcome"_s, u"dictation"_s, u"sidebar"_s, u"feedback"_s, u"corner"_s }, Step::sidebar },
        { "the current step in the middle", Step::dictation, Step::dictation,
            { u"welcome"_s, u"theme"_s, u"sidebar"_s, u"feedback"_s, u"corner"_s }, Step::sidebar },
        { "a later step", Step::theme, Step::feedback,
            { u"welcome"_s, u"theme"_s, u"dictation"_s, u"sidebar"_s, u"corner"_s }, Step::theme },
        { "the first step while on it", Step::welcome, Step::welcome,
            { u"theme"_s, u"dictation"_s, u"sidebar"_s, u"feedback"_s, u"corner"_s }, Step::theme },
        { "a step that is not in the list", Step::sidebar, Step::profiles,
            { u"welcome"_s, u"theme"_s, u"dictation"_s, u"sidebar"_s, u"feedback"_s, u"corner"_s }, Step::sidebar },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        GuidedTour tour = atStep(GuidedTour(kBare, TourMode::replay, false), row.current);
        // Makes sure the starting step was really reached before drop is judged.
        ASSERT_EQ(tour.step(), row.current);
        tour.drop(row.dropped);
        EXPECT_EQ(names(tour.steps()), row.steps);
        EXPECT_EQ(tour.step(), row.after);
        // The index must be valid after each drop, since it selects the current step from the
        // shortened list.
        EXPECT_GE(tour.index(), 0);
        EXPECT_LT(tour.index(), tour.steps().size());
    }
}

TEST(GuidedTourTest, DropNeverRemovesTheOnlyStep)
{
    GuidedTour tour(kBare, TourMode::replay, false);
    // Asks for all six steps to be dropped. Five go, and the request for corner is ignored because
    // it is the only one left.
    for (const Step step : GuidedTour::steps(kBare))
        tour.drop(step);
    ASSERT_EQ(names(tour.steps()), QStringList { u"corner"_s });
    // A full copy, so the comparison below covers the whole tour and not just its list. Dropping
    // the sole step and dropping one that is already gone must both change nothing.
    const GuidedTour before = tour;
    tour.drop(Step::corner);
    tour.drop(Step::welcome);
    EXPECT_EQ(tour, before);
    EXPECT_EQ(tour.index(), 0);
    EXPECT_TRUE(tour.isFirst());
    EXPECT_TRUE(tour.isLast());
    EXPECT_EQ(tour.counter(), (GuidedTour::Counter { u"01"_s, u"01"_s }));
}

TEST(GuidedTourTest, DictationAnswerBecomesTheFirstRunOutcome)
{
    struct Row
    {
        const char *name;
        TourMode mode;
        bool asks;
        // Answers given on leaving the dictation step, in order; none leaves it unanswered.
        QList<bool> answers;
        // Empty means that the tour was not asking for consent and has no outcome to give.
        // Dismissed is different: the question was asked and left unanswered.
        std::optional<OnboardingOutcome> outcome;
        // Follows the outcome and not the raw answer: true given on a replay, or on a first tour
        // without consent, binds nothing.
        bool binds;
    };
    // The latest answer counts: true and then false ends as declined, false and then true as
    // accepted.
    const QList<Row> rows {
        { "accepted", TourMode::firstTime, true, { true }, OnboardingOutcome::accepted, true },
        { "declined", TourMode::firstTime, true, { false }, OnboardingOutcome::declined, false },
        { "left on the dictation step", TourMode::firstTime, true, {}, OnboardingOutcome::dismissed, false },
        { "changed their mind", TourMode::firstTime, true, { true, false }, OnboardingOutcome::declined, false },
        { "changed it back", TourMode::firstTime, true, { false, true }, OnboardingOutcome::accepted, true },
        { "first tour without consent", TourMode::firstTime, false, { true }, std::nullopt, false },
        { "replay asked for consent", TourMode::replay, true, { true }, std::nullopt, false },
        { "replay", TourMode::replay, false, { false }, std::nullopt, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Stops on the dictation step without leaving it, so no answer is recorded yet.
        GuidedTour tour = atStep(GuidedTour(kBare, row.mode, row.asks), Step::dictation);
        for (qsizetype index = 0; index < row.answers.size(); ++index) {
            // Answering moves the tour on to sidebar, so each further answer needs one step back
            // first.
            if (index > 0)
                tour.back();
            ASSERT_EQ(tour.step(), Step::dictation);
            tour.advance(row.answers[index]);
        }
        // From sidebar the first two advances reach feedback and corner, and the third is made on
        // corner, where the tour stays. Each passes the opposite of the last answer, so recording
        // one by mistake would turn accepted into declined or the reverse.
        if (!row.answers.isEmpty()) {
            // Other steps never record an answer, whatever they are given.
            tour.advance(!row.answers.last());
            tour.advance(!row.answers.last());
            tour.advance(!row.answers.last());
            EXPECT_TRUE(tour.isLast());
        }
        EXPECT_EQ(
            tour.dictationAnswer().has_value(), row.asks && row.mode == TourMode::firstTime && !row.answers.isEmpty());
        // The way of leaving makes no difference to the result; even finished gives dismissed when
        // the dictation step was never answered.
        for (const Exit exit : { Exit::finished, Exit::skipped, Exit::closed }) {
            EXPECT_EQ(tour.consent(exit), row.outcome);
            EXPECT_EQ(tour.bindsShortcut(exit), row.binds);
        }
    }
}

// An account, known support and no open first-run sheet are each required. Given those, either an
// unseen tour or a pending consent answer is enough: seen with consent pending opens, seen with
// nothing pending does not.
TEST(GuidedTourTest, OpensByItselfOnlyWhenEverythingAllows)
{
    struct Row
    {
        std::optional<QString> account;
        bool seen;
        bool consentPending;
        bool supportKnown;
        bool firstRunOpen;
        bool opens;
    };
    const QString account = u"acct-1"_s;
    const QList<Row> rows {
        { account, false, false, true, false, true }, // unseen
        { account, true, true, true, false, true }, // seen, answer still pending
        { account, true, false, true, false, false }, // seen and settled
        { std::nullopt, false, false, true, false, false }, // no account
        { std::nullopt, false, true, true, false, false },
        { account, false, false, false, false, false }, // support not known yet
        { account, false, true, false, false, false },
        { account, false, false, true, true, false }, // over the first-run sheet
        { account, true, true, true, true, false },
    };
    for (const Row &row : rows) {
        // The rows have no names, so a failure is labelled by its inputs; for the account it shows
        // just whether there is one.
        SCOPED_TRACE(::testing::Message()
            << row.account.has_value() << row.seen << row.consentPending << row.supportKnown << row.firstRunOpen);
        EXPECT_EQ(GuidedTour::opens(row.account, row.seen, row.consentPending, row.supportKnown, row.firstRunOpen),
            row.opens);
    }
}

// The id is appended unchanged, which gives the same key that GuidedTourSeen writes to its store.
// An empty id is not refused and gives the bare prefix.
TEST(GuidedTourTest, SeenKeyIsPerAccount)
{
    EXPECT_EQ(GuidedTour::seenKey(u"user-42"_s), u"platformTour.seen.user-42"_s);
    EXPECT_EQ(GuidedTour::seenKey(u""_s), u"platformTour.seen."_s);
}

// Writing needs both a first tour and an account. A replay leaves the flag alone, and a tour
// without an account has nothing to write it under.
TEST(GuidedTourTest, FinishingAFirstTourMarksTheAccountSeen)
{
    struct Row
    {
        const char *name;
        TourMode mode;
        std::optional<QString> account;
        QStringList written;
    };
    const QList<Row> rows {
        { "first tour", TourMode::firstTime, u"user-42"_s, { u"user-42"_s } },
        { "first tour without an account", TourMode::firstTime, std::nullopt, {} },
        { "replay", TourMode::replay, u"user-42"_s, {} },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        GuidedTour tour(kPlatform, row.mode, true);
        // The tour carries the account itself; finished is handed just the place to write to.
        tour.setAccount(row.account);
        SeenLog log;
        tour.finished(log.seen());
        EXPECT_EQ(log.written, row.written);
    }
}

TEST(GuidedTourTest, ToursCompareFieldByFieldWithConnectionsAsASet)
{
    GuidedTour a(kPlatform, TourMode::firstTime, true);
    GuidedTour b(kPlatform, TourMode::firstTime, true);
    // The same two runtimes are given to the tours in opposite order, which must not make them
    // unequal.
    a.setConnected({ ConnectRuntime::claude, ConnectRuntime::opencode });
    b.setConnected({ ConnectRuntime::opencode, ConnectRuntime::claude });
    EXPECT_EQ(a, b);
    b.setAccount(u"x"_s);
    EXPECT_NE(a, b);
    // Undoes the account difference, so the next inequality can come from the position alone.
    b.setAccount(std::nullopt);
    b.advance(false);
    EXPECT_NE(a, b);
    // This pair and the two after it each differ in a single constructor argument: consent, mode
    // and window.
    EXPECT_NE(GuidedTour(kPlatform, TourMode::firstTime, true), GuidedTour(kPlatform, TourMode::firstTime, false));
    EXPECT_NE(GuidedTour(kPlatform, TourMode::firstTime, false), GuidedTour(kPlatform, TourMode::replay, false));
    // Both windows lead to the same list of steps, so the inequality has to come from the stored
    // window.
    EXPECT_NE(
        GuidedTour(kPlatform, TourMode::replay, false), GuidedTour({ true, false, true }, TourMode::replay, false));
}
