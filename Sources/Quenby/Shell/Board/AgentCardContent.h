#pragma once

#include "Board/BoardCardBody.h"
#include "Board/BoardCardMenu.h"
#include "Board/BoardCardState.h"
#include "Board/PlatformBoard.h"
#include "Platform/CreditsMeter.h"
#include "Platform/PlatformAgent.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

class BoardModel;
class ConversationStore;
class PlatformModel;
struct ThisMacStatus;

// What an agent card shows of its agent, built by the page for each card it shows: the
// agent, its card state, what the body shows and the menu entries (which also decide the
// header buttons). A plain value: a card given an equal one changes nothing.
struct AgentCardContent
{
    PlatformAgent agent;
    BoardCardState state;
    BoardCardBody body;
    QList<BoardCardMenu::Item> menu;
    // Filled by the page; the card does not draw it.
    QString icon;

    // What the content of one card is worked out from besides the agent: everything the
    // board page reads once per evaluation and hands to every card.
    struct Inputs
    {
        // The boards a card may move to.
        QList<PlatformBoard> boards;
        // The name card bodies give the board.
        QString boardName;
        CreditsMeter::State credits = CreditsMeter::State::unknown;
        std::optional<QDateTime> renews;
        // This computer's device id; none while it has none.
        std::optional<QString> thisDevice;
        // The time card states are judged at (a render may fix it).
        QDateTime now;
        // The time card menus are built at: always the current one.
        QDateTime menuNow;
    };

    // The content of the agent's card on `board`, from what the models hold now: its state
    // from the board's conversation statuses, the devices and the credits, its body from
    // `store`'s items and its profile, its menu from the boards it may move to, the places it
    // may move to and whether files can be browsed, and its profile's icon. Each call is
    // counted (PanProbe::cardContent): moving cards never needs one.
    [[nodiscard]] static AgentCardContent of(const PlatformAgent &agent, const BoardModel &board,
        const PlatformModel &platform, const ThisMacStatus &thisMac, const ConversationStore *store,
        const Inputs &inputs);

    friend bool operator==(const AgentCardContent &, const AgentCardContent &) = default;
};

} // namespace quenby
