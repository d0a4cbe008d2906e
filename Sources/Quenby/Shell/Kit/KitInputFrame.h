#pragma once

#include "Shell/Kit/KitGlyph.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QPainter;
class QSpacerItem;
class QVariantAnimation;

namespace quenby {

// The rounded frame around an input (fields, menu pickers, address bars): its content in a
// row 8 points apart, 11 points in from either side, exactly `height` tall, on the surface
// colour with a one-point outline inside its edge. The outline shows the state: an error
// wins over focus; disabled shows neither, on the disabled fill. Focus also draws the
// accent ring 2 points outside the edge, 3 points wide; a change of focus eases over 0.15 s.
//
// The ring lies outside the frame, so the widget reserves a band of `ringBand` around it and
// joins layouts through `KitOutsetItem` (the kit's layout builder does that), which spaces the
// frame alone. The content takes the frame's font (Space Grotesk, 13.5 points, or 12.5 under
// 36 points of height) and text colour (ink, or the disabled text colour) unless it sets its
// own.
class KitInputFrame final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        bool focused = false;
        bool error = false;
        bool disabled = false;
        qreal height = 36;
    };

    static constexpr int sidePadding = 11;
    static constexpr int spacing = 8;
    static constexpr qreal radius = 10;
    // The ring: the frame grown by `ringOutset` on every side, stroked `ringWidth` wide on
    // that line, so it reaches 3.5 points out; the band takes whole points.
    static constexpr qreal ringOutset = 2;
    static constexpr qreal ringWidth = 3;
    static constexpr int ringBand = 4;
    static constexpr int focusEaseMs = 150;

    explicit KitInputFrame(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The row the caller puts its content into.
    [[nodiscard]] QHBoxLayout *content() const { return m_row; }
    // Puts a glyph of `size` points at the start of the row (none takes it away), painted by
    // the frame in the colour `color` gives when it draws (a theme token): a mark, not a
    // widget, so it stays out of the accessibility tree.
    void setLeadingGlyph(std::optional<KitGlyph> glyph, qreal size = 15, QColor (*color)() = nullptr);
    [[nodiscard]] std::optional<KitGlyph> leadingGlyph() const;
    // Where the leading glyph is drawn, in the frame's coordinates; empty without one.
    [[nodiscard]] QRectF leadingGlyphBox() const;

    // The colours of a frame in the state `props` describes; the ring is clear unless it
    // is focused and enabled.
    struct Colors
    {
        QColor fill;
        QColor border;
        QColor ring;
        QColor text;
    };
    [[nodiscard]] static Colors colors(const Props &props);
    [[nodiscard]] static QFont contentFont(qreal height);
    // The colours drawn now: while focus eases in or out, between the two states.
    [[nodiscard]] Colors shownColors() const;

    // Draws the frame on `box`: fill and outline inside it, the ring outside it (the painter
    // must have the room: the widget's band, or a margin of the caller's own).
    static void paint(QPainter &painter, const QRectF &box, const Props &props);
    static void paint(QPainter &painter, const QRectF &box, const Colors &colors);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Glyph
    {
        KitGlyph glyph;
        qreal size;
        QColor (*color)();
        QSpacerItem *slot;
    };

    Props m_props;
    QHBoxLayout *m_row = nullptr;
    std::optional<Glyph> m_glyph;
    // 0 unfocused, 1 focused; between the two while focus eases.
    qreal m_focus = 0;
    QVariantAnimation *m_focusEase = nullptr;
};

} // namespace quenby
