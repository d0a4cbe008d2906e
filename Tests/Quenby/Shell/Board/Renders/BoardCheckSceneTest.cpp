/*
 * Opens the sample board's window under every combination of its two options and checks the shell,
 * the board model and the lines model behind it. Those models are found by board id through static
 * lookups shared by the whole process, so the fixture clears them around each test. The second
 * test keeps two scenes open at once to show which model a new scene replaces and which it takes
 * over.
 */
#include "Shell/Board/Renders/BoardCheckScene.h"

#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/Renders/TeamsRenders.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Clears both lookups before a test, so that nothing registered earlier in the process is found,
// and again after it, so that nothing is left for the next.
class BoardCheckSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BoardModel::resetCache();
        BoardLinesModel::resetForTests();
    }
    void TearDown() override
    {
        BoardModel::resetCache();
        BoardLinesModel::resetForTests();
    }
};

} // namespace

TEST_F(BoardCheckSceneTest, OpensTheTeamsSampleBoardWithItsLinesAndRunsAsAsked)
{
    // The lookups are not cleared between cases, so each later scene must also override what the
    // one before left in the lines model.
    const struct
    {
        bool running;
        bool lines;
    } cases[] = { { true, true }, { false, true }, { true, false }, { false, false } };
    for (const auto &each : cases) {
        SCOPED_TRACE(testing::Message() << "running " << each.running << ", lines " << each.lines);
        const BoardCheckScene window(BoardCheckScene::Options { .running = each.running, .lines = each.lines });
        // Lets events still queued from opening the window be handled before its size and
        // visibility are checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(window.window().size(), QSize(BoardCheckScene::width, BoardCheckScene::height));
        EXPECT_TRUE(window.window().isVisible());
        EXPECT_EQ(window.shell().section(), AppSection::boardOf(TeamsRenders::sampleBoard.toString()));
        // The ids the checks look the models up by are the samples' own.
        EXPECT_EQ(BoardCheckScene::boardID, TeamsRenders::sampleBoard);
        EXPECT_EQ(BoardCheckScene::runID, TeamsRenders::run().id);
        // The fourth sample board is left out of the list.
        EXPECT_FALSE(window.shell().boards().board(u"brd-0000000000a4"_s).has_value());
        EXPECT_TRUE(window.shell().boards().board(TeamsRenders::sampleBoard.toString()).has_value());
        // Compares addresses: the model found by id must be the very one the window shows, not an
        // equal copy.
        EXPECT_EQ(BoardModel::seeded(TeamsRenders::sampleBoard.toString()), &window.board());
        ASSERT_TRUE(window.board().board().has_value());
        EXPECT_EQ(window.board().layout().cards.size(), 4);

        const BoardLinesModel *lines = BoardLinesModel::existing(TeamsRenders::sampleBoard.toString());
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines->edges(), each.lines ? TeamsRenders::edges() : QList<BoardEdge> {});
        // The version is the same with and without lines, so an empty set of edges still counts as
        // a loaded one.
        EXPECT_EQ(lines->version(), 3);
        if (each.running) {
            EXPECT_EQ(lines->runs(), QList<TeamRun> { TeamsRenders::run() });
        } else {
            // Asks just that the sample run is absent; other runs may be listed.
            EXPECT_FALSE(lines->runs().contains(TeamsRenders::run()));
        }
        // Running, the four agents of the board carry the run; otherwise none does.
        for (const QString &agent : TeamsRenders::run().agents) {
            // Inside the lambda, each is an agent and hides the case of that name. In the
            // expectation after it, each is the case again.
            const auto found = std::find_if(window.platform().agents().cbegin(), window.platform().agents().cend(),
                [&agent](const PlatformAgent &each) { return each.id == agent; });
            ASSERT_NE(found, window.platform().agents().cend());
            EXPECT_EQ(found->teamRun, each.running ? std::optional<QString>(TeamsRenders::run().id) : std::nullopt);
        }
    }
}

TEST_F(BoardCheckSceneTest, ASecondSceneReplacesTheBoardModelAndReusesItsLinesModel)
{
    const BoardCheckScene first(BoardCheckScene::Options { .running = true, .lines = true });
    const BoardLinesModel *lines = BoardLinesModel::existing(TeamsRenders::sampleBoard.toString());
    ASSERT_NE(lines, nullptr);
    const BoardCheckScene second(BoardCheckScene::Options { .running = false, .lines = false });
    // Both scenes are still alive, so different addresses mean two models and not one freed and
    // its memory used again.
    EXPECT_NE(&second.board(), &first.board());
    EXPECT_EQ(BoardModel::seeded(TeamsRenders::sampleBoard.toString()), &second.board());
    EXPECT_EQ(BoardLinesModel::existing(TeamsRenders::sampleBoard.toString()), lines);
    // This pointer was taken from the first scene, so the second scene's options have changed the
    // shared lines model in place.
    EXPECT_TRUE(lines->edges().isEmpty());
}
