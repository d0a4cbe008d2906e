#pragma once

#include "Board/BoardEdge.h"
#include "Board/LineKey.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace quenby {

// What drawing a line from one agent to another comes to.
struct LineAdd
{
    enum class Kind {
        // A new pair: `lines` is the whole new list.
        added,
        // A line in that direction is already there: `key` names its pair.
        existing,
        // The reverse line was there: `lines` is the whole new list with this direction added.
        bothWays,
        // No line is made: `reason` says why.
        refused,
    };

    Kind kind = Kind::refused;
    QList<BoardEdge> lines;
    std::optional<LineKey> key;
    QString reason;

    [[nodiscard]] static LineAdd added(QList<BoardEdge> lines) { return { Kind::added, std::move(lines), {}, {} }; }
    [[nodiscard]] static LineAdd existing(LineKey key) { return { Kind::existing, {}, std::move(key), {} }; }
    [[nodiscard]] static LineAdd bothWays(QList<BoardEdge> lines)
    {
        return { Kind::bothWays, std::move(lines), {}, {} };
    }
    [[nodiscard]] static LineAdd refused(QString reason) { return { Kind::refused, {}, {}, std::move(reason) }; }

    friend bool operator==(const LineAdd &, const LineAdd &) = default;
};

} // namespace quenby
