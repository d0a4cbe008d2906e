/*
 * Drives the sheet that saves agents of a board, and the lines between them, as a team. Tests
 * build it over the fixture's three agents, act through its real controls (ticks, lead pills,
 * fields, Save and Cancel), then compare its state, its labels and its preview graph. Saves travel
 * to a fake platform, which can hold a request so that the sheet is seen while it is saving. What
 * the sheet reports through `done` gathers in `answers`, in the order it came.
 */
#include "Shell/Teams/SaveAsTeamSheet.h"

#include "Board/SaveAsTeam.h"
#include "Cloud/CloudFailure.h"
#include "Shell/Kit/FitOrScroll.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Teams/TeamMiniGraph.h"
#include "Shell/Teams/TeamSheetFrame.h"
#include "Support/TextRules.h"

#include "Quenby/Shell/Teams/TeamSheetsFixture.h"
#include "Support/RenderSheet.h"

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// An edit as the person makes it: the entry's text and its edit signal.
void typeInto(KitField &field, const QString &text)
{
    field.editor()->setText(text);
    // QLineEdit sends `textEdited` for a person's edits but not for `setText`, so it is sent by
    // hand. Without it, whatever listens for edits would never hear of the new text.
    Q_EMIT field.editor()->textEdited(text);
}

// Builds sheets and finds their parts. The `done` callback captures the fixture, not the sheet, so
// an answer that comes after the sheet was deleted still has somewhere to go.
class SaveAsTeamSheetTest : public TeamSheetsFixture
{
protected:
    // The sheet over the board's three agents with the lines Lead → Writer, Lead → Reviewer
    // and Writer → Reviewer.
    std::unique_ptr<SaveAsTeamSheet> makeSheet(QSet<QString> preselected = {}, QList<BoardEdge> lines = {})
    {
        // An empty list stands for these three default lines. A test that wants a board without
        // useful lines has to pass one that joins no agent.
        if (lines.isEmpty())
            lines = { edge(lead, writer), edge(lead, reviewer), edge(writer, reviewer) };
        return std::make_unique<SaveAsTeamSheet>(SaveAsTeamSheet::Props { .platform = model.get(),
            .board = board,
            .boardName = u"Main"_s,
            .agents = boardAgents(),
            .edges = lines,
            .preselected = std::move(preselected),
            .done = [this](const std::optional<PlatformTeam> &team) { answers.append(team); } });
    }

    // Parts are found by object name, a fixed prefix followed by the agent's id. An id without a
    // row gives null, so callers pass agents they know to be in the sheet.
    [[nodiscard]] static QAbstractButton *pill(SaveAsTeamSheet &sheet, const QString &agent)
    {
        return sheet.findChild<QAbstractButton *>(u"save-team-lead-"_s + agent);
    }
    [[nodiscard]] static KitCheck *check(SaveAsTeamSheet &sheet, const QString &agent)
    {
        return sheet.findChild<KitCheck *>(u"save-team-tick-"_s + agent);
    }
    // A row counts as faded when it carries a graphics effect of whatever kind; its strength is
    // not looked at.
    [[nodiscard]] static bool faded(SaveAsTeamSheet &sheet, const QString &agent)
    {
        return sheet.findChild<QWidget *>(u"save-team-agent-"_s + agent)->graphicsEffect() != nullptr;
    }
    [[nodiscard]] static KitButton &saveButton(SaveAsTeamSheet &sheet) { return *sheet.frame()->actionButton(); }

    [[nodiscard]] QString savePath() const { return u"/v1/platform/boards/"_s + board + u"/team"_s; }

    // One entry for each call of `done`: none when the sheet was closed without a team, the team
    // when a save succeeded. A failed save adds nothing.
    QList<std::optional<PlatformTeam>> answers;
};

} // namespace

// Each case gives the saved teams, the preselection and the lines, then the name, ticks and lead
// the sheet should open with. An empty preselection ticks every agent.
TEST_F(SaveAsTeamSheetTest, OpensWithTheBoardNameNumberedPastSavedTeamsEveryAgentTickedAndTheBusiestLead)
{
    struct Case
    {
        QStringList teamNames;
        QSet<QString> preselected;
        QList<BoardEdge> lines;
        QString name;
        QSet<QString> ticked;
        std::optional<QString> lead;
    };
    const QSet<QString> all { lead, writer, reviewer };
    const Case cases[] = {
        { {}, {}, { edge(writer, lead), edge(writer, reviewer) }, u"Main"_s, all, writer },
        { { u"Main"_s }, {}, {}, u"Main 2"_s, all, lead },
        { { u"Main"_s, u"Main 2"_s }, {}, {}, u"Main 3"_s, all, lead },
        // A tie goes to the earlier agent; a line between unticked agents does not count.
        { {}, { writer, reviewer }, { edge(reviewer, writer), edge(writer, reviewer), edge(lead, writer) }, u"Main"_s,
            { writer, reviewer }, writer },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name.toStdString());
        QList<PlatformTeam> saved;
        // The id is the name in lower case with dashes for spaces, so "Main 2" is stored as
        // "main-2".
        for (const QString &name : each.teamNames)
            saved.append(PlatformTeam(name.toLower().replace(u' ', u'-'), name, std::nullopt, {}, {}));
        // The teams must be in the model before the sheet is made, since the name it opens with is
        // numbered past them.
        PlatformModel::Context(*model).setTeams(saved);
        // A case without lines passes one between two ids that are no agents. An empty list would
        // bring in the default lines of `makeSheet`; with this one no agent has a line, and the
        // first in the list becomes the lead.
        const auto sheet = makeSheet(
            each.preselected, each.lines.isEmpty() ? QList<BoardEdge> { edge(u"x"_s, u"y"_s) } : each.lines);
        EXPECT_EQ(sheet->state().name, each.name);
        EXPECT_EQ(sheet->nameField()->editor()->text(), each.name);
        EXPECT_EQ(sheet->state().ticked, each.ticked);
        EXPECT_EQ(sheet->state().lead, each.lead);
        EXPECT_TRUE(saveButton(*sheet).isEnabled());
        EXPECT_EQ(sheet->frame()->statusLabel()->text(), SaveAsTeam::foot.toString());
    }
    // Opening the sheet sends nothing; the cases above worked from the model alone.
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(SaveAsTeamSheetTest, AnAgentNamedWithThousandsOfMarksIsDrawnBoundedInItsRowAndThePreview)
{
    // Two letters carrying 10,000 marks each: laid out whole, the row and the preview's pill
    // stalled the sheet for seconds.
    QString many;
    // Each letter is followed by 10,000 combining accents, which makes a name of 20,002 characters
    // that reads as two.
    for (const QChar letter : { u'a', u'b' })
        many += letter + QString(10000, QChar(0x0301));
    QList<PlatformAgent> agents = boardAgents();
    // The second agent is the writer, whose id is used to look the name up in the preview below.
    agents[1].name = many;
    const auto sheet = std::make_unique<SaveAsTeamSheet>(SaveAsTeamSheet::Props { .platform = model.get(),
        .board = board,
        .boardName = u"Main"_s,
        .agents = agents,
        .edges = { edge(lead, writer) },
        .preselected = {},
        .done = {} });
    const QString shown = TextRules::decidingLine(many);
    // Guards the checks that follow: if the rule returned the name nearly whole, a row that
    // matched it would prove nothing.
    ASSERT_LT(shown.size(), 40);
    bool row = false;
    // The search goes through all descendants, so a label anywhere in the sheet that kept the full
    // name would be caught.
    for (const QLabel *label : sheet->findChildren<QLabel *>()) {
        EXPECT_LT(label->text().size(), 1000) << "no label keeps the marks";
        row = row || label->text() == shown;
    }
    EXPECT_TRUE(row) << "the row shows the name by the rule";
    const TeamMiniGraph *graph = sheet->findChild<TeamMiniGraph *>();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->props().names.value(writer), shown);
}

TEST_F(SaveAsTeamSheetTest, UntickingTheLeadMovesItAndAnEmptyTickListLeavesNoLeadUntilAPillIsPressed)
{
    const auto sheet = makeSheet();
    ASSERT_EQ(sheet->state().lead, lead);
    EXPECT_EQ(pill(*sheet, lead)->accessibleName(), u"Lead"_s);
    EXPECT_EQ(pill(*sheet, writer)->accessibleName(), u"Make lead"_s);

    // Unticking another agent keeps the lead; unticking the lead picks the busiest of the rest.
    check(*sheet, reviewer)->click();
    EXPECT_EQ(sheet->state().lead, lead);
    EXPECT_TRUE(faded(*sheet, reviewer));
    EXPECT_FALSE(pill(*sheet, reviewer)->isEnabled());
    // The reviewer is ticked again so that two agents are left to choose from when the lead goes.
    // The writer is chosen, joined to the reviewer by the one line that remains between ticked
    // agents.
    check(*sheet, reviewer)->click();
    check(*sheet, lead)->click();
    EXPECT_EQ(sheet->state().lead, writer);
    EXPECT_EQ(pill(*sheet, writer)->accessibleName(), u"Lead"_s);

    // Nothing ticked: no lead, and ticking again chooses none.
    check(*sheet, writer)->click();
    check(*sheet, reviewer)->click();
    EXPECT_EQ(sheet->state().lead, std::nullopt);
    EXPECT_FALSE(saveButton(*sheet).isEnabled());
    EXPECT_EQ(sheet->previewTitle()->props().text, u"PREVIEW · 0 AGENTS · 0 LINES"_s);
    check(*sheet, writer)->click();
    EXPECT_EQ(sheet->state().lead, std::nullopt);
    EXPECT_FALSE(saveButton(*sheet).isEnabled());
    // The pill of an unticked agent does nothing; a ticked one's makes the lead.
    sheet->makeLead(reviewer);
    EXPECT_EQ(sheet->state().lead, std::nullopt);
    pill(*sheet, writer)->click();
    EXPECT_EQ(sheet->state().lead, writer);
    EXPECT_TRUE(saveButton(*sheet).isEnabled());
    // The preview graph follows the ticks: the unticked agents are gone from its nodes, not just
    // faded as in the rows.
    EXPECT_EQ(sheet->miniGraph()->props().nodes, QStringList { writer });
    EXPECT_EQ(sheet->miniGraph()->props().lead, writer);
}

TEST_F(SaveAsTeamSheetTest, ThePreviewCountsKeptLinesNamesDroppedOnesAndRefusesMoreThanAHundred)
{
    // Four lines to an agent left out read as one sentence; three as three.
    QList<BoardEdge> lines { edge(lead, writer), edge(reviewer, lead), edge(writer, reviewer), edge(reviewer, writer),
        edge(lead, reviewer) };
    // Of the five lines only Lead → Writer has both ends ticked. The other four touch the
    // reviewer, who is left out.
    const auto sheet = makeSheet({ lead, writer }, lines);
    EXPECT_EQ(sheet->previewTitle()->props().text, u"PREVIEW · 2 AGENTS · 1 LINE"_s);
    EXPECT_EQ(sheet->previewSentences(),
        QStringList { u"4 lines aren’t saved: each one connects to an agent that is left out."_s });
    EXPECT_EQ(sheet->miniGraph()->props().edges, QList<BoardEdge> { edge(lead, writer) });
    // With the lead alone no line has both ends left, and the title turns to the singular "1
    // AGENT".
    check(*sheet, writer)->click();
    EXPECT_EQ(sheet->previewTitle()->props().text, u"PREVIEW · 1 AGENT · 0 LINES"_s);
    check(*sheet, reviewer)->click();
    check(*sheet, writer)->click();
    // With all three agents ticked again every line is kept, so there is no dropped line to speak
    // of.
    EXPECT_TRUE(sheet->previewSentences().isEmpty());

    // Exactly 100 kept lines can be saved; 101 cannot.
    QList<BoardEdge> many;
    for (int i = 0; i < 101; ++i)
        many.append(edge(lead, writer));
    const auto crowded = makeSheet({}, many);
    EXPECT_EQ(crowded->previewSentences(),
        QStringList { u"A team can keep up to 100 lines. Untick some agents to save it."_s });
    EXPECT_FALSE(saveButton(*crowded).isEnabled());
    many.removeLast();
    const auto full = makeSheet({}, many);
    EXPECT_TRUE(full->previewSentences().isEmpty());
    EXPECT_TRUE(saveButton(*full).isEnabled());
}

TEST_F(SaveAsTeamSheetTest, SavingSendsTheTrimmedNameTheIdOfTheTypedNameAndABriefOnlyWithWords)
{
    struct Case
    {
        QString typed;
        QString brief;
        QString body;
    };
    // The name is trimmed before it is sent and before the id is made: "  Night crew" with its tab
    // becomes "Night crew" and "night-crew". A brief of nothing but white space is left out of the
    // body, while one with words is sent with its outer spaces as typed.
    const Case cases[] = {
        { u"  Night crew\t"_s, u"  \n "_s,
            uR"({"agents":["%1","%2"],"id":"night-crew","lead":"%1","name":"Night crew"})"_s },
        { u"Ship it"_s, u"  Ships a pricing change  "_s,
            uR"({"agents":["%1","%2"],"brief":"  Ships a pricing change  ","id":"ship-it","lead":"%1","name":"Ship it"})"_s },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.typed.toStdString());
        fake.clearRequests();
        // Has to be emptied before the save, or the wait below would end at once on the answer of
        // the case before.
        answers.clear();
        const auto sheet = makeSheet({ lead, writer });
        typeInto(*sheet->nameField(), each.typed);
        typeInto(*sheet->briefField(), each.brief);
        saveButton(*sheet).click();
        ASSERT_TRUE(spinFor([this] { return !answers.isEmpty(); }));

        const QList<RecordedRequest> sent = requestsAt(savePath());
        ASSERT_EQ(sent.size(), 1);
        // The lead's id fills both places marked %1, since it is listed among the agents and named
        // as the lead. The bodies are compared as text, so the order of the keys counts.
        EXPECT_EQ(compact(bodyOf(sent.first())).toStdString(), each.body.arg(lead, writer).toStdString());
        ASSERT_EQ(answers.size(), 1);
        ASSERT_TRUE(answers.first());
        EXPECT_EQ(answers.first()->name, QString(each.typed).trimmed());
        EXPECT_FALSE(sheet->state().saving);
    }
}

TEST_F(SaveAsTeamSheetTest, ANameOfOnlySpacesKeepsSaveDisabledAndLongTextIsCutAsItIsTyped)
{
    const auto sheet = makeSheet();
    typeInto(*sheet->nameField(), u" \t "_s);
    EXPECT_FALSE(saveButton(*sheet).isEnabled());
    typeInto(*sheet->nameField(), QString(70, u'n'));
    // Both the state and the visible field are checked, as a cut made in one alone would show the
    // person a name other than the one saved.
    EXPECT_EQ(sheet->state().name, QString(60, u'n'));
    EXPECT_EQ(sheet->nameField()->editor()->text(), QString(60, u'n'));
    EXPECT_TRUE(saveButton(*sheet).isEnabled());
    // Whole characters within 4,096 bytes: a two-byte letter that would cross the limit goes.
    typeInto(*sheet->briefField(), QString(4095, u'b') + u"é"_s);
    // The letters take 4,095 bytes and the accented one two more in UTF-8, 4,097 in all, so it is
    // dropped whole and one byte stays unused.
    EXPECT_EQ(sheet->state().brief, QString(4095, u'b'));
}

TEST_F(SaveAsTeamSheetTest, AFailedSaveShowsItsSentenceAndTheNextSaveClearsItWhileItRuns)
{
    // A saved team already holds the id the name makes.
    teams.putTeam(jsonObject(R"({"schema":1,"id":"main","name":"Elsewhere","nodes":[],"edges":[]})"));
    // The stored team is called "Elsewhere", so the sheet still opens with "Main" and not "Main
    // 2". The clash lies in the id alone and comes to light when the platform refuses the save.
    const auto sheet = makeSheet();
    saveButton(*sheet).click();
    // This wait counts on the click having set `saving` before it returns. Were it set later, the
    // wait would end at once and the checks would run before the answer.
    ASSERT_TRUE(spinFor([&] { return !sheet->state().saving; }));
    const QString sentence = CloudFailure(u"team_conflict"_s, std::nullopt).userText();
    EXPECT_EQ(sheet->state().failure, sentence);
    EXPECT_EQ(sheet->frame()->statusLabel()->text(), sentence);
    EXPECT_TRUE(sheet->frame()->statusIsFailure());
    EXPECT_TRUE(saveButton(*sheet).isEnabled());
    EXPECT_EQ(saveButton(*sheet).props().title, u"Save team"_s);
    // A refused save is not reported through `done`; the sheet keeps its sentence and can be tried
    // again.
    EXPECT_TRUE(answers.isEmpty());

    // The second try runs held: the footer is back to its words and Save reads "Saving…".
    typeInto(*sheet->nameField(), u"Main team"_s);
    // The hold has to be in place before the click, or the answer could arrive before the saving
    // state is looked at.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", savePath());
    saveButton(*sheet).click();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_EQ(sheet->frame()->statusLabel()->text(), SaveAsTeam::foot.toString());
    EXPECT_FALSE(sheet->frame()->statusIsFailure());
    EXPECT_EQ(saveButton(*sheet).props().title, u"Saving…"_s);
    EXPECT_FALSE(saveButton(*sheet).isEnabled());
    // Save cannot be sent twice meanwhile.
    saveButton(*sheet).click();
    held->release();
    ASSERT_TRUE(spinFor([this] { return !answers.isEmpty(); }));
    // One request from the refused try and one from the held one. A third would mean the click
    // made during the save got through.
    EXPECT_EQ(requestsAt(savePath()).size(), 2);
    // The id follows the name typed for the second try, which is how it gets past the clash with
    // "main".
    EXPECT_EQ(answers.first()->id, u"main-team"_s);
}

TEST_F(SaveAsTeamSheetTest, ClosingDuringASaveAnswersNoneAtOnceAndTheSavedTeamWhenItArrives)
{
    auto sheet = makeSheet();
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", savePath());
    saveButton(*sheet).click();
    // Waits until the request has reached the platform, so that Cancel falls in the middle of a
    // save and not before it.
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_TRUE(sheet->frame()->cancelButton()->isEnabled());
    sheet->frame()->cancelButton()->click();
    // No events are run between the click and this check, so the first answer must come within the
    // click itself.
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first(), std::nullopt);

    // The host removed the sheet; the save still tells it the team.
    sheet.reset();
    // Let go only after the sheet is deleted, so the second answer can't come from anything the
    // sheet owned.
    held->release();
    ASSERT_TRUE(spinFor([this] { return answers.size() == 2; }));
    ASSERT_TRUE(answers.at(1));
    EXPECT_EQ(answers.at(1)->id, u"main"_s);
    EXPECT_EQ(requestsAt(savePath()).size(), 1);
}

TEST_F(SaveAsTeamSheetTest, RendersOverTheBoardFilledSavingFailedAndEmptyNarrowAndWide)
{
    const QSize wide(1280, 860);
    const QSize narrow(700, 640);
    // `release` gives up the smart pointer's ownership, so from here on this test neither deletes
    // the sheet nor may use it through the pointer.
    renderHosted(u"save-as-team-filled-wide"_s, makeSheet().release(), wide);
    renderHosted(u"save-as-team-dropped-narrow"_s, makeSheet({ lead, writer }).release(), narrow);

    // Saving: held at the platform.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", savePath());
    auto saving = makeSheet({ lead, reviewer });
    saveButton(*saving).click();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    // Read before the sheet is handed over, because `saving` is null after its `release`.
    EXPECT_EQ(saveButton(*saving).props().title, u"Saving…"_s);
    renderHosted(u"save-as-team-saving-wide"_s, saving.release(), wide);
    // The hold lasts until the picture has been taken. Released sooner, the save could finish and
    // the picture would no longer show "Saving…".
    held->release();

    teams.putTeam(jsonObject(R"({"schema":1,"id":"main","name":"Elsewhere","nodes":[],"edges":[]})"));
    auto failed = makeSheet();
    saveButton(*failed).click();
    // Waits for the failure itself, so the picture is sure to carry its sentence.
    ASSERT_TRUE(spinFor([&] { return failed->state().failure.has_value(); }));
    const QImage image = renderHosted(u"save-as-team-failed-narrow"_s, failed.release(), narrow);
    // The sheet's card sits 40 points below the page's top, on the scrim.
    ASSERT_FALSE(image.isNull());
    // Both points lie on the middle column. The one at 20 is on the scrim above the card and the
    // one at 60 is 20 points inside it, so equal colours would mean that no card was drawn there.
    EXPECT_NE(image.pixelColor(narrow.width() / 2, 20), image.pixelColor(narrow.width() / 2, 60));

    // Made by hand because `makeSheet` always passes the board's agents. No callback is needed, as
    // this sheet is neither saved nor closed by its buttons.
    auto empty = std::make_unique<SaveAsTeamSheet>(SaveAsTeamSheet::Props { .platform = model.get(),
        .board = board,
        .boardName = u"Empty"_s,
        .agents = {},
        .edges = {},
        .preselected = {},
        .done = {} });
    EXPECT_FALSE(saveButton(*empty).isEnabled());
    // With no agents there is nobody to lead, and that alone keeps Save disabled even though the
    // name is filled in from the board.
    EXPECT_EQ(empty->state().lead, std::nullopt);
    EXPECT_EQ(empty->previewTitle()->props().text, u"PREVIEW · 0 AGENTS · 0 LINES"_s);
    renderHosted(u"save-as-team-empty-wide"_s, empty.release(), wide);
}
