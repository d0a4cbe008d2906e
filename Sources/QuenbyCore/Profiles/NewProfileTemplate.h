#pragma once

#include "Platform/PlatformDecision.h"
#include "Platform/PlatformTool.h"

#include <QMap>

#include <optional>

namespace quenby {

class JSONValue;

// What a new profile starts with, as the platform's runtime list proposes it.
struct NewProfileTemplate
{
    QMap<PlatformTool, PlatformDecision> tools;
    bool autoReview = false;

    // No tool rulings, auto review off.
    [[nodiscard]] static NewProfileTemplate none() { return {}; }

    // Reads "capabilities" → "tools" (rulings that are not "allow", "ask" or "deny", and
    // keys that are not tools, skipped) and "capabilities" → "autoReview" (false unless a
    // boolean). Absent or not an object gives none(). Never fails.
    [[nodiscard]] static NewProfileTemplate fromJSON(const std::optional<JSONValue> &json);

    friend bool operator==(const NewProfileTemplate &, const NewProfileTemplate &) = default;
};

} // namespace quenby
