#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quenby {

// One saved version of an agent's files as the files service lists it.
struct FilesVersion
{
    QString id;
    // Why it was saved ("turn-ended", "move", ...).
    QString reason;
    std::optional<QDateTime> savedAt;

    friend bool operator==(const FilesVersion &, const FilesVersion &) = default;
};

} // namespace quenby
