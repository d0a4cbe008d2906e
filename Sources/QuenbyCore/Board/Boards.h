#pragma once

#include "Board/BoardCard.h"
#include "Board/BoardLayout.h"
#include "Board/CanvasRect.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace quenby {

struct PlatformAgent;

// A board's layout names agents by id while the platform's agent list says which board each
// agent is on; these functions keep the two in step. Every one takes and returns layouts and
// never fails. `newId` gives each new card its identity.
namespace Boards {

// A layout with the card that now shows an agent.
struct Placed
{
    BoardLayout layout;
    BoardCard card;

    friend bool operator==(const Placed &, const Placed &) = default;
};

// A layout with the agent card taken off it, when there was one.
struct TakenOff
{
    BoardLayout layout;
    std::optional<BoardCard> card;

    friend bool operator==(const TakenOff &, const TakenOff &) = default;
};

// The layout brought in line with the agent list: cards of agents that left `board` go (one
// card per agent, the first wins), tool cards of gone or ended agents go, and every live agent
// on the board without a card gets one placed in the free space of `view`, a fork beside its
// parent. `listed` holds the ids the agent list has named, nothing while that is unknown;
// `placedHere` the agents put on this board here that the list does not report on it yet.
// Until `loaded` (both the agent list and the board read) the layout comes back unchanged.
[[nodiscard]] BoardLayout reconcile(const BoardLayout &layout, const QString &board, const QList<PlatformAgent> &agents,
    const std::optional<QSet<QString>> &listed, bool loaded, const QSet<QString> &placedHere, const CanvasRect &view,
    const std::function<QUuid()> &newId = &QUuid::createUuid);

// A card for an agent just put on the board, in a free spot near the middle of `view`; an
// agent that already has a card keeps it.
[[nodiscard]] Placed place(const BoardLayout &layout, const QString &agent, const CanvasRect &view,
    const std::function<QUuid()> &newId = &QUuid::createUuid);

// Every agent, terminal and web card of the agent removed, with its (first) agent card for
// an undo; nothing changes when the agent has no agent card.
[[nodiscard]] TakenOff takeOff(const BoardLayout &layout, const QString &agent);

// The undo of takeOff: the agent card comes back at the end unless the agent has one again.
// Its tool cards do not come back.
[[nodiscard]] BoardLayout putBack(const BoardLayout &layout, const BoardCard &card);

// The agents placed here locally that the list does not yet report on `board`.
[[nodiscard]] QSet<QString> settled(
    const QSet<QString> &placedHere, const QString &board, const QList<PlatformAgent> &agents);

} // namespace Boards
} // namespace quenby
