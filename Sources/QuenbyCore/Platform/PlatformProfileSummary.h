#pragma once

#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// The short form of one profile in the profile list.
struct PlatformProfileSummary
{
    QString id;
    QString name;
    std::optional<QString> extends;
    qint64 version = 0;

    // Absent unless the value is an object with a string "id". "name" falls back to the id;
    // "version" is any number with its fraction dropped, 0 when missing or not a number
    // (or when it does not fit 64 bits).
    [[nodiscard]] static std::optional<PlatformProfileSummary> fromJSON(const std::optional<JSONValue> &json);

    friend bool operator==(const PlatformProfileSummary &, const PlatformProfileSummary &) = default;
};

} // namespace quenby
