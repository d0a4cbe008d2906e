#pragma once

#include "Board/LinePair.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPen>

namespace quenby {

// How a board's lines are stroked. Lengths are in points; QPen takes dash lengths and the
// dash offset in multiples of its width, so each pattern is divided by the width it is drawn
// at (6 on, 5 off at 2 points is {3, 2.5}). Pure apart from the theme's colours.
namespace LineStrokes {

inline constexpr double arrowLength = 7;
inline constexpr double dotSize = 5;
inline constexpr double haloWidth = 9;
inline constexpr double busyWidth = 2;
// A line with an ended agent fades; a busy one does not.
inline constexpr double endedOpacity = 0.4;
// The busy pattern's length: the dashes march this many points a second.
inline constexpr double busyPeriod = 11;

// How an ordinary (not busy) line looks.
struct Look
{
    QColor colour;
    double width = 1.5;
    bool dashed = false;
    bool halo = false;

    friend bool operator==(const Look &, const Look &) = default;
};

[[nodiscard]] Look look(const LinePair &pair, bool selected, bool hovered);
// `on` and `off` points at `width`, in pen widths.
[[nodiscard]] QList<qreal> dashes(double on, double off, double width);
// The busy stroke's phase in points at `at`: −11 × the fraction of its second, the sign kept
// before the epoch. Every whole-second reference (1970, 2001) gives the same fraction.
[[nodiscard]] double phase(const QDateTime &at);

[[nodiscard]] QPen ordinary(const Look &look);
[[nodiscard]] QPen halo();
// `phase` in points (0 while motion is off).
[[nodiscard]] QPen busy(double phase);

} // namespace LineStrokes
} // namespace quenby
