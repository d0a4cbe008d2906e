#pragma once

#include "Board/CanvasArrangement.h"

#include <QHashFunctions>

namespace quenby {

// The closed set of things the board canvas can be told to do from the keyboard. Only the
// payload of its own kind is kept, so two commands are equal exactly when they do the same.
class CanvasCommand
{
public:
    // In the order the shortcut help lists them.
    enum class Kind {
        focus, // open the selected agent full size
        open, // open the selected card
        selectAll,
        next, // select the next card in reading order and show it
        previous,
        nudge, // move the selected cards by (dx, dy) canvas points
        zoomIn,
        zoomOut,
        actualSize, // zoom to 1
        fitAll,
        fitSelection,
        arrange,
        help, // show the shortcut help
        card, // show the card at a position (from 0) in reading order
    };

    // A command without a payload; the payload kinds get a zero payload (nudge by nothing,
    // tidy, the first card), which their own factories below replace.
    explicit CanvasCommand(Kind kind);

    [[nodiscard]] static CanvasCommand nudge(double dx, double dy);
    [[nodiscard]] static CanvasCommand arrange(CanvasArrangement arrangement);
    [[nodiscard]] static CanvasCommand card(int index);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] double dx() const { return m_dx; }
    [[nodiscard]] double dy() const { return m_dy; }
    [[nodiscard]] CanvasArrangement arrangement() const { return m_arrangement; }
    [[nodiscard]] int index() const { return m_index; }

    friend bool operator==(const CanvasCommand &, const CanvasCommand &) = default;

private:
    Kind m_kind;
    double m_dx = 0;
    double m_dy = 0;
    CanvasArrangement m_arrangement = CanvasArrangement::tidy;
    int m_index = 0;
};

inline size_t qHash(const CanvasCommand &command, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(command.kind()), command.dx(), command.dy(),
        static_cast<int>(command.arrangement()), command.index());
}

} // namespace quenby
