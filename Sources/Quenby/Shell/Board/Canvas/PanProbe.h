#pragma once

#include <QHash>
#include <QStringView>
#include <QString>

#include <array>

namespace quenby {

// Counters of the board canvas's drawing events, read by the pan self-check and the canvas
// benchmark: how many cards a pan step hands over, how often caches sharpen, how often the
// dots are painted anew. Off (counting nothing) in normal use.
namespace PanProbe {

inline constexpr QStringView handedOver = u"cards handed over";
inline constexpr QStringView sharpen = u"sharpen";
// A card's widget drawn (into its cached picture, its still or the screen).
inline constexpr QStringView cardDrawn = u"card drawn";
inline constexpr QStringView linesMoved = u"lines moved";
inline constexpr QStringView dotsMoved = u"dots moved";
inline constexpr QStringView dots = u"dots";
inline constexpr QStringView surface = u"surface";
inline constexpr QStringView linesBuilt = u"lines built";
// An agent card's content worked out from the models (its state, body and menu).
inline constexpr QStringView cardContent = u"card content";
// Every name above, so a report can say which of them a pan never caused.
inline constexpr std::array<QStringView, 9> names {
    handedOver, sharpen, cardDrawn, linesMoved, dotsMoved, dots, surface, linesBuilt, cardContent,
};

[[nodiscard]] bool on();
void setOn(bool on);
// Adds one to the name's count while on.
void count(QStringView name);
[[nodiscard]] qint64 countOf(QStringView name);
[[nodiscard]] const QHash<QString, qint64> &counts();
void reset();

} // namespace PanProbe
} // namespace quenby
