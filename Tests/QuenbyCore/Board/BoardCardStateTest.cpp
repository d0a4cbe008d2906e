/*
 * Pins what a board card derives from an agent: kind, word, chip, place line, strip, composer
 * text, actions and the restarted, ringed and dashed flags. Builders make a plain agent and a bare
 * expected state, and each case changes what differs. Whole states are compared, so a field that
 * should have kept its default fails as well. Further tests call the move strip, place line,
 * summaries, titles and billing links directly. Clock and time zone are passed in, which keeps age
 * limits and printed dates exact.
 */
#include "Board/BoardCardState.h"

#include "Agentd/PlatformDevice.h"
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using State = BoardCardState;
using Kind = BoardCardState::Kind;
using Chip = BoardCardState::Chip;
using Tone = BoardCardState::PlaceTone;
using StripTone = BoardCardState::StripTone;
using Action = BoardCardState::Action;
using Strip = BoardCardState::Strip;

// The current time for the whole table; age limits are measured back from it to the second.
const QDateTime cardNow = QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
const QString studioID = u"dev-aaaaaaaaaaaa"_s;
const QString laptopID = u"dev-bbbbbbbbbbbb"_s;
const QString thisID = u"dev-cccccccccccc"_s;

// Studio is online and Laptop offline. thisID is not listed, so an agent there is named This
// Computer by comparing ids, and an id that is neither listed nor thisID becomes Another Computer.
QList<PlatformDevice> cardDevices()
{
    return { PlatformDevice { .id = studioID, .name = u"Studio"_s, .online = true },
             PlatformDevice { .id = laptopID, .name = u"Laptop"_s, .online = false } };
}

PlatformAgent cardAgent(PlatformAgentState state, PlatformPlacement placement = PlatformPlacement::cloud())
{
    return PlatformAgent { .id = u"agt-000000000001"_s, .name = u"Scout"_s, .state = state, .placement = placement };
}

// Target and step may each be missing, and both gaps have expected results below. The step is made
// from raw text, so a name this client does not know can be fed through as well.
PlatformAgentMove cardMove(std::optional<PlatformPlacement> to, std::optional<QString> step)
{
    PlatformAgentMove move { .id = u"mov-1"_s, .to = to };
    if (step)
        move.step = PlatformMove::Step(*step);
    return move;
}

// Sets the five fields that each row states. Strip, composer, actions and flags stay at their
// defaults, so a plain running or idle card needs no further change.
State cardExpect(Kind kind, QString word, Chip chip, QString place, Tone tone)
{
    State state;
    state.kind = kind;
    state.word = word;
    state.chip = chip;
    state.place = place;
    state.placeTone = tone;
    return state;
}

} // namespace

TEST(BoardCardStateTest, DecisionTableGivesEveryFieldOfTheCard)
{
    const auto local = [](const QString &id, std::optional<PlatformPlacement::FolderRef> folder = {}) {
        return PlatformPlacement::local(id, folder);
    };
    const PlatformPlacement::FolderRef folder { u"fld-000000000001"_s, false };
    const std::optional<ConversationModel::Status> needsOK = ConversationModel::NeedsOK {};
    const std::optional<ConversationModel::Status> working = ConversationModel::Working {};
    // Strips print this as Mar 5 because State::of is given UTC; in a zone ten hours behind, 09:00
    // would fall on Mar 4.
    const QDateTime march5 = QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc());

    struct Case
    {
        const char *name;
        PlatformAgent agent;
        std::optional<ConversationModel::Status> status;
        CreditsMeter::State credits;
        std::optional<QDateTime> renews;
        State expected;
    };
    // Works on a copy of the agent and returns it, so a row can be written as one expression.
    // expect does the same for states.
    const auto with = [](PlatformAgent agent, auto change) {
        change(agent);
        return agent;
    };
    const auto expect = [](State state, auto change) {
        change(state);
        return state;
    };
    // Many rows add input that would matter elsewhere, to show which rule wins. An unknown state
    // is spelled out even with credits out, yet still rings when an OK is needed. A failed agent
    // with a move shows moving. Credits matter for the cloud: the agent on Studio keeps running
    // with the meter at out. A waiting approval turns even a suspended agent into needsYou.
    const std::vector<Case> cases {
        { "ended recently, asks nothing, dashed",
          with(cardAgent(PlatformAgentState::terminated), [&](auto &a) { a.updatedAt = cardNow.addSecs(-2'592'000 + 1); }),
          needsOK, CreditsMeter::State::out, {},
          expect(cardExpect(Kind::ended, u"Ended"_s, Chip::ended, u"Cloud"_s, Tone::cloud), [](auto &s) {
              // Updated one second inside the 2,592,000 seconds (30 days), so both actions are
              // still offered. The needed OK does not ring an ended card, and empty credits add no
              // strip.
              s.placeDashed = true;
              s.actions = { Action::startEnded, Action::browseFiles };
          }) },
        { "ended 30 days ago has no actions, even with a move",
          with(cardAgent(PlatformAgentState::terminated), [&](auto &a) {
              // Exactly 30 days is already too old, so the action list stays empty. The move
              // reaches only the place line; the kind stays ended and no move strip appears.
              a.updatedAt = cardNow.addSecs(-2'592'000);
              a.move = cardMove(PlatformPlacement::cloud(), {});
          }),
          {}, CreditsMeter::State::plenty, {},
          expect(cardExpect(Kind::ended, u"Ended"_s, Chip::ended, u"Cloud \u2192 Cloud"_s, Tone::moving),
                 [](auto &s) { s.placeDashed = true; }) },
        { "ended without update time",
          cardAgent(PlatformAgentState::terminated), {}, CreditsMeter::State::plenty, {},
          expect(cardExpect(Kind::ended, u"Ended"_s, Chip::ended, u"Cloud"_s, Tone::cloud), [](auto &s) {
              // A missing update time counts as recent, so the actions stay.
              s.placeDashed = true;
              s.actions = { Action::startEnded, Action::browseFiles };
          }) },
        { "unknown state is spelled and rings when asked",
          cardAgent(PlatformAgentState::fromRaw(u"cold-STORAGE_soon"_s), PlatformPlacement::unknown(u"mars"_s)), needsOK,
          CreditsMeter::State::out, {},
          expect(cardExpect(Kind::unknownState(u"cold-STORAGE_soon"_s), u"Cold Storage Soon"_s, Chip::idle, u"mars"_s, Tone::unknown),
                 [](auto &s) { s.ringed = true; }) },
        { "failed agent with a move shows moving, to a folder at step prepared",
          with(cardAgent(PlatformAgentState::failed), [&](auto &a) { a.move = cardMove(local(studioID, folder), u"prepared"_s); }),
          {}, CreditsMeter::State::plenty, {},
          expect(cardExpect(Kind::moving, u"Moving"_s, Chip::moving, u"Cloud \u2192 Computer"_s, Tone::moving), [](auto &s) {
              // Step 2 is the one under way, so progress counts only the phase before it: 1/7, not
              // 2/7. The total is 7 because the target has a folder.
              s.strip = Strip { .lead = u"Paused at a safe point"_s, .text = u"· step 2 of 7"_s, .tone = StripTone::moving, .progress = 1.0 / 7 };
              s.composer = u"You can write again when it’s there"_s;
          }) },
        { "state moving without a record",
          cardAgent(PlatformAgentState::moving, local(laptopID)), {}, CreditsMeter::State::plenty, {},
          expect(cardExpect(Kind::moving, u"Moving"_s, Chip::moving, u"Laptop"_s, Tone::local), [](auto &s) {
              // Without a move record there is no target or step to show: the strip has one word
              // and no progress, and the place line stays with the agent's own computer.
              s.strip = Strip { .text = u"Moving"_s, .tone = StripTone::moving };
              s.composer = u"You can write again when it’s there"_s;
          }) },
        { "created with a reason is failed, restarted",
          with(cardAgent(PlatformAgentState::created), [&](auto &a) {
              // A reason turns a created agent from one waiting to be started into a failed one,
              // and it also picks the strip's sentence. Credits are out here, yet the card reports
              // the failed start. The recent loss sets restarted independently of the kind.
              a.reason = u"provision_failed"_s;
              a.lostAt = cardNow.addSecs(-10);
          }),
          {}, CreditsMeter::State::out, {},
          expect(cardExpect(Kind::failed, u"Didn’t start"_s, Chip::failed, u"Cloud"_s, Tone::cloud), [](auto &s) {
              s.restarted = true;
              s.strip = Strip { .lead = u"Couldn’t start."_s, .text = u"Setting up its machine failed. Start it again."_s,
                                .tone = StripTone::bad, .button = u"Try again"_s };
              s.composer = u"Try again to start it"_s;
              s.actions = { Action::tryAgain, Action::end };
          }) },
        { "failed without a reason",
          cardAgent(PlatformAgentState::failed, local(thisID)), {}, CreditsMeter::State::plenty, {},
          expect(cardExpect(Kind::failed, u"Didn’t start"_s, Chip::failed, u"This Computer"_s, Tone::local), [](auto &s) {
              s.strip = Strip { .lead = u"Couldn’t start."_s, .text = u"Its last start didn’t work."_s, .tone = StripTone::bad,
                                .button = u"Try again"_s };
              s.composer = u"Try again to start it"_s;
              s.actions = { Action::tryAgain, Action::end };
          }) },
        { "archived for credits",
          with(cardAgent(PlatformAgentState::archived), [](auto &a) { a.reason = u"credits_archived"_s; }), {},
          CreditsMeter::State::plenty, {},
          expect(cardExpect(Kind::archived, u"Asleep"_s, Chip::archived, u"Cloud"_s, Tone::cloud), [](auto &s) {
              // The reason stored on the agent decides this text, not the meter, which is at
              // plenty. Restore is the only action either way.
              s.strip = Strip { .text = u"This agent was put away when your credits ran out. Add credits to bring it back."_s,
                                .tone = StripTone::warn };
              s.actions = { Action::restore };
          }) },
        { "archived after a long sleep",
          cardAgent(PlatformAgentState::archived, local(u"dev-dddddddddddd"_s)), {}, CreditsMeter::State::plenty, {},
          expect(cardExpect(Kind::archived, u"Asleep"_s, Chip::archived, u"Another Computer"_s, Tone::local), [](auto &s) {
              // Same kind and action as the row above; without the credits reason the strip
              // invites a message, so no composer text is set.
              s.strip = Strip { .text = u"Asleep · wakes when you send a message (takes a little longer)"_s, .tone = StripTone::asleep };
              s.actions = { Action::restore };
          }) },
        { "created without a reason",
          cardAgent(PlatformAgentState::created), {}, CreditsMeter::State::plenty, {},
          expect(cardExpect(Kind::notStarted, u"Idle"_s, Chip::idle, u"Cloud"_s, Tone::cloud), [](auto &s) {
              // The same platform state as the provision_failed row, but with no reason nothing
              // has gone wrong: the card reads idle and offers a start instead of another try.
              s.strip = Strip { .text = u"Start it to begin"_s, .tone = StripTone::asleep, .button = u"Start"_s };
              s.composer = u"You can write when it’s started"_s;
              s.actions = { Action::start };
          }) },
        { "starting on an offline computer is paused",
          cardAgent(PlatformAgentState::starting, local(laptopID)), {}, CreditsMeter::State::plenty, {},
          expect(cardExpect(Kind::macOffline, u"Paused"_s, Chip::paused, u"Laptop"_s, Tone::local), [](auto &s) {
              // An offline computer goes before the starting state, so the chip is paused. The
              // lead takes its name from the device list, and no button or action is set, as the
              // card can only wait.
              s.strip = Strip { .lead = u"Laptop isn’t answering."_s, .text = u"It carries on when the computer is back."_s,
                                .tone = StripTone::warn };
              s.composer = u"Messages wait until the computer is back"_s;
          }) },
        { "starting on an online computer after a loss",
          with(cardAgent(PlatformAgentState::starting, local(studioID)), [](auto &a) { a.lostAt = cardNow.addSecs(-86'399); }),
          {}, CreditsMeter::State::plenty, {},
          expect(cardExpect(Kind::notStarted, u"Starting"_s, Chip::starting, u"Studio"_s, Tone::local), [](auto &s) {
              // A loss 86,399 seconds ago is one second within a day, so this counts as a restart.
              // That also replaces the strip's text about a first start with the one about a lost
              // machine.
              s.restarted = true;
              s.strip = Strip { .lead = u"Getting it ready"_s, .text = u"· its machine was lost, so it’s starting on a new one"_s,
                                .tone = StripTone::moving, .working = true };
              s.composer = u"You can write when it’s ready"_s;
          }) },
        { "first start",
          cardAgent(PlatformAgentState::starting), {}, CreditsMeter::State::plenty, {},
          expect(cardExpect(Kind::notStarted, u"Starting"_s, Chip::starting, u"Cloud"_s, Tone::cloud), [](auto &s) {
              s.strip = Strip { .lead = u"Getting it ready"_s, .text = u"· a first start takes up to a minute"_s,
                                .tone = StripTone::moving, .working = true };
              s.composer = u"You can write when it’s ready"_s;
          }) },
        { "out of credits with a renewal day",
          cardAgent(PlatformAgentState::running), {}, CreditsMeter::State::out, march5,
          expect(cardExpect(Kind::outOfCredits, u"Asleep"_s, Chip::asleep, u"Cloud"_s, Tone::cloud), [](auto &s) {
              // Empty credits make a running cloud agent's card read asleep. The day comes from
              // the renewal time; the next row has none and names no day.
              s.strip = Strip { .lead = u"Out of cloud credits."_s, .text = u"Asleep until Mar 5, or add credits."_s,
                                .tone = StripTone::bad, .button = u"Add credits"_s };
              s.composer = u"Messages wait until there are credits"_s;
              s.actions = { Action::addCredits };
          }) },
        { "out of credits without a renewal day",
          cardAgent(PlatformAgentState::idle), {}, CreditsMeter::State::out, {},
          expect(cardExpect(Kind::outOfCredits, u"Asleep"_s, Chip::asleep, u"Cloud"_s, Tone::cloud), [](auto &s) {
              s.strip = Strip { .lead = u"Out of cloud credits."_s, .text = u"Asleep until you add credits."_s,
                                .tone = StripTone::bad, .button = u"Add credits"_s };
              s.composer = u"Messages wait until there are credits"_s;
              s.actions = { Action::addCredits };
          }) },
        { "trial used",
          cardAgent(PlatformAgentState::running), {}, CreditsMeter::State::trialOut, march5,
          expect(cardExpect(Kind::outOfCredits, u"Asleep"_s, Chip::asleep, u"Cloud"_s, Tone::cloud), [](auto &s) {
              // A renewal day is passed but not shown, since it is choosing a plan that ends this
              // sleep.
              s.strip = Strip { .lead = u"Trial credit used."_s, .text = u"Asleep until you choose a plan."_s,
                                .tone = StripTone::bad, .button = u"Choose a plan"_s };
              s.composer = u"Messages wait until there are credits"_s;
              s.actions = { Action::choosePlan };
          }) },
        { "out, needs a plan",
          cardAgent(PlatformAgentState::waitingUser), {}, CreditsMeter::State::outNeedsPlan, {},
          expect(cardExpect(Kind::outOfCredits, u"Asleep"_s, Chip::asleep, u"Cloud"_s, Tone::cloud), [](auto &s) {
              s.strip = Strip { .lead = u"Out of cloud credits."_s, .text = u"Asleep until you choose a plan."_s,
                                .tone = StripTone::bad, .button = u"Choose a plan"_s };
              s.composer = u"Messages wait until there are credits"_s;
              // The agent waits for the user, but the missing credits decide the kind, so it is
              // not needsYou. The ring is kept, so the open question still shows.
              s.ringed = true;
              s.actions = { Action::choosePlan };
          }) },
        { "out, needs an upgrade",
          cardAgent(PlatformAgentState::running), {}, CreditsMeter::State::outUpgrade, march5,
          expect(cardExpect(Kind::outOfCredits, u"Asleep"_s, Chip::asleep, u"Cloud"_s, Tone::cloud), [](auto &s) {
              // Dated like the plain out case, but with upgrading in place of buying. The button
              // text equals the title of the matching action, so change the two together.
              s.strip = Strip { .lead = u"Out of cloud credits."_s, .text = u"Asleep until Mar 5, or upgrade."_s,
                                .tone = StripTone::bad, .button = u"Upgrade your plan"_s };
              s.composer = u"Messages wait until there are credits"_s;
              s.actions = { Action::upgrade };
          }) },
        { "a local agent ignores the credits",
          cardAgent(PlatformAgentState::running, local(studioID)), {}, CreditsMeter::State::out, march5,
          cardExpect(Kind::running, u"Running"_s, Chip::running, u"Studio"_s, Tone::local) },
        { "suspended with a waiting approval needs you",
          with(cardAgent(PlatformAgentState::suspended), [](auto &a) { a.waiting = PlatformWaiting { u"apr-1"_s, u"Run tests"_s }; }),
          {}, CreditsMeter::State::plenty, {},
          expect(cardExpect(Kind::needsYou, u"Needs you"_s, Chip::user, u"Cloud"_s, Tone::cloud), [](auto &s) { s.ringed = true; }) },
        { "running whose conversation needs an OK",
          cardAgent(PlatformAgentState::running), needsOK, CreditsMeter::State::low, {},
          expect(cardExpect(Kind::needsYou, u"Needs you"_s, Chip::user, u"Cloud"_s, Tone::cloud), [](auto &s) { s.ringed = true; }) },
        { "suspended alone sleeps",
          cardAgent(PlatformAgentState::suspended), {}, CreditsMeter::State::plenty, {},
          expect(cardExpect(Kind::asleep, u"Asleep"_s, Chip::asleep, u"Cloud"_s, Tone::cloud), [](auto &s) {
              // Suspended with nothing to answer. Sleep is shown only because no question is
              // waiting.
              s.strip = Strip { .text = u"Asleep · wakes when you send a message"_s, .tone = StripTone::asleep };
          }) },
        { "running lost 86,399 s ago is restarted",
          with(cardAgent(PlatformAgentState::running), [](auto &a) { a.lostAt = cardNow.addSecs(-86'399); }), {},
          CreditsMeter::State::plenty, {},
          expect(cardExpect(Kind::restarted, u"Running"_s, Chip::running, u"Cloud"_s, Tone::cloud), [](auto &s) { s.restarted = true; }) },
        { "running lost 86,400 s ago runs",
          with(cardAgent(PlatformAgentState::running), [](auto &a) { a.lostAt = cardNow.addSecs(-86'400); }), {},
          CreditsMeter::State::plenty, {}, cardExpect(Kind::running, u"Running"_s, Chip::running, u"Cloud"_s, Tone::cloud) },
        { "idle", cardAgent(PlatformAgentState::idle), {}, CreditsMeter::State::plenty, {},
          cardExpect(Kind::idle, u"Idle"_s, Chip::idle, u"Cloud"_s, Tone::cloud) },
        { "idle whose conversation works", cardAgent(PlatformAgentState::idle), working, CreditsMeter::State::plenty, {},
          cardExpect(Kind::running, u"Running"_s, Chip::running, u"Cloud"_s, Tone::cloud) },
        { "waiting for another agent, restarted, keeps kind idle",
          with(cardAgent(PlatformAgentState::waitingAgent), [](auto &a) { a.lostAt = cardNow.addSecs(60); }), {},
          CreditsMeter::State::plenty, {},
          expect(cardExpect(Kind::idle, u"Waiting for another agent"_s, Chip::idle, u"Cloud"_s, Tone::cloud),
                 [](auto &s) { s.restarted = true; }) },
    };
    // The closing rows mark the one-day limit: a loss 86,399 s ago gives restarted, 86,400 s ago
    // gives plain running. A loss time 60 s ahead of now still sets the flag, but on an agent
    // waiting for another one the kind stays idle. A working conversation makes an idle agent read
    // as running.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(State::of(c.agent, c.status, cardDevices(), thisID, c.credits, c.renews, cardNow, QTimeZone::utc()), c.expected);
    }
}

TEST(BoardCardStateTest, MoveStripShowsThePhaseAfterTheLastStep)
{
    const PlatformPlacement::FolderRef folder { u"fld-000000000001"_s, false };
    struct Case
    {
        std::optional<PlatformPlacement> to;
        std::optional<QString> step;
        QString lead;
        QString text;
        std::optional<double> progress;
    };
    const PlatformPlacement toFolder = PlatformPlacement::local(studioID, folder);
    // The step is the last one reported, and the strip shows the phase that is then under way,
    // with progress counting the phases before it. paused gives step 3 of 7 and 2/7. No step reads
    // like checked, as phase 1. A folder makes 7 phases instead of 6, so fenced is 4/7 on the way
    // to a folder and 4/6 on the way to the cloud. released comes after committed but is held at 7
    // of 7.
    const std::vector<Case> cases {
        { toFolder, {}, u"Studio is ready"_s, u"· step 1 of 7"_s, 0.0 },
        { toFolder, u"checked"_s, u"Studio is ready"_s, u"· step 1 of 7"_s, 0.0 },
        { toFolder, u"paused"_s, u"Saved where it was"_s, u"· step 3 of 7"_s, 2.0 / 7 },
        { toFolder, u"fenced"_s, u"Starting on Studio"_s, u"· step 5 of 7"_s, 4.0 / 7 },
        { toFolder, u"committed"_s, u"Back in the conversation"_s, u"· step 7 of 7"_s, 6.0 / 7 },
        { toFolder, u"released"_s, u"Back in the conversation"_s, u"· step 7 of 7"_s, 6.0 / 7 },
        { PlatformPlacement::cloud(), u"merged"_s, u"The cloud is ready"_s, u"· step 1 of 6"_s, 0.0 },
        { PlatformPlacement::cloud(), u"fenced"_s, u"Starting in the cloud"_s, u"· step 5 of 6"_s, 4.0 / 6 },
        { PlatformPlacement::local(u"dev-eeeeeeeeeeee"_s), u"saved"_s, u"Handed over"_s, u"· step 4 of 6"_s, 3.0 / 6 },
        { PlatformPlacement::local(u"dev-eeeeeeeeeeee"_s), u"prepared"_s, u"Paused at a safe point"_s, u"· step 2 of 6"_s, 1.0 / 6 },
        { PlatformPlacement::local(u"dev-eeeeeeeeeeee"_s), u"restored"_s, u"Back in the conversation"_s, u"· step 6 of 6"_s, 5.0 / 6 },
        { PlatformPlacement::local(u"dev-eeeeeeeeeeee"_s), u"checked"_s, u"the computer is ready"_s, u"· step 1 of 6"_s, 0.0 },
        { toFolder, u"copy-OUT_disk"_s, QString(), u"Copy Out Disk"_s, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.step.value_or(u"none"_s) + u" "_s + c.text).toStdString());
        // The agent sits in the cloud in each row, even when the target is the cloud too, so the
        // differences in wording come from the target and the step.
        PlatformAgent agent = cardAgent(PlatformAgentState::moving);
        agent.move = cardMove(c.to, c.step);
        const Strip strip = State::moveStrip(agent, cardDevices());
        // The table writes a missing lead as an empty string, and value_or brings the strip's lead
        // to the same form.
        EXPECT_EQ(strip.lead.value_or(QString()), c.lead);
        // A step the client does not know is spelled out in place of a phase: copy-OUT_disk reads
        // Copy Out Disk.
        EXPECT_EQ(strip.text, c.text);
        EXPECT_EQ(strip.tone, StripTone::moving);
        EXPECT_FALSE(strip.button);
        EXPECT_FALSE(strip.working);
        // Presence is compared first, and fatally, so the strip's progress is dereferenced only
        // when it has a value. An unknown step has no place in the sequence and so no progress.
        ASSERT_EQ(strip.progress.has_value(), c.progress.has_value());
        if (c.progress) {
            // Fractions such as 2/7 have no exact binary form, so this allows for a last-digit
            // difference.
            EXPECT_DOUBLE_EQ(*strip.progress, *c.progress);
        }
    }
}

TEST(BoardCardStateTest, PlaceLineWhileMovingNamesBothEnds)
{
    PlatformAgent agent = cardAgent(PlatformAgentState::running, PlatformPlacement::local(u"dev-eeeeeeeeeeee"_s));
    EXPECT_EQ(State::placeLine(agent, cardDevices(), thisID), (State::PlaceLine { u"Another Computer"_s, Tone::local }));
    agent.move = cardMove(PlatformPlacement::cloud(), {});
    // During a move both ends use short names: the place that read Another Computer at rest is now
    // just Computer, and the tone is moving instead of local.
    EXPECT_EQ(State::placeLine(agent, cardDevices(), thisID), (State::PlaceLine { u"Computer \u2192 Cloud"_s, Tone::moving }));
    // A move without a target is still a move; a question mark stands in for the missing end.
    agent.move = cardMove(std::nullopt, {});
    EXPECT_EQ(State::placeLine(agent, cardDevices(), thisID).text, u"Computer \u2192 ?"_s);
    // Places the client does not know show their raw text at either end of the arrow.
    agent.placement = PlatformPlacement::unknown(u"mars"_s);
    agent.move = cardMove(PlatformPlacement::unknown(u"venus"_s), {});
    EXPECT_EQ(State::placeLine(agent, cardDevices(), thisID).text, u"mars \u2192 venus"_s);
    // A listed device shows its own name even when it is this computer.
    agent = cardAgent(PlatformAgentState::running, PlatformPlacement::local(studioID));
    agent.move.reset();
    EXPECT_EQ(State::placeLine(agent, cardDevices(), studioID).text, u"Studio"_s);
}

TEST(BoardCardStateTest, SummariesActionTitlesAndLinks)
{
    EXPECT_EQ(State::summary(Chip::running), u"Working on it."_s);
    EXPECT_EQ(State::summary(Chip::user), u"Waiting for your answer."_s);
    EXPECT_EQ(State::summary(Chip::asleep), u"Asleep. A message wakes it."_s);
    EXPECT_EQ(State::summary(Chip::idle), u"Waiting for a message."_s);
    // These chips have no summary, so a caller has to expect an empty result.
    for (const Chip chip : { Chip::moving, Chip::paused, Chip::starting, Chip::failed, Chip::archived, Chip::ended })
        EXPECT_FALSE(State::summary(chip));

    struct Case
    {
        Action action;
        QString title;
        std::optional<BillingLink> link;
    };
    // Only the three actions about paying carry a link. choosePlan and upgrade lead to the same
    // one under different titles, so a link does not identify its action.
    const std::vector<Case> cases {
        { Action::start, u"Start"_s, {} },
        { Action::restore, u"Restore"_s, {} },
        { Action::tryAgain, u"Try again"_s, {} },
        { Action::end, u"End agent"_s, {} },
        { Action::addCredits, u"Add credits"_s, BillingLink::buyCredits },
        { Action::choosePlan, u"Choose a plan"_s, BillingLink::plans },
        { Action::setUpThisMac, u"Set up This Computer"_s, {} },
        { Action::upgrade, u"Upgrade your plan"_s, BillingLink::plans },
        { Action::startEnded, u"Start"_s, {} },
        { Action::browseFiles, u"Browse files"_s, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(State::title(c.action), c.title);
        EXPECT_EQ(State::billingLink(c.action), c.link);
    }
}

} // namespace quenby
