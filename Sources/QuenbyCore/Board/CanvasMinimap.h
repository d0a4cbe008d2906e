#pragma once

#include "Board/CanvasRect.h"

#include <QHash>
#include <QUuid>

namespace quenby {

// The whole canvas drawn small, with the visible part marked on it.
struct CanvasMinimap
{
    // Each card's frame in minimap points.
    QHash<QUuid, CanvasRect> cards;
    // The visible part of the canvas in minimap points.
    CanvasRect view;
    // The world the minimap shows, in canvas points.
    CanvasRect bounds;
    // Minimap points per canvas point.
    double scale = 1;
    // The shift that centres the mapped world inside the minimap.
    CanvasPoint pad;

    friend bool operator==(const CanvasMinimap &, const CanvasMinimap &) = default;
};

} // namespace quenby
