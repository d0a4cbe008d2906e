#pragma once

#include "Support/JSONValue.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace quenby {

// The account's GitHub connection as the platform reports it.
struct PlatformGitHubStatus
{
    PlatformGitHubStatus() = default;
    PlatformGitHubStatus(bool connected, std::optional<QString> login, std::optional<QUrl> manage);

    // Nothing unless "connected" is a JSON bool. A status that is not connected never carries
    // a login or a link, whatever else the object holds.
    [[nodiscard]] static std::optional<PlatformGitHubStatus> fromJSON(const JSONValue::Object &object);

    // The page where the person picks the repositories the connection may use, kept only when
    // it is a plain https address on GitHub's own web host: no user part, no port. The link is
    // opened in the browser, so an address that only looks like GitHub's is never kept.
    [[nodiscard]] static std::optional<QUrl> page(const std::optional<QString> &text);

    // GitHub's public web host, the only host page() accepts.
    [[nodiscard]] static QString webHost();

    bool operator==(const PlatformGitHubStatus &other) const;

    bool connected = false;
    std::optional<QString> login;
    std::optional<QUrl> manage;
};

} // namespace quenby
