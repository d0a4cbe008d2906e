#pragma once

#include "Design/Appearance.h"

#include <QColor>
#include <QtGlobal>

namespace quenby {

// A colour with one value for each appearance: a 24-bit sRGB value laid out 0xRRGGBB and an
// opacity between 0 and 1 per side. It holds no appearance of its own; the colour is picked
// where it is drawn, so switching between light and dark rebuilds nothing.
struct AdaptiveColor
{
    quint32 light = 0;
    float lightOpacity = 1;
    quint32 dark = 0;
    float darkOpacity = 1;

    // The light value and opacity, then the dark value and opacity.
    [[nodiscard]] static constexpr AdaptiveColor rgba(
        quint32 light, float lightOpacity, quint32 dark, float darkOpacity)
    {
        return { light, lightOpacity, dark, darkOpacity };
    }
    // Both appearances fully opaque.
    [[nodiscard]] static constexpr AdaptiveColor adaptive(quint32 light, quint32 dark) { return { light, 1, dark, 1 }; }
    // The same value and opacity in both appearances.
    [[nodiscard]] static constexpr AdaptiveColor fixed(quint32 value, float opacity = 1)
    {
        return { value, opacity, value, opacity };
    }

    // The colour for `appearance`: each channel is its byte of the value over 255, alpha the
    // opacity of that side.
    [[nodiscard]] QColor resolve(Appearance appearance) const;
    // The colour for the appearance in force where it is asked (WorkspaceTheme::appearance()).
    [[nodiscard]] QColor resolve() const;

    friend constexpr bool operator==(const AdaptiveColor &, const AdaptiveColor &) = default;
};

} // namespace quenby
