/*
 * Runs the boards model against a fake platform and checks, after each operation, the list it
 * holds, the requests that went out and the naming, renaming and failure state it keeps. Both
 * fixtures put boards into the fake's boardsArea and have a read carry them into the model, so a
 * board added later stays unknown until the next read. The second fixture also calls live() and
 * empties the request log, which lets a test count what its own operations sent. Seeded sample
 * boards take the other path: they change in memory, and the last test expects no request from
 * them.
 */
#include "Shell/Board/PlatformBoardsModel.h"

#include "Board/TeamRun.h"
#include "Cloud/CloudFailure.h"
#include "Platform/PlatformAgent.h"

#include "Quenby/Shell/PlatformModelFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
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
    // Builds the platform model and then the boards model on first use, and hands back the same
    // one on later calls. After made.reset() the next call makes a new boards model over the same
    // platform model, which is how a test looks at what outlives a model.
    PlatformBoardsModel &boardsModel()
    {
        if (!model)
            make();
        if (!made)
            made = std::make_unique<PlatformBoardsModel>(*model);
        return *made;
    }

    // The object of a call is evaluated before its arguments, so boardsModel() has already made
    // the platform model when model->client() dereferences it.
    void read() { runTask(boardsModel().read(model->client())); }

    // As a member of the derived fixture it is destroyed before the inherited platform model it
    // was built on.
    std::unique_ptr<PlatformBoardsModel> made;
};

// The boards model of a window whose platform model has probed the fake platform, so that its
// changes are followed by real refreshes.
class PlatformBoardsChangesTest : public PlatformModelFixture
{
protected:
    // Call it after adding the boards a test starts with, since its read is what lists them.
    // live() has to come first because the boards model is built on *model. A second call would
    // destroy the model that earlier references point to.
    PlatformBoardsModel &probed()
    {
        live();
        boardsList = std::make_unique<PlatformBoardsModel>(*model);
        readList();
        // Drops the requests of the probe and the first read, so sent() starts empty for the
        // test's own operations.
        fake.clearRequests();
        return *boardsList;
    }

    // Needs boardsList to be set. Tests call it again to bring in boards added on the platform
    // since the last read.
    void readList() { runTask(boardsList->read(model->client())); }

    // Keeps the model's order, so a comparison with it checks the order of the boards as well as
    // which ones are listed.
    [[nodiscard]] QStringList listedIds() const
    {
        QStringList ids;
        for (const PlatformBoard &board : boardsList->support().boards())
            ids.append(board.id);
        return ids;
    }

    // Requests other than the refreshes' reads: what the operations themselves sent.
    [[nodiscard]] QStringList changesSent() const
    {
        // A line is the method, a space and the path, such as "POST /v1/platform/boards". Dropping
        // the lines that start with "GET " leaves the writes in the order they were sent.
        QStringList changes;
        for (const QString &line : sent()) {
            if (!line.startsWith(u"GET "_s))
                changes.append(line);
        }
        return changes;
    }

    // QJsonObject keeps its keys sorted and the compact form has no white space, so the result can
    // be compared byte for byte with a recorded request body.
    [[nodiscard]] static QByteArray jsonBody(const QJsonObject &object)
    {
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

    // Tests that bind a local reference of the same name hide this member, while readList() and
    // listedIds() still go through it. With probed() both names reach one model.
    std::unique_ptr<PlatformBoardsModel> boardsList;
};

TEST_F(PlatformBoardsModelTest, LinksItselfIntoThePlatformModelAndReadsTheBoards)
{
    const QString plans = boardsArea.addBoard(u"Plans"_s);
    boardsArea.addBoard(u"Release"_s);
    PlatformBoardsModel &boardsList = boardsModel();
    // Constructing the boards model is enough to link it; no separate call registers it.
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
    // The _s literal keeps its full length, so the NUL in the middle does reach the model. The
    // outer spaces and the NUL go and the inner space stays, which leaves "Launch plan".
    boardsList.setNaming(u"  Launch\u0000 plan  "_s);
    // Attached after the read, so the count covers the create alone.
    QSignalSpy working(&boardsList, &BoardsModel::workingChanged);
    const std::optional<PlatformBoard> created = runTask(boardsList.create());
    ASSERT_TRUE(created);
    EXPECT_EQ(created->name, u"Launch plan"_s);
    EXPECT_EQ(working.count(), 2); // on, then off
    EXPECT_FALSE(boardsList.naming());
    // Compares whole boards, so the listed copy must equal the returned one in more than its id.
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
    // A board that was never created has no id, so its failure is kept under "new".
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

    // Set after the first delete has gone through, so just the second one is refused.
    boardsArea.refuse(FakeBoardsArea::Route::remove, 500, u"unavailable"_s);
    EXPECT_FALSE(runTask(boardsList.remove(release)));
    EXPECT_TRUE(boardsList.failures().contains(release));
    // A refused delete leaves the board in the list, where its failure can be shown.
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

    // The new model gets no read of its own, so it has to know the last board from what the first
    // one stored under lastKey.
    made.reset();
    EXPECT_EQ(boardsModel().last(), plans);
}

TEST_F(PlatformBoardsModelTest, SampleBoardsNeitherTakeNorOverwriteTheRememberedBoard)
{
    const QString plans = boardsArea.addBoard(u"Plans"_s);
    PlatformBoardsModel &boardsList = boardsModel();
    read();
    boardsList.opened(plans);
    ASSERT_EQ(defaults->string(PlatformBoardsModel::lastKey.toString()), plans);

    const PlatformBoard sample(u"brd-0000000000a1"_s, u"Launch week"_s, 0);
    // Seeding switches the same model to sample boards. The remembered board stops answering
    // through last(), although its id is still stored.
    boardsList.seed({ sample });
    EXPECT_FALSE(boardsList.last());
    boardsList.opened(sample.id);
    EXPECT_EQ(boardsList.last(), sample.id);
    // The person's own last board stays for the next window on the live platform.
    EXPECT_EQ(defaults->string(PlatformBoardsModel::lastKey.toString()), plans);
}

TEST_F(PlatformBoardsModelTest, NamesRenamingAndTeamRunsFollowTheList)
{
    const QString plans = boardsArea.addBoard(u"Plans"_s);
    PlatformBoardsModel &boardsList = boardsModel();
    read();
    boardsList.setNaming(u"Draft"_s);
    // The key "new" also works as an id here: name() answers with the text being typed for the
    // board not yet created.
    EXPECT_EQ(boardsList.name(u"new"_s), u"Draft"_s);

    boardsList.setFailure(plans, u"Could not rename."_s);
    // Starting a rename fills the field with the present name and clears the failure left under
    // that board.
    boardsList.startRenaming(plans);
    EXPECT_EQ(boardsList.renaming(), plans);
    EXPECT_EQ(boardsList.renameText(), u"Plans"_s);
    EXPECT_FALSE(boardsList.failures().contains(plans));

    TeamRun run;
    run.id = u"trn-000000000001"_s;
    run.board = plans;
    // A copy of the first run, so it sits on the same board and differs in its id alone.
    TeamRun second = run;
    second.id = u"trn-000000000002"_s;
    boardsList.added(run);
    boardsList.added(second);
    // The id stays the same while the name changes, so the next call must match runs by id. The
    // order goes from run, second to second, run.
    run.name = u"Renamed"_s;
    boardsList.added(run); // the same run again: one copy, now at the end
    ASSERT_EQ(boardsList.support().boards().at(0).runs.size(), 2);
    EXPECT_EQ(boardsList.support().boards().at(0).runs.at(0), second);
    EXPECT_EQ(boardsList.support().boards().at(0).runs.at(1), run);
    run.board = u"brd-999999999999"_s;
    run.id = u"trn-000000000003"_s;
    boardsList.added(run); // a board not listed: nothing
    EXPECT_EQ(boardsList.support().boards().at(0).runs.size(), 2);

    // A copy of the listed board under the same id, which is how replace() finds the entry to
    // exchange.
    PlatformBoard renamed = boardsList.support().boards().at(0);
    renamed.name = u"Plans, renamed"_s;
    boardsList.replace(renamed);
    EXPECT_EQ(boardsList.name(plans), u"Plans, renamed"_s);
}

} // namespace

TEST_F(PlatformBoardsChangesTest, AFailedReadKeepsTheListAndAnEmptyListForgetsTheLastBoard)
{
    const QString plans = boardsArea.addBoard(u"Plans"_s);
    boardsArea.addBoard(u"Release"_s);
    PlatformBoardsModel &boardsList = probed();
    boardsList.opened(plans);
    // A copy, not a reference, so it still shows the list as it was before the refused read.
    const BoardsSupport listed = boardsList.support();

    boardsArea.refuse(FakeBoardsArea::Route::list, 500, u"unavailable"_s);
    readList();
    EXPECT_EQ(boardsList.support(), listed);
    EXPECT_EQ(boardsList.last(), plans);
    EXPECT_EQ(defaults->string(PlatformBoardsModel::lastKey.toString()), plans);

    // Unlike the 500 this is an answer that reads well and says there are no boards. The list
    // becomes present but empty, and the last board is dropped from both the model and the stored
    // defaults.
    boardsArea.malform(FakeBoardsArea::Route::list, R"({"boards": []})");
    readList();
    EXPECT_EQ(boardsList.support(), BoardsSupport::present({}));
    EXPECT_FALSE(boardsList.last());
    EXPECT_FALSE(defaults->value(PlatformBoardsModel::lastKey.toString()));
}

TEST_F(PlatformBoardsChangesTest, BoardsThatDoNotReadAreLeftOutOfTheList)
{
    const QString plans = boardsArea.addBoard(u"Plans"_s);
    // One entry has a number for a name and the next has no id. Each is skipped by itself, and the
    // good board beside them is still listed.
    boardsArea.putBoard(QJsonObject { { u"id"_s, u"brd-00000000bad1"_s }, { u"name"_s, 7 }, { u"position"_s, 1 } });
    boardsArea.putBoard(QJsonObject { { u"name"_s, u"No id"_s }, { u"position"_s, 2 } });
    PlatformBoardsModel &boardsList = probed();
    EXPECT_EQ(listedIds(), QStringList { plans });
    EXPECT_TRUE(boardsList.board(plans));
    EXPECT_FALSE(boardsList.board(u"brd-00000000bad1"_s));
}

TEST_F(PlatformBoardsChangesTest, OnlyAListedBoardIsRememberedAndOnlyOnce)
{
    const QString plans = boardsArea.addBoard(u"Plans"_s);
    live();
    // Built by hand instead of through probed(), which would already have read the list.
    boardsList = std::make_unique<PlatformBoardsModel>(*model);
    // Not read yet: nothing is listed.
    boardsList->opened(plans);
    EXPECT_FALSE(boardsList->last());
    readList();
    // Taken after the read, so the difference below counts the writes of the two opened() calls.
    // The second call names the board already remembered, so it neither writes nor signals.
    const int before = defaults->changes();
    QSignalSpy changed(boardsList.get(), &BoardsModel::lastChanged);
    boardsList->opened(plans);
    boardsList->opened(plans);
    EXPECT_EQ(defaults->changes(), before + 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PlatformBoardsChangesTest, ANameIsCleanedAndABlankOneSendsNothing)
{
    PlatformBoardsModel &boardsList = probed();
    const QString seventy = QString(70, u'n');
    const QString accented = u"e\u0301"_s; // two scalars, one character
    // The field created holds the name expected in the request, or nullopt where nothing may be
    // sent. Names are cut at 60, but never inside a character: 59 letters and an e with a
    // combining accent make 61 code units, and a plain cut at 60 would leave a bare e. The whole
    // accented character goes instead, leaving 59.
    const struct
    {
        const char *name;
        QString typed;
        std::optional<QString> created;
    } cases[] = {
        { "spaces and line breaks", u" \n\t \r\n"_s, std::nullopt },
        { "seventy letters", seventy, QString(60, u'n') },
        { "a character across the limit", QString(59, u'a') + accented, QString(59, u'a') },
        { "trimmed", u"  Launch  "_s, u"Launch"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fake.clearRequests();
        // Planted so that each pass shows the old failure being cleared, even when the name is
        // blank and nothing is sent.
        boardsList.setFailure(u"new"_s, u"Earlier failure."_s);
        boardsList.setNaming(c.typed);
        const std::optional<PlatformBoard> made = runTask(boardsList.create());
        EXPECT_FALSE(boardsList.naming());
        EXPECT_FALSE(boardsList.failures().contains(u"new"_s));
        EXPECT_FALSE(boardsList.working());
        if (!c.created) {
            EXPECT_FALSE(made);
            // Looks at sent() rather than changesSent(), so a refresh after a blank name would
            // fail the test too.
            EXPECT_TRUE(sent().isEmpty());
            continue;
        }
        ASSERT_TRUE(made);
        EXPECT_EQ(made->name, *c.created);
        EXPECT_EQ(changesSent(), QStringList { u"POST /v1/platform/boards"_s });
        // The log was emptied at the top of the pass, so the first request is the create and any
        // refresh comes after it.
        EXPECT_EQ(fake.requests().first().body, jsonBody({ { u"name"_s, *c.created } }));
        EXPECT_TRUE(boardsList.board(made->id));
    }
}

TEST_F(PlatformBoardsChangesTest, ACreateWaitsForTheRefreshAndASecondOneMeanwhileSendsNothing)
{
    PlatformBoardsModel &boardsList = probed();
    const std::shared_ptr<FakePlatform::Hold> creating = fake.hold("POST", u"/v1/platform/boards"_s);
    boardsList.setNaming(u"Launch"_s);
    // The outer optional tells whether the create has finished, the inner one whether it made a
    // board.
    std::optional<std::optional<PlatformBoard>> first;
    // The list and the result pointer are passed as parameters because a coroutine's parameters
    // are kept in its frame. Captures would belong to the temporary lambda object, which is gone
    // once this statement ends, while the coroutine is still suspended.
    auto running = [](BoardsModel &list, std::optional<std::optional<PlatformBoard>> *into) -> QCoro::Task<void> {
        QCoro::Task<std::optional<PlatformBoard>> making = list.create();
        *into = co_await std::move(making);
    }(boardsList, &first);
    // Goes on once the POST has reached the hold, so the create is known to be under way.
    ASSERT_TRUE(spinFor([&] { return creating->waiting() == 1; }));
    EXPECT_TRUE(boardsList.working());

    // A second Return while the first create is out, and a delete: neither goes.
    EXPECT_FALSE(runTask(boardsList.create()));
    // This adds the board on the platform alone. The create's refresh brings it in later, which is
    // why two boards are listed at the end.
    const QString plans = boardsArea.addBoard(u"Plans"_s);
    EXPECT_FALSE(runTask(boardsList.remove(plans)));
    EXPECT_EQ(changesSent(), QStringList { u"POST /v1/platform/boards"_s });

    // The create's refresh reads the boards; until that read is answered the create runs.
    const std::shared_ptr<FakePlatform::Hold> reading = fake.hold("GET", u"/v1/platform/boards"_s);
    // The hold on the read is in place before this release; otherwise the refresh could be
    // answered before the test had looked at the state in between.
    creating->release();
    ASSERT_TRUE(spinFor([&] { return reading->waiting() == 1; }));
    EXPECT_FALSE(first);
    EXPECT_TRUE(boardsList.working());
    // The typed name is cleared once the POST is answered, while working() stays on until the
    // refresh is done.
    EXPECT_FALSE(boardsList.naming());
    reading->release();
    ASSERT_TRUE(spinFor([&] { return first.has_value(); }));
    ASSERT_TRUE(*first);
    EXPECT_FALSE(boardsList.working());
    EXPECT_EQ(listedIds().size(), 2);
}

TEST_F(PlatformBoardsChangesTest, RenamingToTheSameNameSendsNothingAndAFailureKeepsTheFieldOpen)
{
    const QString plans = boardsArea.addBoard(u"Plans"_s);
    PlatformBoardsModel &boardsList = probed();
    // The same name, the same name once trimmed, and a blank one: each closes the field without a
    // request or a refresh.
    for (const QString &typed : { u"Plans"_s, u"  Plans \n"_s, u"   "_s }) {
        SCOPED_TRACE(typed.toStdString());
        boardsList.startRenaming(plans);
        boardsList.setRenameText(typed);
        runTask(boardsList.rename());
        EXPECT_FALSE(boardsList.renaming());
        EXPECT_EQ(boardsList.renameText(), QString());
    }
    EXPECT_TRUE(sent().isEmpty());

    boardsArea.refuse(FakeBoardsArea::Route::rename, 503, u"unavailable"_s);
    boardsList.startRenaming(plans);
    boardsList.setRenameText(u"Roadmap"_s);
    runTask(boardsList.rename());
    // The field stays open with the typed text, so the next rename() can send it again without
    // another setRenameText().
    EXPECT_EQ(boardsList.renaming(), plans);
    EXPECT_EQ(boardsList.renameText(), u"Roadmap"_s);
    EXPECT_EQ(boardsList.failures().value(plans), CloudFailure(u"unavailable"_s, std::nullopt).userText());
    EXPECT_FALSE(boardsList.working());

    // Passing nullopt lifts the refusal set above.
    boardsArea.force(FakeBoardsArea::Route::rename, std::nullopt);
    runTask(boardsList.rename());
    EXPECT_FALSE(boardsList.renaming());
    EXPECT_FALSE(boardsList.failures().contains(plans));
    EXPECT_EQ(boardsList.name(plans), u"Roadmap"_s);
    // Two equal lines: the refused attempt and the one that went through.
    EXPECT_EQ(changesSent(),
        (QStringList { u"PATCH /v1/platform/boards/"_s + plans, u"PATCH /v1/platform/boards/"_s + plans }));
}

TEST_F(PlatformBoardsChangesTest, MovesThatGoNowhereSendNothingAndADropSendsTheWholeOrder)
{
    const QString first = boardsArea.addBoard(u"First"_s);
    const QString second = boardsArea.addBoard(u"Second"_s);
    const QString third = boardsArea.addBoard(u"Third"_s);
    PlatformBoardsModel &boardsList = probed();
    // The order is first, second, third. These would step before the start, step past the end, and
    // move by nothing.
    runTask(boardsList.move(first, -1));
    runTask(boardsList.move(third, 1));
    runTask(boardsList.move(second, 0));
    // drop() takes a gap in the list as it stands before the board is lifted out. Gaps 1 and 2 lie
    // directly before and after second, so both leave it in place. The unknown id below is ignored
    // as well.
    runTask(boardsList.drop(second, 1));
    runTask(boardsList.drop(second, 2));
    runTask(boardsList.drop(u"brd-00000000dead"_s, 0));
    EXPECT_TRUE(sent().isEmpty());

    // Gap 3 lies after the last of three boards. With first lifted out and put there the order is
    // second, third, first, and first ends at position 2.
    runTask(boardsList.drop(first, 3));
    EXPECT_EQ(changesSent(), QStringList { u"PUT /v1/platform/boards/order"_s });
    EXPECT_EQ(fake.requests().first().body, jsonBody({ { u"boards"_s, QJsonArray { second, third, first } } }));
    EXPECT_EQ(listedIds(), (QStringList { second, third, first }));
    EXPECT_EQ(boardsList.board(first)->position, 2);
}

TEST_F(PlatformBoardsChangesTest, AFailedReorderKeepsTheOrderAndShowsTheFailureOnTheMovedBoard)
{
    const QString first = boardsArea.addBoard(u"First"_s);
    const QString second = boardsArea.addBoard(u"Second"_s);
    PlatformBoardsModel &boardsList = probed();
    boardsArea.refuse(FakeBoardsArea::Route::order, 400, u"board_order_invalid"_s);
    // Would give second, first. The refusal leaves both boards where they were and puts the
    // failure on the board that was moved, not on its neighbour.
    runTask(boardsList.move(second, -1));
    EXPECT_EQ(listedIds(), (QStringList { first, second }));
    EXPECT_TRUE(boardsList.failures().contains(second));
    EXPECT_FALSE(boardsList.failures().contains(first));
    EXPECT_FALSE(boardsList.working());

    boardsArea.force(FakeBoardsArea::Route::order, std::nullopt);
    runTask(boardsList.move(second, -1));
    EXPECT_EQ(listedIds(), (QStringList { second, first }));
    EXPECT_FALSE(boardsList.failures().contains(second));
}

TEST_F(PlatformBoardsChangesTest, DeletingForgetsTheBoardAsLastAndClosesItsRename)
{
    const QString plans = boardsArea.addBoard(u"Plans"_s);
    const QString release = boardsArea.addBoard(u"Release"_s);
    PlatformBoardsModel &boardsList = probed();
    boardsList.opened(plans);
    boardsList.startRenaming(plans);
    // The deleted board is both the last one opened and the one being renamed, so the model has to
    // let go of both.
    ASSERT_TRUE(runTask(boardsList.remove(plans)));
    EXPECT_EQ(listedIds(), QStringList { release });
    EXPECT_FALSE(boardsList.last());
    EXPECT_FALSE(defaults->value(PlatformBoardsModel::lastKey.toString()));
    EXPECT_FALSE(boardsList.renaming());

    // Another board's rename and the last board stay.
    boardsList.opened(release);
    boardsList.startRenaming(release);
    const QString other = boardsArea.addBoard(u"Other"_s);
    // Lists the new board before it is deleted; the model has not read since it was added.
    readList();
    ASSERT_TRUE(runTask(boardsList.remove(other)));
    EXPECT_EQ(boardsList.last(), release);
    EXPECT_EQ(boardsList.renaming(), release);
}

TEST_F(PlatformBoardsChangesTest, ASampleListChangesItselfAlone)
{
    // A platform model of its own, apart from the fixture's, with two agents on different boards
    // to show which of them a delete touches.
    PlatformModel sample;
    PlatformAgent onPlans;
    onPlans.id = u"agt-00000000a001"_s;
    onPlans.board = u"brd-00000000a0b1"_s;
    PlatformAgent elsewhere;
    elsewhere.id = u"agt-00000000a002"_s;
    elsewhere.board = u"brd-00000000a0b2"_s;
    PlatformModel::Context(sample).publishAgents({ onPlans, elsewhere });
    PlatformBoardsModel boardsList(sample);
    boardsList.seed(
        { PlatformBoard(u"brd-00000000a0b1"_s, u"Plans"_s, 0), PlatformBoard(u"brd-00000000a0b2"_s, u"Docs"_s, 1) });
    EXPECT_FALSE(boardsList.last());

    boardsList.setNaming(u"Launch"_s);
    const std::optional<PlatformBoard> made = runTask(boardsList.create());
    ASSERT_TRUE(made);
    // No platform hands out an id here, so the model makes one of the same form: "brd-" and twelve
    // lower-case hex digits.
    EXPECT_TRUE(QRegularExpression(u"^brd-[0-9a-f]{12}$"_s).match(made->id).hasMatch()) << made->id.toStdString();
    // The seeded boards hold positions 0 and 1, so the new one goes to the end.
    EXPECT_EQ(made->position, 2);
    EXPECT_TRUE(boardsList.board(made->id));

    boardsList.startRenaming(made->id);
    boardsList.setRenameText(u"Launch week"_s);
    runTask(boardsList.rename());
    EXPECT_EQ(boardsList.name(made->id), u"Launch week"_s);
    // Gap 0 puts the new board first and moves the others along: Plans from 0 to 1 and Docs from 1
    // to 2.
    runTask(boardsList.drop(made->id, 0));
    EXPECT_EQ(boardsList.support().boards().first().id, made->id);
    EXPECT_EQ(boardsList.board(u"brd-00000000a0b2"_s)->position, 2);

    // Deleting a sample board also takes it off the agents that were on it; the agent on Docs
    // keeps its board.
    EXPECT_TRUE(runTask(boardsList.remove(u"brd-00000000a0b1"_s)));
    EXPECT_FALSE(sample.agents().at(0).board);
    EXPECT_EQ(sample.agents().at(1).board, u"brd-00000000a0b2"_s);

    EXPECT_EQ(runTask(boardsList.setBoard(u"agt-00000000a002"_s, made->id)), std::nullopt);
    EXPECT_EQ(sample.agents().at(1).board, made->id);
    // An agent that is not in the list is passed over: no failure comes back and no agent is
    // added.
    EXPECT_EQ(runTask(boardsList.setBoard(u"agt-00000000ffff"_s, made->id)), std::nullopt);
    EXPECT_EQ(sample.agents().size(), 2);
    EXPECT_EQ(fake.requestCount(), 0);
}
