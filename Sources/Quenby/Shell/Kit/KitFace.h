#pragma once

#include <QPixmap>

#include <functional>
#include <optional>
#include <utility>

class QPainter;
class QWidget;

namespace quenby {

// A small widget's picture, drawn once for its size, the appearance in force and the screen's
// pixel ratio, and copied at every paint after: pieces that follow a pan are only placed again.
class KitFace
{
public:
    // Paints `widget` from the kept picture, drawing it first through `draw` when it is stale.
    void paint(QWidget &widget, const std::function<void(QPainter &)> &draw);
    // What the picture shows changed: it is drawn again at the next paint.
    void reset() { m_for.reset(); }

private:
    QPixmap m_picture;
    std::optional<std::pair<int, qreal>> m_for;
};

} // namespace quenby
