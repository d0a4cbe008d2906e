#pragma once

#include "Support/JSONValue.h"

#include <QString>

#include <optional>

namespace quenby {

// One git repository inside an agent's workspace, as the platform found it there; identified
// in lists by its path.
struct PlatformWorkspaceRepository
{
    PlatformWorkspaceRepository() = default;
    PlatformWorkspaceRepository(QString path, std::optional<QString> branch, bool dirty, std::optional<QString> origin,
        std::optional<QString> github, std::optional<qint64> ahead, std::optional<qint64> behind);

    // Largest commit count read from the platform.
    static constexpr qint64 maxCount = 1'000'000;

    // The platform's answer, read leniently: nothing without a "path" text; "dirty" is true
    // only for a JSON true; a count is kept only when whole and between 0 and maxCount.
    [[nodiscard]] static std::optional<PlatformWorkspaceRepository> fromJSON(const JSONValue::Object &object);

    // The form kept between launches: keys named as the fields, "path" and "dirty" always
    // written, the others only when present.
    [[nodiscard]] JSONValue::Object savedJSON() const;
    // Reads the kept form strictly: nothing when "path" or "dirty" is missing or when any key
    // holds a value of the wrong type; an optional key that is missing or null is absent.
    [[nodiscard]] static std::optional<PlatformWorkspaceRepository> fromSaved(const JSONValue::Object &object);

    [[nodiscard]] const QString &id() const { return path; }

    bool operator==(const PlatformWorkspaceRepository &) const = default;

    QString path;
    std::optional<QString> branch;
    bool dirty = false;
    std::optional<QString> origin;
    std::optional<QString> github;
    std::optional<qint64> ahead;
    std::optional<qint64> behind;
};

} // namespace quenby
