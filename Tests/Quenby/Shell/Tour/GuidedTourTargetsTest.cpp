/*
 * Checks how a tour step becomes holes in the scrim: first which groups of targets a step lights,
 * then how the frames of a group are joined, widened by 6 on each side and, in some layouts, cut
 * at the sidebar. The expected rectangles are worked out by hand from small sets of frames, so no
 * window is needed.
 */
#include "Shell/Tour/GuidedTourTargets.h"

#include <gtest/gtest.h>

namespace quenby::test {
namespace {

using Step = GuidedTourStep;
using Groups = QList<QList<TourTarget>>;

TEST(GuidedTourTargetsTest, EachStepLightsItsGroups)
{
    struct Case
    {
        Step step;
        Groups withAgents;
        Groups withoutAgents;
    };
    // `{ {} }` is a list with one empty group, not an empty list. Targets in one inner list share
    // a hole, while separate inner lists make separate holes. Only the agent step differs between
    // the two columns.
    const Case cases[] = {
        { Step::welcome, { {} }, { {} } },
        { Step::theme, { {} }, { {} } },
        { Step::dictation, { {} }, { {} } },
        { Step::connect, { {} }, { {} } },
        { Step::sidebar, { { TourTarget::sidebar } }, { { TourTarget::sidebar } } },
        { Step::profiles, { { TourTarget::profilesRow } }, { { TourTarget::profilesRow } } },
        { Step::newAgent, { { TourTarget::newAgent } }, { { TourTarget::newAgent } } },
        { Step::agent, { { TourTarget::agentPanel } }, { { TourTarget::agentsRow } } },
        { Step::teamsBoards, { { TourTarget::teamsRow }, { TourTarget::boards, TourTarget::boardRows } },
            { { TourTarget::teamsRow }, { TourTarget::boards, TourTarget::boardRows } } },
        { Step::skillsConnections, { { TourTarget::skillsRow, TourTarget::connectionsRow } },
            { { TourTarget::skillsRow, TourTarget::connectionsRow } } },
        { Step::thisMac, { { TourTarget::thisMacRow } }, { { TourTarget::thisMacRow } } },
        { Step::feedback, { { TourTarget::feedbackRow } }, { { TourTarget::feedbackRow } } },
        { Step::corner, { { TourTarget::corner } }, { { TourTarget::corner } } },
    };
    // A step added without a row here fails the count, so the table has to grow along with the
    // steps.
    ASSERT_EQ(std::size(cases), Step::allCases().size());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step.rawValue().toStdString());
        EXPECT_EQ(GuidedTourTargets::spots(c.step, true), c.withAgents);
        EXPECT_EQ(GuidedTourTargets::spots(c.step, false), c.withoutAgents);
    }
}

TEST(GuidedTourTargetsTest, TeamsAndBoardsMakeTwoHolesAndMissingTargetsAreSkipped)
{
    const TourTargets::Frames frames {
        { TourTarget::teamsRow, QRect(600, 10, 80, 30) },
        { TourTarget::boards, QRect(10, 300, 200, 24) },
        { TourTarget::boardRows, QRect(10, 324, 200, 100) },
    };
    // The boards and their rows join into (10, 300, 200, 124), which 6 on each side turns into (4,
    // 294, 212, 136). The teams row stays a hole of its own.
    EXPECT_EQ(GuidedTourTargets::holes(Step::teamsBoards, false, frames),
        (QList<QRectF> { QRectF(594, 4, 92, 42), QRectF(4, 294, 212, 136) }));
    // Without the rows the heading alone makes the second hole; without any, one hole stays.
    TourTargets::Frames fewer = frames;
    fewer.remove(TourTarget::boardRows);
    // value(1) gives an empty rectangle when there is no second hole, so a missing one fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(GuidedTourTargets::holes(Step::teamsBoards, false, fewer).value(1), QRectF(4, 294, 212, 36));
    fewer.remove(TourTarget::boards);
    EXPECT_EQ(GuidedTourTargets::holes(Step::teamsBoards, false, fewer).size(), 1);
    // No holes in either case, for different reasons: the corner has no frame here, and the
    // welcome step names no target.
    EXPECT_TRUE(GuidedTourTargets::holes(Step::corner, false, frames).isEmpty());
    EXPECT_TRUE(GuidedTourTargets::holes(Step::welcome, false, frames).isEmpty());
}

TEST(GuidedTourTargetsTest, TheSidebarClipsWhenEveryFrameMeetsIt)
{
    const QRect sidebar(0, 52, 232, 600);
    // A board list longer than the sidebar shows is cut at its edge.
    const TourTargets::Frames inside {
        { TourTarget::sidebar, sidebar },
        { TourTarget::teamsRow, QRect(8, 100, 216, 30) },
        { TourTarget::boards, QRect(8, 500, 216, 24) },
        { TourTarget::boardRows, QRect(8, 524, 216, 400) },
    };
    // The joined boards run from 500 to 924, but the sidebar ends at 652. Cut there and widened by
    // 6, the hole runs from 494 to 658, which is 164 high.
    EXPECT_EQ(GuidedTourTargets::holes(Step::teamsBoards, false, inside).value(1), QRectF(2, 494, 228, 164));
    // One frame outside it (the title bar's teams button): no clip at all.
    TourTargets::Frames outside = inside;
    outside.insert(TourTarget::teamsRow, QRect(600, 10, 80, 30));
    // The boards still meet the sidebar, yet the teams row elsewhere lifts the cut for them too:
    // 424 + 12 = 436 high.
    EXPECT_EQ(GuidedTourTargets::holes(Step::teamsBoards, false, outside).value(1), QRectF(2, 494, 228, 436));
    // The sidebar step itself is never clipped by itself.
    EXPECT_EQ(GuidedTourTargets::holes(Step::sidebar, false, inside), QList<QRectF> { QRectF(-6, 46, 244, 612) });
}

} // namespace
} // namespace quenby::test
