/*
 * Checks the decisions behind a card's panel without laying one out: whether the reply box is at
 * rest, which rows have something to draw, what the status line says and which form holds which
 * row. The tests build a CardPanelFacts from a conversation model, a card state and a body, then
 * read its fields or ask it questions. Tables drive the first two tests, with the case name traced
 * so that a failure tells which row broke. Models, states and the clock come from the fixture, so
 * the expected words and dates depend on its values.
 */
#include "Shell/Chat/Card/CardPanelFacts.h"

#include "Quenby/Shell/Chat/CardPanelFixture.h"
#include "Presentation/PromptQueue.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

struct CardPanelFactsTest : CardPanelFixture
{
    // The defaults give a chat body and no agent record, so a test names only what it varies.
    // State, body and agent come in by value: a field of a const table row is copied, and that
    // copy is then moved into the facts.
    CardPanelFacts facts(const ConversationModel &model, BoardCardState state,
        BoardCardBody body = { BoardCardBody::Chat {} }, std::optional<PlatformAgent> agent = std::nullopt)
    {
        // The fixture's time and UTC keep the words that carry a date, such as "Ended Dec 29", the
        // same on a machine in another time zone.
        return CardPanelFacts::of(model, true,
            { .state = std::move(state),
                .body = std::move(body),
                .agent = std::move(agent),
                .lastSaved = std::nullopt,
                .now = now(),
                .zone = QTimeZone::utc() });
    }
};

} // namespace

TEST_F(CardPanelFactsTest, TheBoxIsAtRestOnlyWithNothingTypedFailedRefusedOrWaiting)
{
    const ConversationModel plain = idleModel();
    // A copy of the idle model, so the refusal is the one thing that sets this case apart from
    // "nothing".
    ConversationModel refused = plain;
    refused.refusal = ConversationRefusal { u"turn_running"_s, std::nullopt, std::nullopt, std::nullopt };
    PromptQueue waiting;
    waiting.add(u"next"_s);
    // Starts with the same prompt as the waiting queue, then takes it: a prompt on its way still
    // counts as the box being in use.
    PromptQueue sending;
    sending.add(u"next"_s);
    (void)sending.take(true);
    // Handed, not added: a prompt already in the turn leaves nothing for the box to wait on, so
    // this queue counts as at rest.
    PromptQueue handed;
    handed.hand(u"already in the turn"_s);

    // Rows after the first depart from it in a single input, so a wrong answer points at that
    // input.
    const struct
    {
        const char *name;
        QString draft;
        std::optional<QString> failure;
        ConversationModel model;
        PromptQueue queue;
        bool atRest;
    } cases[] = {
        { "nothing", {}, std::nullopt, plain, {}, true },
        { "a draft", u"x"_s, std::nullopt, plain, {}, false },
        { "a send failure", {}, u"Not sent."_s, plain, {}, false },
        { "a refusal", {}, std::nullopt, refused, {}, false },
        { "a prompt waiting", {}, std::nullopt, plain, waiting, false },
        { "a prompt sending", {}, std::nullopt, plain, sending, false },
        { "only prompts handed into the turn", {}, std::nullopt, plain, handed, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CardPanelFacts::atRest(c.draft, c.failure, c.model, c.queue), c.atRest);
    }
}

TEST_F(CardPanelFactsTest, WhatTheRowsDrawFromFollowsTheStripTheChipAndTheBody)
{
    // One working model serves the whole table, so a missing activity or task comes from the chip,
    // the strip or the body and not from an idle conversation.
    const ConversationModel working = workingModel();
    const BoardCardBody incoming { BoardCardBody::Incoming { u"Started from the Research board."_s } };

    const struct
    {
        const char *name;
        BoardCardState state;
        BoardCardBody body;
        // Activity, task and metrics are compared by presence alone; their content is not looked
        // at here.
        bool activity;
        bool task;
        bool metrics;
        bool meter;
        std::optional<BoardCardState::StripTone> tone;
    } cases[] = {
        { "running, no strip", running(), { BoardCardBody::Chat {} }, true, true, true, false, std::nullopt },
        // The chip decides the activity: an idle chip shows none even with a turn running.
        { "idle chip", idle(), { BoardCardBody::Chat {} }, false, true, true, false, std::nullopt },
        { "asleep", asleep(), { BoardCardBody::Chat {} }, false, true, true, false, BoardCardState::StripTone::asleep },
        { "moving with progress", moving(0.5), { BoardCardBody::Chat {} }, false, false, false, true,
            BoardCardState::StripTone::moving },
        { "failed", failed(), { BoardCardBody::Chat {} }, false, false, true, false, BoardCardState::StripTone::bad },
        { "ended", ended(), { BoardCardBody::Chat {} }, false, false, true, false, std::nullopt },
        { "incoming body", running(), incoming, false, false, false, false, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CardPanelFacts made = facts(working, c.state, c.body);
        EXPECT_EQ(made.activity.has_value(), c.activity);
        EXPECT_EQ(made.task.has_value(), c.task);
        EXPECT_EQ(made.metrics.has_value(), c.metrics);
        EXPECT_EQ(made.meterDue, c.meter);
        EXPECT_EQ(made.tone, c.tone);
    }
}

TEST_F(CardPanelFactsTest, TheStatusLineAndItsLimit)
{
    using Part = CardPanelFacts::Part;
    const ConversationModel model = idleModel();
    // A summary sentence for the chip, two lines without a task above, one with.
    CardPanelFacts made = facts(ConversationModel {}, idle());
    EXPECT_EQ(made.status(), (QList<Part> { { u"Waiting for a message."_s, false } }));
    EXPECT_EQ(made.statusLines(false), 2);
    EXPECT_EQ(made.statusLines(true), 1);
    // No summary for a chip without one: an empty line.
    EXPECT_TRUE(facts(model, card(BoardCardState::Kind::restarted, BoardCardState::Chip::paused, u"Paused"_s))
                    .status()
                    .isEmpty());
    // A strip: its lead, then its words; one line when its button gets a row of its own.
    made = facts(model, failed());
    // The flag marks the lead: "Stopped" has it, the separator and the sentence do not. The parts
    // are compared as a list, so their order and the spaces around the dot count too.
    EXPECT_EQ(made.status(),
        (QList<Part> { { u"Stopped"_s, true }, { u" · "_s, false }, { u"Its machine ran out of memory."_s, false } }));
    EXPECT_EQ(made.statusLines(false), 1);
    // The words of an incoming or wake body.
    made = facts(model, running(), { BoardCardBody::Wake { u"Its conversation shows when it wakes."_s } });
    EXPECT_EQ(made.status(), (QList<Part> { { u"Its conversation shows when it wakes."_s, false } }));
    // An ended agent's lead and kept sentence, on one line.
    made = facts(model, ended(), { BoardCardBody::Chat {} }, agentRecord(PlatformAgentState::terminated));
    EXPECT_EQ(made.status(),
        (QList<Part> {
            { u"Ended Dec 29"_s, true }, { u" · "_s, false }, { u"Its files are kept until Jan 28."_s, false } }));
    EXPECT_EQ(made.statusLines(false), 1);
}

TEST_F(CardPanelFactsTest, WhichFormsHoldWhichRows)
{
    using Shown = CardPanelFacts::Shown;
    CardPanelFacts made = facts(idleModel(), running());
    // Set by hand: the questions below are answered from the fields as they stand when asked, so
    // the same object can be switched back further down.
    made.boxAtRest = false;
    // Going from full to compact, the status line leaves and the task drops from two lines to one;
    // in the minimal form the task is gone too.
    EXPECT_TRUE(made.showsTask(Shown::full));
    EXPECT_EQ(made.taskLines(Shown::full), 2);
    EXPECT_TRUE(made.showsTask(Shown::compact));
    EXPECT_EQ(made.taskLines(Shown::compact), 1);
    EXPECT_FALSE(made.showsTask(Shown::minimal));
    EXPECT_TRUE(made.showsStatus(Shown::full));
    EXPECT_FALSE(made.showsStatus(Shown::compact));
    // No buttons of its own while the box is in use; an empty form shows none ever.
    EXPECT_FALSE(made.showsButtons(Shown::full));
    made.boxAtRest = true;
    EXPECT_TRUE(made.showsButtons(Shown::minimal));
    EXPECT_FALSE(made.showsButtons(Shown::empty));
    // A running step keeps the task to one line.
    EXPECT_EQ(facts(workingModel(), running()).taskLines(Shown::full), 1);
}
