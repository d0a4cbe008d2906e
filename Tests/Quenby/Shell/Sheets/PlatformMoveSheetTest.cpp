#include "Shell/Sheets/PlatformMoveSheet.h"

#include "Cloud/CloudWords.h"
#include "Placement/MoveChoices.h"
#include "Placement/MoveOption.h"
#include "Shell/Agent/PlainToolTip.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Sheets/FailedStepRow.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitChoice.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitToggle.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/SheetFrame.h"
#include "Shell/Kit/SheetHead.h"

#include "Quenby/Shell/Agent/AgentInspectorFixture.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kMoveAgent = u"agt-00000000f001"_s;
const QString kMoveStudio = u"dev-00000000f0d1"_s;
const QString kMoveAttic = u"dev-00000000f0d2"_s;
const QString kMoveFolder = u"fld-00000000f0f1"_s;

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
        devices.setMember(
            id, u"capabilities"_s, QJsonObject { { u"image"_s, QJsonObject { { u"digest"_s, u"sha256:ab12"_s } } } });
        if (!folders.isEmpty())
            devices.setMember(id, u"folders"_s, folders);
    }

    // An agent at `placement` (the cloud when empty), with further members of its record.
    void addMovable(const QString &state, QJsonObject placement = {}, QJsonObject extra = {})
    {
        QJsonObject agent = agents.addAgent(kMoveAgent, state, u"Scout"_s);
        if (!placement.isEmpty())
            agent.insert(u"placement"_s, placement);
        for (auto member = extra.constBegin(); member != extra.constEnd(); ++member)
            agent.insert(member.key(), member.value());
        agents.putAgent(agent);
        movesArea.addAgent(kMoveAgent, placement);
        merges.addAgent(kMoveAgent, u"Scout"_s);
    }

    PlatformMoveSheet &open(std::optional<PlatformPlacement> preselected = std::nullopt)
    {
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

    template<typename T = QWidget> T *part(const QString &identifier)
    {
        settle();
        return byIdentifier<T>(*sheet, identifier);
    }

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
        QList<QJsonObject> bodies;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.method == "POST" && request.path == u"/v1/platform/agents/"_s + kMoveAgent + u"/move"_s)
                bodies.append(bodyOf(request));
        }
        return bodies;
    }

    void pressMove()
    {
        KitButton *go = part<KitButton>(u"move-sheet-go"_s);
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(go->isEnabled());
        const qsizetype before = moveBodies().size();
        go->click();
        ASSERT_TRUE(spinFor([&] {
            return moveBodies().size() > before
                && (model->following().contains(kMoveAgent) || model->moveRefusals().contains(kMoveAgent));
        }));
    }

    // Lets the follower read the move, one step further each read, until it has ended.
    bool followToTheEnd()
    {
        movesArea.setAdvanceOnRead(true);
        return spinFor([&] {
            if (sleeps.sleeping() >= 2)
                sleeps.advance(1s);
            return model->following().value(kMoveAgent).isEnded();
        });
    }

    std::unique_ptr<PlatformMoveSheet> sheet;
    QStringList merged;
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
    EXPECT_EQ(footer(),
        (QStringList {
            u"Cancel"_s, shown.sheet().button(PlatformPlacement::local(kMoveStudio), model->devices(), false) }));
    EXPECT_TRUE(shown.head()->closeButton()->isVisible());
    // The copies are read when the destinations come on screen.
    EXPECT_TRUE(spinFor([&] { return sentCount(u"GET /v1/platform/agents/"_s + kMoveAgent + u"/copies"_s) == 1; }));

    pressMove();
    EXPECT_EQ(moveBodies().first(),
        (QJsonObject { { u"to"_s, QJsonObject { { u"target"_s, u"local"_s }, { u"device"_s, kMoveStudio } } } }));
    EXPECT_FALSE(shown.choosing());
    ASSERT_NE(part(u"move-sheet-steps"_s), nullptr);
    // Before the pause it may still be cancelled; it carries on when hidden.
    EXPECT_EQ(footer(), (QStringList { u"Cancel move"_s, u"Hide"_s }));
    EXPECT_EQ(shown.button(u"Hide"_s)->toolTip(), u"The move carries on; Scout's row says where it goes."_s);

    ASSERT_TRUE(followToTheEnd());
    ASSERT_NE(part(u"move-sheet-ended"_s), nullptr);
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
    const QList<Case> cases {
        { u"move_in_progress"_s, CloudWords::ownSentence(u"move_in_progress"_s).value_or(u"move_in_progress"_s) },
        // A code the vocabulary does not know shows as itself.
        { u"move_gremlins"_s, u"move_gremlins"_s },
    };
    addMovable(u"idle"_s);
    addComputer(kMoveStudio, u"Studio"_s);
    liveShell();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        model->forgetMove(kMoveAgent);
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
    }
}

TEST_F(PlatformMoveSheetTest, ARunningTurnRefusalComesBackToTheChoicesAndStopSendsForce)
{
    addMovable(u"idle"_s);
    addComputer(kMoveStudio, u"Studio"_s);
    liveShell();
    movesArea.interrupt(FakeMovesArea::Route::request, 1, FakeResponse::error(409, u"move_turn_running"_s));
    PlatformMoveSheet &shown = open();
    // No turn runs for an idle agent, until the platform says one does.
    EXPECT_TRUE(shown.findChildren<KitChoice *>(u"move-turn"_s).isEmpty());
    pressMove();
    ASSERT_TRUE(shown.choosing());
    settle();
    const QList<KitChoice *> turns = shown.findChildren<KitChoice *>(u"move-turn"_s);
    ASSERT_EQ(turns.size(), 2);
    EXPECT_EQ(shown.chosen(), PlatformPlacement::local(kMoveStudio));
    // The red sentence is only for a refusal that offers no retry.
    EXPECT_EQ(part(u"move-sheet-refusal"_s), nullptr);
    turns.at(1)->activate();
    EXPECT_EQ(shown.state().turn, MoveSheet::Turn::stop);

    pressMove();
    ASSERT_EQ(moveBodies().size(), 2);
    EXPECT_TRUE(moveBodies().at(1).value(u"force"_s).toBool());
    EXPECT_FALSE(moveBodies().at(1).value(u"fromVersion"_s).toBool());
    EXPECT_FALSE(shown.choosing());
}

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
    PlatformMoveSheet &nowhere = open();
    EXPECT_EQ(nowhere.chosen(), std::nullopt);
    EXPECT_TRUE(destinationTitles().isEmpty());
    KitButton *go = part<KitButton>(u"move-sheet-go"_s);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->props().title, u"Move"_s);
    EXPECT_FALSE(go->isEnabled());
    nowhere.go();
    EXPECT_TRUE(moveBodies().isEmpty());
}

TEST_F(PlatformMoveSheetTest, ConflictsLeftByAMoveOpenTheMergePageAndCloseTheSheet)
{
    addComputer(kMoveStudio, u"Studio"_s, true,
        QJsonArray {
            QJsonObject { { u"id"_s, kMoveFolder }, { u"name"_s, u"project"_s }, { u"readOnlyOnly"_s, false } } });
    addMovable(u"idle"_s, {},
        QJsonObject { { u"localBase"_s,
            QJsonObject { { u"device"_s, kMoveStudio },
                { u"folder"_s, QJsonObject { { u"id"_s, kMoveFolder }, { u"readOnly"_s, false } } } } } });
    movesArea.setMergeResult(3, 2);
    liveShell();
    PlatformMoveSheet &shown = open();
    const PlatformPlacement back
        = PlatformPlacement::local(kMoveStudio, PlatformPlacement::FolderRef { kMoveFolder, false });
    ASSERT_EQ(destinationTitles().size(), 2) << destinationTitles().join(u", "_s).toStdString();
    shown.pick(back);
    EXPECT_EQ(shown.chosen(), back);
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
    EXPECT_EQ(merged.first(), model->following().value(kMoveAgent).mergeStep()->merge.value_or(QString()));
    EXPECT_EQ(closes, 1);
}

TEST_F(PlatformMoveSheetTest, AskingTheAgentToResolveDraftsTheMessageAndCloses)
{
    addComputer(kMoveStudio, u"Studio"_s, true,
        QJsonArray {
            QJsonObject { { u"id"_s, kMoveFolder }, { u"name"_s, u"project"_s }, { u"readOnlyOnly"_s, false } } });
    addMovable(u"idle"_s, {},
        QJsonObject { { u"localBase"_s,
            QJsonObject { { u"device"_s, kMoveStudio },
                { u"folder"_s, QJsonObject { { u"id"_s, kMoveFolder }, { u"readOnly"_s, false } } } } } });
    movesArea.setMergeResult(1, 1);
    liveShell();
    PlatformMoveSheet &shown = open();
    shown.pick(PlatformPlacement::local(kMoveStudio, PlatformPlacement::FolderRef { kMoveFolder, false }));
    pressMove();
    ASSERT_TRUE(followToTheEnd());
    EXPECT_EQ(part<KitButton>(u"move-sheet-resolve"_s)->props().title, u"Resolve conflict"_s);
    part<KitButton>(u"move-sheet-ask"_s)->click();
    EXPECT_TRUE(shown.state().asking);
    ASSERT_TRUE(spinFor([&] { return closes == 1; }));
    EXPECT_FALSE(shown.state().asking);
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
    EXPECT_EQ(moveBodies().at(1), moveBodies().at(0));
}

TEST_F(PlatformMoveSheetTest, ReturnMovesWhileTheDestinationsShowAndEscapeCloses)
{
    addMovable(u"idle"_s);
    addComputer(kMoveStudio, u"Studio"_s);
    liveShell();
    PlatformMoveSheet &shown = open();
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
    keep->props().isOn.set(true);
    ASSERT_TRUE(spinFor([&] { return movesArea.presync(kMoveAgent).has_value(); }));
    // The switch follows the model's record, not the press.
    EXPECT_FALSE(shown.state().presyncFailure.has_value());
}

TEST_F(PlatformMoveSheetTest, AnAgentNameThatLooksLikeMarkupShowsAsWritten)
{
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
    EXPECT_NE(hide->toolTip(), help);
    EXPECT_EQ(hide->toolTip(), PlainToolTip::of(help));
    EXPECT_TRUE(hide->toolTip().contains(u"&lt;b&gt;Scout&lt;/b&gt;"_s));
}
