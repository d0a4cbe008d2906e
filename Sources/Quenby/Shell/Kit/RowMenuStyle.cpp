/*
 * Draws menu items marked destructive in the bad colour and leaves everything else to the style
 * underneath. setGlyph() keeps an item's glyph on its QAction as a dynamic property. When an item
 * is painted, drawControl() finds its action by matching rectangles, asks
 * RowMenuItems::destructive() about it, and hands the base style a recoloured copy of the option.
 * The icon is painted anew from the stored glyph, because changing the palette would not recolour
 * a finished pixmap.
 */
#include "Shell/Kit/RowMenuStyle.h"

#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/RowMenuItems.h"
#include "Design/WorkspaceTheme.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionMenuItem>

#include <cmath>

namespace quenby {
namespace {

constexpr const char *glyphProperty = "rowMenuGlyph";

const QAction *rowMenuItemAt(const QMenu &menu, const QRect &rect)
{
    // The whole rectangle must match, so this relies on the option carrying the same geometry the
    // menu reports for the action. With no match the item is drawn as usual.
    for (const QAction *item : menu.actions()) {
        if (!item->isSeparator() && menu.actionGeometry(const_cast<QAction *>(item)) == rect)
            return item;
    }
    return nullptr;
}

QIcon rowMenuBadIcon(KitGlyph glyph, int side, qreal ratio)
{
    // Sized in device pixels and rounded up: a side of 15 at a ratio of 1.5 is 22.5, so 23 pixels.
    // Setting the ratio lets the painting below work in points.
    QPixmap pixmap(QSize(int(std::ceil(side * ratio)), int(std::ceil(side * ratio))));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    KitIcon::paint(painter, glyph, QRectF(0, 0, side, side), WorkspaceTheme::bad());
    painter.end();
    return QIcon(pixmap);
}

} // namespace

RowMenuStyle::RowMenuStyle() = default;

void RowMenuStyle::apply(QMenu &menu)
{
    // QWidget::setStyle() does not take ownership, so the menu is made the style's parent and
    // deletes it.
    auto *style = new RowMenuStyle;
    style->setParent(&menu);
    menu.setStyle(style);
}

void RowMenuStyle::setGlyph(QAction &item, KitGlyph glyph)
{
    item.setProperty(glyphProperty, int(glyph));
}

std::optional<KitGlyph> RowMenuStyle::glyph(const QAction &item)
{
    // An invalid variant means no glyph was ever set, which keeps that case apart from a glyph
    // whose number is 0.
    const QVariant glyph = item.property(glyphProperty);
    if (!glyph.isValid())
        return std::nullopt;
    return KitGlyph(glyph.toInt());
}

void RowMenuStyle::drawControl(
    ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *menu = qobject_cast<const QMenu *>(widget);
    const auto *itemOption = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    const QAction *item = element == CE_MenuItem && menu && itemOption ? rowMenuItemAt(*menu, option->rect) : nullptr;
    if (!item || !RowMenuItems::destructive(*item)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionMenuItem bad(*itemOption);
    const QColor color = WorkspaceTheme::bad();
    // Several roles are set, the highlighted one included, because the style underneath chooses
    // which role it draws the text with.
    for (const QPalette::ColorRole role :
        { QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText })
        bad.palette.setColor(role, color);
    const QVariant glyph = item->property(glyphProperty);
    // An icon is replaced but never added: an option that arrives without one stays without.
    if (glyph.isValid() && !bad.icon.isNull()) {
        const int side = pixelMetric(PM_SmallIconSize, option, widget);
        bad.icon = rowMenuBadIcon(KitGlyph(glyph.toInt()), side, painter->device()->devicePixelRatioF());
    }
    QProxyStyle::drawControl(element, &bad, painter, widget);
}

} // namespace quenby
