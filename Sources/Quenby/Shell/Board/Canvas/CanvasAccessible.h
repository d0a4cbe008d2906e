#pragma once

#include <QAccessibleWidget>

namespace quenby {

class CanvasSurface;

// What assistive technology reads of a board canvas: a group named after the board whose
// children are its cards in drawing order (each card's own widget lives in the canvas's scene,
// outside the widget tree), then what is painted over them (the lines), then the floating pieces.
class CanvasAccessible final : public QAccessibleWidget
{
public:
    explicit CanvasAccessible(CanvasSurface *surface);

    [[nodiscard]] int childCount() const override;
    [[nodiscard]] QAccessibleInterface *child(int index) const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override;

    // Makes the canvas's interface for a canvas, none for anything else.
    static QAccessibleInterface *factory(const QString &className, QObject *object);

private:
    [[nodiscard]] QList<QWidget *> cards() const;
    [[nodiscard]] QList<QWidget *> floating() const;
    [[nodiscard]] QList<QAccessibleInterface *> extras() const;
};

} // namespace quenby
