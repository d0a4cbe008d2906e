/*
 * Checks the notice lines an agent's settings show: that a restart is due, that its environment
 * failed to set up, what the last restart answered, and the setup output that unfolds. A test
 * plants an agent in the fake platform, calls ready to bring the model up to it, adds blocks with
 * block() and shows the page, as visibility can be judged only on a shown page. From there the
 * blocks follow the model: a click sends a restart through it, and its agentsChanged signal hands
 * each block new props. Restart state lives in the model and not in a block, which is why two
 * blocks of one agent change together.
 */
#include "Shell/AgentSettings/AgentSettingsLines.h"

#include "Cloud/CloudFailure.h"
#include "Presentation/AgentRestartOutcome.h"
#include "Presentation/RestartAsks.h"
#include "Shell/AgentSettings/AgentSettingsNoticeLine.h"
#include "Shell/AgentSettings/SetupOutputDisclosure.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitWrapText.h"

#include "Quenby/Shell/AgentSettings/AgentSettingsWorld.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// All tests here plant this one agent, and listed() finds it by this id.
const QString kLined = u"agt-0000000011ae"_s;

// The output carries a tag and an entity, so a view that read it as rich text would show something
// other than these characters.
const QJsonObject kFailedSetup { { u"environmentIssues"_s,
    QJsonArray { QJsonObject { { u"manager"_s, u"setup"_s }, { u"code"_s, u"setup_failed"_s }, { u"exitCode"_s, 1 },
        { u"command"_s, 1 }, { u"output"_s, u"<b>not bold</b> &amp; not an entity"_s } } } } };

QJsonObject withRestartDue(QJsonObject extra)
{
    // extra is a by-value copy, so passing a shared constant such as kFailedSetup leaves the
    // constant as it was.
    extra.insert(u"restartToApply"_s, true);
    return extra;
}

// Adds a page with a column layout to the settings world. The page owns the blocks put on it, so a
// test deletes one only when it wants it gone early.
class AgentSettingsLinesTest : public AgentSettingsWorld
{
public:
    // A block per record, kept up to date from the model's list as a caller does.
    AgentSettingsLines *block(std::optional<qint64> startupRow = std::nullopt)
    {
        // Adding the block to the page's layout makes the page its parent, which then deletes it.
        auto *made = new AgentSettingsLines({ .agent = listed(), .model = model.get(), .startupRow = startupRow });
        page.layout()->addWidget(made);
        // The block is the context of the connection, so deleting it also ends its updates and the
        // lambda cannot run on a dead block. setProps replaces the whole set, so the startup row
        // has to be passed again each time.
        QObject::connect(model.get(), &PlatformModel::agentsChanged, made, [this, made, startupRow] {
            made->setProps({ .agent = listed(), .model = model.get(), .startupRow = startupRow });
        });
        return made;
    }

    [[nodiscard]] PlatformAgent listed() const
    {
        // Looked up afresh on each call, because the model's list changes with every publish. An
        // agent that is not listed gives a default record with an empty id.
        for (const PlatformAgent &agent : model->agents()) {
            if (agent.id == kLined)
                return agent;
        }
        return {};
    }

    void showPage()
    {
        // The page counts as visible to Qt without appearing on the screen, so visibility checks
        // and clicks work in a run without a display window.
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(640, 400);
        page.show();
        QApplication::processEvents();
    }

    QWidget page;
    // Declared after page because members are initialised in order and the layout is installed on
    // the finished widget. The page owns it, and block() reaches it through page.layout().
    QVBoxLayout *column = new QVBoxLayout(&page);
};

TEST_F(AgentSettingsLinesTest, RestartToApplyTurnsEveryBlockOfTheAgentBusyUntilTheAnswer)
{
    plant(kLined, u"running"_s, "{}", 1, false, withRestartDue({}));
    ready();
    AgentSettingsLines *first = block();
    AgentSettingsLines *second = block();
    showPage();
    ASSERT_TRUE(shownIn(page, first->restartLine()));
    EXPECT_EQ(first->restartLine()->props().sentence, u"Settings changed since this agent started"_s);
    KitButton *button = first->restartLine()->restartButton();
    ASSERT_TRUE(shownIn(page, button));
    EXPECT_EQ(button->props().title, u"Restart to apply"_s);
    EXPECT_EQ(button->toolTip(), u"Restarts between turns. The conversation continues."_s);

    // The hold has to be in place before the click, or the answer could arrive before the busy
    // state is looked at.
    const std::shared_ptr<FakePlatform::Hold> held
        = fake.hold("POST", u"/v1/platform/agents/"_s + kLined + u"/restart"_s);
    QTest::mouseClick(button, Qt::LeftButton);
    // Waits until the request has reached the fake, so that what follows is checked while it is
    // out.
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    // Only the first block was clicked. The second turns busy as well because both read the
    // restart from the model.
    for (AgentSettingsLines *shown : { first, second }) {
        KitButton *busy = shown->restartLine()->restartButton();
        EXPECT_EQ(busy->props().title, u"Restarting\u2026"_s);
        EXPECT_FALSE(busy->isEnabled());
    }
    // No question, and no second request while one is out.
    QTest::mouseClick(second->restartLine()->restartButton(), Qt::LeftButton);
    held->release();
    ASSERT_TRUE(spinFor([&] { return model->restartsUnderWay().isEmpty(); }));
    // Counted after the restart has ended, so a second request sent by the other click would be in
    // the total.
    EXPECT_EQ(sentCount(u"POST /v1/platform/agents/"_s + kLined + u"/restart"_s), 1);
}

TEST_F(AgentSettingsLinesTest, TheLastAnswerDecidesWhetherARestartIsOfferedAndWhatItSays)
{
    plant(kLined, u"running"_s, "{}", 1, false, withRestartDue(kFailedSetup));
    ready();
    AgentSettingsLines *shown = block();
    showPage();
    // An outcome without words means that the answer text is hidden; the colour is compared only
    // where there are words.
    struct Case
    {
        const char *name;
        std::optional<AgentRestartOutcome> outcome;
        bool offered;
        std::optional<QString> words;
        WorkspaceTheme::Token color;
    };
    const QList<Case> cases {
        { "no answer", std::nullopt, true, std::nullopt, WorkspaceTheme::Token::text3 },
        { "restarted at once", AgentRestartOutcome::now, false, std::nullopt, WorkspaceTheme::Token::text3 },
        { "after its turn", AgentRestartOutcome::afterTurn, false, u"Restarts after its turn"_s,
            WorkspaceTheme::Token::text3 },
        { "failed", AgentRestartOutcome::failure(u"Its Mac isn\u2019t answering."_s), true,
            u"Its Mac isn\u2019t answering."_s, WorkspaceTheme::Token::bad },
    };
    // No restart is sent in this test. Each outcome is put straight into the model, and the new
    // set replaces that of the case before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RestartAsks asks;
        if (c.outcome)
            asks.record(listed(), *c.outcome);
        PlatformModel::Context(*model).setRestartAsks(asks);
        // The lines themselves stay in every case, and only their buttons come and go: offered
        // with no answer or after a failure, withdrawn once the restart is done or promised.
        for (AgentSettingsNoticeLine *line : { shown->restartLine(), shown->issuesLine() }) {
            EXPECT_TRUE(shownIn(page, line));
            EXPECT_EQ(shownIn(page, line->restartButton()), c.offered);
        }
        EXPECT_EQ(shownIn(page, shown->answerText()), c.words.has_value());
        if (c.words) {
            EXPECT_EQ(shown->answerText()->text(), *c.words);
            EXPECT_EQ(shown->answerText()->props().color, c.color);
        }
    }
    // An answer given for the agent as it was lapses once it changes.
    RestartAsks asks;
    // Starts from an answer that hides the button, so that its return below can only come from the
    // change of the agent.
    asks.record(listed(), AgentRestartOutcome::afterTurn);
    PlatformModel::Context(*model).setRestartAsks(asks);
    // An answer is recorded against the agent as it was, here running. Publishing the same agent
    // as idle makes that record stale, so the words go and the button is offered again.
    QJsonObject idle = *agents.agent(kLined);
    idle.insert(u"state"_s, u"idle"_s);
    agents.putAgent(idle);
    publish();
    EXPECT_TRUE(shownIn(page, shown->restartLine()->restartButton()));
    EXPECT_FALSE(shownIn(page, shown->answerText()));
}

TEST_F(AgentSettingsLinesTest, AFailedRestartShowsItsReasonAndOffersTheButtonAgain)
{
    plant(kLined, u"running"_s, "{}", 1, false, withRestartDue({}));
    agents.refuse(FakeAgentsArea::Route::restart, 409, u"agent_busy"_s);
    ready();
    AgentSettingsLines *shown = block();
    showPage();

    QTest::mouseClick(shown->restartLine()->restartButton(), Qt::LeftButton);
    // Both conditions are needed: no restart is under way before the click takes effect either, so
    // the recorded answer is what shows that the request has come back.
    ASSERT_TRUE(spinFor([&] { return !model->restartAsks().isEmpty() && model->restartsUnderWay().isEmpty(); }));

    EXPECT_TRUE(shownIn(page, shown->answerText()));
    // The expected text is derived from the same failure code, so this test does not fix its
    // wording.
    EXPECT_EQ(shown->answerText()->text(), CloudFailure(u"agent_busy"_s, std::nullopt).userText());
    EXPECT_EQ(shown->answerText()->props().color, WorkspaceTheme::Token::bad);
    KitButton *again = shown->restartLine()->restartButton();
    EXPECT_TRUE(shownIn(page, again));
    EXPECT_TRUE(again->isEnabled());
    EXPECT_EQ(again->props().title, u"Restart to apply"_s);
}

TEST_F(AgentSettingsLinesTest, WhatEachAgentStateShows)
{
    struct Case
    {
        const char *name;
        QString state;
        QJsonObject extra;
        bool restartLine;
        bool issuesLine;
        bool button;
    };
    const QJsonObject move { { u"move"_s, QJsonObject { { u"id"_s, u"mov-1"_s } } } };
    // The move is laid over a record that otherwise shows everything, so any difference from the
    // running case is due to the move.
    QJsonObject moving = withRestartDue(kFailedSetup);
    moving.insert(u"move"_s, move.value(u"move"_s));
    const QList<Case> cases {
        { "running", u"running"_s, withRestartDue(kFailedSetup), true, true, true },
        { "a move under way", u"running"_s, moving, false, true, false },
        { "starting", u"starting"_s, withRestartDue(kFailedSetup), false, true, false },
        { "ended", u"terminated"_s, withRestartDue(kFailedSetup), false, false, false },
    };
    // The same id is planted again on each pass and the model brought up to it. A move or a start
    // takes away the restart line and the button but leaves the issues readable; an ended agent
    // shows neither.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        plant(kLined, c.state, "{}", 1, false, c.extra);
        ready();
        AgentSettingsLines *shown = block();
        showPage();
        EXPECT_EQ(shownIn(page, shown->restartLine()), c.restartLine);
        EXPECT_EQ(shownIn(page, shown->issuesLine()), c.issuesLine);
        // With the line hidden there is no button worth asking about, so the ended case skips
        // this.
        if (c.issuesLine) {
            EXPECT_EQ(shownIn(page, shown->issuesLine()->restartButton()), c.button);
        }
        EXPECT_EQ(shownIn(page, shown->outputDisclosure()), c.issuesLine);
        // Nothing applies to an ended agent: the block shows nothing at all.
        EXPECT_EQ(shown->hasNotices(), c.restartLine || c.issuesLine);
        EXPECT_EQ(shownIn(page, shown), c.restartLine || c.issuesLine);
        // Takes the block off the shared page and ends its connection, so the next pass looks at
        // one block alone.
        delete shown;
    }
}

TEST_F(AgentSettingsLinesTest, TheSetupOutputUnfoldsOnAskAndStaysPlainText)
{
    plant(kLined, u"running"_s, "{}", 1, false, kFailedSetup);
    ready();
    AgentSettingsLines *shown = block();
    // Both blocks show the same failure; they differ only in whether the caller knows the startup
    // row.
    AgentSettingsLines *withRow = block(1);
    showPage();

    SetupOutputDisclosure *output = shown->outputDisclosure();
    ASSERT_TRUE(shownIn(page, output));
    EXPECT_FALSE(shown->showsOutput());
    EXPECT_FALSE(shownIn(page, output->outputView()));
    QTest::mouseClick(output->titleButton(), Qt::LeftButton);
    EXPECT_TRUE(shown->showsOutput());
    ASSERT_TRUE(shownIn(page, output->outputView()));
    // Markup in the output is the output: shown as typed, selectable, not editable.
    EXPECT_EQ(output->outputView()->toPlainText(), u"<b>not bold</b> &amp; not an entity"_s);
    EXPECT_TRUE(output->outputView()->isReadOnly());
    EXPECT_TRUE(output->outputView()->textInteractionFlags() & Qt::TextSelectableByMouse);
    output->outputView()->selectAll();
    // selectedText marks line breaks with a paragraph separator character, so comparing it
    // directly works because this output is a single line.
    EXPECT_EQ(output->outputView()->textCursor().selectedText(), u"<b>not bold</b> &amp; not an entity"_s);
    QTest::mouseClick(output->titleButton(), Qt::LeftButton);
    EXPECT_FALSE(shownIn(page, output->outputView()));

    // A caller that shows the startup list passes the failed row; the output is shown there.
    EXPECT_TRUE(shownIn(page, withRow->issuesLine()));
    EXPECT_FALSE(shownIn(page, withRow->outputDisclosure()));
    // The number in the sentence comes from the row the caller passed. The other block has the
    // same issue, whose command is also 1, and names no number.
    EXPECT_TRUE(withRow->issuesLine()->props().sentence.startsWith(u"Startup command 1 failed"_s));
    EXPECT_TRUE(shown->issuesLine()->props().sentence.startsWith(u"A startup command failed"_s));
}

} // namespace
