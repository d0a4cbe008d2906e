#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

namespace quenby {

class JSONValue;

// One saved version of an agent's files as the files service lists it.
struct FilesVersion
{
    QString id;
    // Why it was saved ("turn-ended", "move", ...); an unknown reason stays as received.
    QString reason;
    std::optional<QDateTime> savedAt;

    // The reasons the application has words for.
    static const std::array<QString, 11> knownReasons;

    [[nodiscard]] bool reasonKnown() const;

    // No version without a text "id" (an empty one is kept); a non-object reads as an empty one.
    [[nodiscard]] static std::optional<FilesVersion> fromJSON(const JSONValue &value);

    friend bool operator==(const FilesVersion &, const FilesVersion &) = default;
};

} // namespace quenby
