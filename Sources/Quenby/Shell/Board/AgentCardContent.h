#pragma once

#include "Board/BoardCardBody.h"
#include "Board/BoardCardMenu.h"
#include "Board/BoardCardState.h"
#include "Platform/PlatformAgent.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

class BoardModel;
class ConversationStore;
class PlatformModel;
struct PlatformBoard;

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

    // The content of the agent's card on `board`, from what the models hold now: its state
    // from the board's conversation statuses and the devices, its body from `store`'s items,
    // its menu from `boards` (the boards the agent may move to) and whether files can be browsed. Each
    // call is counted (PanProbe::cardContent): moving cards never needs one.
    [[nodiscard]] static AgentCardContent of(const PlatformAgent &agent, const BoardModel &board,
        const PlatformModel &platform, const QList<PlatformBoard> &boards, const ConversationStore *store,
        const QDateTime &now);

    friend bool operator==(const AgentCardContent &, const AgentCardContent &) = default;
};

} // namespace quenby
