/*
 * Tests the sheet that starts a team's waiting members in a run that is already going. Most tests
 * open it through the fixture's dialogs, click its buttons and read the requests recorded by the
 * fake platform, while two go to its code directly: one to the static functions that build
 * requests, one to the runtime names. A start is kept in TeamStarts under a key for the run, not
 * in the sheet, so it goes on after the sheet closes, and a sheet opened later shows it.
 */
#include "Shell/Teams/AddMembersSheet.h"

#include "Board/TeamPending.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformProfileSummary.h"
#include "Platform/PlatformRuntime.h"
#include "Platform/PlatformSupport.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Models/RunMemberRequest.h"

#include "TeamRunFixture.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Ask = TeamRunDialogs::Ask;

const QString kMembersPath = u"/v1/platform/team-runs/trn-00000000c0de/members"_s;

class AddMembersSheetTest : public TeamRunFixture
{
protected:
    // Looked up afresh on each call, because a test may close the sheet and open another. The
    // result is null while no such sheet is shown, hence the ASSERT_NE after most calls of ask.
    [[nodiscard]] AddMembersSheet *sheet() const
    {
        return qobject_cast<AddMembersSheet *>(dialogs->shown(Ask::addingMembers));
    }

    // Puts the first agent of the run on a computer of the account.
    void leadOnAComputer()
    {
        QJsonObject agent = agents.addAgent(lead, u"running"_s, u"Lead"_s);
        // The agent is marked as placed on a local device, and the model learns of it only through
        // the refresh. The requests are cleared last, so that the refresh does not appear among
        // those a test reads.
        agent.insert(u"board"_s, fakeBoard);
        agent.insert(
            u"placement"_s, QJsonObject { { u"target"_s, u"local"_s }, { u"device"_s, u"dev-00000000d001"_s } });
        agents.putAgent(agent);
        runTask(model->refresh());
        fake.clearRequests();
    }

    void typeName(qsizetype row, const QString &text)
    {
        // In the field, as the person's click puts it: the board's keys leave typing alone.
        QLineEdit *editor = sheet()->nameField(row)->editor();
        QApplication::setActiveWindow(&canvas->window);
        editor->setFocus(Qt::MouseFocusReason);
        // The field opens with a name in it, so everything is selected first and the typed text
        // replaces it instead of being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }

    // Gives the bodies as raw text in the order requestsTo returns them, so a comparison with a
    // list checks the order of the members and the exact JSON.
    [[nodiscard]] QStringList sentBodies() const
    {
        QStringList bodies;
        for (const RecordedRequest &request : requestsTo(kMembersPath))
            bodies.append(QString::fromUtf8(request.body));
        return bodies;
    }
};

// Parses the value and writes it again through QJsonDocument, which sorts an object's keys and
// drops the spacing. That is why the expected bodies list "name" before "node" before "placement".
QByteArray membersCompact(const JSONValue &value)
{
    return QJsonDocument::fromJson(value.toJSON()).toJson(QJsonDocument::Compact);
}

} // namespace

TEST_F(AddMembersSheetTest, RowsComeFromTheTeamsWaitingMembersAndTheWordsCountThem)
{
    ask(Ask::addingMembers);
    ASSERT_NE(sheet(), nullptr);
    // "gone" is no member of the team any more.
    ASSERT_EQ(sheet()->rows().size(), 1);
    EXPECT_EQ(
        sheet()->rows().first(), (AddTeam::Row { u"tester"_s, u"critic"_s, u"Tester"_s, AddTeam::Placement::cloud }));
    EXPECT_EQ(sheet()->titleLabel()->text(), u"Add 1 new member to Crew on Main"_s);
    EXPECT_EQ(sheet()->startButton()->props().title, u"Start 1 agent"_s);
    EXPECT_TRUE(sheet()->startButton()->isEnabled());
    EXPECT_EQ(sheet()->closeButton()->props().label, u"Close"_s);
    EXPECT_EQ(sheet()->cancelButton()->props().title, u"Cancel"_s);
    EXPECT_EQ(sheet()->nameField(0)->editor()->text(), u"Tester"_s);

    TeamRun none = run();
    // With only a departed member waiting the sheet still opens, but with no rows, zero in its
    // words and the start turned off.
    none.pending.add = { u"gone"_s };
    ask(Ask::addingMembers, none);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_TRUE(sheet()->rows().isEmpty());
    EXPECT_EQ(sheet()->titleLabel()->text(), u"Add 0 new members to Crew on Main"_s);
    EXPECT_EQ(sheet()->startButton()->props().title, u"Start 0 agents"_s);
    EXPECT_FALSE(sheet()->startButton()->isEnabled());
}

TEST_F(AddMembersSheetTest, WithoutAComputerInTheRunEveryRowStartsInTheCloud)
{
    TeamRun two = run();
    two.pending.add = { u"tester"_s, u"boss"_s };
    ask(Ask::addingMembers, two);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_FALSE(sheet()->hasMac());
    // Segment 0 is the computer and segment 1 the cloud, so an index of 1 after the click means
    // the row has stayed in the cloud.
    for (qsizetype row = 0; row < 2; ++row) {
        KitSegmented *place = sheet()->placementSwitch(row);
        EXPECT_TRUE(place->props().segments.at(0).disabled);
        EXPECT_EQ(place->props().segments.at(0).title, u"Computer"_s);
        EXPECT_EQ(place->toolTip(), u"Needs a member on a computer already"_s);
        // A click on the computer does nothing.
        QTest::mouseClick(place->button(0), Qt::LeftButton);
        EXPECT_EQ(place->onIndex(), 1);
    }
    // A name edited away and back is sent without one; the other is sent trimmed.
    typeName(0, u"Tester "_s);
    typeName(1, u"  Big boss\t"_s);
    QTest::mouseClick(sheet()->startButton(), Qt::LeftButton);

    ASSERT_TRUE(spinFor([this] { return !asked(); }));
    // "Tester " trims to the name the team has saved, so the first body has no "name" at all. "
    // Big boss\t" trims to "Big boss", which is new and therefore sent.
    EXPECT_EQ(sentBodies(),
        (QStringList { uR"({"node":"tester","placement":"cloud"})"_s,
            uR"({"name":"Big boss","node":"boss","placement":"cloud"})"_s }));
    EXPECT_EQ(lines->failure(), std::nullopt);
    EXPECT_EQ(lines->partly(), std::nullopt);
}

TEST_F(AddMembersSheetTest, WithAComputerInTheRunARowMayStartThere)
{
    leadOnAComputer();
    ask(Ask::addingMembers);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_TRUE(sheet()->hasMac());
    KitSegmented *place = sheet()->placementSwitch(0);
    EXPECT_FALSE(place->props().segments.at(0).disabled);
    EXPECT_TRUE(place->toolTip().isEmpty());
    QTest::mouseClick(place->button(0), Qt::LeftButton);
    EXPECT_EQ(sheet()->rows().first().placement, AddTeam::Placement::mac);

    QTest::mouseClick(sheet()->startButton(), Qt::LeftButton);
    ASSERT_TRUE(spinFor([this] { return !asked(); }));
    EXPECT_EQ(sentBodies(), QStringList { uR"({"node":"tester","placement":"mac"})"_s });
}

// Calls the static functions with rows made by hand, so names and placements can be tried that
// would be awkward to reach by typing and clicking.
TEST_F(AddMembersSheetTest, RequestsTrimOnlySpacesAndTabsAndNameOnlyWhatChanged)
{
    const PlatformTeam team = *dialogs->team(run());
    struct Case
    {
        const char *label;
        QString name;
        bool hasMac;
        AddTeam::Placement placement;
        QString sentName;
        QByteArray body;
        bool startable;
    };
    // Only spaces and tabs are trimmed. "Tester\n" therefore differs from the saved "Tester" and
    // is sent as a new name. In the second case the row asks for the computer while hasMac is
    // false, and the request says cloud all the same.
    const Case cases[] = {
        { "the saved name", u"Tester"_s, true, AddTeam::Placement::mac, u"Tester"_s,
            R"({"node":"tester","placement":"mac"})", true },
        { "trimmed back to the saved name", u" \tTester \t"_s, false, AddTeam::Placement::mac, u"Tester"_s,
            R"({"node":"tester","placement":"cloud"})", true },
        { "a new name", u"QA"_s, true, AddTeam::Placement::cloud, u"QA"_s,
            R"({"name":"QA","node":"tester","placement":"cloud"})", true },
        { "a line break is kept", u"Tester\n"_s, true, AddTeam::Placement::cloud, u"Tester\n"_s,
            R"({"name":"Tester\n","node":"tester","placement":"cloud"})", true },
        { "only blanks", u" \t "_s, true, AddTeam::Placement::cloud, QString(),
            R"({"name":"","node":"tester","placement":"cloud"})", false },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        const QList<AddTeam::Row> rows { { u"tester"_s, u"critic"_s, item.name, item.placement } };
        const QList<RunMemberRequest> made = AddMembersSheet::requests(rows, team, item.hasMac);
        ASSERT_EQ(made.size(), 1);
        EXPECT_EQ(made.first().node, u"tester"_s);
        EXPECT_EQ(made.first().name, item.sentName);
        EXPECT_EQ(membersCompact(made.first().body), item.body);
        // The row of blanks still gives a request, with an empty name, so building requests does
        // not refuse it. A caller has to ask unstartable first, as this is what tells such rows
        // apart.
        EXPECT_EQ(AddMembersSheet::unstartable(rows), !item.startable);
    }
}

TEST_F(AddMembersSheetTest, ABlankNameTurnsTheStartOff)
{
    ask(Ask::addingMembers);
    // Three spaces trim to nothing and block the start; " QA " still has text after trimming, so
    // the start comes back.
    typeName(0, u"   "_s);
    EXPECT_FALSE(sheet()->startButton()->isEnabled());
    typeName(0, u" QA "_s);
    EXPECT_TRUE(sheet()->startButton()->isEnabled());
}

TEST_F(AddMembersSheetTest, ClosingMidStartAndOpeningAgainStartsTheMembersOnce)
{
    // The held POST gets no answer until release, which keeps the start under way for as long as
    // the test needs. Waiting for one held request proves that it was really sent before the sheet
    // is closed.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", kMembersPath);
    ask(Ask::addingMembers);
    QTest::mouseClick(sheet()->startButton(), Qt::LeftButton);
    ASSERT_TRUE(spinFor([&held] { return held->waiting() == 1; }));
    EXPECT_EQ(sheet()->startButton()->props().title, u"Starting…"_s);
    EXPECT_FALSE(sheet()->startButton()->isEnabled());
    // Close and Cancel still answer.
    EXPECT_TRUE(sheet()->closeButton()->isEnabled());
    EXPECT_TRUE(sheet()->cancelButton()->isEnabled());

    // A failure is set by hand so that the check after closing can see it go: closing the sheet
    // clears the earlier line.
    lines->setFailure(u"Earlier failure."_s);
    QTest::mouseClick(sheet()->closeButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(asked());
    EXPECT_EQ(dialogs->shown(Ask::addingMembers), nullptr);
    EXPECT_EQ(lines->failure(), std::nullopt);

    ask(Ask::addingMembers);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->startButton()->props().title, u"Starting…"_s);
    EXPECT_FALSE(sheet()->startButton()->isEnabled());
    // Tries both ways in, the direct call and the button. The count of one request further down
    // shows that neither sent another while the first was under way.
    sheet()->start();
    QTest::mouseClick(sheet()->startButton(), Qt::LeftButton);

    held->release();
    // The first start's answer closes the sheet shown now and reports to the board.
    ASSERT_TRUE(spinFor([this] { return !asked(); }));
    EXPECT_FALSE(TeamStarts::shared().running(TeamStarts::runKey(runID)));
    EXPECT_EQ(requestsTo(kMembersPath).size(), 1);

    // With the start over, a new sheet may start again.
    ask(Ask::addingMembers);
    EXPECT_EQ(sheet()->startButton()->props().title, u"Start 1 agent"_s);
    EXPECT_TRUE(sheet()->startButton()->isEnabled());
}

TEST_F(AddMembersSheetTest, AStartThatFailsReportsTheFailureToTheBoard)
{
    // The platform refuses with a 409, yet the sheet closes as it does after a success. The
    // sentence is left on the board's lines, and the expected text is taken from CloudFailure so
    // that it follows any change of wording.
    fake.on("POST", kMembersPath, [](const RecordedRequest &) { return FakeResponse::error(409, u"run_busy"_s); });
    ask(Ask::addingMembers);
    QTest::mouseClick(sheet()->startButton(), Qt::LeftButton);
    ASSERT_TRUE(spinFor([this] { return !asked(); }));
    EXPECT_EQ(lines->failure(), CloudFailure(u"run_busy"_s, std::nullopt).userText());
    EXPECT_EQ(lines->partly(), std::nullopt);
}

TEST_F(AddMembersSheetTest, TheRuntimeIsNamedFromTheProfilesDocument)
{
    PlatformModel::Context context(*model);
    QJsonObject critic { { u"id"_s, u"critic"_s }, { u"name"_s, u"Critic"_s },
        { u"runtime"_s, QJsonObject { { u"type"_s, u"codex"_s } } } };
    QJsonObject odd { { u"id"_s, u"odd"_s }, { u"runtime"_s, QJsonObject { { u"type"_s, u"newcomer"_s } } } };
    context.setProfileDocuments({ *PlatformDocument::fromJSON(JSONValue::fromJSON(QJsonDocument(critic).toJson())),
        *PlatformDocument::fromJSON(JSONValue::fromJSON(QJsonDocument(odd).toJson())) });
    // Made directly with an empty `done`, since nothing is started here and only runtimeName is
    // asked.
    AddMembersSheet made({ .platform = model.get(), .run = run(), .team = *dialogs->team(run()), .done = {} });

    // One sheet is asked before and after the support changes, so the name has to follow what the
    // model holds now. With no runtimes listed the answer is the bare type, "codex"; once listed,
    // it is "Codex". A type that is never listed stays as it is, and a profile without a document
    // gives an empty string.
    context.setSupport(PlatformSupport::present({}));
    EXPECT_EQ(made.runtimeName(u"critic"_s), u"codex"_s);
    PlatformRuntime codex;
    codex.type = u"codex"_s;
    codex.name = u"Codex"_s;
    context.setSupport(PlatformSupport::present({ codex }));
    EXPECT_EQ(made.runtimeName(u"critic"_s), u"Codex"_s);
    EXPECT_EQ(made.runtimeName(u"odd"_s), u"newcomer"_s);
    EXPECT_EQ(made.runtimeName(u"planner"_s), QString());
}

TEST_F(AddMembersSheetTest, RendersTheSheetOverTheBoard)
{
    leadOnAComputer();
    PlatformModel::Context context(*model);
    context.setProfiles(
        { PlatformProfileSummary { u"critic"_s, u"Critic"_s }, PlatformProfileSummary { u"planner"_s, u"Planner"_s } });
    context.setProfileDocuments(
        { *PlatformDocument::fromJSON(JSONValue::fromJSON(R"({"id":"critic","runtime":{"type":"codex"}})")),
            *PlatformDocument::fromJSON(JSONValue::fromJSON(R"({"id":"planner","runtime":{"type":"claude-code"}})")) });
    PlatformRuntime claude;
    claude.type = u"claude-code"_s;
    claude.name = u"Claude Code"_s;
    // Only claude-code is listed, so runtimeName gives "Claude Code" for the planner and the bare
    // type "codex" for the critic.
    context.setSupport(PlatformSupport::present({ claude }));
    // Taken before the sheet opens, as expectShownWhole needs a picture of the board alone to
    // compare with.
    const QImage bare = render(Appearance::light);
    TeamRun two = run();
    two.pending.add = { u"tester"_s, u"boss"_s, u"lead"_s };
    ask(Ask::addingMembers, two);
    expectShownWhole(renderAll(u"team-run-add-members"_s, Ask::addingMembers), bare);

    // Starting, over a board too short for every row.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", kMembersPath);
    QTest::mouseClick(sheet()->startButton(), Qt::LeftButton);
    ASSERT_TRUE(spinFor([&held] { return held->waiting() == 1; }));
    // The stored size and the window are changed together so that they agree, and the events are
    // run so that the new layout is in place before the picture is taken.
    canvasSize = { 900, 300 };
    canvas->window.resize(canvasSize);
    QApplication::processEvents();
    RenderSheet::save(render(Appearance::dark), u"team-run-add-members-starting-short-dark"_s);
    // The start is let through and waited for, so that it does not outlast the fixture whose model
    // and platform it uses.
    held->release();
    ASSERT_TRUE(spinFor([this] { return !asked(); }));
}
