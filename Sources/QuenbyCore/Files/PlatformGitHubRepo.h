#pragma once

#include "Support/JSONValue.h"

#include <QString>

#include <optional>

namespace quenby {

// One repository of the connected GitHub account; identified in lists by its full name.
struct PlatformGitHubRepo
{
    PlatformGitHubRepo() = default;
    PlatformGitHubRepo(QString fullName, bool isPrivate, std::optional<QString> defaultBranch, qint64 sizeKB);

    // Nothing without a "fullName" text; every other member is read leniently: "private" is
    // true only for a JSON true, and "sizeKB" is the whole part of a number, else 0.
    [[nodiscard]] static std::optional<PlatformGitHubRepo> fromJSON(const JSONValue::Object &object);

    [[nodiscard]] const QString &id() const { return fullName; }

    bool operator==(const PlatformGitHubRepo &) const = default;

    QString fullName;
    bool isPrivate = false;
    std::optional<QString> defaultBranch;
    qint64 sizeKB = 0;
};

} // namespace quenby
