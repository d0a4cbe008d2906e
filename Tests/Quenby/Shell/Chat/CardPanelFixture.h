/*
 * Supplies card panel tests with a store, conversations, card states and the props and services
 * that tie them together. Clock and ticker hang on one VirtualTime, so ages and running times are
 * reckoned from a moment the test controls. A test picks a state builder, passes the result
 * through props, and reads back from acted what the panel asked for.
 */
#pragma once

#include "ApprovalFixture.h"
#include "Board/BoardCardBody.h"
#include "Board/BoardCardState.h"
#include "Conversation/ConversationModel.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Chat/Card/CardPanel.h"
#include "Shell/Chat/SecondTicker.h"
#include "Shell/Kit/KitMotion.h"
#include "Support/VirtualTime.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

#include <memory>

namespace quenby::test {

// A card panel's world: a seeded store for one agent that sends nothing, a beat on virtual
// time, and builders for the conversations and card states the panel is drawn from.
struct CardPanelFixture : ApprovalFixture
{
    // Held as a member so that the pin lasts as long as the fixture. Being declared first, it is
    // set before the other members here are built and released after them.
    const KitMotion::Pin still { false };
    VirtualTime time;
    // The clock lives inside time, so this pointer has a deleter that does nothing; a normal one
    // would delete a member. Copies of it must not outlive the fixture.
    std::shared_ptr<TestClock> clock = std::shared_ptr<TestClock>(&time.clock(), [](TestClock *) {});
    // Members are built in declaration order, so time and clock have to stay above the ticker that
    // uses them.
    std::shared_ptr<SecondTicker> ticker = std::make_shared<SecondTicker>(clock, time.timer());
    // Filled by the act callback from props, in the order the actions arrive.
    QList<BoardCardState::Action> acted;

    CardPanelFixture() { seed({}); }

    [[nodiscard]] QDateTime now() const { return clock->now(); }

    // A conversation idle after one prompt, on a named model with some context used.
    ConversationModel idleModel(QString prompt = u"Tidy the release notes and check every link in them"_s) const
    {
        ConversationModel model;
        // Gives the state a value even for an idle conversation; workingModel writes through
        // state-> and relies on it.
        model.state = ConversationState {};
        model.items = { ConversationItem { 1, ConversationItem::User { std::move(prompt) }, std::nullopt } };
        model.runningModel = ConversationRunningModel { u"sonnet"_s, u"Claude Sonnet 4.5"_s, std::nullopt };
        return model;
    }

    // The same, with a turn running that edits a file.
    ConversationModel workingModel(qint64 secondsAgo = 65) const
    {
        ConversationModel model = idleModel();
        model.state->turn = u"running"_s;
        // Counted back from virtual now: the default 65 puts the start 1 minute 5 seconds ago,
        // whatever the real time is.
        model.turnStartedAt = now().addSecs(-secondsAgo);
        model.context = ConversationContext { 82'000, 200'000 };
        // The prompt from idleModel has id 1, so the tool item takes 2.
        model.items.append(ConversationItem { 2,
            ConversationItem::Tools { { ConversationTool { u"t1"_s, u"edit"_s, u"Edit `docs/RELEASE.md`"_s,
                                          u"running"_s, u"Edited docs/RELEASE.md  +40 −7"_s, std::nullopt } },
                {} },
            std::nullopt });
        return model;
    }

    // Kind and chip are separate arguments and nothing here checks that they agree. Strip and
    // actions keep their defaults until a caller fills them.
    static BoardCardState card(BoardCardState::Kind kind, BoardCardState::Chip chip, QString word)
    {
        BoardCardState state;
        state.kind = kind;
        state.chip = chip;
        state.word = std::move(word);
        return state;
    }

    static BoardCardState running()
    {
        return card(BoardCardState::Kind::running, BoardCardState::Chip::running, u"Running"_s);
    }
    static BoardCardState idle() { return card(BoardCardState::Kind::idle, BoardCardState::Chip::idle, u"Idle"_s); }
    static BoardCardState asleep()
    {
        return card(BoardCardState::Kind::asleep, BoardCardState::Chip::asleep, u"Asleep"_s);
    }

    static BoardCardState failed()
    {
        BoardCardState state = card(BoardCardState::Kind::failed, BoardCardState::Chip::failed, u"Failed"_s);
        state.strip = BoardCardState::Strip { u"Stopped"_s, u"Its machine ran out of memory."_s,
            BoardCardState::StripTone::bad, std::nullopt, std::nullopt, false };
        state.actions = { BoardCardState::Action::tryAgain, BoardCardState::Action::end };
        return state;
    }

    static BoardCardState moving(std::optional<double> progress)
    {
        BoardCardState state = card(BoardCardState::Kind::moving, BoardCardState::Chip::moving, u"Moving"_s);
        // The last field tests whether progress is present, not its value: moving(std::nullopt)
        // sets it to true, while moving(0.0) sets it to false and keeps 0.0 as the progress.
        state.strip = BoardCardState::Strip { u"Moving to the cloud"_s, u"Copying its files…"_s,
            BoardCardState::StripTone::moving, std::nullopt, progress, !progress };
        return state;
    }

    static BoardCardState ended()
    {
        BoardCardState state = card(BoardCardState::Kind::ended, BoardCardState::Chip::ended, u"Ended"_s);
        state.actions = { BoardCardState::Action::startEnded };
        return state;
    }

    PlatformAgent agentRecord(PlatformAgentState state = PlatformAgentState::running) const
    {
        PlatformAgent made;
        made.id = agent;
        made.name = u"Juniper"_s;
        made.runtimeType = u"claude-code"_s;
        made.state = state;
        // 3 × 86,400 seconds is exactly three days before virtual now.
        made.updatedAt = now().addSecs(-3 * 86'400);
        return made;
    }

    // Not const, because the act callback appends to acted. It captures this, so a panel holding
    // these props must not raise an action after the fixture is gone.
    CardPanel::Props props(BoardCardState state, BoardCardBody body = { BoardCardBody::Chat {} })
    {
        return { .store = store,
            .style = ConversationStyle::card(1),
            .state = std::move(state),
            .body = std::move(body),
            .agent = std::nullopt,
            .recorded = std::nullopt,
            .waiting = 0,
            .act = [this](BoardCardState::Action action) { acted.append(action); },
            .now = std::nullopt,
            .lastSaved = std::nullopt };
    }

    // A fixed UTC zone keeps any time of day the panel writes independent of the machine's own
    // zone.
    CardPanel::Services services() const { return { .ticker = ticker, .zone = QTimeZone::utc() }; }
};

} // namespace quenby::test
