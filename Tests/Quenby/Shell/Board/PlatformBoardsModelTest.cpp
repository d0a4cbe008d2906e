#include "Shell/Board/PlatformBoardsModel.h"

#include "Board/TeamRun.h"

#include "Quenby/Shell/PlatformModelFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The application's boards model over the fake platform, linked into a platform model the
// fixture makes (its own boards stand-in is replaced by this model).
class PlatformBoardsModelTest : public PlatformModelFixture
{
protected:
    PlatformBoardsModel &boardsModel()
    {
        if (!model)
            make();
        if (!made)
            made = std::make_unique<PlatformBoardsModel>(*model);
        return *made;
    }

    void read() { runTask(boardsModel().read(model->client())); }

    std::unique_ptr<PlatformBoardsModel> made;
};

TEST_F(PlatformBoardsModelTest, LinksItselfIntoThePlatformModelAndReadsTheBoards)
{
    const QString plans = boardsArea.addBoard(u"Plans"_s);
    boardsArea.addBoard(u"Release"_s);
    PlatformBoardsModel &boardsList = boardsModel();
    EXPECT_EQ(model->boards(), &boardsList);
    read();
    ASSERT_TRUE(boardsList.support().isPresent());
    ASSERT_EQ(boardsList.support().boards().size(), 2);
    EXPECT_EQ(boardsList.name(plans), u"Plans"_s);
    EXPECT_FALSE(boardsList.name(u"brd-000000000000"_s));
}

TEST_F(PlatformBoardsModelTest, CreatesUnderTheCleanedNameAndClearsTheNaming)
{
    PlatformBoardsModel &boardsList = boardsModel();
    read();
    boardsList.setNaming(u"  Launch\u0000 plan  "_s);
    QSignalSpy working(&boardsList, &BoardsModel::workingChanged);
    const std::optional<PlatformBoard> created = runTask(boardsList.create());
    ASSERT_TRUE(created);
    EXPECT_EQ(created->name, u"Launch plan"_s);
    EXPECT_EQ(working.count(), 2); // on, then off
    EXPECT_FALSE(boardsList.naming());
    EXPECT_TRUE(boardsList.support().boards().contains(*created));
    EXPECT_EQ(boardsArea.boardIds(), QList<QString> { created->id });
}

TEST_F(PlatformBoardsModelTest, ARefusedCreationKeepsTheNameAndItsSentence)
{
    PlatformBoardsModel &boardsList = boardsModel();
    read();
    boardsArea.refuse(FakeBoardsArea::Route::create, 503, u"unavailable"_s);
    boardsList.setNaming(u"Plans"_s);
    EXPECT_FALSE(runTask(boardsList.create()));
    EXPECT_EQ(boardsList.naming(), u"Plans"_s);
    EXPECT_FALSE(boardsList.failures().value(u"new"_s).isEmpty());
    EXPECT_FALSE(boardsList.working());
}

TEST_F(PlatformBoardsModelTest, DeletesAndKeepsAFailureUnderTheBoard)
{
    const QString plans = boardsArea.addBoard(u"Plans"_s);
    const QString release = boardsArea.addBoard(u"Release"_s);
    PlatformBoardsModel &boardsList = boardsModel();
    read();
    EXPECT_TRUE(runTask(boardsList.remove(plans)));
    ASSERT_EQ(boardsList.support().boards().size(), 1);
    EXPECT_EQ(boardsList.support().boards().at(0).id, release);

    boardsArea.refuse(FakeBoardsArea::Route::remove, 500, u"unavailable"_s);
    EXPECT_FALSE(runTask(boardsList.remove(release)));
    EXPECT_TRUE(boardsList.failures().contains(release));
    EXPECT_EQ(boardsList.support().boards().size(), 1);
}

TEST_F(PlatformBoardsModelTest, RemembersTheLastOpenedListedBoardAcrossModels)
{
    const QString plans = boardsArea.addBoard(u"Plans"_s);
    PlatformBoardsModel &boardsList = boardsModel();
    read();
    boardsList.opened(u"brd-999999999999"_s); // not listed
    EXPECT_FALSE(boardsList.last());
    boardsList.opened(plans);
    EXPECT_EQ(boardsList.last(), plans);
    EXPECT_EQ(defaults->string(PlatformBoardsModel::lastKey.toString()), plans);

    made.reset();
    EXPECT_EQ(boardsModel().last(), plans);
}

TEST_F(PlatformBoardsModelTest, NamesRenamingAndTeamRunsFollowTheList)
{
    const QString plans = boardsArea.addBoard(u"Plans"_s);
    PlatformBoardsModel &boardsList = boardsModel();
    read();
    boardsList.setNaming(u"Draft"_s);
    EXPECT_EQ(boardsList.name(u"new"_s), u"Draft"_s);

    boardsList.setFailure(plans, u"Could not rename."_s);
    boardsList.startRenaming(plans);
    EXPECT_EQ(boardsList.renaming(), plans);
    EXPECT_EQ(boardsList.renameText(), u"Plans"_s);
    EXPECT_FALSE(boardsList.failures().contains(plans));

    TeamRun run;
    run.id = u"trn-000000000001"_s;
    run.board = plans;
    boardsList.added(run);
    boardsList.added(run); // the same run again replaces it
    EXPECT_EQ(boardsList.support().boards().at(0).runs.size(), 1);
    run.board = u"brd-999999999999"_s;
    run.id = u"trn-000000000002"_s;
    boardsList.added(run); // a board not listed: nothing
    EXPECT_EQ(boardsList.support().boards().at(0).runs.size(), 1);

    PlatformBoard renamed = boardsList.support().boards().at(0);
    renamed.name = u"Plans, renamed"_s;
    boardsList.replace(renamed);
    EXPECT_EQ(boardsList.name(plans), u"Plans, renamed"_s);
}

} // namespace
