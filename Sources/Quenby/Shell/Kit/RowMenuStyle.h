#pragma once

#include "Shell/Kit/KitGlyph.h"

#include <QProxyStyle>

#include <optional>

class QAction;
class QMenu;

namespace quenby {

// The desktop's own menu look, except that an item marked destructive (RowMenuItems) has its
// text and glyph in the bad colour. A menu cannot be given a colour per item, so the style
// finds the item it is asked to draw by its place in the menu.
class RowMenuStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    // Follows the application's style, whichever it is at the time.
    RowMenuStyle();

    // Gives `menu` a style of its own, which the menu owns.
    static void apply(QMenu &menu);
    // The glyph drawn for `item` when it is destructive, and as its mark in the kit's menus.
    static void setGlyph(QAction &item, KitGlyph glyph);
    [[nodiscard]] static std::optional<KitGlyph> glyph(const QAction &item);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
};

} // namespace quenby
