#include "WorkspaceTheme.h"

#include <QGuiApplication>
#include <QPalette>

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

QColor popoverShadow()
{
    return QColor::fromRgba(0x33000000);
}

} // namespace quenby::WorkspaceTheme
