#include "WorkspaceTheme.h"

#include <QGuiApplication>
#include <QPalette>

#include <iterator>

namespace quenby::WorkspaceTheme {

namespace {

std::optional<Appearance> &appearanceOverride()
{
    static std::optional<Appearance> value;
    return value;
}

QColor pick(QRgb light, QRgb dark)
{
    return QColor::fromRgba(appearance() == Appearance::dark ? dark : light);
}

// One token: a 0xRRGGBB value and its opacity for each appearance.
QColor tone(QRgb light, qreal lightOpacity, QRgb dark, qreal darkOpacity)
{
    const bool isDark = appearance() == Appearance::dark;
    QColor colour = QColor::fromRgb(isDark ? dark : light);
    colour.setAlphaF(float(isDark ? darkOpacity : lightOpacity));
    return colour;
}

} // namespace

Appearance appearance()
{
    if (appearanceOverride())
        return *appearanceOverride();
    // Without a GUI application (the command line) there is no palette to ask.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return Appearance::light;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Appearance::dark : Appearance::light;
}

void setAppearanceOverride(std::optional<Appearance> appearance)
{
    appearanceOverride() = appearance;
}

QColor ink()
{
    return pick(0xff1d1d1f, 0xfff2f2f4);
}

QColor secondary()
{
    return pick(0xff6e6e76, 0xffa3a3ab);
}

QColor label()
{
    return pick(0xffa6a6ad, 0xff66666d);
}

QColor elevated()
{
    return pick(0xffececf0, 0xff34343a);
}

QColor line()
{
    return pick(0xffcfcfd6, 0xff48484f);
}

QColor surface()
{
    return pick(0xfffbfbfc, 0xff232327);
}

QColor text()
{
    return ink();
}

QColor muted()
{
    return text3();
}

QColor coralInk()
{
    return accent();
}

QColor selection()
{
    return accentTint();
}

QColor background()
{
    return tone(0xF7F3EE, 1, 0x1B1714, 1);
}

QColor board()
{
    return tone(0xF7F3EE, 1, 0x1E1A17, 1);
}

QColor sidebar()
{
    return tone(0xEFE9E0, 1, 0x12100E, 1);
}

QColor surfaceHead()
{
    return tone(0xFBF8F3, 1, 0x2C2621, 1);
}

QColor overlay()
{
    return tone(0xFFFDF9, 1, 0x2C2621, 1);
}

QColor well()
{
    return tone(0x2A2420, 0.06, 0xF3EDE4, 0.09);
}

QColor scrim()
{
    return tone(0x2A2420, 0.35, 0x000000, 0.60);
}

QColor tooltipBG()
{
    return tone(0x2A2420, 1, 0xF3EDE4, 1);
}

QColor tooltipFG()
{
    return tone(0xF7F3EE, 1, 0x1B1714, 1);
}

QColor codeBG()
{
    return tone(0x2A2420, 1, 0x100E0C, 1);
}

QColor codeFG()
{
    return tone(0xF0EBE2, 1, 0xF0EBE2, 1);
}

QColor dot()
{
    return tone(0x2A2420, 0.07, 0xF3EDE4, 0.05);
}

QColor text3()
{
    return tone(0x2A2420, 0.62, 0xF3EDE4, 0.56);
}

QColor textOff()
{
    return tone(0x2A2420, 0.34, 0xF3EDE4, 0.32);
}

QColor textInverse()
{
    return tone(0xFFFDF9, 1, 0x1B1714, 1);
}

QColor accent()
{
    return tone(0xB0431E, 1, 0xF59B7B, 1);
}

QColor accentTextHover()
{
    return tone(0x8E3517, 1, 0xF8B49A, 1);
}

QColor onGlow()
{
    return tone(0x1C1917, 1, 0x1C1917, 1);
}

QColor lineStrong()
{
    return tone(0x2A2420, 0.20, 0xF3EDE4, 0.18);
}

QColor outline()
{
    return tone(0x2A2420, 1, 0xF3EDE4, 1);
}

QColor focus()
{
    return tone(0xE0603A, 1, 0xF07A52, 1);
}

QColor coral()
{
    return tone(0xE0603A, 1, 0xF07A52, 1);
}

QColor accentTint()
{
    return tone(0xFDF1EA, 1, 0x2F221C, 1);
}

QColor accentRing()
{
    return tone(0xFF7A4D, 0.22, 0xFF7A4D, 0.28);
}

QColor glowEdge()
{
    return tone(0x2A2420, 1, 0x000000, 1);
}

QColor inkHover()
{
    return tone(0x3D3530, 1, 0xDDD6CB, 1);
}

QColor inkPressed()
{
    return tone(0x4E453E, 1, 0xC9C1B4, 1);
}

QColor hover()
{
    return tone(0x2A2420, 0.04, 0xF3EDE4, 0.06);
}

QColor pressed()
{
    return tone(0x2A2420, 0.08, 0xF3EDE4, 0.10);
}

QColor selected()
{
    return tone(0xEAE2D6, 1, 0x2C2621, 1);
}

QColor disabledBG()
{
    return tone(0xECE7DD, 0.60, 0x2A2622, 0.60);
}

QColor drop()
{
    return tone(0xFF7A4D, 0.08, 0xFF7A4D, 0.10);
}

QColor skeleton()
{
    return tone(0x2A2420, 0.06, 0xF3EDE4, 0.06);
}

QColor ok()
{
    return tone(0x2E7D6B, 1, 0x4FB096, 1);
}

QColor okBG()
{
    return tone(0xE6F2EE, 1, 0x15241F, 1);
}

QColor okLine()
{
    return tone(0x2E7D6B, 0.35, 0x4FB096, 0.35);
}

QColor green()
{
    return tone(0x2E7D6B, 1, 0x4FB096, 1);
}

QColor warn()
{
    return tone(0x8A5A00, 1, 0xF2C46B, 1);
}

QColor warnBG()
{
    return tone(0xFFF4DC, 1, 0x2A2213, 1);
}

QColor warnLine()
{
    return tone(0x8A5A00, 0.35, 0xF2C46B, 0.35);
}

QColor warnDot()
{
    return tone(0xE0A020, 1, 0xF2C46B, 1);
}

QColor bad()
{
    return tone(0xC0362C, 1, 0xFF7B72, 1);
}

QColor badBG()
{
    return tone(0xFDECEA, 1, 0x2C1715, 1);
}

QColor badLine()
{
    return tone(0xC0362C, 0.35, 0xFF7B72, 0.40);
}

QColor info()
{
    return tone(0x2F5FA8, 1, 0x8AB4F8, 1);
}

QColor infoBG()
{
    return tone(0xEAF1FB, 1, 0x172030, 1);
}

QColor infoLine()
{
    return tone(0x2F5FA8, 0.35, 0x8AB4F8, 0.35);
}

QColor rtClaude()
{
    return tone(0xB85A36, 1, 0xE39A79, 1);
}

QColor rtCodex()
{
    return tone(0x44617F, 1, 0xA6BDD8, 1);
}

QColor rtOpencode()
{
    return tone(0x7560AD, 1, 0xBDAFE3, 1);
}

QColor add()
{
    return tone(0x2E7D6B, 1, 0x4FB096, 1);
}

QColor addBG()
{
    return tone(0xE6F4EA, 1, 0x16261B, 1);
}

QColor del()
{
    return tone(0xC0362C, 1, 0xFF7B72, 1);
}

QColor delBG()
{
    return tone(0xFCEBE9, 1, 0x2D1816, 1);
}

QColor mine()
{
    return tone(0x2F5FA8, 1, 0x8AB4F8, 1);
}

QColor mineBG()
{
    return tone(0xEAF1FB, 1, 0x172030, 1);
}

QColor theirs()
{
    return tone(0xB4410F, 1, 0xFF9A6B, 1);
}

QColor theirsBG()
{
    return tone(0xFFF1E6, 1, 0x2A2018, 1);
}

QColor baseBG()
{
    return tone(0x2A2420, 0.05, 0xF3EDE4, 0.05);
}

QColor podTopStart()
{
    return tone(0xFFD27A, 1, 0xFFD27A, 1);
}

QColor podTopEnd()
{
    return tone(0xFFB45E, 1, 0xFFB45E, 1);
}

QColor podLeftStart()
{
    return tone(0xFF8A4D, 1, 0xFF8A4D, 1);
}

QColor podLeftEnd()
{
    return tone(0xFF6A45, 1, 0xFF6A45, 1);
}

QColor podRightStart()
{
    return tone(0xEA5E7A, 1, 0xEA5E7A, 1);
}

QColor podRightEnd()
{
    return tone(0xD84A6E, 1, 0xD84A6E, 1);
}

QColor podGlow()
{
    return tone(0xFF8A4D, 1, 0xFF8A4D, 1);
}

QColor podBaseTop()
{
    return tone(0xEFE6D8, 1, 0x615749, 1);
}

QColor podBaseLeft()
{
    return tone(0xDCCBB4, 1, 0x4B433A, 1);
}

QColor podBaseRight()
{
    return tone(0xC8B399, 1, 0x3B352E, 1);
}

QColor tileLetter()
{
    return tone(0x2A2420, 1, 0x2A2420, 1);
}

QColor fill()
{
    return tone(0xF1EBE2, 1, 0x2C2621, 1);
}

QList<QColor> avatarTints()
{
    QList<QColor> tints;
    for (const QRgb value : { 0xF3D9C9, 0xE5DCF0, 0xD7E8E1, 0xF1E6C8, 0xDCE6F2, 0xF2DCE3, 0xE3E9D3 })
        tints.append(QColor::fromRgb(value));
    return tints;
}

QList<QColor> teamAuras()
{
    static constexpr QRgb light[] = { 0x2E7D6B, 0x4E7BB8, 0x7A5FB8, 0xC9861F, 0xC2527A };
    static constexpr QRgb dark[] = { 0x4FB096, 0x86A9DE, 0xA892E0, 0xF0B455, 0xE58AA8 };
    QList<QColor> auras;
    for (std::size_t i = 0; i < std::size(light); ++i)
        auras.append(tone(light[i], 1, dark[i], 1));
    return auras;
}

} // namespace quenby::WorkspaceTheme
