#pragma once

#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// One agent runtime the platform offers (Claude Code, Codex, ...), as the runtime list
// reports it. Only ever decoded; keys it does not know are ignored.
struct PlatformRuntime
{
    // The runtime's identifier, the text a profile carries at "runtime" → "type".
    QString type;
    QString name;
    // The version started when a profile names none.
    std::optional<QString> defaultVersion;
    std::optional<QString> latestVersion;
    // "capabilities" → "autoReview" / "sandboxReview"; false when not a boolean.
    bool autoReview = false;
    bool sandboxReview = false;

    // latestVersion, else defaultVersion, else absent.
    [[nodiscard]] std::optional<QString> version() const;

    // Throws DecodingError when the value is not an object, "type" or "name" is missing or
    // not a string, or a version is neither missing, null nor a string. The capabilities
    // never fail the decode.
    [[nodiscard]] static PlatformRuntime decode(const JSONValue &value);

    friend bool operator==(const PlatformRuntime &, const PlatformRuntime &) = default;
};

} // namespace quenby
