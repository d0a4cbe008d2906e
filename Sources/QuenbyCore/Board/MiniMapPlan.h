#pragma once

#include "Board/BoardCardChip.h"
#include "Board/CanvasPoint.h"
#include "Board/CanvasRect.h"
#include "Board/MiniFit.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace quenby {

struct PlatformAgent;
struct PlatformBoard;

// What a small map of one board draws, in the map's coordinates from its top-left corner:
// one name card per agent card of the board, in layout order, and one curve per line
// between two agents that both have a card. Terminal and web cards are never shown. Worked
// out afresh for every board, agent list, highlight and size; nothing carries over.
struct MiniMapPlan
{
    struct Card
    {
        // The board card's identity.
        QUuid id;
        QString agent;
        // The agent behind the card in the list given (the first with its id); none when
        // the list has no such agent.
        std::optional<qsizetype> index;
        CanvasRect frame;
        bool hot = false;

        friend bool operator==(const Card &, const Card &) = default;
    };

    // A curve that leaves the right side of its first card and reaches the left side of the
    // second, level at both ends.
    struct Line
    {
        CanvasPoint start;
        CanvasPoint first;
        CanvasPoint second;
        CanvasPoint end;

        friend bool operator==(const Line &, const Line &) = default;
    };

    MiniFit fit;
    QList<Card> cards;
    QList<Line> lines;

    // A map smaller than MiniFit::roomy shows no cards and no lines: its fill, dots and name
    // only, never a folded or mirrored board.
    [[nodiscard]] static MiniMapPlan of(const PlatformBoard &board, const QList<PlatformAgent> &agents,
        const std::optional<QString> &highlight, double width, double height);

    // The word under a card's name for its chip ("Needs you", "Asleep", ...).
    [[nodiscard]] static QString chipWord(BoardCardChip chip);

    friend bool operator==(const MiniMapPlan &, const MiniMapPlan &) = default;
};

} // namespace quenby
