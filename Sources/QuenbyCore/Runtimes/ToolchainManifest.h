#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quenby {

class Clock;

namespace Toolchain {

// The record of a runtime's tool version in use, kept as "larkwell.json" in the runtime's
// provider home.
struct Manifest
{
    // What the installed program reported, or the version chosen with `use`.
    QString version;
    // Where the version came from; "npm" for everything the tool store writes itself.
    QString source;
    // When the record was written, as `now()` gives it.
    QString updatedAt;

    friend bool operator==(const Manifest &, const Manifest &) = default;

    // The current time in UTC as an internet date-time with whole seconds
    // ("2025-03-01T09:30:00Z").
    [[nodiscard]] static QString now();
    [[nodiscard]] static QString now(const Clock &clock);

    // Nothing unless the bytes are one JSON object whose "version", "source" and "updatedAt"
    // are all texts; other keys are ignored.
    [[nodiscard]] static std::optional<Manifest> decode(const QByteArray &json);
    // Compact JSON with the keys in sorted order.
    [[nodiscard]] QByteArray json() const;
};

} // namespace Toolchain
} // namespace quenby
