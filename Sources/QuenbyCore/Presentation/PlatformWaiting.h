#pragma once

#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// An approval that waits for the person on an agent.
struct PlatformWaiting
{
    QString approvalID;
    QString title;

    // Absent unless the value is an object with a non-empty string "approvalId" and a
    // string "title".
    [[nodiscard]] static std::optional<PlatformWaiting> fromJSON(const std::optional<JSONValue> &json);

    friend bool operator==(const PlatformWaiting &, const PlatformWaiting &) = default;
};

} // namespace quenby
