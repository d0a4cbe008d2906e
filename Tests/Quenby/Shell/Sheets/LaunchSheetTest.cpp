/*
 * Runs the launch sheet inside its overlay against a fake platform: tests set up profiles, boards,
 * grants and GitHub, open the sheet, act on its fields and read the requests that were sent. A
 * launch is a create request followed by a start. After it the sheet calls `done`, the shell moves
 * to the new agent or its board, and the place is remembered. What a test puts into `props`, the
 * models or the defaults before open() shapes the new sheet. Changes made later must reach the
 * open one through its models.
 */
#include "Shell/Sheets/LaunchSheet.h"

#include "Board/PlatformBoard.h"
#include "Cloud/CloudFailure.h"
#include "Files/PlatformGitHubStatus.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Kit/FitOrScroll.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Kit/KitChoice.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFieldGroup.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitMeter.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/SheetFrame.h"
#include "Shell/Kit/SheetHead.h"
#include "Shell/Sheets/LaunchPicker.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Sheets/RepositoryPicker.h"
#include "Shell/Sheets/RepositoryPickerList.h"
#include "Shell/Sheets/LaunchPlaces.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include "Fakes/Platform/FakeGitHubArea.h"
#include "Quenby/Shell/Agent/AgentInspectorFixture.h"
#include "Support/RenderSheet.h"
#include "Agentd/AgentdClient.h"
#include "Agentd/AgentdPeer.h"
#include "Agentd/FolderGrantFlow.h"
#include "Fakes/Agentd/FakeAgentd.h"
#include "Support/FakeLoginItems.h"
#include "Support/ScriptedFolderPicker.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kCreatePath = u"POST /v1/platform/agents"_s;
const QString kThisDevice = u"dev-00000000a001"_s;
const QString kOtherDevice = u"dev-00000000b002"_s;
const QString kGrant = u"fld-00000000c001"_s;
const QString kReadOnlyGrant = u"fld-00000000c002"_s;

// A computer that can take an agent: the phase is ready and the status names its device.
ThisMacStatus launchReadyHere(const QString &device)
{
    ThisMacStatus::Outline outline;
    outline.phase = ThisMacStatus::Phase::ready;
    outline.headline = u"Ready"_s;
    outline.showsInSidebar = true;
    outline.device = device;
    return ThisMacStatus(std::move(outline));
}

// Names no device, so the choice for this computer has an empty id. The tests write that as
// `mac(QString())`.
ThisMacStatus launchNotSetUpHere()
{
    ThisMacStatus::Outline outline;
    outline.phase = ThisMacStatus::Phase::notSetUp;
    outline.headline = u"Set up this computer to run agents here."_s;
    outline.action = ThisMacStatus::Action::setUp;
    outline.showsInSidebar = true;
    return ThisMacStatus(std::move(outline));
}

// This computer as the window knows it: the daemon's status and, when that names a device, the
// account's record of the device.
void launchHere(ThisMacModel &model, const ThisMacStatus &status)
{
    // Tests call this repeatedly on one model, so a status without a device must also clear the
    // record that an earlier call left behind.
    model.setStatus(status);
    if (!status.device) {
        model.setDevice(std::nullopt);
        return;
    }
    PlatformDevice record;
    record.id = *status.device;
    record.name = u"This computer"_s;
    record.online = true;
    model.setDevice(record);
}

FolderGrant launchGrant(const QString &id, const QString &path, bool readOnlyOnly)
{
    FolderGrant grant;
    grant.id = id;
    // The last piece of the path: "/srv/archive" gives "archive".
    grant.name = path.section(u'/', -1);
    grant.path = path;
    // The folder itself allows no writing, which is separate from a person asking for read-only on
    // a folder that does.
    grant.readOnlyOnly = readOnlyOnly;
    grant.state = FolderGrant::State(u"ok"_s);
    return grant;
}

// The Agents page showing the launch sheet in its overlay: two profiles on the platform, a
// window shell whose boards the test sets, and `done` closing the overlay.
class LaunchSheetTest : public AgentInspectorFixture
{
protected:
    void SetUp() override
    {
        // The order counts: tests expect "writer" as the default profile and find "tester" at row
        // 1 of the picker.
        library.putProfile(jsonObject(R"({"id":"writer","name":"Writer"})"));
        library.putProfile(jsonObject(R"({"id":"tester","name":"Tester"})"));
        liveShell();
        page.resize(1000, 760);
        page.show();
        page.activateWindow();
        // Inside an active window setFocus() gives the name field real keyboard focus, which
        // press() relies on for Return and Escape.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        // The factory runs when the overlay is shown, not here. It copies `props` and reads the
        // other members at that moment, so a test can change them up to its call of open().
        host = AgentsSheetHost::agentsSheet(page, false, LaunchSheet::top, false, [this]() -> QWidget * {
            LaunchSheet::Props made = props;
            made.model = model.get();
            made.shell = withShell ? shell.get() : nullptr;
            made.thisMac = thisComputer ? thisComputer : &thisMac;
            // Stands in for the page: it counts the call and closes the overlay. Tests wait for
            // `dones` to know that a launch has finished.
            made.done = [this] {
                ++dones;
                host->setShown(false);
            };
            made.clock = clock;
            return new LaunchSheet(std::move(made));
        });
    }

    // Shows the overlay and lets posted events run before handing out the sheet. The check is not
    // fatal, so a caller can receive null.
    LaunchSheet *open()
    {
        host->setShown(true);
        QCoreApplication::processEvents();
        auto *sheet = qobject_cast<LaunchSheet *>(host->sheet());
        EXPECT_NE(sheet, nullptr);
        return sheet;
    }

    // Boards are held in two places, the window's list and the platform side's support value. This
    // keeps them equal; a test that wants them to disagree changes one afterwards.
    void setBoards(const QList<PlatformBoard> &listed)
    {
        boardsModel->setBoards(listed);
        boards.boards = BoardsSupport::present(listed);
    }

    // Matches the path exactly, so the start request, whose path goes on with the agent's id, is
    // not counted as a second creation.
    [[nodiscard]] QList<RecordedRequest> creates() const
    {
        QList<RecordedRequest> made;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.method == "POST" && request.path == u"/v1/platform/agents"_s)
                made.append(request);
        }
        return made;
    }

    // Replaces the text the way typing does. insert() over the selection reports an edit, while
    // setText() would send no textEdited signal and the sheet could not tell a person's name from
    // its own suggestion.
    static void type(LaunchSheet &sheet, const QString &name)
    {
        QLineEdit *editor = sheet.nameField()->editor();
        editor->selectAll();
        editor->insert(name);
    }

    // Sends the key to the name field, where a person's focus would be, so Return and Escape have
    // to find their way from there to the sheet.
    static void press(LaunchSheet &sheet, Qt::Key key)
    {
        QLineEdit *editor = sheet.nameField()->editor();
        editor->setFocus();
        QTest::keyClick(editor, key);
    }

    // Members of the derived class are destroyed before the base's, so the page goes while the
    // fixture's model and shell still exist.
    QWidget page;
    AgentsSheetHost *host = nullptr;
    // The base for each sheet the factory makes. The model, shell, computer, `done` and clock are
    // overwritten there, so setting those here has no effect.
    LaunchSheet::Props props;
    FakeGitHubArea &github = fake.area<FakeGitHubArea>();
    bool withShell = true;
    // Counts over the whole test and is not reset when a sheet is opened again.
    int dones = 0;
    // The sheet's This Computer model when a test gives a live one; else the seeded one.
    ThisMacModel *thisComputer = nullptr;
};

} // namespace

// The plain path from start to end: defaults on opening, one create and one start request, then
// the page, the closed overlay and the remembered place.
TEST_F(LaunchSheetTest, ALaunchInTheCloudLandsOnTheNewAgentsPage)
{
    LaunchSheet *sheet = open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->head()->props().title, u"New agent"_s);
    EXPECT_EQ(sheet->state().chosen, u"writer"_s);
    EXPECT_EQ(sheet->nameField()->editor()->text(), u"Writer"_s);
    EXPECT_EQ(sheet->profileField()->titleLabel()->text(), u"Writer"_s);
    EXPECT_TRUE(sheet->state().location.isCloud());
    EXPECT_EQ(sheet->startButton()->props().title, u"Start agent"_s);
    EXPECT_TRUE(sheet->startButton()->isEnabled());
    // No boards known: no board field; the cloud shows its "Files" note, not a folder field.
    EXPECT_EQ(sheet->boardField(), nullptr);
    EXPECT_NE(sheet->places()->filesGroup(), nullptr);
    EXPECT_EQ(sheet->places()->folderGroup(), nullptr);
    // The frame without the room kept around it. The sheet is 580 wide with side-by-side cards;
    // another test sees 600 when the places are listed.
    EXPECT_EQ(KitOutsetItem::frame(*sheet).width(), 580);
    EXPECT_EQ(KitOutsetItem::frame(*sheet).top(), 30);

    // The spaces and the tab around the name must not be sent: the request below carries "Night
    // shift".
    type(*sheet, u"  Night shift\t"_s);
    press(*sheet, Qt::Key_Return);
    // Replies come in through the event loop, so the test turns it until the sheet reports that it
    // is done.
    ASSERT_TRUE(spinFor([&] { return dones == 1; }));

    const QList<RecordedRequest> sent = creates();
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject body = bodyOf(sent.first());
    EXPECT_EQ(body.value(u"profile"_s).toString(), u"writer"_s);
    EXPECT_EQ(body.value(u"name"_s).toString(), u"Night shift"_s);
    // The cloud is the platform's own choice: no placement, and no board was asked for.
    EXPECT_FALSE(body.contains(u"placement"_s));
    EXPECT_FALSE(body.contains(u"board"_s));
    const PlatformAgent made = model->agents().first();
    EXPECT_EQ(made.name, u"Night shift"_s);
    // Starting is a request of its own and needs the id that the creation returned.
    EXPECT_EQ(sentCount(u"POST /v1/platform/agents/"_s + made.id + u"/start"_s), 1);
    EXPECT_EQ(shell->section(), AppSection::agent(made.id));
    EXPECT_TRUE(shell->chosen());
    EXPECT_EQ(host->sheet(), nullptr);
    // The next sheet reads this key to preselect the place.
    EXPECT_EQ(defaults->value(u"PlatformLastLocation"_s), JSONValue(u"cloud"_s));
    // A launch that went through reads nothing again.
    EXPECT_FALSE(refreshed());
}

// Follows one refused creation through its three phases: waiting, refused with the sheet kept, and
// a second try that succeeds.
TEST_F(LaunchSheetTest, ARefusedLaunchShowsItsSentenceAndKeepsTheSheet)
{
    agents.refuse(FakeAgentsArea::Route::create, 409, u"agent_count_limit"_s);
    LaunchSheet *sheet = open();
    type(*sheet, u"Second"_s);
    // Holds the reply back, as the working state would otherwise be over before it could be looked
    // at.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", u"/v1/platform/agents"_s);
    sheet->startButton()->click();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_TRUE(sheet->state().working);
    EXPECT_EQ(sheet->startButton()->props().title, u"Starting…"_s);
    EXPECT_FALSE(sheet->startButton()->isEnabled());
    // Cancel stays available during the request, so a slow platform cannot trap the person in the
    // sheet.
    EXPECT_TRUE(sheet->cancelButton()->isEnabled());
    // The disabled button is the guard against a second request.
    press(*sheet, Qt::Key_Return);
    sheet->startButton()->click();

    held->release();
    ASSERT_TRUE(spinFor([&] { return !sheet->state().working; }));
    const QString sentence = CloudFailure(u"agent_count_limit"_s, std::nullopt).userText();
    // Still one request after Return and a second click during the wait.
    EXPECT_EQ(creates().size(), 1);
    EXPECT_EQ(sheet->state().failure, sentence);
    ASSERT_TRUE(sheet->failureLine()->isVisible());
    EXPECT_EQ(sheet->failureLine()->text(), sentence);
    EXPECT_EQ(sheet->nameField()->editor()->text(), u"Second"_s);
    EXPECT_EQ(sheet->startButton()->props().title, u"Start agent"_s);
    EXPECT_TRUE(sheet->startButton()->isEnabled());
    EXPECT_EQ(dones, 0);
    EXPECT_EQ(host->sheet(), sheet);
    // A failure reads the whole account again; nothing is remembered.
    EXPECT_TRUE(refreshed());
    // The place is stored only after a creation went through, so a refused one leaves no trace in
    // the defaults.
    EXPECT_EQ(defaults->value(u"PlatformLastLocation"_s), std::nullopt);

    // The next try clears the sentence as it begins.
    agents.force(FakeAgentsArea::Route::create, std::nullopt);
    sheet->startButton()->click();
    // Read straight after the click with no turn of the event loop between, so the clearing has to
    // happen at once and not when the reply comes.
    EXPECT_EQ(sheet->state().failure, std::nullopt);
    ASSERT_TRUE(spinFor([&] { return dones == 1; }));
}

// Creation and start can fail separately. Once the agent exists, keeping the sheet open would
// invite a second one, so a failed start still closes it and shows the agent.
TEST_F(LaunchSheetTest, AnAgentMadeButNotStartedStillLands)
{
    agents.refuse(FakeAgentsArea::Route::start, 409, u"agent_busy"_s);
    LaunchSheet *sheet = open();
    sheet->startButton()->click();
    ASSERT_TRUE(spinFor([&] { return dones == 1; }));
    ASSERT_FALSE(model->agents().isEmpty());
    EXPECT_EQ(shell->section(), AppSection::agent(model->agents().first().id));
    // The start's failure reads the account again, so the agent shows as the platform has it.
    EXPECT_TRUE(refreshed());
    EXPECT_EQ(defaults->value(u"PlatformLastLocation"_s), JSONValue(u"cloud"_s));
}

TEST_F(LaunchSheetTest, WithoutAClientNothingIsSentAndTheSheetSaysToSignIn)
{
    LaunchSheet *sheet = open();
    // The sign-in is lost after the sheet was opened, so its absence has to be noticed at launch
    // and not only during set-up.
    user = std::nullopt;
    // Drops what opening the sheet has sent, so the check for an empty list covers the click
    // alone.
    fake.clearRequests();
    sheet->startButton()->click();
    ASSERT_TRUE(spinFor([&] { return !sheet->state().working; }));
    EXPECT_EQ(sheet->state().failure, u"Sign in to Larkwell to use your agents."_s);
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_EQ(dones, 0);
}

TEST_F(LaunchSheetTest, EscapeCancelAndTheCloseButtonSendNothing)
{
    // Three ways out, each on a newly opened sheet. The counter runs on across them, which is why
    // `way + 1` is expected.
    for (const int way : { 0, 1, 2 }) {
        SCOPED_TRACE(way);
        LaunchSheet *sheet = open();
        if (way == 0)
            press(*sheet, Qt::Key_Escape);
        else if (way == 1)
            sheet->cancelButton()->click();
        else
            sheet->head()->closeButton()->click();
        EXPECT_EQ(dones, way + 1);
        EXPECT_EQ(host->sheet(), nullptr);
    }
    EXPECT_TRUE(creates().isEmpty());
}

// A sheet opened from a board is tied to it: the field is locked, the request names the board, and
// the window lands on the board with the new agent's card focused and not on the agent's page.
TEST_F(LaunchSheetTest, OpenedFromABoardTheAgentGoesOntoItAndTheCardIsFocused)
{
    setBoards(
        { PlatformBoard(u"brd-000000000001"_s, u"Launch week"_s), PlatformBoard(u"brd-000000000002"_s, u"Other"_s) });
    props.board = u"brd-000000000001"_s;
    LaunchSheet *sheet = open();
    ASSERT_NE(sheet->boardField(), nullptr);
    EXPECT_TRUE(sheet->boardField()->props().locked);
    EXPECT_EQ(sheet->boardField()->titleLabel()->text(), u"Launch week"_s);
    // A locked field has to ignore the click, as the choice is not the person's to make here.
    sheet->boardField()->button()->click();
    EXPECT_FALSE(sheet->boardField()->isOpen());
    EXPECT_TRUE(sheet->places()->movableLine()->isVisible());
    // A pick made elsewhere does not move the agent off the sheet's board.
    sheet->chooseBoard(u"brd-000000000002"_s);
    sheet->startButton()->click();
    ASSERT_TRUE(spinFor([&] { return dones == 1; }));
    EXPECT_EQ(bodyOf(creates().first()).value(u"board"_s).toString(), u"brd-000000000001"_s);
    const PlatformAgent made = model->agents().first();
    EXPECT_EQ(shell->section(), AppSection::boardOf(u"brd-000000000001"_s));
    ASSERT_TRUE(shell->boardFocus().has_value());
    EXPECT_EQ(shell->boardFocus()->agent, made.id);
}

// The board picked in the sheet can be out of date by the time Start is pressed. It is checked
// against the platform model's list at that moment, and a board that is gone is left out while the
// launch goes on.
TEST_F(LaunchSheetTest, ABoardSendsOnlyWhileThePlatformModelStillListsIt)
{
    setBoards({ PlatformBoard(u"brd-000000000001"_s, u"Launch week"_s) });
    LaunchSheet *sheet = open();
    ASSERT_NE(sheet->boardField(), nullptr);
    EXPECT_FALSE(sheet->boardField()->props().locked);
    // The board on screen is the one picked at first.
    ASSERT_EQ(shell->section(), AppSection::boardOf(u"brd-000000000001"_s));
    // No board was asked for in the props, so the sheet takes the one the window is showing, and
    // the field stays open to change.
    EXPECT_EQ(sheet->state().boardChoice, u"brd-000000000001"_s);
    EXPECT_EQ(sheet->boardField()->titleLabel()->text(), u"Launch week"_s);
    // An empty choice is a real answer, "Not on a board", and has its own row at the top of the
    // list.
    sheet->chooseBoard(std::nullopt);
    EXPECT_EQ(sheet->boardField()->titleLabel()->text(), u"Not on a board"_s);
    const QStringList titles { u"Not on a board"_s, u"Launch week"_s };
    QStringList shown;
    for (const LaunchPicker::Row &option : sheet->boardField()->props().rows)
        shown.append(option.title);
    EXPECT_EQ(shown, titles);
    sheet->chooseBoard(u"brd-000000000001"_s);
    EXPECT_EQ(sheet->boardField()->titleLabel()->text(), u"Launch week"_s);
    // The board went away from the account meanwhile.
    boards.boards = BoardsSupport::present({});
    // The sheet still holds the board's id as its choice here; only the platform's list has lost
    // it.
    sheet->startButton()->click();
    ASSERT_TRUE(spinFor([&] { return dones == 1; }));
    EXPECT_FALSE(bodyOf(creates().first()).contains(u"board"_s));
}

// The name starts as the profile's and changes along with it. The first edit by the person ends
// that, so a later change of profile leaves the typed name alone.
TEST_F(LaunchSheetTest, TheNameFollowsTheProfileUntilThePersonTypes)
{
    LaunchSheet *sheet = open();
    LaunchPicker *picker = sheet->profileField();
    picker->button()->click();
    ASSERT_TRUE(picker->isOpen());
    ASSERT_NE(picker->list(), nullptr);
    EXPECT_EQ(picker->list()->rows().size(), 2);
    // Row 1 is the second profile, "tester".
    picker->pick(1);
    EXPECT_FALSE(picker->isOpen());
    EXPECT_EQ(sheet->state().chosen, u"tester"_s);
    EXPECT_EQ(sheet->nameField()->editor()->text(), u"Tester"_s);
    EXPECT_EQ(sheet->profileField()->titleLabel()->text(), u"Tester"_s);
    type(*sheet, u"Mine"_s);
    // This flag is what keeps the sheet from writing over the name from now on.
    EXPECT_TRUE(sheet->state().nameEdited);
    sheet->chooseProfile(u"writer"_s);
    EXPECT_EQ(sheet->nameField()->editor()->text(), u"Mine"_s);
}

TEST_F(LaunchSheetTest, OnABoardTheNameTakesTheNextFreeNumber)
{
    setBoards({ PlatformBoard(u"brd-000000000001"_s, u"Launch week"_s) });
    // The agent has to be linked to both the profile and the board, then stored, then read by the
    // model, all before the sheet opens and works out its suggestion.
    QJsonObject onBoard = agents.addAgent(agentID(1), u"idle"_s, u"Writer"_s);
    onBoard.insert(u"profile"_s, QJsonObject { { u"id"_s, u"writer"_s } });
    onBoard.insert(u"board"_s, u"brd-000000000001"_s);
    agents.putAgent(onBoard);
    runTask(model->refresh());
    props.board = u"brd-000000000001"_s;
    LaunchSheet *sheet = open();
    ASSERT_TRUE(sheet->suggestion().has_value());
    EXPECT_EQ(sheet->nameField()->editor()->text(), sheet->suggestion()->name);
    // "Writer" is taken on this board by the agent above, so the next free name is "Writer 2".
    EXPECT_EQ(sheet->suggestion()->name, u"Writer 2"_s);
    EXPECT_EQ(sheet->nameField()->props().hint, sheet->suggestion()->hint);
}

// Each scene sets the computer, the asked profile and the remembered place, then opens a new
// sheet. An unlisted profile falls back to the first one. A remembered place counts only if it can
// be read and used; otherwise a ready computer is preferred to the cloud.
TEST_F(LaunchSheetTest, SetUpChoosesTheProfileAndThePlace)
{
    const struct
    {
        const char *name;
        std::optional<QString> profile;
        ThisMacStatus here;
        // Stored as "cloud" or as "mac:" followed by the device id. The spelling is exact, so
        // "Cloud" is treated as nothing remembered.
        std::optional<QString> remembered;
        QString chosen;
        NewAgentLocation::Choice location;
    } cases[] = {
        { "first profile, cloud", std::nullopt, ThisMacStatus::hidden(), std::nullopt, u"writer"_s,
            NewAgentLocation::Choice::cloud() },
        { "asked profile", u"tester"_s, ThisMacStatus::hidden(), std::nullopt, u"tester"_s,
            NewAgentLocation::Choice::cloud() },
        { "unlisted profile", u"gone"_s, ThisMacStatus::hidden(), std::nullopt, u"writer"_s,
            NewAgentLocation::Choice::cloud() },
        { "this computer first", std::nullopt, launchReadyHere(kThisDevice), std::nullopt, u"writer"_s,
            NewAgentLocation::Choice::mac(kThisDevice) },
        { "remembered cloud", std::nullopt, launchReadyHere(kThisDevice), u"cloud"_s, u"writer"_s,
            NewAgentLocation::Choice::cloud() },
        { "remembered computer not set up", std::nullopt, launchNotSetUpHere(), u"mac:"_s + kThisDevice, u"writer"_s,
            NewAgentLocation::Choice::cloud() },
        { "remembered badly", std::nullopt, launchReadyHere(kThisDevice), u"Cloud"_s, u"writer"_s,
            NewAgentLocation::Choice::mac(kThisDevice) },
    };
    for (const auto &scene : cases) {
        SCOPED_TRACE(scene.name);
        launchHere(thisMac, scene.here);
        props.profile = scene.profile;
        // Both branches write the key, because the defaults live for the whole loop and a scene
        // would otherwise inherit the place of the one before.
        if (scene.remembered)
            defaults->set(u"PlatformLastLocation"_s, JSONValue(*scene.remembered));
        else
            defaults->set(u"PlatformLastLocation"_s, JSONValue());
        LaunchSheet *sheet = open();
        EXPECT_EQ(sheet->state().chosen, scene.chosen);
        EXPECT_EQ(sheet->state().location, scene.location);
        EXPECT_EQ(sheet->state().folder, NewAgentLocation::FolderChoice::copy());
        // Closes the overlay, so the next round builds a sheet from the new settings instead of
        // getting this one back.
        sheet->cancelButton()->click();
    }
}

// Changes one thing at a time on a state that can launch and checks that the rule and the button
// agree.
TEST_F(LaunchSheetTest, StartIsEnabledOnlyForAProfileAPlaceThatTakesItAndNothingToConnect)
{
    LaunchSheet *sheet = open();
    // A copy of the state as set up. Each scene starts from it, so changes do not add up.
    const LaunchSheet::State ready = sheet->state();
    const struct
    {
        const char *name;
        std::function<void(LaunchSheet::State &)> change;
        bool enabled;
    } cases[] = {
        { "as set up", [](LaunchSheet::State &) {}, true },
        { "no profile", [](LaunchSheet::State &s) { s.chosen.clear(); }, false },
        { "working", [](LaunchSheet::State &s) { s.working = true; }, false },
        { "this computer not set up",
            [](LaunchSheet::State &s) { s.location = NewAgentLocation::Choice::mac(QString()); }, false },
        { "a computer the account does not list",
            [](LaunchSheet::State &s) { s.location = NewAgentLocation::Choice::mac(kOtherDevice); }, true },
    };
    // Changed while the sheet is open. The first scene stays enabled because its place is the
    // cloud, which does not depend on this computer.
    launchHere(thisMac, launchNotSetUpHere());
    for (const auto &scene : cases) {
        SCOPED_TRACE(scene.name);
        LaunchSheet::State state = ready;
        scene.change(state);
        // Puts the state in as it is, without the checks a person's actions go through, so that
        // combinations that are hard to reach can be shown.
        sheet->forceState(state);
        EXPECT_EQ(sheet->canLaunch(), scene.enabled);
        EXPECT_EQ(sheet->startButton()->isEnabled(), scene.enabled);
    }
    // Return does nothing while Start is disabled.
    LaunchSheet::State none = ready;
    // Return has its own way to a launch, so it must obey the same condition as the button.
    none.chosen.clear();
    sheet->forceState(none);
    press(*sheet, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(creates().isEmpty());
}

// A profile can need a runtime the account has not connected. The sheet then blocks Start and says
// what to connect; a profile without that need lifts the block again.
TEST_F(LaunchSheetTest, AProfileThatStillNeedsARuntimeShowsTheConnectBanner)
{
    library.putProfile(jsonObject(R"({"id":"coder","name":"Coder","runtime":{"type":"codex"}})"));
    // The profile was added after the model's first read, so without this refresh the sheet would
    // not know "coder" and would fall back to the first profile.
    runTask(model->refresh());
    props.profile = u"coder"_s;
    LaunchSheet *sheet = open();
    ASSERT_EQ(sheet->needed(), ConnectRuntime(ConnectRuntime::codex));
    EXPECT_FALSE(sheet->startButton()->isEnabled());
    ASSERT_TRUE(sheet->connectBanner()->isVisible());
    EXPECT_EQ(sheet->connectBanner()->props().text, u"Connect Codex to start this agent."_s);
    // No connect sheet is hosted here: the banner offers no button that would do nothing.
    EXPECT_EQ(sheet->connectBanner()->button(), nullptr);
    // The need is worked out again for each chosen profile, so the banner goes without the sheet
    // being reopened.
    sheet->chooseProfile(u"writer"_s);
    EXPECT_FALSE(sheet->connectBanner()->isVisible());
    EXPECT_TRUE(sheet->startButton()->isEnabled());
}

// With a connect sheet supplied, the banner gains a button. The sheet hands out a callback for
// closing, which the test keeps and calls as the connect sheet would.
TEST_F(LaunchSheetTest, AConnectSheetOpensFromTheBannerAndClosesBack)
{
    library.putProfile(jsonObject(R"({"id":"coder","name":"Coder","runtime":{"type":"codex"}})"));
    runTask(model->refresh());
    props.profile = u"coder"_s;
    std::optional<ConnectRuntime> asked;
    std::function<void()> closeIt;
    // Returns a bare widget: only the hand-over of the runtime and of the close callback matters
    // here. The other callback is ignored.
    props.connectSheet = [&](ConnectRuntime runtime, std::function<void()>, std::function<void()> close,
                             QWidget *parent) -> QWidget * {
        asked = runtime;
        closeIt = std::move(close);
        return new QWidget(parent);
    };
    LaunchSheet *sheet = open();
    ASSERT_NE(sheet->connectBanner()->button(), nullptr);
    EXPECT_EQ(sheet->connectBanner()->button()->props().title, u"Connect Codex"_s);
    sheet->connectBanner()->button()->click();
    EXPECT_EQ(asked, ConnectRuntime(ConnectRuntime::codex));
    EXPECT_NE(sheet->connectSheet(), nullptr);
    closeIt();
    EXPECT_EQ(sheet->connectSheet(), nullptr);
    // Closing has to clear the state as well as the widget, as the state is what says that a
    // runtime is being connected.
    EXPECT_EQ(sheet->state().connecting, std::nullopt);
}

// Walks through both kinds of folder. One that allows no writing fixes the check; the other leaves
// it to the person, whose answer goes into the placement that is sent.
TEST_F(LaunchSheetTest, AFolderOfThisComputerIsSentAsItsGrantReadOnlyWhereItMustBe)
{
    launchHere(thisMac, launchReadyHere(kThisDevice));
    // One grant lies under the home folder and one outside it, so the menu shows both ways of
    // writing a path: "~/work/site" and "/srv/archive".
    thisMac.setGrants({ launchGrant(kGrant, QDir::homePath() + u"/work/site"_s, false),
        launchGrant(kReadOnlyGrant, u"/srv/archive"_s, true) });
    props.thisMacName = u"Ada’s laptop"_s;
    LaunchSheet *sheet = open();
    LaunchPlaces *places = sheet->places();
    // Without a device record on the account, this computer's card carries its own name.
    ASSERT_FALSE(places->choices().isEmpty());
    EXPECT_EQ(places->choices().first()->props().title, u"Ada’s laptop"_s);
    EXPECT_EQ(places->choices().first()->props().detail,
        u"Works in a folder on this computer. Sleeps when the computer does."_s);
    ASSERT_EQ(sheet->state().location, NewAgentLocation::Choice::mac(kThisDevice));
    ASSERT_NE(places->folderGroup(), nullptr);
    EXPECT_EQ(places->folderGroup()->props().label, u"Folder · optional"_s);
    EXPECT_EQ(places->folderBoxText()->accessibleName(), u"No folder: it gets its own copy"_s);
    EXPECT_FALSE(places->readOnlyCheck()->isVisible());
    // Grants come first, then the question for another folder, then the copy. The pickMenuItem()
    // calls below count in this order: 0 is the site and 1 the archive.
    EXPECT_EQ(places->menuTitles(),
        (QStringList { u"~/work/site"_s, u"/srv/archive (read-only)"_s, u"Choose a folder…"_s,
            u"No folder: it gets its own copy"_s }));
    EXPECT_EQ(sheet->noteLine()->text(), u"Local agents don’t use credits."_s);

    // The read-only folder: the check is on and fixed, and the hint says so.
    places->chooseButton()->click();
    ASSERT_NE(places->menu(), nullptr);
    places->pickMenuItem(1);
    EXPECT_EQ(sheet->state().folder, NewAgentLocation::FolderChoice::grant(kReadOnlyGrant));
    EXPECT_EQ(places->menu(), nullptr);
    EXPECT_TRUE(places->readOnlyCheck()->isVisible());
    EXPECT_TRUE(places->readOnlyCheck()->isChecked());
    EXPECT_TRUE(places->readOnlyFixed());
    EXPECT_EQ(places->folderGroup()->props().hint, u"It can read this folder but can’t change anything in it."_s);
    places->readOnlyCheck()->click();
    // The check shows as on because of the folder, while the person's own answer stays false.
    // Keeping the two apart is what lets the check come back unchecked on the writable folder.
    EXPECT_FALSE(sheet->state().readOnly);

    // The writable folder, asked read-only by the person.
    places->pickMenuItem(0);
    EXPECT_FALSE(places->readOnlyFixed());
    EXPECT_FALSE(places->readOnlyCheck()->isChecked());
    places->readOnlyCheck()->click();
    EXPECT_TRUE(sheet->state().readOnly);
    sheet->startButton()->click();
    ASSERT_TRUE(spinFor([&] { return dones == 1; }));
    const QJsonObject placement = bodyOf(creates().first()).value(u"placement"_s).toObject();
    EXPECT_EQ(placement.value(u"device"_s).toString(), kThisDevice) << QJsonDocument(placement).toJson().toStdString();
    EXPECT_EQ(defaults->value(u"PlatformLastLocation"_s), JSONValue(u"mac:"_s + kThisDevice));
    // Written without spaces, so the search for `"readOnly":true` finds the pair as one piece.
    const QByteArray text = QJsonDocument(placement).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(text.contains(kGrant.toUtf8())) << text.toStdString();
    EXPECT_TRUE(text.contains("\"readOnly\":true")) << text.toStdString();
}

// A folder grant belongs to a computer and means nothing in the cloud, so moving there drops it.
// Moving back does not restore it: the choice starts again at the copy.
TEST_F(LaunchSheetTest, MovingToTheCloudDropsTheFolderAndShowsTheFilesNote)
{
    launchHere(thisMac, launchReadyHere(kThisDevice));
    thisMac.setGrants({ launchGrant(kGrant, u"/srv/site"_s, false) });
    LaunchSheet *sheet = open();
    sheet->chooseFolder(NewAgentLocation::FolderChoice::grant(kGrant));
    ASSERT_EQ(sheet->places()->choices().size(), 2);
    // The cloud is the last card, after this computer.
    KitChoice *cloud = sheet->places()->choices().last();
    EXPECT_EQ(cloud->props().title, u"Cloud"_s);
    cloud->activate();
    EXPECT_TRUE(sheet->state().location.isCloud());
    EXPECT_EQ(sheet->state().folder, NewAgentLocation::FolderChoice::copy());
    EXPECT_EQ(sheet->places()->folderGroup(), nullptr);
    ASSERT_NE(sheet->places()->filesGroup(), nullptr);
    EXPECT_EQ(sheet->placement(), PlatformPlacement::cloud());
    // GitHub's status is not known yet: no repository is offered.
    EXPECT_EQ(sheet->repositoryBanner()->isVisible(), false);

    sheet->places()->choices().first()->activate();
    EXPECT_EQ(sheet->places()->folderBoxText()->accessibleName(), u"No folder: it gets its own copy"_s);
    // Only the device is named. With no folder chosen, the placement carries no folder reference.
    EXPECT_EQ(sheet->placement(), PlatformPlacement::local(kThisDevice));
}

// A computer that is not set up still has a card, but the card is disabled. Pressing it leaves the
// cloud chosen.
TEST_F(LaunchSheetTest, AComputerThatCannotTakeAnAgentIsNeitherChosenNorGivenAFolderField)
{
    launchHere(thisMac, launchNotSetUpHere());
    LaunchSheet *sheet = open();
    ASSERT_EQ(sheet->places()->choices().size(), 2);
    KitChoice *here = sheet->places()->choices().first();
    EXPECT_TRUE(here->props().disabled);
    EXPECT_FALSE(here->props().selected);
    here->activate();
    EXPECT_TRUE(sheet->state().location.isCloud());
    // Forced onto it, the sheet hides the folder field and cannot start.
    LaunchSheet::State there = sheet->state();
    // A press cannot lead here, so the state is forced. An empty device id is this computer before
    // its set-up.
    there.location = NewAgentLocation::Choice::mac(QString());
    sheet->forceState(there);
    EXPECT_FALSE(sheet->usable());
    EXPECT_EQ(sheet->places()->folderGroup(), nullptr);
    // Neither group shows: the place is not the cloud, so there is no files note, and it cannot
    // take an agent, so there is no folder field.
    EXPECT_EQ(sheet->places()->filesGroup(), nullptr);
    EXPECT_FALSE(sheet->places()->choices().first()->props().selected);
    EXPECT_FALSE(sheet->startButton()->isEnabled());
}

// A second computer on the account turns the side-by-side cards into a list and widens the sheet
// from 580 to 600. This window can read only its own computer's folders, so the other one offers
// just the copy.
TEST_F(LaunchSheetTest, AnotherComputerListsThePlacesAndWidensTheSheet)
{
    devices.addDevice(kOtherDevice, u"Studio"_s);
    // Listed and online before the refresh, so the model reads both facts at once.
    devices.setMember(kOtherDevice, u"online"_s, true);
    runTask(model->refresh());
    LaunchSheet *sheet = open();
    EXPECT_EQ(KitOutsetItem::frame(*sheet).width(), 600);
    QStringList titles;
    for (const KitChoice *card : sheet->places()->choices())
        titles.append(card->props().title);
    // This computer has no card, because the fixture's status for it was never set to one that
    // names a device.
    EXPECT_EQ(titles, (QStringList { u"Studio"_s, u"Cloud"_s }));
    sheet->chooseLocation(NewAgentLocation::Choice::mac(kOtherDevice));
    EXPECT_EQ(sheet->noteLine()->text(), u"Choosing a folder on another computer lists that computer’s folders."_s);
    ASSERT_NE(sheet->places()->folderGroup(), nullptr);
    EXPECT_EQ(sheet->places()->folderGroup()->props().label, u"Folder on Studio · optional"_s);
    // Nothing of another computer can be picked from here: the menu holds only the copy.
    EXPECT_EQ(sheet->places()->menuTitles(), QStringList { u"No folder: it gets its own copy"_s });
}

// The chosen repository is not part of the create request. It is kept as a clone waiting under the
// new agent's id.
TEST_F(LaunchSheetTest, AChosenRepositoryBecomesAWaitingCloneOfTheNewAgent)
{
    // Two repositories, one small and one past the size limit, so the list has a row that can be
    // chosen and one that cannot.
    fake.on("GET", u"/v1/platform/github/repos"_s, [](const RecordedRequest &) {
        const QJsonArray repos {
            QJsonObject { { u"fullName"_s, u"octo/site"_s }, { u"private"_s, false }, { u"sizeKB"_s, 10 } },
            QJsonObject { { u"fullName"_s, u"octo/huge"_s }, { u"private"_s, true }, { u"sizeKB"_s, 3000000 } },
        };
        return FakeResponse::json(200, QJsonDocument(QJsonObject { { u"repos"_s, repos } }).toJson());
    });
    // The fake server and the model are both told that GitHub is connected. If they disagreed, a
    // read made by the sheet could undo the status set on the next line.
    github.setConnectingReads(0, u"octo"_s);
    PlatformModel::Context(*model).setGithub(PlatformGitHubStatus(true, u"octo"_s, std::nullopt));
    LaunchSheet *sheet = open();
    ASSERT_TRUE(sheet->repositoryAccess().isReady());
    LaunchPicker *field = sheet->repositoryField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->titleLabel()->text(), u"No repository"_s);
    EXPECT_TRUE(field->props().optional);
    // The field opens the repository picker over the account's repositories.
    field->button()->click();
    auto *picker = qobject_cast<RepositoryPicker *>(field->card());
    ASSERT_NE(picker, nullptr);
    // Two repositories plus the "No repository" row that leads the list.
    ASSERT_TRUE(spinFor([&] { return picker->list()->rows().size() == 3; }));
    // The popover grows to the list that came, in place.
    ASSERT_TRUE(spinFor([&] { return picker->height() == picker->sizeHint().height(); }));
    // The picker hangs under the repository box, inside the page, at its card's width.
    EXPECT_EQ(KitOutsetItem::frame(*picker).width(), RepositoryPicker::width);
    // Compared in the page's coordinates, as the popover and the box have different parents.
    EXPECT_GE(frameIn(page, *picker).top(), frameIn(page, *field->button()).bottom());
    EXPECT_LE(frameIn(page, *picker).bottom(), page.height());
    RenderSheet::save(RenderSheet::grab(page, 2), u"launch-repository-picker-light@2x"_s);
    const QList<std::pair<QString, MenuRow *>> rows = picker->list()->rows();
    EXPECT_EQ(rows.at(0).first, QString());
    EXPECT_TRUE(rows.at(0).second->props().selected);
    // The repository too large to clone is shown, but cannot be chosen.
    EXPECT_EQ(rows.at(2).first, u"octo/huge"_s);
    EXPECT_FALSE(rows.at(2).second->isEnabled());
    // 3000000 KB is about 2.9 GB, past the limit the row names.
    EXPECT_EQ(rows.at(2).second->props().shortcut, u"Private · Over 2 GB"_s);
    // A real mouse press on the disabled row: it must choose nothing and also leave the popover
    // open.
    QTest::mouseClick(rows.at(2).second, Qt::LeftButton);
    EXPECT_TRUE(field->isOpen());
    EXPECT_EQ(sheet->state().repository, std::nullopt);
    rows.at(1).second->click();
    EXPECT_FALSE(field->isOpen());
    EXPECT_EQ(sheet->state().repository, u"octo/site"_s);
    EXPECT_EQ(field->titleLabel()->text(), u"octo/site"_s);
    // The hint is taken from the same function the sheet uses, so this checks that the field
    // follows the choice and not how the hint is worded.
    EXPECT_EQ(field->props().hint, StartRepository::hint(sheet->repositoryAccess(), u"octo/site"_s));
    sheet->startButton()->click();
    ASSERT_TRUE(spinFor([&] { return dones == 1; }));
    const QString made = model->agents().first().id;
    ASSERT_TRUE(model->clones().contains(made));
    // Keyed by the new agent's id, which is known only after the creation has answered.
    EXPECT_EQ(model->clones().value(made).repo, u"octo/site"_s);
    // The repository is no part of the launch request itself.
    EXPECT_FALSE(bodyOf(creates().first()).contains(u"repository"_s));
}

// The profile turns GitHub off, so a repository left in the state must not become a clone, even
// though the account itself is connected.
TEST_F(LaunchSheetTest, ARepositoryIsDroppedWhenTheProfileCannotReachGitHub)
{
    library.putProfile(jsonObject(R"({"id":"off","name":"Off","access":{"credentials":["github.off"]}})"));
    runTask(model->refresh());
    github.setConnectingReads(0, u"octo"_s);
    PlatformModel::Context(*model).setGithub(PlatformGitHubStatus(true, u"octo"_s, std::nullopt));
    props.profile = u"off"_s;
    LaunchSheet *sheet = open();
    ASSERT_EQ(sheet->repositoryAccess().kind, StartRepository::Access::Kind::profileOff);
    ASSERT_TRUE(sheet->repositoryBanner()->isVisible());
    EXPECT_EQ(sheet->repositoryBanner()->objectName(), u"launch-profile-github"_s);
    EXPECT_EQ(sheet->repositoryBanner()->props().text, StartRepository::offWords(u"Off"_s));
    EXPECT_EQ(sheet->repositoryField(), nullptr);
    LaunchSheet::State state = sheet->state();
    // Forced in, because the sheet shows a banner instead of the repository field for this
    // profile.
    state.repository = u"octo/site"_s;
    sheet->forceState(state);
    sheet->startButton()->click();
    ASSERT_TRUE(spinFor([&] { return dones == 1; }));
    // The launch itself goes through; only the repository is left out.
    EXPECT_TRUE(model->clones().isEmpty());
}

// There are two ways back to no repository, the button beside the box and the first row of the
// picker. Both have to clear the state, and the launch at the end shows that nothing was left
// over.
TEST_F(LaunchSheetTest, TheClearButtonShowsBesideAChosenRepositoryAndStartsWithout)
{
    fake.on("GET", u"/v1/platform/github/repos"_s, [](const RecordedRequest &) {
        const QJsonArray repos {
            QJsonObject { { u"fullName"_s, u"octo/site"_s }, { u"private"_s, false }, { u"sizeKB"_s, 10 } },
        };
        return FakeResponse::json(200, QJsonDocument(QJsonObject { { u"repos"_s, repos } }).toJson());
    });
    github.setConnectingReads(0, u"octo"_s);
    PlatformModel::Context(*model).setGithub(PlatformGitHubStatus(true, u"octo"_s, std::nullopt));
    LaunchSheet *sheet = open();
    LaunchPicker *field = sheet->repositoryField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->objectName(), u"launch-repository"_s);
    // Nothing chosen: nothing to clear.
    EXPECT_EQ(field->clearButton(), nullptr);
    // The empty label is a sentence and not a name, so it keeps the ordinary face; the same check
    // is turned round once a repository is chosen.
    EXPECT_NE(field->titleLabel()->font().family(), WorkspaceFont::monoFamily.toString());

    field->button()->click();
    auto *picker = qobject_cast<RepositoryPicker *>(field->card());
    ASSERT_NE(picker, nullptr);
    // One repository and the "No repository" row before it.
    ASSERT_TRUE(spinFor([&] { return picker->list()->rows().size() == 2; }));
    picker->list()->rows().at(1).second->click();
    EXPECT_FALSE(field->isOpen());
    ASSERT_EQ(sheet->state().repository, u"octo/site"_s);
    // The name of a repository is set in the monospaced face.
    EXPECT_EQ(field->titleLabel()->font().family(), WorkspaceFont::monoFamily.toString());

    KitIconButton *clear = field->clearButton();
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->props().glyph, KitGlyph::x);
    EXPECT_EQ(clear->props().size, 30);
    EXPECT_EQ(clear->props().color, WorkspaceTheme::Token::secondary);
    EXPECT_EQ(clear->toolTip(), u"Start without a repository"_s);
    EXPECT_EQ(clear->accessibleName(), u"Start without a repository"_s);
    // Beside the box, 8 points on, centred on it.
    const QRect box = frameIn(page, *field->button());
    const QRect cross = frameIn(page, *clear);
    // QRect::right() is the last pixel inside the box, so one is added before the gap. A box from
    // 100 with a width of 200 ends at 299, and with a gap of 8 the button starts at 308.
    EXPECT_EQ(cross.left(), box.right() + 1 + LaunchPicker::clearGap);
    EXPECT_NEAR(cross.center().y(), box.center().y(), 1);
    EXPECT_LE(cross.right(), frameIn(page, *sheet->places()).right());

    clear->click();
    EXPECT_EQ(sheet->state().repository, std::nullopt);
    // The button goes together with the choice, so the `clear` pointer must not be used after this
    // click.
    EXPECT_EQ(field->clearButton(), nullptr);
    EXPECT_EQ(field->titleLabel()->text(), u"No repository"_s);
    EXPECT_EQ(field->props().hint, StartRepository::hint(sheet->repositoryAccess(), std::nullopt));

    // "No repository" in the picker clears the choice as well, and closes it.
    sheet->chooseRepository(u"octo/site"_s);
    field->button()->click();
    // Asked for again, since the first card belonged to a popover that has closed.
    picker = qobject_cast<RepositoryPicker *>(field->card());
    ASSERT_NE(picker, nullptr);
    // Row 0 is used without waiting for the repositories to come in.
    picker->list()->rows().at(0).second->click();
    EXPECT_FALSE(field->isOpen());
    EXPECT_EQ(sheet->state().repository, std::nullopt);

    sheet->startButton()->click();
    ASSERT_TRUE(spinFor([&] { return dones == 1; }));
    EXPECT_TRUE(model->clones().isEmpty());
}

// Names come from outside the program, so tags in them must appear as characters and not turn into
// formatting or links. The repository name is checked in the field and the profile name in the
// banner.
TEST_F(LaunchSheetTest, RepositoryAndProfileNamesWithMarkupShowAsWritten)
{
    library.putProfile(jsonObject(R"({"id":"off","name":"<b>Off</b>","access":{"credentials":["github.off"]}})"));
    runTask(model->refresh());
    github.setConnectingReads(0, u"octo"_s);
    PlatformModel::Context(*model).setGithub(PlatformGitHubStatus(true, u"octo"_s, std::nullopt));
    LaunchSheet *sheet = open();
    const QString marked = u"<i>octo</i>/<a href=\"x\">site</a>"_s;
    sheet->chooseRepository(marked);
    LaunchPicker *field = sheet->repositoryField();
    ASSERT_NE(field, nullptr);
    // Plain text is set outright; a label left to guess would take this name for rich text.
    EXPECT_EQ(field->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(field->titleLabel()->text(), marked);

    sheet->chooseProfile(u"off"_s);
    ASSERT_EQ(sheet->repositoryAccess().kind, StartRepository::Access::Kind::profileOff);
    EXPECT_TRUE(sheet->repositoryBanner()->props().text.startsWith(u"<b>Off</b> has no GitHub access"_s));
    // Checked on the text as shown as well as on the props, since the banner may treat its words
    // on the way to the screen.
    EXPECT_TRUE(sheet->repositoryBanner()->shownText().contains(u"<b>Off</b>"_s));
}

// Renders six scenes at two sizes in two appearances, 24 pictures in all, and checks in each that
// the piece belonging to that access is visible.
TEST_F(LaunchSheetTest, RendersEachRepositoryAccessAndThePickerOpen)
{
    // Done before a sheet is built, so that text is measured and painted with these fonts.
    WorkspaceFont::registerUnbundled();
    library.putProfile(jsonObject(R"({"id":"off","name":"Reviewer","access":{"credentials":["github.off"]}})"));
    runTask(model->refresh());
    fake.on("GET", u"/v1/platform/github/repos"_s, [](const RecordedRequest &) {
        const QJsonArray repos {
            QJsonObject { { u"fullName"_s, u"lighthouse/site"_s }, { u"private"_s, false }, { u"sizeKB"_s, 1536 } },
            QJsonObject { { u"fullName"_s, u"lighthouse/keeper-api"_s }, { u"private"_s, true }, { u"sizeKB"_s, 512 } },
            QJsonObject { { u"fullName"_s, u"lighthouse/archive"_s }, { u"private"_s, true }, { u"sizeKB"_s, 3000000 } },
        };
        return FakeResponse::json(200, QJsonDocument(QJsonObject { { u"repos"_s, repos } }).toJson());
    });
    const QString longName = u"lighthouse-foundation/a-repository-with-a-very-long-name-indeed"_s;
    const auto none = [](LaunchSheet &) {};
    const struct
    {
        QString name;
        bool connected;
        std::optional<QString> profile;
        StartRepository::Access::Kind access;
        // Runs on the open sheet, after its access was checked and before the picture is taken.
        std::function<void(LaunchSheet &)> after;
    } scenes[] = {
        { u"ready"_s, true, std::nullopt, StartRepository::Access::Kind::ready, none },
        { u"chosen"_s, true, std::nullopt, StartRepository::Access::Kind::ready,
            [&](LaunchSheet &sheet) { sheet.chooseRepository(longName); } },
        { u"picker"_s, true, std::nullopt, StartRepository::Access::Kind::ready,
            [](LaunchSheet &sheet) {
                sheet.chooseRepository(u"lighthouse/site"_s);
                sheet.repositoryField()->setOpen(true);
                auto *picker = qobject_cast<RepositoryPicker *>(sheet.repositoryField()->card());
                // A failed assertion in here leaves only this lambda. The loop goes on and still
                // takes the picture.
                ASSERT_NE(picker, nullptr);
                // Three repositories and the "No repository" row.
                ASSERT_TRUE(spinFor([&] { return picker->list()->rows().size() == 4; }));
                ASSERT_TRUE(spinFor([&] { return picker->height() == picker->sizeHint().height(); }));
            } },
        { u"profile-off"_s, true, u"off"_s, StartRepository::Access::Kind::profileOff, none },
        { u"not-connected"_s, false, std::nullopt, StartRepository::Access::Kind::notConnected, none },
        { u"connecting"_s, false, std::nullopt, StartRepository::Access::Kind::notConnected,
            [](LaunchSheet &sheet) {
                LaunchSheet::State waiting = sheet.state();
                waiting.connectingGitHub = true;
                sheet.forceState(waiting);
            } },
    };
    for (const auto &scene : scenes) {
        // The server side is switched along with the model's status below, so a read by the sheet
        // confirms the scene instead of changing it.
        if (scene.connected)
            github.setConnectingReads(0, u"octo"_s);
        else
            github.setNotConnected();
        PlatformModel::Context(*model).setGithub(
            PlatformGitHubStatus(scene.connected, scene.connected ? std::optional(u"octo"_s) : std::nullopt, std::nullopt));
        props.profile = scene.profile;
        for (const auto &[suffix, size] :
            { std::pair { u"narrow"_s, QSize(660, 860) }, std::pair { u"wide"_s, QSize(1100, 860) } }) {
            for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
                SCOPED_TRACE(QString(scene.name + u' ' + suffix + (appearance == Appearance::light ? u" light"_s : u" dark"_s))
                        .toStdString());
                // Both pins come before the sheet is opened, so it is built in the right
                // appearance and is not caught in the middle of a movement.
                const ScopedAppearance pinned(appearance);
                const KitMotion::Pin still(false);
                page.resize(size);
                LaunchSheet *sheet = open();
                ASSERT_NE(sheet, nullptr);
                ASSERT_EQ(sheet->repositoryAccess().kind, scene.access);
                scene.after(*sheet);
                // Layout and popover work is posted and can post more, so a few turns are run
                // before looking.
                for (int turn = 0; turn < 3; ++turn)
                    QCoreApplication::processEvents();
                const QString shownPiece = scene.access == StartRepository::Access::Kind::profileOff
                    ? u"launch-profile-github"_s
                    : scene.access == StartRepository::Access::Kind::notConnected ? u"launch-connect-github"_s
                                                                                  : u"launch-repository"_s;
                EXPECT_TRUE(shownIn(*sheet, byIdentifier(*sheet, shownPiece)));
                // The cloud's "Files" note names the repository below, on as many lines as it takes.
                if (const auto *files = byIdentifier<KitWrapText>(*sheet, u"launch-files-text"_s);
                    files && scene.access == StartRepository::Access::Kind::ready) {
                    EXPECT_GT(files->lineCount(), 1);
                    // The text must be given the full height its width calls for, or the last line
                    // would be cut off.
                    EXPECT_GE(files->height(), files->heightForWidth(files->width()));
                }
                QImage image = RenderSheet::grab(page, 2);
                RenderSheet::save(image,
                    u"launch-repository-%1-%2-%3@2x"_s.arg(
                        scene.name, suffix, appearance == Appearance::light ? u"light"_s : u"dark"_s));
                // The field is missing where a banner takes its place, hence the check. An open
                // popover is closed before the sheet below it goes.
                if (LaunchPicker *field = sheet->repositoryField())
                    field->setOpen(false);
                // Hides the overlay directly, without a launch or a cancel, so the next round gets
                // a new sheet.
                host->setShown(false);
                QCoreApplication::processEvents();
            }
        }
    }
}

// Renders nine scenes at two sizes in two appearances, 36 pictures. The overlay, the grants and
// the computer's model are shared by all of them, so each round ends by putting the shared state
// back.
TEST_F(LaunchSheetTest, RendersEmptyFilledRefusedAndLaunching)
{
    WorkspaceFont::registerUnbundled();
    devices.addDevice(kOtherDevice, u"Studio"_s);
    devices.setMember(kOtherDevice, u"online"_s, true);
    runTask(model->refresh());
    setBoards({ PlatformBoard(u"brd-000000000001"_s, u"Launch week"_s) });
    launchHere(thisMac, launchReadyHere(kThisDevice));
    thisMac.setGrants({ launchGrant(kGrant, QDir::homePath() + u"/work/lighthouse-site"_s, false) });
    props.thisMacName = u"Ada’s laptop"_s;
    const QString refused = CloudFailure(u"agent_count_limit"_s, std::nullopt).userText();
    const auto none = [](LaunchSheet &) {};
    const struct
    {
        QString name;
        // Edits a copy of the state, which is then forced in as a whole. Use `after` for what
        // lives outside the state, such as an open list or the computer's model.
        std::function<void(LaunchSheet::State &)> change;
        std::function<void(LaunchSheet &)> after;
    } scenes[] = {
        { u"empty"_s,
            [](LaunchSheet::State &s) {
                s.chosen.clear();
                s.name.clear();
                s.boardChoice = std::nullopt;
                s.location = NewAgentLocation::Choice::cloud();
            },
            none },
        { u"filled"_s,
            [](LaunchSheet::State &s) {
                s.name = u"Lighthouse keeper"_s;
                s.folder = NewAgentLocation::FolderChoice::grant(kGrant);
                s.readOnly = true;
            },
            none },
        { u"refused"_s, [&](LaunchSheet::State &s) { s.failure = refused; }, none },
        { u"launching"_s, [](LaunchSheet::State &s) { s.working = true; }, none },
        { u"picking"_s, [](LaunchSheet::State &) {}, [](LaunchSheet &sheet) { sheet.profileField()->setOpen(true); } },
        { u"folder-menu"_s, [](LaunchSheet::State &s) { s.folder = NewAgentLocation::FolderChoice::grant(kGrant); },
            [](LaunchSheet &sheet) { sheet.places()->setMenuOpen(true); } },
        { u"not-set-up"_s, [](LaunchSheet::State &s) { s.location = NewAgentLocation::Choice::cloud(); },
            [this](LaunchSheet &) { launchHere(thisMac, launchNotSetUpHere()); } },
        { u"setting-up"_s, [](LaunchSheet::State &s) { s.location = NewAgentLocation::Choice::cloud(); },
            [this](LaunchSheet &) {
                // One step in progress with a fraction of 0.4, the same amount as the 40% in its
                // words.
                ThisMacStatus::Outline preparing;
                preparing.phase = ThisMacStatus::Phase::preparing;
                preparing.headline = u"Setting up"_s;
                preparing.showsInSidebar = true;
                preparing.steps = { { u"Download"_s, u"Downloading · 40%"_s, ThisMacStatus::Step::State::now, 0.4 } };
                launchHere(thisMac, ThisMacStatus(std::move(preparing)));
            } },
        // The daemon checks the folder the person just picked.
        { u"asking"_s, [](LaunchSheet::State &s) { s.name = u"Lighthouse keeper"_s; },
            [this](LaunchSheet &) { thisMac.setAskingMacOS(true); } },
    };
    for (const auto &scene : scenes) {
        for (const auto &[suffix, size] :
            { std::pair { u"narrow"_s, QSize(660, 860) }, std::pair { u"wide"_s, QSize(1100, 860) } }) {
            SCOPED_TRACE(QString(scene.name + suffix).toStdString());
            for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
                const ScopedAppearance pinned(appearance);
                const KitMotion::Pin still(false);
                page.resize(size);
                LaunchSheet *sheet = open();
                ASSERT_NE(sheet, nullptr);
                // Read from the newly opened sheet, so whatever a scene does not change stays as
                // set-up left it.
                LaunchSheet::State state = sheet->state();
                scene.change(state);
                sheet->forceState(state);
                scene.after(*sheet);
                for (int turn = 0; turn < 3; ++turn)
                    QCoreApplication::processEvents();
                QImage image = RenderSheet::grab(page, 2);
                RenderSheet::save(image,
                    u"launch-sheet-%1-%2-%3@2x"_s.arg(
                        scene.name, suffix, appearance == Appearance::light ? u"light"_s : u"dark"_s));
                // In every scene the body has to fit a page 860 high; a scroll bar here means the
                // sheet has grown too tall.
                EXPECT_FALSE(sheet->frame()->body()->scrolls());
                sheet->profileField()->setOpen(false);
                sheet->places()->setMenuOpen(false);
                host->setShown(false);
                // The last scenes change the computer's status or set it asking. Without these
                // resets the next sheet would open on a computer that is not ready.
                launchHere(thisMac, launchReadyHere(kThisDevice));
                thisMac.setAskingMacOS(false);
                QCoreApplication::processEvents();
            }
        }
    }
}

// With no profiles there is nothing to preselect: the name stays empty, the field shows its
// placeholder, and the list opens without rows instead of failing.
TEST_F(LaunchSheetTest, WithNoProfilesThePickerAsksForOneAndNothingCanStart)
{
    // Put into the model directly, as the platform still has two profiles and a refresh would
    // bring them back.
    PlatformModel::Context(*model).setProfiles({});
    LaunchSheet *sheet = open();
    EXPECT_TRUE(sheet->state().chosen.isEmpty());
    EXPECT_TRUE(sheet->state().name.isEmpty());
    EXPECT_EQ(sheet->needed(), std::nullopt);
    EXPECT_EQ(sheet->profileField()->titleLabel()->text(), u"Choose a profile"_s);
    EXPECT_TRUE(sheet->profileField()->props().placeholder);
    ASSERT_NE(sheet->profileField()->tile(), nullptr);
    EXPECT_FALSE(sheet->startButton()->isEnabled());
    sheet->profileField()->button()->click();
    ASSERT_NE(sheet->profileField()->list(), nullptr);
    EXPECT_TRUE(sheet->profileField()->list()->rows().isEmpty());
}

// "Choose" goes through this computer's model: its folder question, its daemon, its grants.
TEST_F(LaunchSheetTest, ChoosingAFolderGoesThroughThisComputersModelAndKeepsAReadOnlyAsk)
{
    FakeAgentd service(jsonObject(R"({"mode":"stateful","state":{}})"));
    ASSERT_TRUE(service.start());
    auto picker = std::make_shared<ScriptedFolderPicker>();
    ThisMacModel::Services here;
    here.client
        = AgentdClient(service.socketPath(), 10, 10, false, AgentdPeer::Rule::requirement(FakeAgentd::program()));
    here.folders = picker;
    // Declared after the service, so it is destroyed first, while the daemon it talks to is still
    // there.
    ThisMacModel live(std::move(here));
    launchHere(live, launchReadyHere(kThisDevice));
    // Has to be set before open(), as the factory picks the model when it builds the sheet.
    thisComputer = &live;
    LaunchSheet *sheet = open();
    LaunchPlaces *places = sheet->places();
    // Nothing granted yet: Choose asks for a folder at once.
    EXPECT_TRUE(places->menuTitles().isEmpty());

    // The person closes the question: nothing changes and nothing is asked of the service.
    places->chooseButton()->click();
    // No answer has been scripted yet, which the picker treats as the person closing the question.
    ASSERT_TRUE(spinFor([&] { return picker->asked.size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(picker->asked, QList<bool> { false });
    EXPECT_EQ(sheet->state().folder, NewAgentLocation::FolderChoice::copy());
    EXPECT_EQ(sheet->state().failure, std::nullopt);
    // The folder question comes before the daemon is contacted, so closing it costs no connection.
    EXPECT_TRUE(service.connections().isEmpty());

    // A folder to be read only: granted, chosen, and the ask fixed.
    picker->answers.append(FolderPicker::Choice { u"/srv/archive"_s, true });
    // Runs the task behind the button to its end, so the checks below need no waiting.
    runTask(sheet->choose());
    ASSERT_EQ(live.grants().size(), 1);
    const QString archive = live.grants().first().id;
    EXPECT_EQ(sheet->state().folder, NewAgentLocation::FolderChoice::grant(archive));
    // The person ticked read-only in the folder question, and the sheet takes that over as its own
    // ask.
    EXPECT_TRUE(sheet->state().readOnly);
    EXPECT_FALSE(sheet->askingLine()->isVisible());
    EXPECT_EQ(places->folderBoxText()->accessibleName(), u"/srv/archive"_s);
    EXPECT_TRUE(places->readOnlyFixed());

    // A writable one afterwards keeps the read-only ask; the menu lists the model's grants.
    picker->answers.append(FolderPicker::Choice { u"/srv/site"_s, false });
    runTask(sheet->choose());
    ASSERT_EQ(live.grants().size(), 2);
    const QString site = live.grants().last().id;
    EXPECT_EQ(sheet->state().folder, NewAgentLocation::FolderChoice::grant(site));
    // Kept from the first folder although this one allows writing. Dropping it silently would give
    // the agent more access than the person last asked for; the check is free again, so they can
    // do that themselves.
    EXPECT_TRUE(sheet->state().readOnly);
    EXPECT_FALSE(places->readOnlyFixed());
    EXPECT_TRUE(places->readOnlyCheck()->isChecked());
    EXPECT_EQ(places->menuTitles(),
        (QStringList { u"/srv/archive (read-only)"_s, u"/srv/site"_s, u"Choose a folder…"_s,
            u"No folder: it gets its own copy"_s }));
    EXPECT_EQ(sheet->placement(), PlatformPlacement::local(kThisDevice, PlatformPlacement::FolderRef { site, true }));

    // A refusal shows in the sheet only: the sheet takes the model's folder failure.
    picker->answers.append(FolderPicker::Choice { u"relative/folder"_s, false });
    // The daemon refuses a path that is not absolute.
    runTask(sheet->choose());
    EXPECT_EQ(sheet->state().failure, CloudFailure(u"folder_not_folder"_s, std::nullopt).userText());
    // The sheet has taken the message out of the model, so no other page that shows the model
    // repeats it.
    EXPECT_EQ(live.folderFailure(), std::nullopt);
    // A refused folder leaves the earlier choice in place.
    EXPECT_EQ(sheet->state().folder, NewAgentLocation::FolderChoice::grant(site));
    EXPECT_TRUE(sheet->failureLine()->isVisible());

    // While the service checks a folder the sheet says so.
    live.setAskingMacOS(true);
    EXPECT_TRUE(sheet->askingLine()->isVisible());
    EXPECT_EQ(sheet->askingLine()->accessibleName(), FolderGrantFlow::askingWords.toString());
    live.setAskingMacOS(false);
    EXPECT_FALSE(sheet->askingLine()->isVisible());
    // `live` ends with this function, before the fixture's page does, so the sheet that points at
    // it has to be gone first.
    host->setShown(false);
    QCoreApplication::processEvents();
}

// Two steps in a row: the sheet waits for the account's connection, and once it is there saves the
// profile so that it may use GitHub. One press by the person covers both.
TEST_F(LaunchSheetTest, ConnectingGitHubWaitsForTheConnectionThenSwitchesAProfileWithoutIt)
{
    library.putProfile(jsonObject(R"({"id":"off","name":"Off","access":{"credentials":["github.off"]}})"));
    runTask(model->refresh());
    // The account's GitHub stays unconnected for every read the sheet makes.
    github.setConnectingReads(1000, u"octo"_s);
    PlatformModel::Context(*model).setGithub(PlatformGitHubStatus(false, std::nullopt, std::nullopt));
    props.profile = u"off"_s;
    LaunchSheet *sheet = open();
    // Lets the sheet's own first read come back before the state is changed, so a late reply
    // cannot interfere with the checks.
    ASSERT_TRUE(spinFor([&] { return sentCount(u"GET /v1/platform/github"_s) >= 1; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(sheet->repositoryAccess().kind, StartRepository::Access::Kind::notConnected);
    KitBanner *banner = sheet->repositoryBanner();
    ASSERT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->objectName(), u"launch-connect-github"_s);
    EXPECT_EQ(banner->props().text, StartRepository::connectWords());
    EXPECT_EQ(banner->props().button, StartRepository::connect());

    LaunchSheet::State waiting = sheet->state();
    // The state after the person has gone to connect in the browser. The banner must change its
    // words and offer to try again.
    waiting.connectingGitHub = true;
    sheet->forceState(waiting);
    EXPECT_EQ(banner->props().text, StartRepository::connecting());
    EXPECT_EQ(banner->props().button, StartRepository::connectAgain());

    // The connection shows up: the wait ends, and the profile that turns GitHub off is
    // switched to the account at once.
    fake.clearRequests();
    PlatformModel::Context(*model).setGithub(PlatformGitHubStatus(true, u"octo"_s, std::nullopt));
    // True straight after the status is set, with no turn of the event loop, so the sheet follows
    // the model's change directly.
    EXPECT_FALSE(sheet->state().connectingGitHub);
    ASSERT_TRUE(spinFor([&] { return !sheet->state().savingProfile; }));
    // Exactly one save. A second would mean that the sheet reacted twice to the same connection.
    EXPECT_EQ(sentCount(u"PUT /v1/platform/profiles/off"_s), 1) << lines(sent());
}

// Escape has two meanings, and the inner one comes first: an open list takes the key, and only
// with none open does it reach the sheet.
TEST_F(LaunchSheetTest, EscapeWithAListOpenClosesTheListOnly)
{
    launchHere(thisMac, launchReadyHere(kThisDevice));
    // Without a grant the choose button would ask for a folder at once, and there would be no menu
    // to close.
    thisMac.setGrants({ launchGrant(kGrant, u"/srv/site"_s, false) });
    LaunchSheet *sheet = open();
    const std::function<bool()> opens[] = {
        [&] {
            sheet->profileField()->button()->click();
            return sheet->profileField()->isOpen();
        },
        [&] {
            sheet->places()->chooseButton()->click();
            return sheet->places()->menu() != nullptr;
        },
    };
    for (const auto &openList : opens) {
        ASSERT_TRUE(openList());
        // press() moves the focus to the name field first, so the key has to close the list even
        // when the list does not hold the focus.
        press(*sheet, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_FALSE(sheet->profileField()->isOpen());
        EXPECT_EQ(sheet->places()->menu(), nullptr);
        EXPECT_EQ(dones, 0);
        EXPECT_EQ(host->sheet(), sheet);
    }
    // With nothing open, Escape closes the sheet.
    press(*sheet, Qt::Key_Escape);
    EXPECT_EQ(dones, 1);
}

// The card follows the computer's model while the sheet is open: a set-up button, then a meter in
// its place, then the button again if the set-up falls back.
TEST_F(LaunchSheetTest, ThisComputerNotSetUpOffersSetUpAndShowsItsProgressWhileItIsSetUp)
{
    launchHere(thisMac, launchNotSetUpHere());
    LaunchSheet *sheet = open();
    auto *setUp = byIdentifier<KitButton>(*sheet, u"launch-set-up"_s);
    ASSERT_NE(setUp, nullptr);
    EXPECT_EQ(setUp->props().title, u"Set up This Computer"_s);
    EXPECT_EQ(byIdentifier<QWidget>(*sheet, u"launch-setting-up"_s), nullptr);

    ThisMacStatus::Outline preparing;
    preparing.phase = ThisMacStatus::Phase::preparing;
    preparing.headline = u"Setting up"_s;
    preparing.showsInSidebar = true;
    preparing.steps = { { u"Download"_s, u"Downloading · 40%"_s, ThisMacStatus::Step::State::now, 0.4 } };
    launchHere(thisMac, ThisMacStatus(std::move(preparing)));
    settle();
    EXPECT_EQ(byIdentifier<KitButton>(*sheet, u"launch-set-up"_s), nullptr);
    auto *meter = byIdentifier<KitMeter>(*sheet, u"launch-setting-up"_s);
    ASSERT_NE(meter, nullptr);
    // The step's fraction goes to the meter unchanged, and the card's text gives the same 0.4 as
    // "40%".
    EXPECT_EQ(meter->props().fraction, 0.4);
    EXPECT_EQ(sheet->places()->choices().first()->props().detail, u"Setting up this computer · 40%"_s);

    // Setting up is this computer's model's, and the sheet stays where it is.
    launchHere(thisMac, launchNotSetUpHere());
    settle();
    // Looked up again, because the earlier button was taken away while the meter was showing.
    setUp = byIdentifier<KitButton>(*sheet, u"launch-set-up"_s);
    ASSERT_NE(setUp, nullptr);
    const AppSection before = shell->section();
    setUp->click();
    EXPECT_EQ(dones, 0);
    EXPECT_EQ(host->sheet(), sheet);
    // The press neither closes the sheet nor changes the page behind it, so what the person has
    // filled in is kept.
    EXPECT_EQ(shell->section(), before);
}

// The model's set-up registers the daemon's login item: the polling model's, run once it is
// there.
TEST_F(LaunchSheetTest, SetUpThisComputerRegistersTheDaemonThroughTheModel)
{
    // Held by the test and by the model alike, so the test can read the recorded calls.
    auto item = std::make_shared<FakeLoginItems>();
    ThisMacModel::Services here;
    here.loginItem = item;
    ThisMacModel live(std::move(here));
    launchHere(live, launchNotSetUpHere());
    thisComputer = &live;
    LaunchSheet *sheet = open();
    auto *setUp = byIdentifier<KitButton>(*sheet, u"launch-set-up"_s);
    ASSERT_NE(setUp, nullptr);
    setUp->click();
    // The registration may run later than the click, so the test waits for it to be recorded.
    EXPECT_TRUE(spinFor([&] { return item->calls().contains(u"register"_s); }));
    EXPECT_EQ(dones, 0);
    // The sheet points at the local `live`, so it is closed before that goes out of scope.
    host->setShown(false);
    QCoreApplication::processEvents();
}
