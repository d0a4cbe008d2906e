#pragma once

#include "Design/Appearance.h"

#include <QRectF>

#include <array>

class QPainter;

namespace quenby {

// The nine bars of the recording indicator, painted by the indicator itself so that they stay
// out of the accessibility tree (the indicator's button says what they mean). While recording
// they follow the microphone level; otherwise they rest as a row of dots.
namespace RecordingWaveform {

// The relative height of each bar, left to right.
inline constexpr std::array<double, 9> heights { 0.3, 0.55, 0.8, 0.65, 1.0, 0.75, 0.9, 0.5, 0.3 };
inline constexpr qreal barWidth = 3;
inline constexpr qreal barSpacing = 3;
inline constexpr qreal rowHeight = 18;
inline constexpr qreal restingHeight = 3;
// The resting bars' opacity over the muted colour.
inline constexpr qreal restingOpacity = 0.55;

// The level clamped to 0…1; below 0 and not a number count as 0.
[[nodiscard]] qreal clamped(float level);
// Bar `index`'s height: 3 + 15 × level × height while active, 3 otherwise.
[[nodiscard]] qreal barHeight(float level, bool active, int index);
// The row's width: nine bars and the gaps between them.
[[nodiscard]] qreal rowWidth();

// Paints the row centred in `box`, in the colours of `appearance`.
void paint(QPainter &painter, const QRectF &box, float level, bool active, Appearance appearance);

} // namespace RecordingWaveform
} // namespace quenby
