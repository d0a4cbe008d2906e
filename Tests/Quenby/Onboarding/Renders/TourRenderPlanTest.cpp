/*
 * Checks how a render's plan name is parsed into kind, appearance, step, mode and time, which
 * sentence reports an unknown step, and at which moments the opening animation is sampled. The
 * parser is compared field by field against a table, so a new suffix or rule needs a row there.
 */
#include "Onboarding/Renders/TourRenderPlan.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {
using RenderKind = TourRenderPlan::Kind;
using OnboardingStep = OnboardingTour::Step;
using OnboardingMode = OnboardingTour::Mode;
} // namespace

// Suffixes may come in either order, as the two dictation rows show, and a name that fits no
// opening form falls back to the step rule.
TEST(TourRenderPlanTest, ReadsEachKindOfRender)
{
    struct Row
    {
        QString plan;
        TourRenderPlan expected;
    };
    // Fields left out of a row keep the plan's own defaults, so each row names only what its text
    // should change. Fractions of a millisecond are cut off: 250.75 gives 250. Step names are
    // case-sensitive, so "Welcome" is kept as a name but matches no step.
    const QList<Row> rows {
        { u"welcome"_s, { .kind = RenderKind::step, .stepName = u"welcome"_s, .step = OnboardingStep::welcome } },
        { u"welcome-light"_s,
            { .appearance = AppAppearance::light, .stepName = u"welcome"_s, .step = OnboardingStep::welcome } },
        { u"dictation-on-light"_s,
            { .appearance = AppAppearance::light,
                .stepName = u"dictation"_s,
                .step = OnboardingStep::dictation,
                .wantsDictation = true } },
        { u"dictation-light-on"_s,
            { .appearance = AppAppearance::light,
                .stepName = u"dictation"_s,
                .step = OnboardingStep::dictation,
                .wantsDictation = true } },
        { u"around-replay"_s,
            { .stepName = u"around"_s, .step = OnboardingStep::around, .mode = OnboardingMode::replay } },
        { u"finish-light-replay-on"_s,
            { .appearance = AppAppearance::light,
                .stepName = u"finish"_s,
                .step = OnboardingStep::finish,
                .mode = OnboardingMode::replay,
                .wantsDictation = true } },
        { u"opening-0"_s, { .kind = RenderKind::openingPicture, .milliseconds = 0 } },
        { u"opening-1500-light"_s,
            { .kind = RenderKind::openingPicture, .appearance = AppAppearance::light, .milliseconds = 1500 } },
        { u"opening-250.75"_s, { .kind = RenderKind::openingPicture, .milliseconds = 250 } },
        { u"opening-gif"_s, { .kind = RenderKind::openingAnimation } },
        // Neither of these is an opening: the step rule reads "opening", which is no step.
        { u"opening-gif-light"_s, { .appearance = AppAppearance::light, .stepName = u"opening"_s } },
        { u"opening-"_s, { .stepName = u"opening"_s } },
        { u"opening-x100"_s, { .stepName = u"opening"_s } },
        { u"Welcome"_s, { .stepName = u"Welcome"_s } },
        { u"gallery"_s, { .stepName = u"gallery"_s } },
        { u""_s, { .stepName = u""_s } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.plan.toStdString());
        const TourRenderPlan parsed = TourRenderPlan::parse(row.plan);
        // Compared as numbers so that a failure prints readable values.
        EXPECT_EQ(int(parsed.kind), int(row.expected.kind));
        EXPECT_EQ(parsed.appearance, row.expected.appearance);
        EXPECT_EQ(parsed.stepName, row.expected.stepName);
        EXPECT_EQ(parsed.step, row.expected.step);
        EXPECT_EQ(parsed.mode, row.expected.mode);
        EXPECT_EQ(parsed.wantsDictation, row.expected.wantsDictation);
        EXPECT_EQ(parsed.milliseconds, row.expected.milliseconds);
    }
}

// The list in the sentence follows the order of the tour, not the alphabet, and quotes each name.
// The raw string keeps those quotes free of escapes.
TEST(TourRenderPlanTest, UnknownStepSentenceListsTheStepsInOrder)
{
    EXPECT_EQ(TourRenderPlan::unknownStepSentence(u"opening"_s),
        uR"(Unknown tour step opening; use one of ["welcome", "around", "dictation", "finish"])"_s);
}

// Steps of 0.05 s over 3.3 s give 66 moments from 0 to 3.25, and the end itself makes 67.
TEST(TourRenderPlanTest, AnimationHasSixtySevenMomentsEndingOnTheWholeLength)
{
    const QList<double> times = TourRenderPlan::animationTimes();
    ASSERT_EQ(times.size(), 67);
    for (int k = 0; k < 66; ++k)
        EXPECT_DOUBLE_EQ(times[k], k * 0.05);
    EXPECT_NEAR(times[65], 3.25, 1e-12);
    // Exact on purpose: 66 * 0.05 in doubles comes out slightly above 3.3, so the last moment has
    // to be the length itself and not another multiple.
    EXPECT_EQ(times[66], 3.3);
}
