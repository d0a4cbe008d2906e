#pragma once

#include <QWidget>

class QSvgRenderer;

namespace quenby {

class KitGlyphCache;

// One of the skill catalog's two small stroke icons, drawn in the widget's foreground colour
// (its palette's window text) in a square of `size` points. Decoration: hidden from
// assistive technology. The drawings come from a table of their own, each decoded from its
// document once per process on first use; a document that does not decode draws nothing.
class SkillCatalogGlyph final : public QWidget
{
    Q_OBJECT

public:
    enum class Shape { warning, branch };

    struct Props
    {
        Shape shape = Shape::warning;
        qreal size = 16;
    };

    explicit SkillCatalogGlyph(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The shape's markup inside the 16 by 16 document.
    [[nodiscard]] static QString body(Shape shape);
    // The application's table over body().
    [[nodiscard]] static KitGlyphCache &images();
    [[nodiscard]] static QSvgRenderer &image(Shape shape);
    // Draws the shape's drawing from `table`, stretched to `box`, as a mask in `color`.
    static void paint(QPainter &painter, KitGlyphCache &table, Shape shape, const QRectF &box, const QColor &color);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
