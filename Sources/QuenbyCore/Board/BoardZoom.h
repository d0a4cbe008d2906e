#pragma once

namespace quenby {

// The zoom range of the board canvas, and when a live zoom gesture has gone far enough from
// the zoom the cards were drawn at to draw them again.
namespace BoardZoom {

inline constexpr double minimum = 0.25;
inline constexpr double maximum = 1.5;
// The factor between the drawn zoom and the live zoom at which the cards are drawn again.
inline constexpr double commitRatio = 1.5;

// The zoom held to minimum...maximum; an infinite or NaN zoom is 1.
[[nodiscard]] double clamp(double zoom);
// The scale cards are drawn at for a zoom: the zoom held to the canvas range.
[[nodiscard]] double cardScale(double zoom);
// Whether cards drawn at `committed` are drawn again at `live`: small zoom changes only scale
// the drawn cards, half again or down to two thirds draws them afresh. Always when either
// zoom is not a positive number.
[[nodiscard]] bool commits(double committed, double live);
// The pixel scale to draw the cards at on a screen of that backing scale.
[[nodiscard]] double contentsScale(double backing, double shown);
// The length moved to the nearest whole device pixel (halves away from zero).
[[nodiscard]] double pixelAligned(double length, double backing);

} // namespace BoardZoom
} // namespace quenby
