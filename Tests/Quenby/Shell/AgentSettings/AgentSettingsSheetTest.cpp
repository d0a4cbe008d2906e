/*
 * Drives the agent settings sheet against a fake platform and checks both what it displays and
 * what it sends. Each test plants an agent with overrides and a revision, calls ready() to publish
 * the agents to the model, then open() to build the sheet, which normally waits for the first
 * load. Edits enter through the form's own binding or as key presses, and saves are judged by
 * recorded GET and PUT counts, the sheet's state and the dismissed counter. Order matters: open()
 * looks the agent up in the published list, and a refusal, hold or seed must be in place before
 * the step that meets it.
 */
#include "Shell/AgentSettings/AgentSettingsSheet.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudWords.h"
#include "Presentation/AgentSettingsCopy.h"
#include "Profiles/ProfileFields.h"
#include "Profiles/StartupCopy.h"
#include "Profiles/StartupRunAs.h"
#include "Shell/Profiles/ProfileAdvancedSection.h"
#include "Shell/Profiles/ProfileChoiceList.h"
#include "Shell/Profiles/ProfileEditorForm.h"
#include "Shell/AgentSettings/AgentSettingsLines.h"
#include "Shell/AgentSettings/AgentSettingsNoticeLine.h"
#include "Shell/Kit/BufferedText.h"
#include "Shell/Kit/EditBuffer.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitScrim.h"
#include "Shell/Kit/KitTextArea.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/SheetFrame.h"
#include "Shell/Kit/SheetHead.h"
#include "Shell/Kit/OutlineButton.h"

#include "Quenby/Shell/AgentSettings/AgentSettingsWorld.h"
#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kAda = u"agt-00000000ada1"_s;
// The name does not bind it to a state: the reset test plants it as a running agent with empty
// overrides, to stand beside kAda.
const QString kMoving = u"agt-00000000ada2"_s;

// Builds the expected sentence through CloudFailure itself, so a change of wording does not break
// the tests. With nullopt there is no text from the platform, and the sentence depends on the code
// alone.
QString sheetSentence(const QString &code)
{
    return CloudFailure(code, std::nullopt).userText();
}

// Adds nothing to the world it inherits; it gives these tests their own suite name, and the
// world's public members are used directly in the bodies.
class AgentSettingsSheetTest : public AgentSettingsWorld
{
};

// The planted revision 3 must come back as the draft's version, because a save later sends that
// number as the revision it was based on.
TEST_F(AgentSettingsSheetTest, TheFirstShowReadsTheOverridesIntoADraftOverItsProfile)
{
    plant(kAda, u"running"_s, R"({"model":{"provider":"anthropic","model":"sonnet"}})", 3);
    ready();
    AgentSettingsSheet &shown = open(kAda);

    EXPECT_EQ(settingsRequests("GET", kAda), 1);
    ASSERT_TRUE(shown.state().draft);
    EXPECT_EQ(shown.state().draft->version, 3);
    // Provider and model are joined with a slash. The override says sonnet while the profile in
    // the chain says opus, so this also shows that the agent's own value wins over the inherited
    // one.
    EXPECT_EQ(shown.state().draft->document.modelText(), u"anthropic/sonnet"_s);
    // The profile is the draft's parent: its instructions show as inherited.
    EXPECT_EQ(ProfileFields::instructionsField(*shown.state().draft).inherited, u"Build it."_s);
    EXPECT_EQ(shown.head()->titleLabel()->text(), u"Ada\u2019s settings"_s);
    EXPECT_TRUE(shownIn(host, shown.editorArea()));
    EXPECT_FALSE(shownIn(host, shown.spinner()));
    // Own settings can be dropped; nothing changed yet, so nothing to save.
    EXPECT_TRUE(shownIn(host, shown.resetButton()));
    EXPECT_FALSE(shown.saveButton()->isEnabled());
    EXPECT_EQ(shown.saveButton()->props().title, u"Save \u00B7 applies at its next restart"_s);

    // Showing again reads nothing more.
    shown.hide();
    shown.show();
    // Gives a reload queued by show() the chance to go out; without it the count below could pass
    // too early.
    QApplication::processEvents();
    EXPECT_EQ(settingsRequests("GET", kAda), 1);
}

TEST_F(AgentSettingsSheetTest, AFailedLoadShowsTheRefusalsOwnSentenceAndNoWayToSave)
{
    struct Case
    {
        const char *name;
        int status;
        QString code;
        QString shown;
    };
    const Case cases[] {
        { "a refusal", 403, u"forbidden"_s, sheetSentence(u"forbidden"_s) },
        // Settings the platform does not know are the agent's gone, never the connection.
        { "not found", 404, u"not_found"_s, sheetSentence(u"agent_not_found"_s) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        plant(kAda, u"running"_s, "{}", 1);
        // Must be set before open(), which starts the load. The wait in open() ends on a failure
        // as well as on a draft, so a refused load does not hold it up.
        library.refuse(FakeLibraryArea::Route::agentSettings, c.status, c.code);
        ready();
        AgentSettingsSheet &shown = open(kAda);

        EXPECT_FALSE(shown.state().draft);
        EXPECT_EQ(shown.state().failure, c.shown);
        EXPECT_EQ(shown.failureText()->text(), c.shown);
        EXPECT_FALSE(shownIn(host, shown.spinner()));
        EXPECT_FALSE(shownIn(host, shown.editorArea()));
        EXPECT_FALSE(shownIn(host, shown.resetButton()));
        EXPECT_FALSE(shown.saveButton()->isEnabled());
        // The next row opens its own sheet through the same member. Clearing the pointer along
        // with the delete also keeps the fixture's destructor from deleting the sheet a second
        // time.
        delete std::exchange(sheet, nullptr);
    }
    // Guards the table above: if this code had no sentence of its own, the "not found" row would
    // compare two default sentences and prove nothing.
    EXPECT_NE(sheetSentence(u"agent_not_found"_s), CloudWords::defaultSentence());
}

// Markup in a name or in the platform's message must appear as typed. The agent's name goes to the
// title, the forced message to the failure line.
TEST_F(AgentSettingsSheetTest, NamesAndPlatformSentencesArePlainText)
{
    QJsonObject agent = plant(kAda, u"running"_s, "{}", 1);
    agent.insert(u"name"_s, u"<b>Ada</b>"_s);
    // plant() has already stored the agent under the name Ada. Putting the changed object before
    // ready() makes the published list, and so the sheet's title, carry the markup.
    agents.putAgent(agent);
    library.force(FakeLibraryArea::Route::agentSettings, FakeResponse::error(403, u"forbidden"_s, u"<i>why</i>"_s));
    ready();
    AgentSettingsSheet &shown = open(kAda);

    EXPECT_EQ(shown.head()->titleLabel()->text(), u"<b>Ada</b>\u2019s settings"_s);
    EXPECT_EQ(shown.head()->titleLabel()->textFormat(), Qt::PlainText);
    const QString sentence = CloudFailure(u"forbidden"_s, u"<i>why</i>"_s).userText();
    // Makes sure the platform's text is part of the expected sentence; otherwise the last check
    // could pass with the markup dropped on both sides.
    ASSERT_TRUE(sentence.contains(u"<i>why</i>"_s));
    EXPECT_EQ(shown.failureText()->text(), sentence);
}

TEST_F(AgentSettingsSheetTest, WhileTheReadIsOutTheSheetShowsItsActivityMark)
{
    plant(kAda, u"running"_s, "{}", 1);
    ready();
    // Placed before the sheet exists, so its first GET stops at the fake and the loading state
    // stays put for the checks. open() is told not to wait, as its wait ends with a draft or a
    // failure and neither can come until release().
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("GET", settingsPath(kAda));
    AgentSettingsSheet &shown = open(kAda, false);
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));

    EXPECT_TRUE(shownIn(host, shown.spinner()));
    EXPECT_GE(shown.spinner()->height(), AgentSettingsSheet::spinnerHeight);
    EXPECT_FALSE(shown.saveButton()->isEnabled());
    EXPECT_FALSE(shownIn(host, shown.resetButton()));
    held->release();
    EXPECT_TRUE(spinFor([&] { return shown.state().draft.has_value(); }));
    EXPECT_FALSE(shownIn(host, shown.spinner()));
}

// The sheet has read revision 3 when the platform moves on to 4. Its save then conflicts, and the
// sheet answers by reading again and replacing the edit with the newer settings.
TEST_F(AgentSettingsSheetTest, AStaleRevisionReadsTheSettingsAgainAndSaysSo)
{
    plant(kAda, u"running"_s, R"({"instructions":{"system":"Mine."}})", 3);
    ready();
    AgentSettingsSheet &shown = open(kAda);
    // Someone else saves meanwhile.
    library.putAgentSettings(kAda, { jsonObject(R"({"instructions":{"system":"Theirs."}})"), 4, chainAnswer(), false });
    edit([](ProfileDraft &draft) { ProfileFields::setInstructions(draft, u"Mine, changed."_s); });
    ASSERT_TRUE(shown.saveButton()->isEnabled());

    pressSave();

    // The save names the revision that was read, not the platform's current 4; that is how the
    // platform can tell that the edit rests on old settings.
    EXPECT_EQ(lastPut(kAda).value(u"revision"_s).toInteger(), 3);
    EXPECT_EQ(settingsRequests("GET", kAda), 2);
    EXPECT_EQ(dismissed, 0);
    ASSERT_TRUE(shown.state().draft);
    EXPECT_EQ(shown.state().draft->document.instructions(), u"Theirs."_s);
    EXPECT_EQ(shown.state().draft->version, 4);
    EXPECT_EQ(shown.state().failure, AgentSettingsCopy::changedElsewhere.toString());
    EXPECT_TRUE(shownIn(host, shown.failureText()));
    // The editor shows what was read.
    const auto *area = qobject_cast<KitTextArea *>(shown.form()->instructionsField()->field());
    ASSERT_TRUE(area);
    EXPECT_EQ(area->editor()->toPlainText(), u"Theirs."_s);
}

TEST_F(AgentSettingsSheetTest, AConflictWhoseReloadFailsKeepsTheEditAndTheLoadsOwnSentence)
{
    plant(kAda, u"running"_s, R"({"instructions":{"system":"Mine."}})", 3);
    ready();
    AgentSettingsSheet &shown = open(kAda);
    library.putAgentSettings(kAda, { jsonObject("{}"), 4, {}, false });
    // Set after open(), or the first load would fail instead. This route covers the read and
    // saveAgentSettings the write, so the PUT still meets the revision conflict and the refusal
    // hits the reload that follows it.
    library.refuse(FakeLibraryArea::Route::agentSettings, 503, u"unavailable"_s);
    edit([](ProfileDraft &draft) { ProfileFields::setInstructions(draft, u"Mine, changed."_s); });

    pressSave();

    EXPECT_EQ(settingsRequests("PUT", kAda), 1);
    EXPECT_EQ(settingsRequests("GET", kAda), 2);
    ASSERT_TRUE(shown.state().draft);
    // Not "shown as they are now": nothing new was shown.
    EXPECT_EQ(shown.state().draft->document.instructions(), u"Mine, changed."_s);
    // Still the revision the edit was based on. Had it moved to 4 without the new settings being
    // shown, another save could overwrite changes the person never saw.
    EXPECT_EQ(shown.state().draft->version, 3);
    EXPECT_EQ(shown.state().failure, sheetSentence(u"unavailable"_s));
    EXPECT_NE(shown.state().failure, AgentSettingsCopy::changedElsewhere.toString());
    EXPECT_EQ(dismissed, 0);
}

TEST_F(AgentSettingsSheetTest, ARefusalKeepsTheEditForAnotherTry)
{
    plant(kAda, u"running"_s, "{}", 2);
    ready();
    AgentSettingsSheet &shown = open(kAda);
    library.refuse(FakeLibraryArea::Route::saveAgentSettings, 400, u"invalid_request"_s);
    edit([](ProfileDraft &draft) { ProfileFields::setInstructions(draft, u"Be brief."_s); });

    // Return is the sheet's default action.
    pressReturn();

    EXPECT_EQ(settingsRequests("PUT", kAda), 1);
    // Still the first load's one GET: unlike a stale revision, this refusal starts no reload that
    // would replace the edit.
    EXPECT_EQ(settingsRequests("GET", kAda), 1);
    EXPECT_EQ(shown.state().failure, sheetSentence(u"invalid_request"_s));
    EXPECT_EQ(shown.state().draft->document.instructions(), u"Be brief."_s);
    EXPECT_TRUE(shown.saveButton()->isEnabled());
    EXPECT_EQ(dismissed, 0);

    // An edit through the form clears the sentence.
    edit([](ProfileDraft &draft) { ProfileFields::setInstructions(draft, u"Be briefer."_s); });
    EXPECT_FALSE(shown.state().failure);
    EXPECT_FALSE(shownIn(host, shown.failureText()));
}

TEST_F(AgentSettingsSheetTest, AKeyAnAgentMayNotChangeSendsNothing)
{
    plant(kAda, u"running"_s, "{}", 2);
    ready();
    AgentSettingsSheet &shown = open(kAda);
    // The lambda edits first and copies the draft afterwards, so `before` already holds the codex
    // runtime. The comparison further down therefore shows that the refused save left the edit as
    // it was, rather than undoing it.
    const ProfileDraft before = [&] {
        edit([](ProfileDraft &draft) { draft.document.setRuntimeType(u"codex"_s); });
        return *shown.state().draft;
    }();

    pressSave();

    EXPECT_EQ(settingsRequests("PUT", kAda), 0);
    EXPECT_EQ(shown.state().failure,
        u"That setting comes from the profile and can't be changed for one agent. Change it in the profile instead."_s);
    EXPECT_EQ(*shown.state().draft, before);
    // No request went out, so no answer will arrive to end the saving state. Left on, it would
    // keep Save disabled.
    EXPECT_FALSE(shown.state().saving);
    EXPECT_EQ(dismissed, 0);
}

// Two drafts that cannot be saved are tried in turn on one sheet: a refused root command, then
// setup text over its limit. Both must be stopped before a request is made.
TEST_F(AgentSettingsSheetTest, ADraftThatCannotBeSavedSendsNothingAndSaysWhy)
{
    plant(kAda, u"running"_s, "{}", 2);
    ready();
    AgentSettingsSheet &shown = open(kAda);
    // A root line that runs a file the agent can change, added since the settings were read.
    edit([](ProfileDraft &draft) {
        draft.document.set(
            { u"software"_s, u"setup"_s }, json(R"([{"command":"/home/agent/setup.sh","runAs":"root"}])"));
    });
    // The only command is reported as 1, so positions count from one, and the same list is what
    // StartupCopy::cantSave() takes.
    ASSERT_EQ(shown.state().draft->startupRefused(), QList<qsizetype> { 1 });

    EXPECT_FALSE(shown.saveButton()->isEnabled());
    EXPECT_EQ(shown.warning(), StartupCopy::cantSave({ 1 }));
    EXPECT_EQ(shown.warningText()->text(), *StartupCopy::cantSave({ 1 }));
    EXPECT_TRUE(shownIn(host, shown.warningText()));
    // Both ways to save are tried, since Return is the sheet's default action and could reach the
    // save without the disabled button.
    QTest::mouseClick(shown.saveButton(), Qt::LeftButton);
    pressReturn();
    EXPECT_EQ(settingsRequests("PUT", kAda), 0);

    // Setup over its limit: the count, and still nothing to press.
    edit([](ProfileDraft &draft) {
        // Removing the root command first leaves the length as the one thing wrong. setupLimit is
        // 20,000, so a command of 20,001 characters gives "1 character over".
        draft.document.set({ u"software"_s }, std::nullopt);
        draft.addStartup(QString(ProfileDraft::setupLimit + 1, u'x'), StartupRunAs::agent());
    });
    EXPECT_EQ(shown.warning(), u"1 character over the 20,000 limit"_s);
    EXPECT_EQ(shown.warningText()->text(), u"1 character over the 20,000 limit"_s);
    EXPECT_FALSE(shown.saveButton()->isEnabled());
    pressReturn();
    EXPECT_EQ(settingsRequests("PUT", kAda), 0);
    EXPECT_EQ(dismissed, 0);
}

// The last argument to plant() makes the platform say that the settings need a restart. For a
// running agent the sheet then reads a second time and stays, instead of calling done.
TEST_F(AgentSettingsSheetTest, ASaveThatNeedsARestartReadsAgainAndStaysOpenForARunningAgent)
{
    plant(kAda, u"running"_s, "{}", 1, true);
    ready();
    AgentSettingsSheet &shown = open(kAda);
    edit([](ProfileDraft &draft) { ProfileFields::setInstructions(draft, u"Be brief."_s); });

    pressSave();

    EXPECT_EQ(settingsRequests("PUT", kAda), 1);
    EXPECT_EQ(settingsRequests("GET", kAda), 2);
    EXPECT_EQ(dismissed, 0);
    EXPECT_FALSE(shown.state().failure);
    // Planted at 1 and moved to 2 by the save. A draft left at 1 would make the next save conflict
    // with the sheet's own write.
    EXPECT_EQ(shown.state().draft->version, 2);
    // The model has the saved record, and the notices offer the restart that applies it.
    EXPECT_TRUE(shown.live().restartToApply);
    EXPECT_TRUE(shownIn(host, shown.lines()->restartLine()));
    EXPECT_EQ(shown.lines()->restartLine()->props().sentence, u"Settings changed since this agent started"_s);
    EXPECT_TRUE(shownIn(host, shown.lines()->restartLine()->restartButton()));
}

// The counterpart of the test before it: in these rows a save closes the sheet, so there is one
// dismissal and no second GET.
TEST_F(AgentSettingsSheetTest, ASaveThatNeedsARestartClosesForAMovingAgentAndWhenNoneIsNeeded)
{
    struct Case
    {
        const char *name;
        QString state;
        QJsonObject extra;
        bool restartToApply;
    };
    // The second row says running and needs a restart, just like the agent whose sheet stays open;
    // its move entry alone makes the difference, so looking at the state is not enough.
    const QList<Case> cases {
        { "moving", u"moving"_s, {}, true },
        { "a move under way", u"running"_s, QJsonObject { { u"move"_s, QJsonObject { { u"id"_s, u"mov-1"_s } } } },
            true },
        { "starting", u"starting"_s, {}, true },
        { "no restart needed", u"running"_s, {}, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The old sheet goes before the agent is planted and published anew, so each row starts
        // with a fresh sheet and a zero counter.
        delete sheet;
        sheet = nullptr;
        dismissed = 0;
        // All rows use the same agent id and the fake keeps recording, so without this the second
        // row would count two PUTs.
        fake.clearRequests();
        plant(kMoving, c.state, "{}", 1, c.restartToApply, c.extra);
        ready();
        open(kMoving);
        edit([](ProfileDraft &draft) { ProfileFields::setInstructions(draft, u"Be brief."_s); });

        pressSave();

        EXPECT_EQ(settingsRequests("PUT", kMoving), 1);
        EXPECT_EQ(settingsRequests("GET", kMoving), 1);
        EXPECT_EQ(dismissed, 1);
    }
}

// Typing goes through an edit buffer that passes text to the draft after a quiet wait. The manual
// timers never fire here, so the save itself has to bring the text over.
TEST_F(AgentSettingsSheetTest, TextTypedJustBeforeSaveIsSaved)
{
    plant(kAda, u"running"_s, "{}", 1);
    ready();
    AgentSettingsSheet &shown = open(kAda);
    auto *area = qobject_cast<KitTextArea *>(shown.form()->instructionsField()->field());
    ASSERT_TRUE(area);
    area->editor()->setFocus();
    area->editor()->selectAll();
    QTest::keyClicks(area->editor(), u"Ship it"_s);
    // The burst is held: the quiet wait has not run out (it is 0.3 s and nothing fired it).
    ASSERT_TRUE(shown.editBuffer().holds(shown.form()->instructionsField()->id()));
    // Together with the check above this proves the starting point: the buffer holds text the
    // draft lacks, so the PUT can contain "Ship it" only if saving flushes the buffer first.
    ASSERT_NE(shown.state().draft->document.instructions(), u"Ship it"_s);

    pressSave();

    EXPECT_EQ(lastPut(kAda).value(u"overrides"_s).toObject().value(u"instructions"_s).toObject().value(u"system"_s),
        u"Ship it"_s);
    // No restart was planted, so a successful save closes the sheet.
    EXPECT_EQ(dismissed, 1);
}

TEST_F(AgentSettingsSheetTest, TypingBackWhatWasReadSendsNothingOnceFlushed)
{
    plant(kAda, u"running"_s, R"({"instructions":{"system":"Mine."}})", 1);
    ready();
    AgentSettingsSheet &shown = open(kAda);
    auto *area = qobject_cast<KitTextArea *>(shown.form()->instructionsField()->field());
    ASSERT_TRUE(area);
    area->editor()->setFocus();
    area->editor()->selectAll();
    QTest::keyClicks(area->editor(), u"Mine."_s);
    // The first key changed the draft, so Save is on; the rest is still held.
    ASSERT_TRUE(shown.saveButton()->isEnabled());

    // Saving flushes the held keys, which takes the draft from "M" to "Mine.", the text that was
    // read. With nothing left to change there is no PUT, Save goes off and the sheet stays open.
    pressSave();

    EXPECT_EQ(settingsRequests("PUT", kAda), 0);
    EXPECT_FALSE(shown.saveButton()->isEnabled());
    EXPECT_EQ(dismissed, 0);
}

TEST_F(AgentSettingsSheetTest, ResetSendsEmptyOverridesAndIsThereOnlyForOwnSettings)
{
    plant(kAda, u"running"_s, R"({"instructions":{"system":"Mine."}})", 5);
    plant(kMoving, u"running"_s, "{}", 1);
    ready();
    AgentSettingsSheet &shown = open(kAda);
    // This edit shows that reset does not send the draft: the PUT below carries empty overrides
    // and the revision 5 that was read, and nothing of "Unsent."
    edit([](ProfileDraft &draft) { ProfileFields::setInstructions(draft, u"Unsent."_s); });

    QTest::mouseClick(shown.resetButton(), Qt::LeftButton);
    EXPECT_TRUE(spinFor([&] { return dismissed == 1; }));
    EXPECT_EQ(lastPut(kAda), jsonObject(R"({"overrides":{},"revision":5})"));

    // open() puts a new sheet into this member, so the first one is deleted here, before its
    // pointer is lost.
    delete sheet;
    sheet = nullptr;
    AgentSettingsSheet &plain = open(kMoving);
    EXPECT_FALSE(shownIn(host, plain.resetButton()));
}

TEST_F(AgentSettingsSheetTest, WhileSavingTheButtonsWaitAndTheWriteOutlivesTheSheet)
{
    plant(kAda, u"running"_s, "{}", 1);
    ready();
    AgentSettingsSheet &shown = open(kAda);
    edit([](ProfileDraft &draft) { ProfileFields::setInstructions(draft, u"Be brief."_s); });
    // Holds the PUT to the same path the first load read with a GET. Releasing it later lets the
    // answer arrive after the sheet has gone.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("PUT", settingsPath(kAda));

    // Clicked directly, because pressSave() waits for saving to end and that cannot happen while
    // the answer is held. The Return press below avoids pressReturn() for the same reason.
    QTest::mouseClick(shown.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_TRUE(shown.state().saving);
    EXPECT_EQ(shown.saveButton()->props().title, u"Saving\u2026"_s);
    EXPECT_FALSE(shown.saveButton()->isEnabled());
    // A second press sends nothing more.
    shown.cancelButton()->setFocus();
    QTest::keyClick(shown.cancelButton(), Qt::Key_Return);

    // Dismissed while the answer is out: the model still learns of the save.
    delete sheet;
    sheet = nullptr;
    held->release();
    // With the sheet deleted, the model's agent list is where the result can be seen.
    // hasOwnSettings turning true means the answer was taken in by something that outlives the
    // widget.
    EXPECT_TRUE(spinFor([&] {
        for (const PlatformAgent &agent : model->agents()) {
            if (agent.id == kAda && agent.hasOwnSettings)
                return true;
        }
        return false;
    }));
    // Counted after the release, so it covers the Return pressed during the save as well.
    EXPECT_EQ(settingsRequests("PUT", kAda), 1);
}

TEST_F(AgentSettingsSheetTest, TheSheetLiesOverItsPageAtTheGivenTop)
{
    plant(kAda, u"running"_s, "{}", 1);
    ready();
    struct Case
    {
        QSize page;
        int editor;
        int width;
    };
    // Each page height is the space for the sheet plus 30 and 16. The first page is 446 high,
    // which leaves 400; with a width of 700 that gives the 160 and 668 that AgentSettingsSize
    // yields for the same space.
    const QList<Case> cases {
        { { 700, 400 + 30 + 16 }, 160, 668 },
        { { 1200, 600 + 30 + 16 }, 270, 880 },
        { { 1200, 1000 + 30 + 16 }, 560, 880 },
    };
    AgentSettingsSheet &shown = open(kAda);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page.width());
        // The host is resized, not the sheet, which has to follow its parent. The events must run
        // before the geometry is read.
        host.resize(c.page);
        QApplication::processEvents();
        EXPECT_EQ(shown.geometry(), host.rect());
        EXPECT_EQ(shown.scrim()->geometry(), host.rect());
        EXPECT_EQ(shown.editorArea()->height(), c.editor);
        const QRect frame = frameIn(host, *shown.frame());
        EXPECT_EQ(frame.width(), c.width);
        // Centred across the page: (700 - 668) / 2 is 16 for the first row and (1200 - 880) / 2 is
        // 160 for the others.
        EXPECT_EQ(frame.left(), (c.page.width() - c.width) / 2);
        EXPECT_EQ(frame.top(), 30);
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height, so
        // one is added to get the edge.
        EXPECT_LE(frame.bottom() + 1, c.page.height() - AgentSettingsSheet::below);
    }
}

// The done callback here only counts, so the sheet lives on after being dismissed and all three
// ways can be tried on it in turn.
TEST_F(AgentSettingsSheetTest, CancelCloseAndEscapeDismiss)
{
    plant(kAda, u"running"_s, "{}", 1);
    ready();
    AgentSettingsSheet &shown = open(kAda);
    QTest::mouseClick(shown.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(dismissed, 1);
    QTest::mouseClick(shown.head()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(dismissed, 2);
    // Escape goes to the widget with the keyboard focus, so the focus is put inside the sheet
    // first.
    shown.cancelButton()->setFocus();
    QTest::keyClick(shown.cancelButton(), Qt::Key_Escape);
    EXPECT_EQ(dismissed, 3);
    EXPECT_EQ(settingsRequests("PUT", kAda), 0);
}

TEST_F(AgentSettingsSheetTest, TheLibraryAndTheProfileOpenOnceTheSheetIsDismissed)
{
    plant(kAda, u"running"_s, "{}", 1);
    // The profile's own start-up commands come first, under a header that opens it.
    library.putAgentSettings(kAda,
        { QJsonObject {}, 1,
            QJsonObject { { u"profile"_s,
                QJsonArray { jsonObject(R"({"id":"builder","name":"Builder","runtime":{"type":"claude-code"},)"
                                        R"("software":{"setup":["make tools"]}})") } } },
            false });
    ready();
    QStringList order;
    // Set before open(), which copies it into the sheet's props. Each entry records the dismissed
    // count at the moment of the call: "after 1" proves that done ran first, where the reverse
    // order would give "after 0".
    openProfile = [&](QString id) { order.append(u"profile "_s + id + u" after "_s + QString::number(dismissed)); };
    model->setOpenLibrary([&](ProfileLists::LibraryList list) {
        order.append((list == ProfileLists::LibraryList::skills ? u"skills"_s : u"connections"_s) + u" after "_s
            + QString::number(dismissed));
    });
    AgentSettingsSheet &shown = open(kAda);

    QTest::mouseClick(shown.form()->connectionsList()->button(), Qt::LeftButton);
    // The opener sits in the advanced section and has to be visible for the check below, so the
    // section is unfolded unless it is open already.
    if (!shown.form()->advanced()->isOpen())
        shown.form()->advanced()->card()->click();
    auto *opener = qobject_cast<QWidget *>(byIdentifier(*shown.form(), u"startup-open-profile"_s));
    ASSERT_TRUE(opener);
    ASSERT_TRUE(opener->isVisibleTo(shown.form()));
    QTest::mouseClick(opener, Qt::LeftButton);
    EXPECT_EQ(order, (QStringList { u"connections after 1"_s, u"profile builder after 2"_s }));
    EXPECT_FALSE(model->libraryFocus());
    EXPECT_EQ(settingsRequests("PUT", kAda), 0);
}

// A seed supplies the settings directly, so the sheet shows a draft without any GET, though an
// agent and its settings are planted as usual.
TEST_F(AgentSettingsSheetTest, ARenderSeedStandsInForThePlatform)
{
    plant(kAda, u"running"_s, "{}", 1);
    ready();
    PlatformAgentSettings settings;
    settings.overrides = platformDocument(R"({"instructions":{"system":"Seeded."}})");
    // Neither 9 nor "Seeded." exists on the platform, where revision 1 with empty overrides is
    // planted, so the checks can tell the seed from a load.
    settings.revision = 9;
    settings.chain = { platformDocument(profileJSON) };
    seed.settings = settings;
    // Applied on top of the seeded settings, so the draft already differs from them. That is why
    // Save is enabled without an edit by the test.
    seed.draftEdit = [](ProfileDraft &draft) { ProfileFields::setModel(draft, u"openai/gpt-5"_s); };
    seed.scrollTo = u"advanced"_s;
    seed.advancedOpen = true;
    AgentSettingsSheet &shown = open(kAda);

    EXPECT_EQ(settingsRequests("GET", kAda), 0);
    ASSERT_TRUE(shown.state().draft);
    EXPECT_EQ(shown.state().draft->version, 9);
    EXPECT_EQ(shown.state().draft->document.instructions(), u"Seeded."_s);
    EXPECT_EQ(shown.state().draft->document.modelText(), u"openai/gpt-5"_s);
    EXPECT_TRUE(shown.saveButton()->isEnabled());
    EXPECT_TRUE(shown.form()->advanced()->isOpen());
    // On the next pass the editor brings the advanced section to its top.
    EXPECT_TRUE(spinFor([&] { return shown.editorArea()->verticalScrollBar()->value() > 0; }));
    // mapTo() gives the section's place within the scrolled widget, which scrolling does not
    // change. The bar's value is the first row in view, so equality puts the section exactly at
    // the top.
    EXPECT_EQ(shown.form()->advanced()->mapTo(shown.editorArea()->widget(), QPoint()).y(),
        shown.editorArea()->verticalScrollBar()->value());
}

} // namespace
