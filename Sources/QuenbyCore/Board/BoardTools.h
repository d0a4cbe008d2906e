#pragma once

#include "Board/CanvasSize.h"

#include <QString>
#include <QStringView>

namespace quenby {

struct BoardCard;
struct PlatformPort;

// What the tool cards of a board (terminal and web) show about themselves, and how they
// scale: every other card is a picture scaled with the canvas, while a tool card lays its
// content out again at a content zoom of its own, kept in the card's extra key "zoom" so it
// travels with the layout.
namespace BoardTools {

// The range of a tool card's content zoom, both ends included.
struct ContentZoomRange
{
    double lower;
    double upper;
};
inline constexpr ContentZoomRange zoomRange { 0.5, 2.5 };
// One step of zooming a tool card's content in or out.
inline constexpr double zoomStep = 1.15;
// The terminal's text size in points at content zoom 1, and its limits.
inline constexpr double terminalFontSize = 13;
inline constexpr double terminalFontMinimum = 6;
inline constexpr double terminalFontMaximum = 48;
// Content is never laid out as if zoomed further out than this.
inline constexpr double smallestLayoutZoom = 0.05;

// Whether a card of this kind is a picture scaled with the canvas: every kind but "terminal"
// and "web", compared exactly.
[[nodiscard]] bool pureScaled(QStringView kind);
[[nodiscard]] bool pureScaled(const BoardCard &card);
// The card's extra "zoom" when it is a finite number, held to `zoomRange`; else 1.
[[nodiscard]] double contentZoom(const BoardCard &card);
// The content zoom one step in (step > 0) or out (step < 0), to three decimals and held to
// `zoomRange`; step 0 resets it to 1. Only the sign of the step counts.
[[nodiscard]] double zoomed(double zoom, int step);
// The card with its content zoom kept in its extra "zoom", the key removed at zoom 1 so an
// unzoomed card carries nothing.
[[nodiscard]] BoardCard withContentZoom(BoardCard card, double zoom);
// The terminal text size at a content zoom: to the nearest half point, held to its limits.
[[nodiscard]] double terminalFont(double zoom);
// The size a card's content is laid out in at a content zoom: the card's size divided by it,
// a zoom that is not finite or below `smallestLayoutZoom` counting as that.
[[nodiscard]] CanvasSize laidOut(CanvasSize size, double zoom);

// A port in the web card's port picker: the number, then " · " and the process when known.
[[nodiscard]] QString portLabel(const PlatformPort &port);
// The line in place of the picker when the agent serves no port.
[[nodiscard]] QString noPorts(bool asleep);
// The sentence for a refusal code of a port stream, matched exactly.
[[nodiscard]] QString refusal(const QString &code);

} // namespace BoardTools
} // namespace quenby
