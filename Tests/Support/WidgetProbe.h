#pragma once

#include "Shell/Kit/KitOutsetItem.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace quenby::test {

// Finds the widget a view gave `identifier` as its object name, anywhere under `root`; null
// when there is none or when more than one carry it (an identifier names one thing).
template<typename T = QWidget> T *byIdentifier(const QWidget &root, const QString &identifier)
{
    const QList<T *> found = root.findChildren<T *>(identifier);
    return found.size() == 1 ? found.first() : nullptr;
}

// Whether `widget` is on show inside `root` (it and every parent up to `root` visible).
inline bool shownIn(const QWidget &root, const QWidget *widget)
{
    return widget && widget->isVisibleTo(&root);
}

// `widget`'s frame in `root`'s coordinates: the frame layouts see, without the band a kit
// piece reserves around it for a ring outside its edge (KitOutsetItem).
inline QRect frameIn(const QWidget &root, const QWidget &widget)
{
    const QRect frame = KitOutsetItem::body(widget);
    return QRect(widget.mapTo(&root, frame.topLeft()), frame.size());
}

// Whether `widget`, the band of its ring too, lies across its whole width inside each of its
// parents up to `root`: a band cut off at a parent's side shows the ring clipped there. (Only
// across: a scrolled column clips what lies below its view on purpose.)
inline bool wholeAcrossIn(const QWidget &root, const QWidget &widget)
{
    QRect box = widget.geometry();
    for (const QWidget *parent = widget.parentWidget(); parent; parent = parent->parentWidget()) {
        if (box.left() < 0 || box.right() > parent->width() - 1)
            return false;
        if (parent == &root)
            return true;
        box.translate(parent->pos());
    }
    return false;
}

// Lays `root` out at `width` (its height from its layout) the way a window would, without
// showing it.
inline void layOut(QWidget &root, int width)
{
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.ensurePolished();
    int height = root.sizeHint().height();
    if (root.hasHeightForWidth())
        height = root.heightForWidth(width);
    root.resize(width, std::max(height, 1));
    root.show();
    if (root.layout())
        root.layout()->activate();
    QApplication::processEvents();
}

// What `widget` draws, one pixel per point, on `ground` (transparent unless given).
inline QImage picture(QWidget &widget, const QColor &ground = QColor(Qt::transparent))
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Whether two colours are the same within `tolerance` on each channel (antialiasing and
// premultiplication move a channel by one or two).
inline bool sameColor(const QColor &a, const QColor &b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// `top` laid over the opaque `ground`: what a translucent token looks like on screen.
inline QColor over(const QColor &top, const QColor &ground)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + ground.redF() * (1 - a)),
        float(top.greenF() * a + ground.greenF() * (1 - a)), float(top.blueF() * a + ground.blueF() * (1 - a)));
}

// The box around every pixel with any ink (any alpha above zero); empty for a clear image.
inline QRect inkedBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Every object assistive technology reaches under `root`, depth first, root excluded: the
// accessible children of each, where one that reads as invisible is passed over with all
// it holds, as screen readers do.
inline QList<QObject *> accessibleTree(QWidget &root)
{
    QList<QObject *> found;
    const auto walk = [&found](const auto &self, QAccessibleInterface *node) -> void {
        if (!node)
            return;
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface *child = node->child(i);
            if (!child || child->state().invisible)
                continue;
            found.append(child->object());
            self(self, child);
        }
    };
    walk(walk, QAccessible::queryAccessibleInterface(&root));
    return found;
}

} // namespace quenby::test
