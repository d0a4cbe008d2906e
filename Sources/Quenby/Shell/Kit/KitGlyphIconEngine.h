#pragma once

#include "Shell/Kit/KitGlyph.h"

#include <QIconEngine>

namespace quenby {

namespace WorkspaceTheme {
enum class Token;
} // namespace WorkspaceTheme

// Draws a kit glyph for a QIcon, so menus and actions show the same drawings as the kit's
// own controls. Menus cannot be told a colour per item, so the engine tints the glyph itself
// from the theme by the icon's mode, resolved at each draw: an icon made once follows a
// change of appearance.
class KitGlyphIconEngine final : public QIconEngine
{
public:
    explicit KitGlyphIconEngine(KitGlyph glyph);

    [[nodiscard]] KitGlyph glyph() const { return m_glyph; }

    // The token a glyph is drawn in for `mode`: the colour of a menu item's text in that mode
    // (a highlighted item keeps the ink on its pale wash; a disabled one fades).
    [[nodiscard]] static WorkspaceTheme::Token tint(QIcon::Mode mode);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    // `size` is in device pixels: QIcon asks for the size times the screen's ratio.
    [[nodiscard]] QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    [[nodiscard]] QIconEngine *clone() const override;
    [[nodiscard]] QString key() const override;
    [[nodiscard]] QString iconName() override;

private:
    KitGlyph m_glyph;
};

} // namespace quenby
