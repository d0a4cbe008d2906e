#pragma once

#include "Board/CanvasRect.h"
#include "Board/LineRoute.h"
#include "Board/LineRouting.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// What one batch of line routing leaves for the next, owned by the caller.
class LineRoutingMemo
{
public:
    struct First
    {
        CanvasRect a;
        CanvasRect b;
        LineRoute route;
    };
    struct Final
    {
        std::optional<LineRouting::Ports> ports;
        LineRoute route;
    };

    QList<CanvasRect> obstacles;
    QHash<QString, First> first;
    QHash<QString, Final> finals;
};

} // namespace quenby
