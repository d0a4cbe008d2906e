/*
 * Tests the sheet that puts a whole team on a board: how it names its rows, where each row runs,
 * which folder is shared, and what a start sends and reports. The sheets are made directly and
 * driven through their setters and buttons; each reports to the host through `done`, which the
 * fixture records in `answers`. The platform model's agents decide which names are taken, and fake
 * board and team areas answer the requests. A start is kept in TeamStarts under team and board
 * together, so it outlives its sheet and blocks a second one for the same pair.
 */
#include "Shell/Teams/AddTeamSheet.h"

#include "Board/AddTeam.h"
#include "Cloud/CloudFailure.h"
#include "Shell/Kit/FitOrScroll.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitMenuWindow.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Teams/TeamSheetFrame.h"
#include "Shell/Teams/TeamStarts.h"

#include "Quenby/Shell/Board/FakeBoardsModel.h"
#include "Quenby/Shell/Teams/TeamSheetsFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// One call of the sheet's `done`. Both values are empty when the sheet is closed without a start
// to report; after a start they hold the board and what was started there.
struct AddSheetAnswer
{
    std::optional<QString> board;
    std::optional<AddTeam::Started> started;
};

class AddTeamSheetTest : public TeamSheetsFixture
{
protected:
    AddTeamSheetTest()
    {
        other = boardsArea.addBoard(u"Side"_s);
        boards.setBoards({ PlatformBoard(board, u"Main"_s), PlatformBoard(other, u"Side"_s) });
        // The platform model's agents: Lead and Writer live on Main, an ended Tester there too.
        PlatformAgent ended = agent(u"agt-0000000000e0"_s, u"Tester"_s, u"critic"_s);
        // A terminated agent stays in the model but no longer holds its name, which is why the
        // tests expect a plain "Tester" on Main beside "Lead 2" and "Writer 2".
        ended.state = PlatformAgentState::terminated;
        QList<PlatformAgent> known { agent(lead, u"Lead"_s, u"planner"_s), agent(writer, u"Writer"_s, u"coder"_s),
            ended };
        // The board is set on every agent, the ended one too, so that only its state can free the
        // name Tester. Side gets no agents and serves as the empty board.
        for (PlatformAgent &each : known)
            each.board = board;
        PlatformModel::Context(*model).publishAgents(known);
    }

    // Without a `fixed` board the sheet shows a picker, and without `mac` no row can run on this
    // computer. The callback holds the fixture and not the sheet, so a start that ends after its
    // sheet is deleted can still add to `answers`.
    std::unique_ptr<AddTeamSheet> makeSheet(std::optional<QString> fixed, std::optional<QString> mac = std::nullopt,
        QList<NewAgentLocation::FolderOption> folders = {}, std::optional<PlatformTeam> team = std::nullopt)
    {
        return std::make_unique<AddTeamSheet>(AddTeamSheet::Props { .platform = model.get(),
            .boards = &boards,
            .team = team.value_or(crewTeam()),
            .fixedBoard = std::move(fixed),
            .mac = std::move(mac),
            .folders = std::move(folders),
            .done = [this](const std::optional<QString> &on, const std::optional<AddTeam::Started> &started) {
                answers.append({ on, started });
            } });
    }

    [[nodiscard]] static QStringList names(const AddTeamSheet &sheet)
    {
        QStringList out;
        for (const AddTeam::Row &row : sheet.state().rows)
            out.append(row.name);
        return out;
    }
    [[nodiscard]] static KitButton &startButton(AddTeamSheet &sheet) { return *sheet.frame()->actionButton(); }
    [[nodiscard]] QString addPath(const QString &on) const { return u"/v1/platform/boards/"_s + on + u"/teams"_s; }

    // QLineEdit sends textEdited only for edits by the user, not for setText, so the signal is
    // sent by hand. Without it the sheet would not hear of the new name. The ASSERT leaves only
    // this helper; the calling test runs on.
    static void typeName(AddTeamSheet &sheet, const QString &key, const QString &text)
    {
        auto *field = sheet.findChild<KitField *>(u"add-team-name-"_s + key);
        ASSERT_NE(field, nullptr);
        field->editor()->setText(text);
        Q_EMIT field->editor()->textEdited(text);
    }

    // A folder the user has granted, known by its id. `readOnly` marks a grant that cannot be
    // written to, which shows in the menu's title and in the request.
    static NewAgentLocation::FolderOption grant(const QString &id, const QString &title, bool readOnly)
    {
        return { .choice = NewAgentLocation::FolderChoice::grant(id), .title = title, .readOnlyOnly = readOnly };
    }

    QString other;
    FakeBoardsModel boards;
    QList<AddSheetAnswer> answers;
};

// Builds a small team whose first member leads: nodes.isEmpty() is read before the node is
// appended, so it is true only for the first. The name and the profile are fixed, as the naming
// tests look at the members alone.
[[nodiscard]] PlatformTeam addSheetTeamOf(const QList<std::pair<QString, QString>> &members)
{
    QList<TeamNode> nodes;
    for (const auto &[key, name] : members)
        nodes.append(TeamNode { .key = key, .profile = u"coder"_s, .name = name, .lead = nodes.isEmpty() });
    return PlatformTeam(u"pair"_s, u"Pair"_s, std::nullopt, nodes, {});
}

} // namespace

TEST_F(AddTeamSheetTest, RowsAreNumberedPastTheBoardsLiveAgentsAndEachOtherAndSayWhy)
{
    struct Case
    {
        const char *what;
        QList<std::pair<QString, QString>> members;
        QString on;
        QStringList names;
        bool hint;
    };
    const Case cases[] = {
        { "a live agent's name", { { u"w"_s, u"Writer"_s } }, board, { u"Writer 2"_s }, true },
        { "an ended agent's name is free", { { u"t"_s, u"Tester"_s } }, board, { u"Tester"_s }, false },
        { "two members of one name on an empty board", { { u"a"_s, u"Reviewer"_s }, { u"b"_s, u"Reviewer"_s } }, other,
            { u"Reviewer"_s, u"Reviewer 2"_s }, true },
        // Only the chosen board's agents take a name: Writer lives on Main, not on Side.
        { "a live agent's name on another board is free", { { u"w"_s, u"Writer"_s } }, other, { u"Writer"_s },
            false },
    };
    // Each case makes a new sheet, since names are numbered when it is built. Two members called
    // Reviewer on the empty board become "Reviewer" and "Reviewer 2", so rows count against each
    // other as well as against live agents.
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        const auto sheet = makeSheet(each.on, std::nullopt, {}, addSheetTeamOf(each.members));
        EXPECT_EQ(names(*sheet), each.names);
        const QString boardName = each.on == board ? u"Main"_s : u"Side"_s;
        EXPECT_EQ(sheet->collisionHint(),
            each.hint ? boardName + u" already has agents with these names, so the new ones get a number."_s
                      : QString());
    }

    // The crew on Main: Lead and Writer are taken, Tester (ended there) is not.
    const auto sheet = makeSheet(board);
    EXPECT_EQ(names(*sheet), (QStringList { u"Lead 2"_s, u"Writer 2"_s, u"Tester"_s }));
    EXPECT_EQ(sheet->frame()->titleLabel()->text(), u"Add Crew to a board"_s);
    EXPECT_EQ(sheet->boardPicker(), nullptr);
    EXPECT_EQ(
        sheet->frame()->statusLabel()->text(), u"Starts 3 agents and 1 line. 3 in the cloud use cloud credits."_s);
    EXPECT_EQ(startButton(*sheet).props().title, u"Start 3 agents"_s);
}

TEST_F(AddTeamSheetTest, EditedNamesShowTheHintAndABlankNameKeepsStartDisabled)
{
    const auto sheet = makeSheet(other);
    EXPECT_EQ(names(*sheet), (QStringList { u"Lead"_s, u"Writer"_s, u"Tester"_s }));
    EXPECT_TRUE(sheet->collisionHint().isEmpty());
    EXPECT_TRUE(startButton(*sheet).isEnabled());

    // Nothing on Side is called Scribe or Writer. The hint comes up because the row's name now
    // differs from the one the team has, and it goes when the team's own name is typed back.
    typeName(*sheet, u"writer"_s, u"Scribe"_s);
    EXPECT_EQ(sheet->collisionHint(), u"Side already has agents with these names, so the new ones get a number."_s);
    typeName(*sheet, u"writer"_s, u"Writer"_s);
    EXPECT_TRUE(sheet->collisionHint().isEmpty());

    // Blanks alone count as no name and turn the start off, while " T " has text between its
    // blanks and will do.
    typeName(*sheet, u"tester"_s, u" \t "_s);
    EXPECT_FALSE(startButton(*sheet).isEnabled());
    typeName(*sheet, u"tester"_s, u" T "_s);
    EXPECT_TRUE(startButton(*sheet).isEnabled());
    // A board the list does not hold is still a board; no board at all is none.
    const auto gone = makeSheet(u"brd-00000000dead"_s);
    EXPECT_EQ(gone->collisionHint().isEmpty(), true);
    // The board's id is not in the list, so the hint has no name to show and says "this board"
    // instead.
    typeName(*gone, u"lead"_s, u"Boss"_s);
    EXPECT_EQ(
        gone->collisionHint(), u"this board already has agents with these names, so the new ones get a number."_s);
    EXPECT_TRUE(startButton(*gone).isEnabled());
}

TEST_F(AddTeamSheetTest, WithoutThisComputerEveryRowRunsInTheCloudAndNoFolderShows)
{
    const auto cloudOnly = makeSheet(board);
    ASSERT_NE(cloudOnly->rowPlacement(0), nullptr);
    EXPECT_TRUE(cloudOnly->allRunOn()->props().segments.first().disabled);
    EXPECT_TRUE(cloudOnly->rowPlacement(0)->props().segments.first().disabled);
    // The setters are called directly, past the disabled segments, to show that the sheet itself
    // keeps every row in the cloud when it has no computer.
    cloudOnly->setAllPlacements(AddTeam::Placement::mac);
    cloudOnly->setRowPlacement(1, AddTeam::Placement::mac);
    for (const AddTeam::Row &row : cloudOnly->state().rows)
        EXPECT_EQ(row.placement, AddTeam::Placement::cloud);
    EXPECT_TRUE(cloudOnly->folderField()->isHidden());

    const auto both = makeSheet(board, u"dev-1"_s, { grant(u"grant-1"_s, u"~/work"_s, false) });
    EXPECT_FALSE(both->allRunOn()->props().segments.first().disabled);
    // Index 0 is the computer and index 1 the cloud. A sheet with a computer still starts with
    // every row in the cloud, so the shared switch stands at 1.
    EXPECT_EQ(both->allRunOn()->onIndex(), 1);
    both->setRowPlacement(1, AddTeam::Placement::mac);
    // Split: no shared choice, and the folder field shows.
    EXPECT_EQ(both->allRunOn()->onIndex(), std::nullopt);
    EXPECT_FALSE(both->folderField()->isHidden());
    EXPECT_EQ(both->frame()->statusLabel()->text(), u"Starts 3 agents and 1 line. 2 in the cloud use cloud credits."_s);
    // The folder is chosen while one row runs on the computer. Moving all rows back to the cloud
    // hides the field but keeps the choice in the state, so it is still there if a row returns.
    both->chooseFolder(grant(u"grant-1"_s, u"~/work"_s, false));
    both->setAllPlacements(AddTeam::Placement::cloud);
    EXPECT_EQ(both->allRunOn()->onIndex(), 1);
    EXPECT_TRUE(both->folderField()->isHidden());
    // Kept, yet not sent: no row runs on this computer.
    EXPECT_TRUE(both->state().folder.has_value());
}

TEST_F(AddTeamSheetTest, TheFolderMenuMarksReadOnlyGrantsAndNamesTheAgentThatWrites)
{
    const QList<NewAgentLocation::FolderOption> folders { grant(u"grant-1"_s, u"~/work"_s, false),
        grant(u"grant-2"_s, u"~/shared"_s, true),
        { .choice = NewAgentLocation::FolderChoice::copy(), .title = u"Copy"_s } };
    const auto sheet = makeSheet(board, u"dev-1"_s, folders);
    // The copy comes first under the sheet's own words, although the option passed in is last and
    // titled "Copy". The read-only mark belongs to the menu only: folderTitle gives "~/shared"
    // without it.
    EXPECT_EQ(sheet->folderMenuTitles(),
        (QStringList { u"A copy Larkwell keeps"_s, u"~/work"_s, u"~/shared (read-only)"_s }));
    EXPECT_EQ(sheet->folderTitle(), u"A copy Larkwell keeps"_s);

    // One row on the computer: it shares the folder with nobody.
    sheet->setRowPlacement(1, AddTeam::Placement::mac);
    sheet->chooseFolder(folders.at(1));
    EXPECT_EQ(sheet->folderTitle(), u"~/shared"_s);
    EXPECT_TRUE(sheet->writerWords().isEmpty());
    // The lead among them writes; with the lead in the cloud, the first of them.
    sheet->setRowPlacement(0, AddTeam::Placement::mac);
    // Names come from the rows and not from the team, hence "Lead 2" on Main. The sentence needs
    // at least two rows on the computer, as one alone has nobody to share with.
    EXPECT_EQ(sheet->writerWords(), u"Lead 2 edits the folder; the others can read it."_s);
    sheet->setRowPlacement(0, AddTeam::Placement::cloud);
    sheet->setRowPlacement(2, AddTeam::Placement::mac);
    EXPECT_EQ(sheet->writerWords(), u"Writer 2 edits the folder; the others can read it."_s);
    // The copy option counts as no folder.
    sheet->chooseFolder(folders.at(2));
    // Choosing the copy empties the state's folder, so "no folder" and "the copy" are one and the
    // same state.
    EXPECT_EQ(sheet->state().folder, std::nullopt);
}

// The folder title has an "&" on purpose: Qt's own menus and buttons read it as the mark of a
// shortcut key and would not show it as written.
TEST_F(AddTeamSheetTest, TheFolderMenuIsTheKitsPopOverWithTheChosenFolderChecked)
{
    const QList<NewAgentLocation::FolderOption> folders { grant(u"grant-1"_s, u"~/R&D"_s, false),
        grant(u"grant-2"_s, u"~/shared"_s, true) };
    const auto sheet = makeSheet(board, u"dev-1"_s, folders);
    sheet->setRowPlacement(0, AddTeam::Placement::mac);
    auto *button = sheet->findChild<QAbstractButton *>(u"add-team-folder"_s);
    ASSERT_NE(button, nullptr);
    // The pop-over is a window of its own and not a child of the sheet, so it has to be looked for
    // among the application's top-level widgets. Only a visible one counts, as a closed window may
    // still exist.
    const auto shownMenu = []() -> KitMenuWindow * {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<KitMenuWindow *>(top); window && window->isVisible())
                return window;
        return nullptr;
    };
    // Each list of checks follows the menu's order: the copy, "~/R&D", then "~/shared". An empty
    // choice checks the copy, and just one entry is checked in each case.
    const struct
    {
        const char *name;
        std::optional<NewAgentLocation::FolderOption> chosen;
        QList<bool> checked;
    } cases[] = {
        { "the copy", std::nullopt, { true, false, false } },
        { "a grant", folders.at(0), { false, true, false } },
        { "a read-only grant", folders.at(1), { false, false, true } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sheet->chooseFolder(c.chosen);
        button->click();
        KitMenuWindow *menu = shownMenu();
        ASSERT_NE(menu, nullptr) << "no kit pop-over";
        QStringList titles;
        QList<bool> checked;
        for (const KitMenuWindow::Entry &entry : menu->entries()) {
            titles.append(entry.title);
            checked.append(entry.checked);
        }
        // A path's "&" is shown as it stands.
        EXPECT_EQ(titles, (QStringList { u"A copy Larkwell keeps"_s, u"~/R&D"_s, u"~/shared (read-only)"_s }));
        EXPECT_EQ(checked, c.checked);
        // Closed before the next case, so that shownMenu can find only the pop-over opened by that
        // case's own click.
        menu->close();
        QApplication::processEvents();
    }

    // Choosing a row in the pop-over chooses that folder.
    button->click();
    KitMenuWindow *menu = shownMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->entries().size(), 3);
    // Runs the entry's action directly. Entry 1 is the first folder passed in, because the copy
    // takes entry 0.
    menu->entries().at(1).action();
    EXPECT_EQ(sheet->state().folder, std::optional(folders.at(0)));
    EXPECT_EQ(sheet->folderTitle(), u"~/R&D"_s);
    menu->close();
}

TEST_F(AddTeamSheetTest, StartingSendsTheRowsAsTheyAreAndHandsTheAnsweredBoardToTheHost)
{
    struct Case
    {
        const char *what;
        QString on;
        std::optional<QString> mac;
        bool onMac;
        QString body;
    };
    // In the first case a folder is chosen but no row runs on the computer, so the body has no
    // "mac" part, neither device nor folder. In the second, two rows run there and the part
    // appears, with readOnly true taken from the grant. On Side the lead is plain "Lead", since no
    // live agent holds that name.
    const Case cases[] = {
        { "all in the cloud, the computer left out", board, u"dev-1"_s, false,
            uR"({"at":{"x":0,"y":0},"lead":"lead","nodes":[{"key":"lead","name":"Lead 2","placement":"cloud"},{"key":"writer","name":" Writer 2 ","placement":"cloud"},{"key":"tester","name":"Tester","placement":"cloud"}],"team":"crew"})"_s },
        { "two on the computer with a read-only folder, on an empty board", other, u"dev-1"_s, true,
            uR"({"at":{"x":0,"y":0},"lead":"lead","mac":{"device":"dev-1","folder":{"id":"grant-2","readOnly":true}},"nodes":[{"key":"lead","name":"Lead","placement":"mac"},{"key":"writer","name":" Writer 2 ","placement":"mac"},{"key":"tester","name":"Tester","placement":"cloud"}],"team":"crew"})"_s },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        // Requests and answers are kept by the fixture across the cases, so both are emptied for
        // the counts of one below to hold.
        fake.clearRequests();
        answers.clear();
        const auto sheet = makeSheet(each.on, each.mac, { grant(u"grant-2"_s, u"~/shared"_s, true) });
        // The blanks around the name are sent as typed: here the sheet does not trim, it only
        // refuses a name made of nothing but blanks.
        typeName(*sheet, u"writer"_s, u" Writer 2 "_s);
        if (each.onMac) {
            sheet->setRowPlacement(0, AddTeam::Placement::mac);
            sheet->setRowPlacement(1, AddTeam::Placement::mac);
        }
        sheet->chooseFolder(grant(u"grant-2"_s, u"~/shared"_s, true));
        startButton(*sheet).click();
        ASSERT_TRUE(spinFor([this] { return !answers.isEmpty(); }));

        const QList<RecordedRequest> sent = requestsAt(addPath(each.on));
        ASSERT_EQ(sent.size(), 1);
        // Compared as std::string so that a failure prints both bodies as readable text.
        EXPECT_EQ(compact(bodyOf(sent.first())).toStdString(), each.body.toStdString());
        ASSERT_EQ(answers.size(), 1);
        EXPECT_EQ(answers.first().board, each.on);
        ASSERT_TRUE(answers.first().started);
        const AddTeam::Started &started = *answers.first().started;
        EXPECT_EQ(started.run.team, u"crew"_s);
        EXPECT_EQ(started.run.agents.size(), 3);
        EXPECT_EQ(started.board.id, each.on);
        // The board handed to the host already contains the new run, so the host can show it
        // without fetching the board again.
        EXPECT_TRUE(std::any_of(started.board.runs.cbegin(), started.board.runs.cend(),
            [&started](const TeamRun &run) { return run.id == started.run.id; }));
        EXPECT_FALSE(TeamStarts::shared().running(TeamStarts::teamKey(u"crew"_s, each.on)));
    }
}

TEST_F(AddTeamSheetTest, ASheetOpenedAgainDuringAStartShowsItAndSendsNoSecondRequest)
{
    auto first = makeSheet(board);
    // The hold is set before the click, so the request cannot be answered early and the start
    // stays under way until release.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", addPath(board));
    startButton(*first).click();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_EQ(startButton(*first).props().title, u"Starting…"_s);
    EXPECT_FALSE(startButton(*first).isEnabled());
    // Closing stays possible; the host removes the sheet.
    EXPECT_TRUE(first->frame()->cancelButton()->isEnabled());
    // Closing in the middle of a start reports at once, with no board. This is the first of the
    // two answers; the second comes from the start itself.
    first->frame()->closeButton()->click();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first().board, std::nullopt);
    // The sheet is deleted while its request is still waiting, so what follows depends on nothing
    // the sheet owned.
    first.reset();

    // Opened again for the same team and board: the start under way shows and blocks.
    const auto again = makeSheet(board);
    EXPECT_TRUE(again->starting());
    EXPECT_EQ(startButton(*again).props().title, u"Starting…"_s);
    EXPECT_FALSE(startButton(*again).isEnabled());
    // A click on a disabled button does nothing in Qt; the count of one request at the end
    // confirms that none was sent.
    startButton(*again).click();
    // Another board is another start.
    const auto elsewhere = makeSheet(other);
    EXPECT_FALSE(elsewhere->starting());
    EXPECT_TRUE(startButton(*elsewhere).isEnabled());

    held->release();
    ASSERT_TRUE(spinFor([this] { return answers.size() == 2; }));
    // The closed sheet's start still reports to the host, once.
    EXPECT_EQ(answers.at(1).board, board);
    ASSERT_TRUE(answers.at(1).started);
    EXPECT_EQ(requestsAt(addPath(board)).size(), 1);
    // The second sheet is told when the start it did not make is over, and it offers the start
    // again without being reopened.
    EXPECT_FALSE(again->starting());
    EXPECT_EQ(startButton(*again).props().title, u"Start 3 agents"_s);
    EXPECT_TRUE(startButton(*again).isEnabled());
}

TEST_F(AddTeamSheetTest, AFailedStartShowsTheSentenceAndKeepsEveryChoice)
{
    teams.refuse(FakeTeamsArea::Route::team, 404, u"team_not_found"_s);
    boardsArea.refuse(FakeBoardsArea::Route::addTeam, 404, u"team_not_found"_s);
    const auto sheet = makeSheet(board, u"dev-1"_s);
    // A placement and a name are changed from their first values, so that the checks after the
    // failure can tell choices that were kept from a sheet that was filled afresh.
    sheet->setRowPlacement(2, AddTeam::Placement::mac);
    typeName(*sheet, u"lead"_s, u"Boss"_s);
    startButton(*sheet).click();
    ASSERT_TRUE(spinFor([&] { return sheet->state().failure.has_value(); }));
    const QString sentence = CloudFailure(u"team_not_found"_s, std::nullopt).userText();
    EXPECT_EQ(sheet->frame()->statusLabel()->text(), sentence);
    EXPECT_TRUE(sheet->frame()->statusIsFailure());
    // A failed start does not call `done`: the sheet stays open with the sentence in its status
    // line, and the host hears nothing.
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(startButton(*sheet).props().title, u"Start 3 agents"_s);
    EXPECT_TRUE(startButton(*sheet).isEnabled());
    EXPECT_EQ(names(*sheet).first(), u"Boss"_s);
    EXPECT_EQ(sheet->state().rows.at(2).placement, AddTeam::Placement::mac);

    // The next start clears the sentence while it runs.
    boardsArea.force(FakeBoardsArea::Route::addTeam, std::nullopt);
    // The addTeam route answers normally again, and the hold gives time to look at the sheet
    // between the click and the answer, when the old sentence has to be gone.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", addPath(board));
    startButton(*sheet).click();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_FALSE(sheet->frame()->statusIsFailure());
    held->release();
    ASSERT_TRUE(spinFor([this] { return !answers.isEmpty(); }));
}

TEST_F(AddTeamSheetTest, WithoutAFixedBoardThePickerOpensOnTheLastBoardAndRenamesRowsWhenItChanges)
{
    boards.opened(board);
    const auto sheet = makeSheet(std::nullopt, u"dev-1"_s);
    ASSERT_NE(sheet->boardPicker(), nullptr);
    EXPECT_EQ(sheet->state().board, board);
    EXPECT_EQ(names(*sheet), (QStringList { u"Lead 2"_s, u"Writer 2"_s, u"Tester"_s }));
    sheet->setRowPlacement(1, AddTeam::Placement::mac);
    typeName(*sheet, u"tester"_s, u"Checker"_s);

    // A change of board names the rows again from the team. The numbers go, as Side has no agents,
    // and so does the typed "Checker", which turns back into "Tester". Placements do not depend on
    // the board and are kept.
    sheet->chooseBoard(other);
    EXPECT_EQ(names(*sheet), (QStringList { u"Lead"_s, u"Writer"_s, u"Tester"_s }));
    EXPECT_EQ(sheet->state().rows.at(1).placement, AddTeam::Placement::mac);
    EXPECT_EQ(sheet->state().rows.at(0).placement, AddTeam::Placement::cloud);

    // No fixed board, none opened last and none listed: nothing to start on.
    FakeBoardsModel none;
    // With no board to fall back on, the state's board is an empty string, and canStart is false
    // even though all the names are filled in.
    const AddTeamSheet empty({ .platform = model.get(), .boards = &none, .team = crewTeam(), .done = {} });
    EXPECT_TRUE(empty.state().board.isEmpty());
    EXPECT_FALSE(empty.canStart());
}

TEST_F(AddTeamSheetTest, RendersOverTheBoardFilledStartingFailedAndWithAPickerNarrowAndWide)
{
    const QSize wide(1280, 860);
    const QSize narrow(700, 700);
    const QList<NewAgentLocation::FolderOption> folders { grant(u"grant-1"_s, u"~/work/pricing"_s, false) };
    auto filled = makeSheet(board, u"dev-1"_s, folders);
    filled->setRowPlacement(0, AddTeam::Placement::mac);
    filled->setRowPlacement(1, AddTeam::Placement::mac);
    filled->chooseFolder(folders.first());
    // release() hands the sheet over to renderHosted, so `filled` is null from here on and
    // everything has to be set up before this call. The same holds for the other sheets below.
    renderHosted(u"add-team-filled-wide"_s, filled.release(), wide);
    renderHosted(u"add-team-picker-narrow"_s, makeSheet(std::nullopt, u"dev-1"_s).release(), narrow);

    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", addPath(other));
    auto starting = makeSheet(other);
    startButton(*starting).click();
    // The request has to be waiting before the picture is taken, and it is let go only afterwards;
    // otherwise the sheet might be drawn before or after its starting state.
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    renderHosted(u"add-team-starting-narrow"_s, starting.release(), narrow);
    held->release();

    boardsArea.refuse(FakeBoardsArea::Route::addTeam, 404, u"team_not_found"_s);
    auto failed = makeSheet(board);
    startButton(*failed).click();
    // Waits for the failure to reach the state, so that the picture shows the sentence and not the
    // start under way.
    ASSERT_TRUE(spinFor([&] { return failed->state().failure.has_value(); }));
    const QImage image = renderHosted(u"add-team-failed-wide"_s, failed.release(), wide);
    ASSERT_FALSE(image.isNull());
}
