/*
 * Picks one side's packed value and opacity and unpacks them into a QColor on each call.
 */
#include "Design/AdaptiveColor.h"

#include "Design/WorkspaceTheme.h"

namespace quenby {

QColor AdaptiveColor::resolve(Appearance appearance) const
{
    const bool isDark = appearance == Appearance::dark;
    const quint32 value = isDark ? dark : light;
    // Red is the highest of the three bytes: 0x336699 gives 51, 102, 153.
    QColor color = QColor::fromRgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
    color.setAlphaF(isDark ? darkOpacity : lightOpacity);
    return color;
}

QColor AdaptiveColor::resolve() const
{
    return resolve(WorkspaceTheme::appearance());
}

} // namespace quenby
