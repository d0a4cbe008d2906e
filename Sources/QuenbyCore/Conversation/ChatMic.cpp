#include "ChatMic.h"

#include <algorithm>
#include <cmath>

namespace quenby::ChatMic {
namespace {

constexpr double lowestBar = 4;
constexpr double meterFloor = 0.12;

} // namespace

QString help(bool enabled, bool busyElsewhere)
{
    if (!enabled)
        return off.toString();
    if (busyElsewhere)
        return busy.toString();
    return start.toString();
}

QString joined(const QString &text, const QString &heard)
{
    // QString::trimmed drops exactly the white space and line breaks of Unicode.
    const QString words = heard.trimmed();
    if (words.isEmpty())
        return text;
    if (text.isEmpty())
        return words;
    // Only characters of the basic plane are white space, so a surrogate half at the end (the
    // tail of an emoji, say) rightly counts as text.
    if (text.back().isSpace())
        return text + words;
    return text + u' ' + words;
}

double level(float level)
{
    // A microphone can report NaN, which every comparison lets through; show the floor.
    if (std::isnan(level))
        return meterFloor;
    return std::max(std::min(double(level) * 55 / 45, 1.0), meterFloor);
}

double glyph(double size, double button)
{
    // std::round takes halves away from zero.
    return std::round(size * button / pageButton);
}

double barHeight(int index, double level, double seconds)
{
    if (index < 0 || std::size_t(index) >= bars.size())
        return lowestBar;
    const double ripple = std::sin(index * 1.7 + seconds * 9) * 0.18 + 0.82;
    return ripple * (std::min(level * 1.15, 1.0) * 26 * bars[std::size_t(index)]) + lowestBar;
}

} // namespace quenby::ChatMic
