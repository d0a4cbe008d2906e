#pragma once

#include <QMargins>
#include <QRect>
#include <QWidgetItem>

class QBoxLayout;

namespace quenby {

// A kit piece whose focus ring or halo lies outside its frame reserves a band of that width
// around the frame, and joins layouts through this item, which hides the band again: the
// layout sizes and spaces the frame alone, and hands the widget the frame grown by the band.
// The piece paints its body inside `body()` and its ring in the band, over its neighbours'
// spacing, the way a ring drawn outside an edge looks.
class KitOutsetItem final : public QWidgetItem
{
public:
    explicit KitOutsetItem(QWidget *widget);

    // Gives `widget` a band of `band` points on every side (0 takes it away). The widget's
    // own size hints include the band.
    static void reserve(QWidget &widget, int band);
    // A band of its own width on each side (a container that only needs room beside what it
    // holds, say).
    static void reserve(QWidget &widget, const QMargins &band);
    // The band on every side of a widget given one width for all (the left one otherwise).
    [[nodiscard]] static int band(const QWidget &widget);
    [[nodiscard]] static QMargins margins(const QWidget &widget);

    // The widget's frame without its band, in its parent's coordinates: what the layout sees.
    [[nodiscard]] static QRect frame(const QWidget &widget);
    // The same frame in the widget's own coordinates: where its body is painted.
    [[nodiscard]] static QRect body(const QWidget &widget);

    // Adds `widget` to `layout` through an outset item (any widget: one without a band is
    // laid out as usual).
    static void add(QBoxLayout &layout, QWidget *widget, int stretch = 0, Qt::Alignment alignment = {});

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSize() const override;
    [[nodiscard]] QSize maximumSize() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    [[nodiscard]] QRect geometry() const override;

private:
    [[nodiscard]] QMargins outset() const;
    [[nodiscard]] QSize shrunk(QSize size) const;
};

} // namespace quenby
