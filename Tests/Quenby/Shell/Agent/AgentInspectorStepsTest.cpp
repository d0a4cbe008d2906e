/*
 * Checks how the lines of a move become the steps of the list: text and order pass through
 * unchanged, a failed line is shown as a current step, and the progress value goes to the line
 * under way alone.
 */
#include "Shell/Agent/AgentInspectorSteps.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(AgentInspectorStepsTest, AFailedStepIsTheCurrentOneWithoutAMeter)
{
    using Line = MoveSteps::Line;
    using State = StepList::Step::State;
    AgentInspector::Moving moving(u"Moving to Studio"_s, u"12 s"_s,
        { Line { u"Ready"_s, std::nullopt, u"1 s"_s, Line::State::done },
            Line { u"Paused"_s, u"Between turns"_s, std::nullopt, Line::State::now },
            Line { u"Saved"_s, std::nullopt, std::nullopt, Line::State::failed },
            Line { u"Back"_s, std::nullopt, std::nullopt, Line::State::later } });
    moving.progress = 0.25;
    const QList<StepList::Step> steps = AgentInspectorSteps::steps(moving);
    ASSERT_EQ(steps.size(), 4);
    // The third line, Saved, failed and maps to State::now; the other three keep their state, so
    // two steps count as current.
    const QList<State> states { State::done, State::now, State::now, State::later };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps.at(i).id, i);
        EXPECT_EQ(steps.at(i).title, moving.lines.at(i).title);
        EXPECT_EQ(steps.at(i).detail, moving.lines.at(i).detail);
        EXPECT_EQ(steps.at(i).time, moving.lines.at(i).time);
        EXPECT_EQ(steps.at(i).state, states.at(i));
        // Only index 1 gets the 0.25. The failed step at index 2 has the same state but no
        // progress.
        EXPECT_EQ(steps.at(i).progress, i == 1 ? std::optional(0.25) : std::nullopt);
    }

    AgentInspectorSteps shown({ moving });
    EXPECT_EQ(shown.list()->props().steps, steps);
    EXPECT_EQ(shown.list()->props().size, 13);
    EXPECT_EQ(shown.list()->props().meterInset, std::nullopt);
}
