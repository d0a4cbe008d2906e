#pragma once

#include "Board/BoardCardMenu.h"
#include "Board/BoardCardState.h"
#include "Board/BoardLayout.h"
#include "Board/PlatformBoard.h"
#include "Platform/CreditsMeter.h"
#include "Shell/Board/AgentCard.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardSurfaceModel.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/ConversationStore.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/VirtualTime.h"

#include "CanvasSurfaceFixture.h"
#include "Quenby/Shell/ShellFixture.h"

#include <QApplication>
#include <QMap>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>

namespace quenby::test {

using namespace Qt::Literals::StringLiterals;

// Agent cards on a sample board's canvas in a window of their own (offscreen), with the
// window's shell over a sample platform; each card's content and store are the test's, and
// every panel action and menu choice is recorded.
class AgentCardWorld
{
public:
    struct Choice
    {
        BoardCardMenu::Item::Case item;
        std::optional<QString> board;
    };

    explicit AgentCardWorld(QList<BoardCard> cards, QSize size = { 1000, 700 })
    {
        ConversationStore::disconnectAll();
        board = std::make_unique<BoardModel>(CanvasSurfaceFixture::boardId, &shell.platform, BoardStorage(defaults),
            BoardWrites::recorded([](const QString &) {}),
            BoardModel::Services { .clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock()),
                .timers = [this] { return time.timer(); } });
        BoardLayout layout;
        layout.cards = std::move(cards);
        board->received(
            PlatformBoard(CanvasSurfaceFixture::boardId, u"Launch"_s, 0, layout, 0), time.clock().now());
        model = std::make_unique<BoardSurfaceModel>(*board);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(size);
    }

    ~AgentCardWorld()
    {
        delete surface;
        model.reset();
        board.reset();
        ConversationStore::disconnectAll();
    }

    // Builds the canvas with the contents and stores set so far and shows it.
    void show()
    {
        build();
        window.show();
        QApplication::setActiveWindow(&window);
        surface->setFocus();
        QApplication::processEvents();
        surface->sharpenAll();
        QApplication::processEvents();
    }

    void build()
    {
        if (surface)
            return;
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        CanvasSurface::Props props;
        props.card = [this](const BoardCard &card) { return new AgentCard(cardProps(card)); };
        props.topLeft = topLeft;
        props.bottom = bottom;
        surface = new CanvasSurface(*model, std::move(props),
            { .timer = [this] { return time.timer(); },
                .clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock()),
                .swipedAt = [] { return std::optional<std::chrono::nanoseconds>(); } },
            &window);
        column->addWidget(surface);
    }

    AgentCard::Props cardProps(const BoardCard &card)
    {
        AgentCard::Props props;
        props.card = card;
        props.board = board.get();
        props.platform = &shell.platform;
        props.shell = withShell ? shell.shell.get() : nullptr;
        props.selected = board->selection().contains(card.id);
        props.act = [this](BoardCardState::Action action) { acts.append(action); };
        props.choose = [this](const BoardCardMenu::Item &item, const std::optional<PlatformBoard> &to) {
            choices.append({ item.value, to ? std::optional(to->id) : std::nullopt });
        };
        if (const auto found = contents.constFind(card.agent); found != contents.cend()) {
            props.content = *found;
            props.store = stores.value(card.agent);
        }
        return props;
    }

    // Gives every built card the selection the board has now, as the page does.
    void followSelection()
    {
        for (QWidget *widget : surface->cardWidgets()) {
            auto *card = qobject_cast<AgentCard *>(widget);
            AgentCard::Props props = card->props();
            props.selected = board->selection().contains(props.card.id);
            card->setProps(std::move(props));
        }
    }

    [[nodiscard]] AgentCard *card(uint n) const
    {
        return qobject_cast<AgentCard *>(surface->cardWidget(canvasCardId(n)));
    }

    // A listed agent with its content: its state and menu worked out by the model's rules.
    AgentCardContent &content(uint n, PlatformAgentState state, bool files = false, QString name = u"Ada"_s)
    {
        PlatformAgent agent;
        agent.id = canvasCard(n, {}).agent;
        agent.name = std::move(name);
        agent.runtimeType = u"claude-code"_s;
        agent.state = state;
        agent.board = CanvasSurfaceFixture::boardId;
        agent.updatedAt = time.clock().now().addSecs(-3600);
        const QDateTime now = time.clock().now();
        const BoardCardState cardState
            = BoardCardState::of(agent, std::nullopt, {}, std::nullopt, CreditsMeter::State::plenty, std::nullopt, now);
        AgentCardContent made { .agent = agent,
            .state = cardState,
            .body = BoardCardBody::of(agent, cardState, false, u"Writer"_s, u"Launch"_s),
            .menu = BoardCardMenu::items(agent, {}, {}, CanvasSurfaceFixture::boardId, files, std::nullopt, {}, now),
            .icon = {} };
        return contents.insert(agent.id, made).value();
    }

    // A seeded store for the card's agent holding `lines`.
    void store(uint n, const QList<QByteArray> &lines = {})
    {
        const QString agent = canvasCard(n, {}).agent;
        ConversationSource source;
        source.key = u"agent:"_s + agent;
        source.probeID = agent;
        stores.insert(agent, ConversationStore::seeded(source, lines));
    }

    const KitMotion::Pin still { false };
    ShellFixture shell;
    VirtualTime time;
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    std::unique_ptr<BoardModel> board;
    std::unique_ptr<BoardSurfaceModel> model;
    QWidget window;
    CanvasSurface *surface = nullptr;
    bool withShell = true;
    // What the canvas shows in its top-left slot (the add panel or button); set before show().
    std::function<QWidget *()> topLeft;
    // What the canvas shows in its bottom slot (the page's bottom column); set before show().
    std::function<QWidget *()> bottom;
    QMap<QString, AgentCardContent> contents;
    QMap<QString, std::shared_ptr<ConversationStore>> stores;
    QList<BoardCardState::Action> acts;
    QList<Choice> choices;
};

} // namespace quenby::test
