/*
 * Turns a card's state, body, agent record and conversation into the rows, words and buttons of
 * its summary. The function of() fills the fields first, and the other members answer from those
 * fields and the form they are given, without going back to the model. An ended strip comes before
 * the state's own strip, and that before the body's text, in both the status line and the choice
 * of buttons.
 */
#include "Shell/Chat/Card/CardPanelFacts.h"

#include "Conversation/ConversationModel.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/PromptQueue.h"

#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CardPanelFacts CardPanelFacts::of(const ConversationModel &model, bool boxAtRest, Inputs inputs)
{
    CardPanelFacts facts;
    facts.state = std::move(inputs.state);
    facts.body = std::move(inputs.body);
    facts.boxAtRest = boxAtRest;
    // Refers to the copy inside facts, because inputs.state has already been moved from.
    const BoardCardState &state = facts.state;
    const bool chat = facts.chat();
    const bool ended = state.kind.value == BoardCardState::Kind::ended;

    // A strip takes the place of the live step, so activity is filled only for a running chat
    // without one.
    if (state.chip == BoardCardState::Chip::running && !state.strip && chat)
        facts.activity = CardActivity::of(model);
    if (chat && !state.strip && !ended)
        facts.task = CardTask::of(model);
    // Without the agent's record an ended card has no ended strip, and status() falls through to
    // the later sources.
    if (ended && inputs.agent)
        facts.ended = EndedCardStrip::of(*inputs.agent, inputs.lastSaved, inputs.now, inputs.zone);
    facts.meterDue = state.strip && (state.strip->progress || state.strip->working);
    if (chat && !facts.meterDue)
        facts.metrics = CardMetrics::of(model);
    // The strip's tone wins over the sleeping chip. With neither, the tone stays empty and the
    // panel paints no background.
    if (state.strip)
        facts.tone = state.strip->tone;
    else if (state.chip == BoardCardState::Chip::asleep)
        facts.tone = BoardCardState::StripTone::asleep;
    return facts;
}

bool CardPanelFacts::atRest(const QString &draft, const std::optional<QString> &sendFailure,
    const ConversationModel &model, const PromptQueue &queue)
{
    return draft.isEmpty() && !sendFailure && !model.refusal && queue.isEmpty();
}

bool CardPanelFacts::chat() const
{
    return std::holds_alternative<BoardCardBody::Chat>(body.value);
}

bool CardPanelFacts::showsTask(Shown shown) const
{
    return task && (shown == Shown::full || shown == Shown::compact);
}

int CardPanelFacts::taskLines(Shown shown) const
{
    // The task may wrap to two lines only in the full form, and only when no activity needs the
    // room below it.
    return shown == Shown::full && !activity ? 2 : 1;
}

bool CardPanelFacts::showsStatus(Shown shown) const
{
    return shown == Shown::full;
}

bool CardPanelFacts::ownButtonRow() const
{
    const bool failed = state.kind.value == BoardCardState::Kind::failed;
    const bool stripButton = state.strip && state.strip->button;
    // A failed card or a strip's button earns a row only if there is an action to run.
    return (failed || stripButton) && !state.actions.isEmpty();
}

bool CardPanelFacts::showsButtons(Shown shown) const
{
    if (shown == Shown::empty)
        return false;
    if (boxAtRest)
        return true;
    // Away from rest, an ended card keeps its row only if the agent can be started again.
    if (ended)
        return ended->canStart;
    return ownButtonRow();
}

QList<CardPanelFacts::Part> CardPanelFacts::status() const
{
    // The separator is a part of its own, so it is drawn as secondary text and not as part of the
    // lead.
    if (ended)
        return { { ended->lead, true }, { u" · "_s, false }, { ended->kept(), false } };
    if (state.strip) {
        QList<Part> parts;
        if (state.strip->lead)
            parts.append({ { *state.strip->lead, true }, { u" · "_s, false } });
        parts.append({ state.strip->text, false });
        return parts;
    }
    if (const auto *incoming = std::get_if<BoardCardBody::Incoming>(&body.value))
        return { { incoming->text, false } };
    if (const auto *wake = std::get_if<BoardCardBody::Wake>(&body.value))
        return { { wake->text, false } };
    if (const std::optional<QString> summary = BoardCardState::summary(state.chip))
        return { { *summary, false } };
    return {};
}

int CardPanelFacts::statusLines(bool single) const
{
    if (ended || single)
        return 1;
    // A row of buttons takes the room of the second line.
    return ownButtonRow() ? 1 : 2;
}

QList<CardPanelFacts::Button> CardPanelFacts::buttons() const
{
    using Action = BoardCardState::Action;
    if (ended) {
        if (!ended->canStart)
            return {};
        return { { Action::startEnded, BoardCardState::title(Action::startEnded), false } };
    }
    if (state.kind.value == BoardCardState::Kind::failed) {
        QList<Button> made;
        // The actions keep the state's order, and just the end action is marked destructive.
        for (const Action action : state.actions)
            made.append({ action, BoardCardState::title(action), action == Action::end });
        return made;
    }
    // The strip supplies the button's words and the state's first action supplies what it does;
    // further actions get no button here.
    if (state.strip && state.strip->button && !state.actions.isEmpty())
        return { { state.actions.first(), *state.strip->button, false } };
    return {};
}

} // namespace quenby
