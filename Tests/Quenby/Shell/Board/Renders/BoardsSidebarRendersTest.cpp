#include "Shell/Board/Renders/BoardsSidebarRenders.h"

#include "Support/LaneRenderRuns.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// How many different colours the pixels of `area` hold, up to a few more than a plain fill.
int sidebarColours(const QImage &image, const QRect &area)
{
    QSet<QRgb> seen;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); y += 2) {
        for (int x = area.left(); x <= area.right() && x < image.width(); x += 2)
            seen.insert(image.pixel(x, y));
    }
    return int(seen.size());
}

} // namespace

TEST(BoardsSidebarRendersTest, TheExecutableDrawsTheGroupInEachFrozenStateAndTheDeleteQuestionAlone)
{
    const LaneRenderRuns runs;
    std::vector<LaneRenderRuns::Run> asked;
    for (std::size_t i = 0; i < BoardsSidebarRenders::states.size(); ++i) {
        const QString state = BoardsSidebarRenders::states[i].toString();
        const QString look = i % 2 ? u"dark"_s : u"light"_s;
        asked.push_back({ u"--render-launch-board-%1-%2"_s.arg(state, look), u"%1-%2.png"_s.arg(state, look) });
    }
    // The same frozen drag in the other look, for the look's own comparison.
    asked.push_back({ u"--render-launch-board-sidebar-reorder-light"_s, u"reorder-light.png"_s });
    const std::vector<CommandLineRun> results = runs.render(asked);
    for (std::size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(asked[i].flag.toStdString());
        EXPECT_EQ(results[i].exit, 0) << results[i].err.toStdString();
        EXPECT_EQ(results[i].out, QString());
    }
    const QImage rename = runs.picture(asked[0].output);
    const QImage reorder = runs.picture(asked[1].output);
    const QImage menu = runs.picture(asked[2].output);
    const QImage question = runs.picture(asked[3].output);
    const QImage reorderLight = runs.picture(asked[4].output);
    for (const QImage *picture : { &rename, &reorder, &menu, &question, &reorderLight })
        ASSERT_FALSE(picture->isNull());

    // The group is 230 points wide within 24 points of ground on each side, at two pixels a
    // point; the open menu adds 116 points after it and 96 below it.
    const int ratio = 2;
    const int groupPicture = (BoardsSidebarRenders::groupWidth + 2 * BoardsSidebarRenders::outerMargin) * ratio;
    EXPECT_EQ(rename.width(), groupPicture);
    EXPECT_EQ(reorder.width(), groupPicture);
    EXPECT_EQ(menu.width(), reorder.width() + 116 * ratio);
    EXPECT_EQ(menu.height(), reorder.height() + 96 * ratio);
    // Three boards' rows and a header: taller than the ground around them.
    EXPECT_GT(reorder.height(), 3 * 32 * ratio);
    // The question alone: its own 330 points, its shadow and the ground, not the group's frame.
    EXPECT_GE(question.width(), (330 + 2 * BoardsSidebarRenders::outerMargin) * ratio);
    EXPECT_NE(question.width(), groupPicture);

    // The menu is drawn where it floats beside the row, over ground left plain otherwise.
    const QRect menuArea(QPoint(BoardsSidebarRenders::outerMargin + BoardsSidebarRenders::menuRight,
                             BoardsSidebarRenders::outerMargin + BoardsSidebarRenders::menuDown)
            * ratio,
        QSize(190, 100) * ratio);
    EXPECT_GT(sidebarColours(menu, menuArea), 8);
    const QRect groundAfter(QPoint(groupPicture + 4, 0), QSize(menu.width() - groupPicture - 4, 40 * ratio));
    EXPECT_EQ(sidebarColours(menu, groundAfter), 1);

    // Dark is darker than light, the same frozen drag in both.
    ASSERT_EQ(reorderLight.size(), reorder.size());
    EXPECT_LT(LaneRenderRuns::luminance(reorder), LaneRenderRuns::luminance(reorderLight) - 60);
    EXPECT_NE(reorder, reorderLight);
    EXPECT_EQ(runs.world.requests(), QStringList());
}

TEST(BoardsSidebarRendersTest, AnyOtherRequestIsDeclinedBeforeAnythingIsMade)
{
    for (const QString &flag :
        { u"--render-launch-board-sidebar--dark"_s, u"--render-launch-board-sidebar-light"_s,
            u"--render-launch-board-sidebar-renames-dark"_s, u"--render-launch-board-lines-light"_s,
            u"--render-launch-board-dark"_s, u"--render-launch-boards-sidebar-menu-dark"_s }) {
        SCOPED_TRACE(flag.toStdString());
        EXPECT_FALSE(BoardsSidebarRenders::render({ u"larkwell"_s, flag, u"x.png"_s }));
    }
    EXPECT_FALSE(BoardsSidebarRenders::render({ u"larkwell"_s, u"--render-launch-board-sidebar-menu-dark"_s }));
}

TEST(BoardsSidebarRendersTest, TheFixtureAgentsFillTheThreeBoardsFourTwoAndOne)
{
    const QList<PlatformAgent> &agents = BoardsSidebarRenders::agents();
    ASSERT_EQ(agents.size(), 7);
    EXPECT_EQ(agents.constFirst().id, u"agt-1a0c00000001"_s);
    EXPECT_EQ(agents.constLast().id, u"agt-1a0c00000007"_s);
    QList<int> counts;
    for (const PlatformBoard &board : BoardsSidebarRenders::boards()) {
        counts.append(int(std::count_if(agents.cbegin(), agents.cend(),
            [&board](const PlatformAgent &agent) { return agent.board == board.id; })));
        EXPECT_EQ(board.position, counts.size() - 1);
    }
    EXPECT_EQ(counts, (QList<int> { 4, 2, 1 }));
}

} // namespace quenby::test
