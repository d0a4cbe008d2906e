#pragma once

#include "Support/JSONValue.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// Something the platform tells about an agent's placement (a path it could not bring
// along, a folder it moved to), identified by its code.
struct PlatformNotice
{
    QString code;
    std::optional<QString> path;
    std::optional<QString> to;
    std::optional<QDateTime> at;

    // Absent unless the value is an object with a non-empty string "code".
    [[nodiscard]] static std::optional<PlatformNotice> fromJSON(const std::optional<JSONValue> &json);
    // Each element of an array that reads as a notice, in order; empty for anything else.
    [[nodiscard]] static QList<PlatformNotice> list(const std::optional<JSONValue> &json);

    friend bool operator==(const PlatformNotice &, const PlatformNotice &) = default;
};

} // namespace quenby
