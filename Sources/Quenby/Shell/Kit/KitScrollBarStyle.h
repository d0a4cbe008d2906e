#pragma once

#include <QProxyStyle>

namespace quenby {

// The kit's scroll bar: a thin capsule handle on a clear track, no arrow buttons, drawn from
// the theme's tokens when it is painted (so it follows the appearance at once). Everything
// but scroll bars is left to the style underneath.
class KitScrollBarStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    static constexpr int extent = 10;
    static constexpr int handleInset = 2;
    static constexpr int shortestHandle = 28;

    KitScrollBarStyle();

    // The one instance the kit's bars share; lives as long as the application.
    static KitScrollBarStyle &shared();

    [[nodiscard]] int pixelMetric(
        PixelMetric metric, const QStyleOption *option = nullptr, const QWidget *widget = nullptr) const override;
    [[nodiscard]] QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
        const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    [[nodiscard]] int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
        QStyleHintReturn *returned = nullptr) const override;
};

} // namespace quenby
