#pragma once

#include "Platform/PlatformDecision.h"
#include "Platform/PlatformTool.h"

#include <QMap>

#include <optional>

namespace quenby {

class JSONValue;
struct PlatformDocument;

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

    // The document with these defaults written in where it has no choice of its own: each
    // listed tool it has no ruling for, and auto review when it holds no value there at
    // all. A document that extends another is returned as it is, since it inherits these
    // settings from its parent.
    [[nodiscard]] PlatformDocument appliedTo(PlatformDocument document) const;

    friend bool operator==(const NewProfileTemplate &, const NewProfileTemplate &) = default;
};

} // namespace quenby
