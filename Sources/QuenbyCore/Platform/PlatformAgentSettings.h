#pragma once

#include "Platform/PlatformDocument.h"
#include "Platform/PlatformUnsupportedSetting.h"
#include "Support/JSONValue.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// An agent's own settings on top of the profile it was started from, with everything the
// settings editor shows beside them. Only `overrides` and `revision` travel back.
struct PlatformAgentSettings
{
    // The agent's own overrides document, exactly as the platform returned it.
    PlatformDocument overrides;
    // Sent back on save; 0 when the platform gives none.
    qint64 revision = 0;
    // The profile documents the settings build on, in the answer's order.
    QList<PlatformDocument> chain;
    // The software already on the agent's machine, as made by machine().
    std::optional<PlatformDocument> installed;
    // The combined result as the platform computed it.
    std::optional<PlatformDocument> effective;
    // The code of a problem the platform reports for these settings.
    std::optional<QString> problem;
    QList<PlatformUnsupportedSetting> unsupported;
    // Saved changes take effect only after a restart.
    bool restartToApply = false;

    // The layers the agent inherits from: the machine layer when there is one, then the chain.
    [[nodiscard]] QList<PlatformDocument> ancestors() const;

    // The synthetic machine layer {"id": "machine", "name": "its machine", "software": {...}}
    // from the answer's "installed" object: the "apt", "npm" and "uv" arrays keep only the
    // string entries that are package names exactly as written (no surrounding blanks, no
    // leading "-"). None when nothing is kept.
    [[nodiscard]] static std::optional<PlatformDocument> machine(const std::optional<JSONValue::Object> &installed);

    // The settings answer; none unless it is an object whose "overrides" is an object. Every
    // other member that is missing or of another type takes its default.
    [[nodiscard]] static std::optional<PlatformAgentSettings> fromJSON(const std::optional<JSONValue> &json);
};

} // namespace quenby
