#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace quenby {

// The field of small isometric boxes (pods) behind the signed-out welcome page, on a
// triangular lattice. Pods near the focus rise and fade in; the pod under it floats up and
// glows. Without a pointer the focus wanders on a fixed path. Still pictures settle the field
// in one go, in its wandering arrangement or along a trail of points.
class PodField
{
public:
    struct Pod
    {
        int i = 0;
        int j = 0;
        double room = 0; // how far this pod may rise, 0...1; fixed for a layout
        double shown = 0; // current rise, 0...1
        double heat = 0; // current glow, 0...1

        friend bool operator==(const Pod &, const Pod &) = default;
    };

    // The focus the view gives before each animated step; none: the wandering point.
    std::optional<QPointF> pointer;

    // Builds the lattice for `size`; nothing for an empty size or the size already laid out.
    // Pods that survive a change of size keep their rise and glow.
    void layout(QSizeF size);
    // One animated step at `now` milliseconds: the pods move towards the focus by the time
    // since the last step (16 ms for the first, never more than 64).
    void step(double now);
    // The settled picture of the wandering focus: 500 steps of 16 ms from 9 s on, from zero.
    void settle();
    // The pods settled along the polyline `trail`, the pod under its last point hot; an empty
    // trail changes nothing.
    void settle(const QList<QPointF> &trail);
    // Draws the pods back to front in the colours of the appearance; a pod whose `reach` misses
    // `within` (when given) is skipped, as a repaint of a small area needs.
    void draw(QPainter &painter, bool dark, std::optional<QRectF> within = std::nullopt) const;

    // Everything a pod may cover, however high it rises or brightly it glows.
    [[nodiscard]] QRectF reach(const Pod &pod) const;
    // What decides a pod's pixels, to the step it is drawn in: equal looks draw the same pixels,
    // so a frame repaints only the pods whose look changed.
    [[nodiscard]] static quint64 look(const Pod &pod);

    [[nodiscard]] const QList<Pod> &pods() const { return m_pods; }
    [[nodiscard]] double cellSize() const { return m_size; }
    [[nodiscard]] QSizeF laidOut() const { return m_laidOut; }
    // The screen centre of cell (i, j) on the ground.
    [[nodiscard]] QPointF centre(int i, int j) const;
    // The index of the pod whose risen top lies under `point`; none off the lattice's pods.
    [[nodiscard]] std::optional<qsizetype> cell(QPointF point) const;
    // The wandering focus at `now` milliseconds.
    [[nodiscard]] QPointF wander(double now) const;

    [[nodiscard]] static qint64 key(int i, int j);

private:
    void advance(double dt, QPointF focus);
    [[nodiscard]] QPointF project(double x, double y, double z) const;
    // A pod's box, the warm faces of a hot pod, or the glow under it.
    enum class Picture { box, hot, halo };
    // The picture of a pod risen `lift` (standing on the ground), made once per height step
    // for the layout's cell size and the colours and pixel ratio of the drawing.
    [[nodiscard]] const QImage &sprite(
        Picture picture, double lift, bool dark, qreal ratio, const QColor &ground, const QColor &ink) const;

    QList<Pod> m_pods;
    QHash<qint64, qsizetype> m_byKey;
    QSizeF m_laidOut { 0, 0 };
    double m_width = 0;
    double m_heightPx = 0;
    double m_size = 46;
    double m_ox = 0;
    double m_oy = 0;
    double m_last = 0;

    struct Sprites
    {
        double size = 0;
        bool dark = false;
        qreal ratio = 0;
        QColor ground;
        QColor ink;
        QHash<int, QImage> made;
    };
    mutable Sprites m_sprites;
};

} // namespace quenby
