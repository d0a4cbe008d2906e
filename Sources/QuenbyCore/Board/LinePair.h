#pragma once

#include "Board/LineKey.h"
#include "Board/LinePermission.h"

#include <QSet>
#include <QString>

#include <optional>

namespace quenby {

// Both directions of a pair of agents as the canvas draws them.
struct LinePair
{
    QString from;
    QString to;
    // The permissions of the line from `from` to `to`.
    QSet<LinePermission> forward;
    // The permissions of the reverse line; none when there is no reverse line.
    std::optional<QSet<LinePermission>> back;

    [[nodiscard]] LineKey id() const { return LineKey(from, to); }

    friend bool operator==(const LinePair &, const LinePair &) = default;
};

} // namespace quenby
