#pragma once

#include <QString>
#include <QStringView>

#include <array>

namespace quenby {

// The words and level meter of the dictation button in the reply box and its listening strip.
namespace ChatMic {

inline constexpr QStringView start = u"Dictate";
inline constexpr QStringView off = u"Dictation is turned off in Settings";
inline constexpr QStringView busy = u"Dictation is already listening";
inline constexpr QStringView cancel = u"Cancel";
inline constexpr QStringView cancelHelp = u"Cancel: drop what was said (Esc)";
inline constexpr QStringView stop = u"Stop listening";
inline constexpr QStringView stopHelp = u"Stop listening: what was heard stays in the box";
inline constexpr QStringView send = u"Send";
inline constexpr QStringView sendHelp = u"Send what was heard (Return)";
inline constexpr QStringView listening = u"Listening";

// The reference size in points of the dictation button, against which `glyph` scales icons.
inline constexpr double pageButton = 36;

// Relative heights of the level bars, left to right.
inline constexpr std::array<double, 22> bars { 0.35, 0.55, 0.8, 0.5, 0.95, 0.7, 0.4, 0.85, 1.0, 0.6, 0.45, 0.9, 0.75,
    0.4, 0.8, 0.55, 0.95, 0.5, 0.7, 0.35, 0.55, 0.8 };

// The button's help text: off when dictation is not enabled, else busy when it already
// listens elsewhere, else the invitation to dictate.
[[nodiscard]] QString help(bool enabled, bool busyElsewhere);

// What the reply box shows when dictated words join what was typed: the heard words trimmed,
// after one space unless the typed text is empty or already ends in white space.
[[nodiscard]] QString joined(const QString &text, const QString &heard);

// The meter level for a microphone level, between 0.12 (the meter never falls flat) and 1.
[[nodiscard]] double level(float level);

// An icon size scaled from the reference button to `button`, to the nearest whole point.
[[nodiscard]] double glyph(double size, double button);

// The height in points of level bar `index` at `seconds` on a running clock, so the bars
// ripple while the level holds; never below 4. An index outside the bars gives 4.
[[nodiscard]] double barHeight(int index, double level, double seconds);

} // namespace ChatMic
} // namespace quenby
