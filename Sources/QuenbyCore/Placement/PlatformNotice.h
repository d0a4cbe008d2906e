#pragma once

#include "Support/JSONValue.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

// Something a computer running an agent reported to the platform about the agent's folder
// (moved or deleted, or another folder standing in its place), as the agent record carries
// it. Its time is its identity: a notice without one is never shown and cannot be dismissed.
struct PlatformNotice
{
    QString code;
    std::optional<QString> path;
    std::optional<QString> to;
    std::optional<QDateTime> at;

    // The sentence of a code the failure vocabulary has nothing of its own for.
    static constexpr QStringView fallback = u"Your computer reported something about this agent's folder.";

    // Absent unless the value is an object with a non-empty string "code".
    [[nodiscard]] static std::optional<PlatformNotice> fromJSON(const std::optional<JSONValue> &json);
    // Each element of an array that reads as a notice, in order; empty for anything else.
    [[nodiscard]] static QList<PlatformNotice> list(const std::optional<JSONValue> &json);

    // The vocabulary's sentence for the code when it has one of its own, else `fallback`.
    [[nodiscard]] QString sentence() const;
    // The agent is paused until the person confirms its folder.
    [[nodiscard]] bool asksToConfirm() const;

    friend bool operator==(const PlatformNotice &, const PlatformNotice &) = default;
};

} // namespace quenby
