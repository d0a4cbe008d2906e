#pragma once

#include "Board/LineKey.h"
#include "Board/LinePair.h"
#include "Board/LineRoute.h"
#include "Shell/Teams/Lines/LineStrokes.h"

#include <QGraphicsItem>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

#include <optional>

class QPen;

namespace quenby {

// Every line of the team editor's canvas and the dashed preview of a line being drawn, in one
// item painting in view points. Routes come without the canvas's pan (they were routed with
// the offset taken out) and are drawn shifted by it: the lines are stroked once into a picture
// of the pixel ratio they show at, and a pan only draws that picture elsewhere, routing,
// building and stroking nothing. Lines keep their widths, arrows and dots at every zoom.
// During a run of zoom steps the same picture is drawn scaled (`setScale`) until the canvas
// routes and strokes the lines afresh at the zoom the steps rest at. Lines that reach far past
// the view (a close zoom) are pictured only in the view and a margin round it, each cut to the
// part there: a settle costs what the view shows, and a pan or zoom step that shows more than
// the picture holds strokes it again.
class TeamLinesItem final : public QGraphicsItem
{
public:
    struct Line
    {
        LinePair pair;
        LineRoute route;
        bool selected = false;

        friend bool operator==(const Line &, const Line &) = default;
    };

    static constexpr double hitWidth = 12;
    static constexpr double previewWidth = 2;

    TeamLinesItem();

    void setArea(QSizeF area);
    // The lines, their routes without the pan, and which is selected.
    void setLines(QList<Line> lines);
    [[nodiscard]] const QList<Line> &lines() const { return m_lines; }
    // The canvas's pan: where the routes' origin shows.
    void setOffset(QPointF offset);
    // The zoom shown over the zoom the routes were made at: 1 but while zoom steps wait to be
    // drawn exactly, when the routes and their picture are drawn that much larger about the pan.
    void setScale(double scale);
    [[nodiscard]] double scale() const { return m_scale; }
    // The preview, already in view points; none while no line is drawn.
    void setPreview(std::optional<LineRoute> route);
    [[nodiscard]] const std::optional<QPainterPath> &preview() const { return m_preview; }

    // Times the lines were stroked into their picture (for tests and figures).
    [[nodiscard]] int strokings() const { return m_strokings; }
    // The area the picture holds, in points without the pan, and whether it is the lines' part
    // in a margin round the view rather than all of them (for tests and figures).
    [[nodiscard]] QRectF pictured() const;
    [[nodiscard]] bool pictureCut() const { return m_pictureCut; }

    // The topmost line whose 12-point hit stroke holds the view point.
    [[nodiscard]] std::optional<LineKey> lineAt(QPointF point) const;

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    struct Drawn
    {
        LineKey key;
        LineStrokes::Look look;
        bool twoWay = false;
        LineRoute route;
        QPainterPath path;
        // Made when a click first asks: stroking a hundred curves costs more than a frame.
        mutable std::optional<QPainterPath> hit;
    };

    // Strokes the lines that reach `reach` (points without the pan) in their order, each only
    // as far as it reaches `within`; safe on any thread.
    void strokeLines(QPainter &painter, const QRectF &reach, const QRectF &within, const QPen &halo) const;
    void makePicture(qreal ratio);
    // The view in points without the pan, at the zoom the routes were made at.
    [[nodiscard]] QRectF shown() const;

    QSizeF m_area;
    QPointF m_offset;
    double m_scale = 1;
    QList<Line> m_lines;
    QList<Drawn> m_drawn;
    std::optional<QPainterPath> m_preview;
    // The lines stroked, without the pan: `m_pictureAt` is where its top-left corner lies. Kept
    // as an image so the next settle of the same size strokes into the same pixels.
    QImage m_picture;
    QPointF m_pictureAt;
    // The lines, their halos, arrows and dots, in points without the pan.
    QRectF m_reach;
    bool m_pictureCut = false;
    qreal m_pictureRatio = 0;
    // The colours it was stroked in, so a switch of appearance strokes it again.
    QList<QRgb> m_pictureColours;
    bool m_pictureStale = true;
    int m_strokings = 0;
};

} // namespace quenby
