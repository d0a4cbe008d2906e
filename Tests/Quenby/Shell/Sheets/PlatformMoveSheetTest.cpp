/*
 * Drives the move sheet against a fake platform and checks what it draws, which requests it sends
 * and when it asks to be closed. The sheet tests put agents and computers into the fakes, call
 * liveShell(), and then show a sheet for the listed agent. From the press on, the state lives in
 * the model's following() and moveRefusals(), keyed by agent id, and the sheet redraws from there,
 * so the tests step the fake platform, push the fake clock on and wait with spinFor() until the
 * model has caught up. Widgets put away by a redraw linger until settle(), which is why the
 * lookups settle first. The last two tests render images of the sheet's modes and of the failed
 * step row.
 */
#include "Shell/Sheets/PlatformMoveSheet.h"

#include "Cloud/CloudWords.h"
#include "Placement/PlatformMoveOutcome.h"
#include "Presentation/AgentInspector.h"
#include "Placement/MoveChoices.h"
#include "Placement/MoveOption.h"
#include "Shell/Agent/PlainToolTip.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Sheets/FailedStepRow.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Kit/FitOrScroll.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitChoice.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitToggle.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/SheetFrame.h"
#include "Shell/Kit/SheetHead.h"

#include "Quenby/Shell/Agent/AgentInspectorFixture.h"
#include "Fakes/Platform/FakeFilesArea.h"
#include "Support/RenderSheet.h"

#include <QJsonArray>
#include <QScrollArea>
#include <QTimeZone>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The fakes, the expected request paths and the model share these identifiers; kMoveAgent is also
// the key under which following() and moveRefusals() hold this agent's move and refusal.
const QString kMoveAgent = u"agt-00000000f001"_s;
const QString kMoveStudio = u"dev-00000000f0d1"_s;
const QString kMoveAttic = u"dev-00000000f0d2"_s;
const QString kMoveFolder = u"fld-00000000f0f1"_s;
// The writable folder on Studio that the agent's copy came from.
const PlatformPlacement kBackToTheStudioFolder
    = PlatformPlacement::local(kMoveStudio, PlatformPlacement::FolderRef { kMoveFolder, false });

// The move sheet over the fake platform: computers the test lists, an agent that the agents,
// moves and merges areas know, and a sheet shown for it whose merge and close answers are kept.
class PlatformMoveSheetTest : public AgentInspectorFixture
{
protected:
    // A computer that is online and ready to run agents, unless `online` is false.
    void addComputer(const QString &id, const QString &name, bool online = true, QJsonArray folders = {})
    {
        devices.addDevice(id, name);
        devices.setMember(id, u"online"_s, online);
        // An offline computer gets the same capabilities as an online one, so what `online`
        // changes is that single member and nothing else about the computer.
        devices.setMember(
            id, u"capabilities"_s, QJsonObject { { u"image"_s, QJsonObject { { u"digest"_s, u"sha256:ab12"_s } } } });
        if (!folders.isEmpty())
            devices.setMember(id, u"folders"_s, folders);
    }

    // An agent at `placement` (the cloud when empty), with further members of its record.
    void addMovable(const QString &state, QJsonObject placement = {}, QJsonObject extra = {})
    {
        // addAgent() hands back the record as a JSON value. Members inserted here change this
        // local copy, and the fake learns of them through putAgent() below.
        QJsonObject agent = agents.addAgent(kMoveAgent, state, u"Scout"_s);
        if (!placement.isEmpty())
            agent.insert(u"placement"_s, placement);
        // The extras go in last, so an extra with the key of an existing member replaces it. Don't
        // pass a placement this way: the moves area is given the `placement` argument, and the two
        // fakes would then disagree about where the agent stands.
        for (auto member = extra.constBegin(); member != extra.constEnd(); ++member)
            agent.insert(member.key(), member.value());
        agents.putAgent(agent);
        // The agents area lists the agent, while the moves and merges areas answer for it under
        // the same id, so all three have to be told before a move is pressed.
        movesArea.addAgent(kMoveAgent, placement);
        merges.addAgent(kMoveAgent, u"Scout"_s);
    }

    // A cloud agent whose copy came from the folder "project" on the online computer Studio.
    void addCloudAgentFromTheStudioFolder()
    {
        addComputer(kMoveStudio, u"Studio"_s, true,
            QJsonArray {
                QJsonObject { { u"id"_s, kMoveFolder }, { u"name"_s, u"project"_s }, { u"readOnlyOnly"_s, false } } });
        // localBase names the same device and folder ids that the computer lists above. With both
        // in place the sheet offers two destinations for Studio's agent, which the conflicts test
        // counts before it picks the folder.
        addMovable(u"idle"_s, {},
            QJsonObject { { u"localBase"_s,
                QJsonObject { { u"device"_s, kMoveStudio },
                    { u"folder"_s, QJsonObject { { u"id"_s, kMoveFolder }, { u"readOnly"_s, false } } } } } });
    }

    // Call this after liveShell(), since it takes the model, the shell and the listed agent as
    // they are now. It replaces the sheet of an earlier call, so a reference kept from that call
    // dangles afterwards. `merged` and `closes` are not reset and go on counting across sheets.
    PlatformMoveSheet &open(std::optional<PlatformPlacement> preselected = std::nullopt)
    {
        // The agent is a value taken at this moment; an unlisted one becomes an empty
        // PlatformAgent instead of failing here. The two callbacks only record that they were
        // called, so a sheet that asks to be closed stays alive and can be used further.
        PlatformMoveSheet::Props props {
            .model = model.get(),
            .agent = listedAgent(kMoveAgent).value_or(PlatformAgent {}),
            .thisDevice = std::nullopt,
            .shell = shell.get(),
            .preselected = std::move(preselected),
            .openMerge = [this](QString merge) { merged.append(merge); },
            .close = [this] { ++closes; },
            .clock = clock,
        };
        sheet = std::make_unique<PlatformMoveSheet>(std::move(props));
        // With this attribute show() makes the widgets count as visible without putting a window
        // on the screen, so isVisible() can be tested. A test that needs keyboard focus has to
        // take it off again.
        sheet->setAttribute(Qt::WA_DontShowOnScreen);
        sheet->show();
        layOut(*sheet, sheet->sizeHint().width());
        return *sheet;
    }

    // The footer buttons' titles, once the widgets put away are gone.
    QStringList footer()
    {
        settle();
        QStringList titles;
        for (KitButton *button : sheet->buttons())
            titles.append(button->props().title);
        return titles;
    }

    // Settling first makes a nullptr mean that the part is absent from the present drawing;
    // otherwise a widget that a redraw has put away might still be found. Tests that only ask
    // whether a part is there use the default QWidget.
    template<typename T = QWidget> T *part(const QString &identifier)
    {
        settle();
        return byIdentifier<T>(*sheet, identifier);
    }

    // The destination rows share one object name, so this collects the whole list, disabled rows
    // included.
    QStringList destinationTitles()
    {
        settle();
        QStringList titles;
        for (KitChoice *choice : sheet->findChildren<KitChoice *>(u"move-destination"_s))
            titles.append(choice->props().title);
        return titles;
    }

    // The requests that asked for a move, in order.
    [[nodiscard]] QList<QJsonObject> moveBodies() const
    {
        // Counts what the platform received during the whole test, not since the last open(). The
        // path is compared in full, so a cancel, whose path goes on under "/moves/", is not taken
        // for a move. A request that is held back counts from its arrival.
        QList<QJsonObject> bodies;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.method == "POST" && request.path == u"/v1/platform/agents/"_s + kMoveAgent + u"/move"_s)
                bodies.append(bodyOf(request));
        }
        return bodies;
    }

    // Clicks the go button and returns once the platform has the request and the model has taken
    // in the answer, whether a move or a refusal. A failed ASSERT in here ends this helper alone;
    // the calling test runs on.
    void pressMove()
    {
        KitButton *go = part<KitButton>(u"move-sheet-go"_s);
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(go->isEnabled());
        const qsizetype before = moveBodies().size();
        go->click();
        // The new request is told from older ones by the count taken before the click. The second
        // half looks at the model alone, so a move or refusal left from an earlier sheet would
        // satisfy it at once; tests that press on several sheets in turn call forgetMove() first.
        ASSERT_TRUE(spinFor([&] {
            return moveBodies().size() > before
                && (model->following().contains(kMoveAgent) || model->moveRefusals().contains(kMoveAgent));
        }));
    }

    // Lets the follower read the move, one step further each read, until it has ended.
    bool followToTheEnd()
    {
        // This stays switched on for the rest of the test, so later reads also carry a running
        // move forward.
        movesArea.setAdvanceOnRead(true);
        return spinFor([&] {
            // The condition does the driving: while at least two sleeps wait on the fake clock,
            // each check moves the clock on by a second, which lets the follower wake and read.
            // With fewer sleeping it leaves the clock alone and checks again later.
            if (sleeps.sleeping() >= 2)
                sleeps.advance(1s);
            return model->following().value(kMoveAgent).isEnded();
        });
    }

    // Lets the follower read the move again, as often as it takes for `seen` to hold.
    bool readUntil(const std::function<bool(const PlatformMove &)> &seen)
    {
        // Unlike followToTheEnd() this does not make the platform take steps. The caller first
        // advances or fails the move in the fake, and this waits until the model has read the
        // result. `seen` is called only while a move is followed, and a false return means that it
        // did not hold in time.
        return spinFor([&] {
            if (sleeps.sleeping() >= 2)
                sleeps.advance(1s);
            const auto found = model->following().constFind(kMoveAgent);
            return found != model->following().cend() && seen(*found);
        });
    }

    // Read this again after a retry: a new move has its own id, and the routes for advancing,
    // failing and cancelling go by it.
    [[nodiscard]] QString followedID() const { return model->following().value(kMoveAgent).id; }

    // The model follows `made` for the agent, as if the platform had reported it.
    void follow(PlatformMove made)
    {
        // Writes into the model through its Context instead of going through the fake, so a test
        // can show states and steps that the fake's own course would not reach.
        PlatformModel::Context(*model).setFollowing({ { kMoveAgent, std::move(made) } });
        settle();
    }

    // As a member of the derived fixture the sheet is destroyed before the members of the base
    // fixture, among them the model and the shell that it was given as plain pointers.
    std::unique_ptr<PlatformMoveSheet> sheet;
    QStringList merged;
    // Counts the calls of the close callback. A count shows a second, unwanted call, where a flag
    // would hide it.
    int closes = 0;
};

} // namespace

TEST_F(PlatformMoveSheetTest, AMoveThatSucceedsGoesFromTheDestinationsThroughItsStepsToClose)
{
    addMovable(u"idle"_s);
    addComputer(kMoveStudio, u"Studio"_s);
    liveShell();
    PlatformMoveSheet &shown = open();
    ASSERT_TRUE(shown.choosing());
    EXPECT_EQ(destinationTitles(), QStringList { u"Studio"_s });
    EXPECT_EQ(shown.chosen(), PlatformPlacement::local(kMoveStudio));
    // The title of the go button depends on the destination, so the expected text is asked of the
    // sheet's own wording for Studio instead of being spelled out here.
    EXPECT_EQ(footer(),
        (QStringList {
            u"Cancel"_s, shown.sheet().button(PlatformPlacement::local(kMoveStudio), model->devices(), false) }));
    EXPECT_TRUE(shown.head()->closeButton()->isVisible());
    // The copies are read when the destinations come on screen.
    EXPECT_TRUE(spinFor([&] { return sentCount(u"GET /v1/platform/agents/"_s + kMoveAgent + u"/copies"_s) == 1; }));

    pressMove();
    // Comparing the whole body also proves what is absent: a plain move carries neither "force"
    // nor "fromVersion".
    EXPECT_EQ(moveBodies().first(),
        (QJsonObject { { u"to"_s, QJsonObject { { u"target"_s, u"local"_s }, { u"device"_s, kMoveStudio } } } }));
    EXPECT_FALSE(shown.choosing());
    ASSERT_NE(part(u"move-sheet-steps"_s), nullptr);
    // Before the pause it may still be cancelled; it carries on when hidden.
    EXPECT_EQ(footer(), (QStringList { u"Cancel move"_s, u"Hide"_s }));
    EXPECT_EQ(shown.button(u"Hide"_s)->toolTip(), u"The move carries on; Scout's row says where it goes."_s);

    ASSERT_TRUE(followToTheEnd());
    ASSERT_NE(part(u"move-sheet-ended"_s), nullptr);
    // A finished move has either the ended line or the failure banner. Checking both keeps a
    // success from passing with a failure drawn beside it.
    EXPECT_EQ(part(u"move-sheet-failure"_s), nullptr);
    EXPECT_EQ(footer(), QStringList { u"Close"_s });
    EXPECT_EQ(shown.button(u"Close"_s)->props().style, KitButton::Style::ink);
    EXPECT_EQ(shown.head()->props().title,
        MoveChoices::title(u"Scout"_s, PlatformPlacement::local(kMoveStudio), model->devices(), true));
    shown.button(u"Close"_s)->click();
    EXPECT_EQ(closes, 1);
}

TEST_F(PlatformMoveSheetTest, ARefusalWithoutARetryShowsItsSentenceAndClose)
{
    struct Case
    {
        QString code;
        QString words;
    };
    // The first sentence is dereferenced straight away, so that code must be one CloudWords has a
    // sentence for. The other two show the fallback, in which the code stands in for the missing
    // sentence.
    const QList<Case> cases {
        { u"move_in_progress"_s, *CloudWords::ownSentence(u"move_in_progress"_s) },
        // A code the vocabulary has no sentence for shows the code itself.
        { u"move_gremlins"_s, u"move_gremlins"_s },
        { u"not_found"_s, u"not_found"_s },
    };
    addMovable(u"idle"_s);
    addComputer(kMoveStudio, u"Studio"_s);
    liveShell();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // The refusal of the case before is still in the model, and pressMove() would take it for
        // the answer to the new press.
        model->forgetMove(kMoveAgent);
        // The refusal is set up before the press, as the answer to the request itself. No move
        // comes into being, so there is nothing to follow, hide or cancel, and Close is the one
        // button left.
        movesArea.refuse(FakeMovesArea::Route::request, 409, c.code);
        PlatformMoveSheet &shown = open();
        pressMove();
        EXPECT_FALSE(shown.choosing());
        auto *words = part<KitWrapText>(u"move-sheet-refusal"_s);
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->text(), c.words);
        EXPECT_EQ(part(u"move-sheet-asking"_s), nullptr);
        EXPECT_EQ(footer(), QStringList { u"Close"_s });
        EXPECT_EQ(shown.button(u"Close"_s)->props().style, KitButton::Style::ink);
        // No move began, so the head names the place that was asked for.
        EXPECT_EQ(shown.head()->props().title, u"Moving Scout to Studio"_s);
    }
}

// A refusal because of a running turn can be answered by the user, so the sheet returns to the
// destinations, now with the two turn rows, and the second press carries the answer along.
TEST_F(PlatformMoveSheetTest, ARunningTurnRefusalComesBackToTheChoicesAndStopSendsForce)
{
    addMovable(u"idle"_s);
    addComputer(kMoveStudio, u"Studio"_s);
    liveShell();
    // The first request meets this 409, while the second press further down gets through and
    // begins a move.
    movesArea.interrupt(FakeMovesArea::Route::request, 1, FakeResponse::error(409, u"move_turn_running"_s));
    PlatformMoveSheet &shown = open();
    // No turn runs for an idle agent, until the platform says one does.
    EXPECT_TRUE(shown.findChildren<KitChoice *>(u"move-turn"_s).isEmpty());
    pressMove();
    ASSERT_TRUE(shown.choosing());
    settle();
    const QList<KitChoice *> turns = shown.findChildren<KitChoice *>(u"move-turn"_s);
    ASSERT_EQ(turns.size(), 2);
    // The destination chosen before the refusal is still the chosen one, so the user has just the
    // turn question left to answer.
    EXPECT_EQ(shown.chosen(), PlatformPlacement::local(kMoveStudio));
    // The red sentence is only for a refusal that offers no retry.
    EXPECT_EQ(part(u"move-sheet-refusal"_s), nullptr);
    turns.at(1)->activate();
    EXPECT_EQ(shown.state().turn, MoveSheet::Turn::stop);

    pressMove();
    ASSERT_EQ(moveBodies().size(), 2);
    // Stopping the turn travels as "force". toBool() gives false for a missing member as well, so
    // the next check holds whether "fromVersion" is absent or false.
    EXPECT_TRUE(moveBodies().at(1).value(u"force"_s).toBool());
    EXPECT_FALSE(moveBodies().at(1).value(u"fromVersion"_s).toBool());
    EXPECT_FALSE(shown.choosing());
}

// The agent stands on Studio, which is offline, so its present work cannot be fetched. The sheet
// offers the last saved version as the selected starting point and has to send "fromVersion"
// without "force", even when the turn choice says stop.
TEST_F(PlatformMoveSheetTest, AnUnreachableComputerMovesFromTheLastSavedVersionWhateverTheTurnChoice)
{
    addComputer(kMoveStudio, u"Studio"_s, false);
    addMovable(u"running"_s, QJsonObject { { u"target"_s, u"local"_s }, { u"device"_s, kMoveStudio } });
    liveShell();
    PlatformMoveSheet &shown = open();
    ASSERT_NE(part<KitBanner>(u"move-sheet-unreachable"_s), nullptr);
    ASSERT_NE(part<KitChoice>(u"move-starting-point"_s), nullptr);
    EXPECT_TRUE(part<KitChoice>(u"move-starting-point"_s)->props().selected);
    EXPECT_EQ(part(u"move-sheet-now"_s), nullptr);
    EXPECT_EQ(shown.chosen(), PlatformPlacement::cloud());
    // The turn is set on the sheet itself to show that a leftover choice does not reach the
    // request: the body below must not have "force" although the state says stop.
    shown.setTurn(MoveSheet::Turn::stop);
    pressMove();
    const QJsonObject body = moveBodies().first();
    EXPECT_TRUE(body.value(u"fromVersion"_s).toBool());
    EXPECT_FALSE(body.value(u"force"_s).toBool());
}

TEST_F(PlatformMoveSheetTest, TheChosenDestinationPassesOverDisabledOnes)
{
    addMovable(u"idle"_s);
    addComputer(kMoveStudio, u"Studio"_s);
    addComputer(kMoveAttic, u"Attic"_s, false);
    liveShell();
    struct Case
    {
        const char *name;
        std::optional<PlatformPlacement> preselected;
        std::optional<PlatformPlacement> picked;
        PlatformPlacement chosen;
    };
    // Attic is offline and so its row is disabled; Studio is the enabled one. Whether Attic comes
    // in as the preselection or as a pick, chosen() passes over it and answers Studio, the same as
    // with nothing given.
    const QList<Case> cases {
        { "nothing preselected takes the first enabled", std::nullopt, std::nullopt,
            PlatformPlacement::local(kMoveStudio) },
        { "a disabled preselection is passed over", PlatformPlacement::local(kMoveAttic), std::nullopt,
            PlatformPlacement::local(kMoveStudio) },
        { "a picked disabled row is passed over", std::nullopt, PlatformPlacement::local(kMoveAttic),
            PlatformPlacement::local(kMoveStudio) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlatformMoveSheet &shown = open(c.preselected);
        if (c.picked)
            shown.pick(*c.picked);
        EXPECT_EQ(shown.chosen(), c.chosen);
        settle();
        int selected = 0;
        // chosen() and the drawn rows are checked apart. Exactly one row may look selected, so a
        // disabled pick must not stay marked next to the destination that really counts.
        for (KitChoice *choice : shown.findChildren<KitChoice *>(u"move-destination"_s)) {
            selected += choice->props().selected ? 1 : 0;
            // The offline computer says why it cannot be chosen.
            if (choice->props().title.contains(u"Attic"_s)) {
                EXPECT_TRUE(choice->props().disabled);
            }
        }
        EXPECT_EQ(selected, 1);
    }

    // Without any move capability there is nowhere to go: "Move" stays disabled.
    PlatformModel::Context(*model).setMoves(std::nullopt);
    // The sheet is opened anew after the capability has been taken away. chosen() is then empty
    // and not some default place, so callers have to deal with having no destination.
    PlatformMoveSheet &nowhere = open();
    EXPECT_EQ(nowhere.chosen(), std::nullopt);
    EXPECT_TRUE(destinationTitles().isEmpty());
    KitButton *go = part<KitButton>(u"move-sheet-go"_s);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->props().title, u"Move"_s);
    EXPECT_FALSE(go->isEnabled());
    // go() is called directly because a click on a disabled button does nothing and would leave
    // the guard inside go() untested. No request was sent earlier in this test, so the list must
    // still be empty.
    nowhere.go();
    EXPECT_TRUE(moveBodies().isEmpty());
}

// Follows a move into the folder whose merge leaves conflicts. The resolve button must hand over
// the id of that merge and close the sheet, one call of each callback.
TEST_F(PlatformMoveSheetTest, ConflictsLeftByAMoveOpenTheMergePageAndCloseTheSheet)
{
    addCloudAgentFromTheStudioFolder();
    // Two conflicts give the plural "Resolve conflicts" below. The next test sets 1 and 1 and gets
    // the singular title.
    movesArea.setMergeResult(3, 2);
    liveShell();
    PlatformMoveSheet &shown = open();
    ASSERT_EQ(destinationTitles().size(), 2) << destinationTitles().join(u", "_s).toStdString();
    shown.pick(kBackToTheStudioFolder);
    EXPECT_EQ(shown.chosen(), kBackToTheStudioFolder);
    pressMove();
    ASSERT_TRUE(followToTheEnd());
    settle();
    auto *resolve = part<KitButton>(u"move-sheet-resolve"_s);
    ASSERT_NE(resolve, nullptr);
    EXPECT_EQ(resolve->props().title, u"Resolve conflicts"_s);
    ASSERT_NE(part<KitButton>(u"move-sheet-ask"_s), nullptr);
    // With conflicts left, Close is not the primary button.
    ASSERT_NE(shown.button(u"Close"_s), nullptr);
    EXPECT_EQ(shown.button(u"Close"_s)->props().style, KitButton::Style::outline);

    resolve->click();
    ASSERT_EQ(merged.size(), 1);
    // The id is taken from the merge step of the followed move, so the callback is compared with
    // what the platform reported and not with a fixed string.
    EXPECT_EQ(merged.first(), model->following().value(kMoveAgent).mergeStep()->merge.value_or(QString()));
    EXPECT_EQ(closes, 1);
}

TEST_F(PlatformMoveSheetTest, AskingTheAgentToResolveDraftsTheMessageAndCloses)
{
    addCloudAgentFromTheStudioFolder();
    movesArea.setMergeResult(1, 1);
    liveShell();
    PlatformMoveSheet &shown = open();
    shown.pick(kBackToTheStudioFolder);
    pressMove();
    ASSERT_TRUE(followToTheEnd());
    EXPECT_EQ(part<KitButton>(u"move-sheet-resolve"_s)->props().title, u"Resolve conflict"_s);
    part<KitButton>(u"move-sheet-ask"_s)->click();
    // The flag is up right after the click while `closes` is still waited for below: the question
    // is drafted asynchronously, and the sheet closes once that is done.
    EXPECT_TRUE(shown.state().asking);
    ASSERT_TRUE(spinFor([&] { return closes == 1; }));
    EXPECT_FALSE(shown.state().asking);
    // The question ends up in the agent's draft, in the store looked up by agent id and model. The
    // merge page is the other way out and must not open as well.
    EXPECT_FALSE(ConversationStore::store(kMoveAgent, *model)->draft().isEmpty());
    EXPECT_TRUE(merged.isEmpty());
}

TEST_F(PlatformMoveSheetTest, AFailedMoveShowsTheStoppedStepAndOffersToTryAgain)
{
    addMovable(u"idle"_s);
    addComputer(kMoveStudio, u"Studio"_s);
    liveShell();
    PlatformMoveSheet &shown = open();
    pressMove();
    const QString id = model->following().value(kMoveAgent).id;
    // Failing the move changes the fake alone. The sheet shows it after the follower's next read,
    // which the loop below brings about by moving the clock on.
    movesArea.fail(id, u"move_restore_failed"_s);
    ASSERT_TRUE(spinFor([&] {
        if (sleeps.sleeping() >= 2)
            sleeps.advance(1s);
        return model->following().value(kMoveAgent).isEnded();
    }));
    settle();
    ASSERT_NE(part<KitBanner>(u"move-sheet-failure"_s), nullptr);
    EXPECT_EQ(part<KitBanner>(u"move-sheet-failure"_s)->props().lead, u"It didn’t move."_s);
    const QList<FailedStepRow *> failed = shown.findChildren<FailedStepRow *>();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first()->props().detail, u"Stopped here"_s);
    EXPECT_EQ(footer(), (QStringList { MoveChoices::tryAgainTitle, u"Close"_s }));
    EXPECT_EQ(shown.button(u"Close"_s)->props().style, KitButton::Style::outline);

    shown.button(MoveChoices::tryAgainTitle)->click();
    ASSERT_TRUE(spinFor([&] { return moveBodies().size() == 2; }));
    // Trying again repeats the request as it was. Equal bodies show that the destination and the
    // options of the first attempt are kept without asking for them again.
    EXPECT_EQ(moveBodies().at(1), moveBodies().at(0));
}

TEST_F(PlatformMoveSheetTest, ReturnMovesWhileTheDestinationsShowAndEscapeCloses)
{
    addMovable(u"idle"_s);
    addComputer(kMoveStudio, u"Studio"_s);
    liveShell();
    PlatformMoveSheet &shown = open();
    // Key handling needs a window that is really active. The attribute takes effect when the
    // widget is shown, hence the hide() and show() after it has been cleared.
    shown.setAttribute(Qt::WA_DontShowOnScreen, false);
    shown.hide();
    shown.show();
    shown.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
    shown.frame()->setFocus();
    QTest::keyClick(shown.frame(), Qt::Key_Return);
    ASSERT_TRUE(spinFor([&] { return model->following().contains(kMoveAgent); }));
    EXPECT_EQ(moveBodies().size(), 1);
    // In the progress mode Return does nothing more.
    settle();
    shown.frame()->setFocus();
    QTest::keyClick(shown.frame(), Qt::Key_Return);
    // Handles pending events first, so that a second request wrongly started by this Return would
    // have a chance to show in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(moveBodies().size(), 1);
    EXPECT_EQ(closes, 0);
    QTest::keyClick(shown.frame(), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    // Closing never cancels the move: the model still follows it.
    EXPECT_TRUE(model->following().contains(kMoveAgent));
    EXPECT_EQ(sentCount(u"POST /v1/platform/agents/"_s + kMoveAgent + u"/moves/"_s
                  + model->following().value(kMoveAgent).id + u"/cancel"_s),
        0);
}

TEST_F(PlatformMoveSheetTest, AFinishedMoveOffersToKeepACopyReadyAndTheSwitchAsksThePlatform)
{
    // The platform offers a ready copy for this agent (none kept yet).
    addMovable(u"idle"_s, {}, QJsonObject { { u"presync"_s, QJsonValue::Null } });
    addComputer(kMoveStudio, u"Studio"_s);
    liveShell();
    PlatformMoveSheet &shown = open();
    pressMove();
    // Not while it runs.
    EXPECT_EQ(part(u"move-sheet-keep-ready"_s), nullptr);
    ASSERT_TRUE(followToTheEnd());
    // The agent now stands on the computer once the model reads it again.
    runTask(model->refresh());
    auto *keep = part<KitToggle>(u"move-sheet-keep-ready"_s);
    ASSERT_NE(keep, nullptr);
    EXPECT_FALSE(keep->props().isOn.value());
    EXPECT_FALSE(keep->props().disabled);
    // Set through the toggle's own binding, which is the way a press would take. The platform's
    // record is then waited for, because the request runs asynchronously.
    keep->props().isOn.set(true);
    ASSERT_TRUE(spinFor([&] { return movesArea.presync(kMoveAgent).has_value(); }));
    // The switch follows the model's record, not the press.
    EXPECT_FALSE(shown.state().presyncFailure.has_value());
}

TEST_F(PlatformMoveSheetTest, AnAgentNameThatLooksLikeMarkupShowsAsWritten)
{
    // The agent is added by hand because addMovable() fixes the name to Scout, and here the name
    // itself is under test.
    QJsonObject agent = agents.addAgent(kMoveAgent, u"idle"_s, u"<b>Scout</b>"_s);
    movesArea.addAgent(kMoveAgent);
    addComputer(kMoveStudio, u"Studio"_s);
    liveShell();
    PlatformMoveSheet &shown = open();
    EXPECT_EQ(shown.head()->titleLabel()->textFormat(), Qt::PlainText);
    pressMove();
    settle();
    KitButton *hide = shown.button(u"Hide"_s);
    ASSERT_NE(hide, nullptr);
    const QString help = u"The move carries on; <b>Scout</b>'s row says where it goes."_s;
    // Qt takes tool tip text that looks like markup for rich text, so the raw name would turn bold
    // and lose its tags. The tip has to hold the escaped form, while the title label, set to plain
    // text, needs no escaping.
    EXPECT_NE(hide->toolTip(), help);
    EXPECT_EQ(hide->toolTip(), PlainToolTip::of(help));
    EXPECT_TRUE(hide->toolTip().contains(u"&lt;b&gt;Scout&lt;/b&gt;"_s));
}

TEST_F(PlatformMoveSheetTest, CancelMoveSaysCancellingUntilTheAnswerAndGoesOnceTheMovePassesThePause)
{
    addMovable(u"idle"_s);
    addComputer(kMoveStudio, u"Studio"_s);
    liveShell();
    PlatformMoveSheet &shown = open();
    pressMove();
    const QString path = u"/v1/platform/agents/"_s + kMoveAgent + u"/moves/"_s + followedID() + u"/cancel"_s;
    // Holding the answer back keeps the sheet in its cancelling state for as long as the checks
    // need it. The path contains the id of the followed move, so the hold can be set up only after
    // pressMove().
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", path);

    shown.button(u"Cancel move"_s)->click();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_EQ(footer(), (QStringList { u"Cancelling…"_s, u"Hide"_s }));
    EXPECT_FALSE(shown.button(u"Cancelling…"_s)->isEnabled());
    // A second click on the put-away button sends nothing more.
    shown.button(u"Cancelling…"_s)->click();
    held->release();
    ASSERT_TRUE(spinFor([&] { return !shown.state().cancelling; }));
    EXPECT_EQ(sentCount(u"POST "_s + path), 1);

    // Cancelled: the failure banner with the cancellation sentence, no ended sentence.
    settle();
    auto *banner = part<KitBanner>(u"move-sheet-failure"_s);
    ASSERT_NE(banner, nullptr);
    const PlatformMove cancelled = model->following().value(kMoveAgent);
    EXPECT_EQ(cancelled.state, PlatformMove::State(u"cancelled"_s));
    // The expected sentence is built from the followed move with the same clock and time zone the
    // test runs in. No last saved version is passed in, as a cancelled move does not speak of one
    // here.
    EXPECT_EQ(banner->props().text,
        PlatformMoveProgress::failure(cancelled, u"Scout"_s, MoveChoices::placeName(cancelled.from, model->devices()),
            std::nullopt, clock->now(), QTimeZone::systemTimeZone()));
    EXPECT_EQ(part(u"move-sheet-ended"_s), nullptr);
    EXPECT_EQ(footer(), QStringList { u"Close"_s });
    EXPECT_EQ(shown.button(u"Close"_s)->props().style, KitButton::Style::ink);
}

TEST_F(PlatformMoveSheetTest, PastThePauseTheSafeBannerShowsAndNothingCanBeCancelled)
{
    addMovable(u"idle"_s);
    addComputer(kMoveStudio, u"Studio"_s);
    liveShell();
    PlatformMoveSheet &shown = open();
    pressMove();
    EXPECT_EQ(part(u"move-sheet-safe"_s), nullptr);
    ASSERT_NE(shown.button(u"Cancel move"_s), nullptr);

    // checked → prepared → paused.
    movesArea.advance(followedID());
    movesArea.advance(followedID());
    ASSERT_TRUE(readUntil([](const PlatformMove &seen) { return seen.step == PlatformMove::Step(u"paused"_s); }));
    settle();
    auto *safe = part<KitBanner>(u"move-sheet-safe"_s);
    ASSERT_NE(safe, nullptr);
    EXPECT_EQ(safe->props().tone, KitTone::ok);
    EXPECT_EQ(safe->props().lead, AgentInspector::safe.lead);
    EXPECT_EQ(safe->props().text, AgentInspector::safe.text);
    EXPECT_EQ(footer(), QStringList { u"Hide"_s });
}

TEST_F(PlatformMoveSheetTest, ARefusedCancelShowsItsSentenceAndTakesTheCancelButtonAway)
{
    addMovable(u"idle"_s);
    addComputer(kMoveStudio, u"Studio"_s);
    liveShell();
    PlatformMoveSheet &shown = open();
    pressMove();
    movesArea.refuse(FakeMovesArea::Route::cancel, 409, u"move_not_cancellable"_s);
    shown.button(u"Cancel move"_s)->click();
    // Both halves are needed: the refusal is recorded in the model and the cancelling flag belongs
    // to the sheet. Waiting for one of them might catch the footer before it has its final
    // buttons.
    ASSERT_TRUE(spinFor([&] { return model->moveRefusals().contains(kMoveAgent) && !shown.state().cancelling; }));
    auto *words = part<KitWrapText>(u"move-sheet-refusal"_s);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->text(), CloudWords::ownSentence(u"move_not_cancellable"_s).value_or(u"move_not_cancellable"_s));
    // The move itself runs on.
    EXPECT_FALSE(model->following().value(kMoveAgent).isEnded());
    EXPECT_EQ(footer(), QStringList { u"Hide"_s });
}

// The saved time is read from the list of versions after a move failed while saving, then worked
// into the banner's sentence. It must be read once per failed move, however often the sheet
// redraws.
TEST_F(PlatformMoveSheetTest, TheLastSavedVersionIsReadOncePerFailedMoveIntoTheFailureSentence)
{
    FakeFilesArea &files = fake.area<FakeFilesArea>();
    addMovable(u"idle"_s);
    addComputer(kMoveStudio, u"Studio"_s);
    files.serve(kMoveAgent);
    // One hour, 3600 seconds, before the fixture's fixed time, so the sentence about it comes out
    // the same on each run.
    const QDateTime saved = AgentInspectorFixture::fixedNow().addSecs(-3600);
    files.putVersion(kMoveAgent, u"ver-1"_s, u"move"_s, saved);
    liveShell();
    const QString versions = u"GET /v1/platform/agents/"_s + kMoveAgent + u"/files/versions"_s;
    PlatformMoveSheet &shown = open();

    const auto failSaving = [&] {
        const QString id = followedID();
        movesArea.fail(id, u"move_save_failed"_s);
        // The id is compared too. On the second use an ended move could still be followed from the
        // first failure, and isEnded() alone would accept that one.
        return readUntil([&](const PlatformMove &seen) { return seen.id == id && seen.isEnded(); });
    };
    pressMove();
    ASSERT_TRUE(failSaving());
    ASSERT_TRUE(spinFor([&] { return shown.state().lastSaved.has_value(); }));
    EXPECT_EQ(shown.state().lastSaved, LastSaved::at(saved));
    settle();
    const PlatformMove failed = model->following().value(kMoveAgent);
    const std::optional<QString> sentence
        = PlatformMoveProgress::failure(failed, u"Scout"_s, MoveChoices::placeName(failed.from, model->devices()),
            LastSaved::at(saved), clock->now(), QTimeZone::systemTimeZone());
    ASSERT_TRUE(sentence.has_value());
    // The equality check below compares the banner with the same helper that made this sentence,
    // so this makes sure that the saved version is really mentioned in it.
    EXPECT_TRUE(sentence->contains(u"last saved version"_s)) << sentence->toStdString();
    EXPECT_EQ(part<KitBanner>(u"move-sheet-failure"_s)->props().text, *sentence);

    // Redrawing the same failure reads nothing again.
    runTask(model->refresh());
    // Handing the sheet its own props again redraws it with the failure unchanged. The count of
    // one afterwards shows that a redraw does not start another read.
    shown.setProps(shown.props());
    settle();
    EXPECT_EQ(sentCount(versions), 1);

    // Another move that fails the same way is read for itself.
    shown.button(MoveChoices::tryAgainTitle)->click();
    // The request reaches the platform before the model follows the new move. Without waiting for
    // the changed id, failSaving() could fail the old move again.
    ASSERT_TRUE(spinFor([&] { return moveBodies().size() == 2 && followedID() != failed.id; }));
    ASSERT_TRUE(failSaving());
    ASSERT_TRUE(spinFor([&] { return sentCount(versions) == 2; }));
    settle();
    // The wait above stops as soon as the second read is sent. Counting again after settling
    // catches a third one that would follow it.
    EXPECT_EQ(sentCount(versions), 2);
}

// The platform may name states and steps that this program has no words for. Without an end time
// the sheet must treat such a move as going on, with no way to cancel it; with one it must say
// that it ended and quote the unknown state.
TEST_F(PlatformMoveSheetTest, AStateOrStepThisCopyDoesNotKnowEndsInWordsOrTheSafeBannerWithoutCancel)
{
    addMovable(u"idle"_s);
    addComputer(kMoveStudio, u"Studio"_s);
    liveShell();
    PlatformMove base;
    base.id = u"mov-00000000f0e1"_s;
    base.from = PlatformPlacement::cloud();
    base.to = PlatformPlacement::local(kMoveStudio);
    base.createdAt = AgentInspectorFixture::fixedNow().addSecs(-60);
    struct Case
    {
        const char *name;
        QString state;
        std::optional<QString> step;
        bool ended;
        // The identifier of the outcome line expected.
        QString outcome;
        QStringList footer;
    };
    const QList<Case> cases {
        { "a known state at a step it does not know", u"running"_s, u"thawed"_s, false, u"move-sheet-safe"_s,
            { u"Hide"_s } },
        { "a state it does not know, still going", u"parked"_s, u"checked"_s, false, u"move-sheet-safe"_s,
            { u"Hide"_s } },
        { "a state it does not know, stamped ended", u"parked"_s, std::nullopt, true, u"move-sheet-ended"_s,
            { u"Close"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy of `base`, so the step or end time of the case before
        // does not carry over.
        PlatformMove made = base;
        made.state = PlatformMove::State(c.state);
        if (c.step)
            made.step = PlatformMove::Step(*c.step);
        if (c.ended)
            made.endedAt = AgentInspectorFixture::fixedNow();
        follow(made);
        PlatformMoveSheet &shown = open();
        EXPECT_FALSE(shown.choosing());
        ASSERT_NE(part(c.outcome), nullptr);
        // The three outcome lines exclude each other, so the two that are not expected have to be
        // missing.
        for (const QString &other : { u"move-sheet-safe"_s, u"move-sheet-ended"_s, u"move-sheet-failure"_s }) {
            if (other != c.outcome) {
                EXPECT_EQ(part(other), nullptr) << other.toStdString();
            }
        }
        EXPECT_EQ(footer(), c.footer);
        if (c.outcome == u"move-sheet-ended"_s) {
            EXPECT_TRUE(part<KitWrapText>(c.outcome)->text().contains(u"“parked”"_s));
        }
    }
}

// A retry is slow compared with a double click. Holding the request back shows that the buttons
// are disabled while it is out and that further clicks add no second move.
TEST_F(PlatformMoveSheetTest, ADoubleClickedRetrySendsOneMoveAndBothButtonsWaitForIt)
{
    addMovable(u"idle"_s);
    addComputer(kMoveStudio, u"Studio"_s);
    liveShell();
    struct Case
    {
        QString code;
        QString title;
    };
    const QList<Case> cases {
        { u"move_turn_running"_s, u"Stop the turn and move"_s },
        { u"move_restore_failed"_s, MoveChoices::tryAgainTitle },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        model->forgetMove(kMoveAgent);
        PlatformMoveSheet &shown = open();
        pressMove();
        const QString first = followedID();
        movesArea.fail(first, c.code);
        ASSERT_TRUE(readUntil([](const PlatformMove &seen) { return seen.isEnded(); }));
        settle();
        // Earlier requests stay in the list, so the check is relative. In the first case the count
        // goes from 1 to 2, in the second from 3 to 4.
        const qsizetype before = moveBodies().size();
        const std::shared_ptr<FakePlatform::Hold> held
            = fake.hold("POST", u"/v1/platform/agents/"_s + kMoveAgent + u"/move"_s);

        KitButton *retry = shown.button(c.title);
        ASSERT_NE(retry, nullptr);
        // Keep settle() out from between these two clicks. It lets the widgets put away by the
        // redraw go, and `retry` would then point to a deleted button.
        retry->click();
        // The second click lands on the button the first one's redraw put away, then on the
        // new one in its place.
        retry->click();
        settle();
        ASSERT_NE(shown.button(c.title), nullptr);
        EXPECT_FALSE(shown.button(c.title)->isEnabled());
        shown.button(c.title)->click();
        ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(moveBodies().size(), before + 1);
        EXPECT_TRUE(shown.state().retrying);

        held->release();
        ASSERT_TRUE(spinFor([&] { return !shown.state().retrying; }));
        EXPECT_EQ(moveBodies().size(), before + 1);
        // The move that did start is followed, with no refusal to hide its cancel button.
        EXPECT_NE(followedID(), first);
        EXPECT_FALSE(model->moveRefusals().contains(kMoveAgent));
        EXPECT_EQ(footer(), (QStringList { u"Cancel move"_s, u"Hide"_s }));
        // The retried move is still running at this point. It is ended here so that the next case
        // does not start with a move under way.
        movesArea.fail(followedID(), u"move_gremlins"_s);
        ASSERT_TRUE(readUntil([](const PlatformMove &seen) { return seen.isEnded(); }));
    }
}

// The draft belongs to the user, so the question goes after what was typed, with one empty line
// between. Text made up of white space is dropped, and new lines at the end are brought down to
// two.
TEST_F(PlatformMoveSheetTest, AskingToResolveKeepsAReplyBeingWrittenAndAddsTheQuestionAfterIt)
{
    addCloudAgentFromTheStudioFolder();
    movesArea.setMergeResult(1, 1);
    liveShell();
    PlatformMoveSheet &shown = open();
    shown.pick(kBackToTheStudioFolder);
    pressMove();
    ASSERT_TRUE(followToTheEnd());
    const auto store = ConversationStore::store(kMoveAgent, *model);
    struct Case
    {
        const char *name;
        QString typed;
        // What stands before the drafted question.
        QString kept;
    };
    // For example "One more thing" with three new lines keeps "One more thing" and two of them,
    // while spaces with a new line keep nothing, so the question then stands alone.
    const QList<Case> cases {
        { "nothing typed", QString(), QString() },
        { "only spaces typed", u"  \n"_s, QString() },
        { "a reply typed", u"Before you go on: <b>check</b> the tests"_s,
            u"Before you go on: <b>check</b> the tests\n\n"_s },
        { "a reply ending in new lines", u"One more thing\n\n\n"_s, u"One more thing\n\n"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->setDraft(c.typed);
        const int closed = closes;
        settle();
        part<KitButton>(u"move-sheet-ask"_s)->click();
        ASSERT_TRUE(spinFor([&] { return closes == closed + 1; }));
        const QString draft = store->draft();
        ASSERT_TRUE(draft.startsWith(c.kept)) << draft.toStdString();
        const QString question = draft.mid(c.kept.size());
        EXPECT_FALSE(question.isEmpty());
        // Were more than the two new lines left, the rest of the draft would begin with white
        // space and this would catch it.
        EXPECT_FALSE(question.front().isSpace());
        // The question is the same whatever was typed.
        if (c.kept.isEmpty())
            continue;
        // Asks once more with an empty draft to get the question by itself for comparison. The
        // sheet is still there because the close callback merely counts, which is why `closes` now
        // stands two higher.
        store->setDraft(QString());
        settle();
        part<KitButton>(u"move-sheet-ask"_s)->click();
        ASSERT_TRUE(spinFor([&] { return closes == closed + 2; }));
        EXPECT_EQ(store->draft(), question);
    }
}

TEST_F(PlatformMoveSheetTest, RendersEveryModeLightAndDarkNarrowAndWide)
{
    WorkspaceFont::registerUnbundled();
    addComputer(kMoveStudio, u"Studio"_s);
    addComputer(kMoveAttic, u"Attic"_s, false);
    // The platform offers a ready copy once the agent has moved.
    addMovable(u"idle"_s, {}, QJsonObject { { u"presync"_s, QJsonValue::Null } });
    liveShell();
    // Kept so that the capability can be put back after the picture with nowhere to go; the modes
    // after it need destinations again.
    const std::optional<MoveCapability> capability = model->moves();

    // The agent's record as the platform lists it, in `state` at `placement`.
    const auto restate = [&](const QString &state, QJsonObject placement) {
        QJsonObject record = agents.addAgent(kMoveAgent, state, u"Scout"_s);
        record.insert(u"placement"_s, placement);
        record.insert(u"presync"_s, QJsonValue::Null);
        agents.putAgent(record);
        runTask(model->refresh());
    };
    const QJsonObject cloud { { u"target"_s, u"cloud"_s } };

    QWidget page;
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.show();
    // The builder below captures this by reference and reads it while making a sheet, so a value
    // set between two shots shows in the sheets built after it.
    std::optional<LastSaved> presetSaved;
    AgentsSheetHost *host = AgentsSheetHost::agentsSheet(page, false, 30, true, [&]() -> QWidget * {
        return new PlatformMoveSheet({ .model = model.get(),
            .agent = listedAgent(kMoveAgent).value_or(PlatformAgent {}),
            .thisDevice = std::nullopt,
            .shell = shell.get(),
            .preselected = std::nullopt,
            .openMerge = [](QString) {},
            .close = [] {},
            .copies = QList<PlatformCopy> {},
            .lastSaved = presetSaved,
            .clock = clock });
    });
    // Takes four pictures for a name, two widths in two appearances, and checks the layout in each
    // of them. `adjust` runs on each of the four sheets, so it must set up its state by itself. A
    // failed ASSERT in here leaves this lambda and not the whole test.
    const auto shoot = [&](const QString &name, std::function<void(PlatformMoveSheet &)> adjust = {}) {
        for (const auto &[suffix, size] :
            { std::pair { u"narrow"_s, QSize(620, 900) }, std::pair { u"wide"_s, QSize(1100, 900) } }) {
            for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
                SCOPED_TRACE(QString(name + u' ' + suffix).toStdString());
                // Both this and the motion pin last until the end of the iteration, so the sheet
                // is built, drawn and put away under the same settings.
                const ScopedAppearance pinned(appearance);
                const KitMotion::Pin still(false);
                page.resize(size);
                host->setShown(true);
                auto *shown = qobject_cast<PlatformMoveSheet *>(host->sheet());
                ASSERT_NE(shown, nullptr);
                if (adjust)
                    adjust(*shown);
                // An adjusted state leads to redraws and new layouts that run through the event
                // loop. Grabbing earlier could catch a picture between two states.
                for (int turn = 0; turn < 3; ++turn)
                    QCoreApplication::processEvents();
                settle();
                QImage image = RenderSheet::grab(page, 2);
                // The name, width and appearance make up the file name, for example
                // "move-sheet-choose-narrow-light@2x". A name used for two shots would give both
                // the same file name.
                RenderSheet::save(image,
                    u"move-sheet-%1-%2-%3@2x"_s.arg(
                        name, suffix, appearance == Appearance::light ? u"light"_s : u"dark"_s));
                // The content takes its height at the sheet's width: no row is stretched to
                // push the last ones under the footer.
                FitOrScroll *body = shown->frame()->body();
                EXPECT_EQ(body->scrollArea()->widget()->height(), body->naturalHeight(body->width()));
                // Every mode fits the page without scrolling its body.
                EXPECT_FALSE(shown->frame()->body()->scrolls());
                // The sheet is hidden and the events are handled before the next size, so that the
                // next showing starts from a closed host.
                host->setShown(false);
                QCoreApplication::processEvents();
            }
        }
    };
    // Marks the sheet as having asked without sending a request. With nothing followed that gives
    // the asking mode, and with a refusal in the model the refused one.
    const auto asked = [](PlatformMoveSheet &shown) {
        PlatformMoveSheet::State state = shown.state();
        state.asked = true;
        shown.forceState(state);
    };
    // Puts a refusal straight into the model; an empty code clears it. It stays until cleared, so
    // the shots that use it are followed by a call that takes it away again.
    const auto refuse = [&](const QString &code) {
        PlatformModel::Context(*model).setMoveRefusals(code.isEmpty()
                ? QMap<QString, MoveRefusal> {}
                : QMap<QString, MoveRefusal> { { kMoveAgent, MoveRefusal { code, PlatformPlacement::cloud() } } });
    };

    // The choose mode.
    shoot(u"choose"_s);
    restate(u"running"_s, cloud);
    shoot(u"choose-turn"_s);
    restate(u"idle"_s, QJsonObject { { u"target"_s, u"local"_s }, { u"device"_s, kMoveAttic } });
    shoot(u"choose-unreachable"_s);
    restate(u"idle"_s, cloud);
    // The same kind of refusal as in the refused shots below, but this sheet has not asked for
    // anything itself, so it is drawn in the choose mode.
    refuse(u"move_gremlins"_s);
    shoot(u"choose-earlier-refusal"_s);
    refuse(QString());
    PlatformModel::Context(*model).setMoves(std::nullopt);
    shoot(u"choose-nowhere"_s);
    PlatformModel::Context(*model).setMoves(capability);

    // Asked, before the model follows anything; refused without a retry.
    shoot(u"asking"_s, asked);
    refuse(u"move_in_progress"_s);
    shoot(u"refused"_s, asked);
    refuse(u"move_gremlins_code_without_a_sentence"_s);
    shoot(u"refused-bare-code"_s, asked);
    refuse(QString());

    // A move to the computer, step by step to its end.
    runTask(model->move(*listedAgent(kMoveAgent), PlatformPlacement::local(kMoveStudio), false, false));
    ASSERT_TRUE(model->following().contains(kMoveAgent));
    shoot(u"running"_s);
    shoot(u"cancelling"_s, [](PlatformMoveSheet &shown) {
        PlatformMoveSheet::State state = shown.state();
        state.cancelling = true;
        shown.forceState(state);
    });
    movesArea.advance(followedID());
    movesArea.advance(followedID());
    ASSERT_TRUE(readUntil([](const PlatformMove &seen) { return seen.step == PlatformMove::Step(u"paused"_s); }));
    shoot(u"paused"_s);
    ASSERT_TRUE(followToTheEnd());
    runTask(model->refresh());
    shoot(u"done"_s);
    // A copy of the move that ended well, given a merge step with two conflicts by hand. follow()
    // then puts it in place of the real one, so no second move has to be run for this picture.
    PlatformMove withConflicts = model->following().value(kMoveAgent);
    PlatformMove::StepRecord merged { .step = PlatformMove::Step(u"merged"_s),
        .at = withConflicts.endedAt,
        .merge = u"mrg-00000000f0a1"_s,
        .changed = 4,
        .conflicts = 2 };
    withConflicts.steps.append(merged);
    follow(withConflicts);
    shoot(u"done-conflicts"_s);
    PlatformMove unknown = withConflicts;
    // Takes off the merge step just added, so the unknown state is drawn without conflicts. The
    // end time of the finished move is kept, which makes "parked" count as ended.
    unknown.steps.removeLast();
    unknown.state = PlatformMove::State(u"parked"_s);
    follow(unknown);
    shoot(u"unknown-ended"_s);

    // Failed moves back to the cloud, and a cancelled one.
    const auto failAt = [&](int steps, const QString &code) {
        runTask(model->move(*listedAgent(kMoveAgent), PlatformPlacement::cloud(), false, false));
        for (int step = 0; step < steps; ++step)
            movesArea.advance(followedID());
        const QString id = followedID();
        movesArea.fail(id, code);
        return readUntil([&](const PlatformMove &seen) { return seen.id == id && seen.isEnded(); });
    };
    ASSERT_TRUE(failAt(0, u"move_turn_running"_s));
    shoot(u"failed-retry"_s);
    ASSERT_TRUE(failAt(6, u"move_restore_failed"_s));
    // The step it stopped at shows as the failed row.
    shoot(u"failed-try-again"_s, [](PlatformMoveSheet &shown) {
        settle();
        EXPECT_EQ(shown.findChildren<FailedStepRow *>().size(), 1);
    });
    presetSaved = LastSaved::at(AgentInspectorFixture::fixedNow().addSecs(-2 * 3600));
    ASSERT_TRUE(failAt(3, u"move_save_failed"_s));
    shoot(u"failed-last-saved"_s);
    // Cleared again so that the sheets of the cancelled move are not built with the saved time of
    // the failure before.
    presetSaved.reset();
    runTask(model->move(*listedAgent(kMoveAgent), PlatformPlacement::cloud(), false, false));
    const QString cancelled = followedID();
    runTask(model->cancelMove(kMoveAgent, cancelled));
    // The model learns the cancelled move has ended from the platform's next answer, which a
    // loaded machine may give after the cancel's own.
    ASSERT_TRUE(readUntil([&](const PlatformMove &seen) { return seen.id == cancelled && seen.isEnded(); }));
    shoot(u"cancelled"_s);
}

TEST(FailedStepRowTest, RendersWithAndWithoutDetailAndTimeNarrowAndWide)
{
    WorkspaceFont::registerUnbundled();
    const QString longDetail = u"Stopped here, after the computer stopped answering while the copy of its work "
                               u"was on its way; nothing of it was lost and it can be tried again"_s;
    // Collects the height of the long detail by row width, since the comparison needs both passes
    // of the loop to be over.
    QMap<int, int> detailHeights;
    for (const auto &[suffix, width] : { std::pair { u"narrow"_s, 300 }, std::pair { u"wide"_s, 560 } }) {
        RenderSheet sheet(u"failed-step-row-"_s + suffix);
        // The checks below reach the rows by position: 1 has just the detail, 2 just the time, 3
        // both, and the last one the long text. A new row put in between shifts them.
        const struct
        {
            QString caption;
            FailedStepRow::Props props;
        } rows[] = {
            { u"title only"_s, { u"Restore on Studio"_s, std::nullopt, std::nullopt } },
            { u"detail"_s, { u"Restore on Studio"_s, u"Stopped here"_s, std::nullopt } },
            { u"time"_s, { u"Restore on Studio"_s, std::nullopt, u"0:42"_s } },
            { u"detail and time"_s, { u"Restore on Studio"_s, u"Stopped here"_s, u"0:42"_s } },
            { u"long detail and time"_s, { u"Restore on <b>Studio</b>"_s, longDetail, u"12:05"_s } },
        };
        QList<FailedStepRow *> made;
        for (const auto &row : rows) {
            auto *piece = new FailedStepRow(row.props);
            // The row is 32 narrower than the picture, 268 of 300 and 528 of 560. The width is
            // fixed, so the long detail has to wrap within it.
            piece->setFixedWidth(width - 32);
            made.append(piece);
            sheet.add(row.caption, piece);
        }
        // Rendering comes before the checks because positions and heights hold good only once the
        // rows have been laid out.
        const QImage image = sheet.renderAll(width);
        EXPECT_FALSE(image.isNull());
        // A title with markup is shown as written.
        EXPECT_TRUE(made.last()->accessibleName().startsWith(u"Restore on <b>Studio</b>"_s));
        // The words start after the badge's column and the spacing.
        EXPECT_EQ(made.at(1)->detailText()->x(), FailedStepRow::badgeColumn + FailedStepRow::spacing);
        // The time's top sits 2 points below the title's.
        FailedStepRow *timed = made.at(3);
        // The label's own top margin is added, because what counts is where the text begins and
        // not where the label's box does. With 8 points at the ends the time's top comes to 10.
        EXPECT_EQ(timed->timeLabel()->geometry().top() + timed->timeLabel()->contentsMargins().top(),
            FailedStepRow::ends + 2);
        // The same 8 points above and below the badge with nothing but the title, and with a
        // time beside it.
        EXPECT_EQ(made.first()->height(), FailedStepRow::badge + 2 * FailedStepRow::ends);
        EXPECT_EQ(made.at(2)->height(), made.first()->height());
        detailHeights.insert(width, made.last()->detailText()->height());
    }
    // The long detail wraps in full where the row is narrow.
    EXPECT_GT(detailHeights.value(300), detailHeights.value(560));
}
