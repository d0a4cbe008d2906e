#pragma once

#include "Support/JSONValue.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace quenby {

// The portable part of an agent runtime's own configuration file: a few harmless settings,
// the MCP server definitions without their secrets, the names of the servers whose secrets
// must be supplied again, and the trusted paths the caller passes in. Everything else in
// that file belongs to one machine and does not travel.
struct AgentConfigProjection
{
    // Top-level settings that are safe to carry to another home.
    static constexpr std::array<QStringView, 11> portableSettingKeys { u"hasCompletedOnboarding",
        u"lastOnboardingVersion", u"hasCompletedClaudeInChromeOnboarding", u"hasIdeOnboardingBeenShown", u"theme",
        u"autoUpdates", u"editorMode", u"verbose", u"remoteDialogSeen", u"remoteControlSurfacesSeen",
        u"hasUsedRemoteControl" };
    // Keys of one MCP server definition that are kept.
    static constexpr std::array<QStringView, 7> portableServerKeys { u"type", u"command", u"args", u"url", u"headers",
        u"transport", u"cwd" };
    // Keys of one MCP server definition that hold secrets. They are looked at first, so
    // "headers", which is in both sets, is always a secret.
    static constexpr std::array<QStringView, 2> secretServerKeys { u"env", u"headers" };

    JSONValue::Object settings;
    // Per server name, an object holding only that server's portable keys.
    JSONValue::Object mcpServers;
    // Names of kept servers that had secret keys, ascending.
    QStringList needsCredentials;
    QStringList trustedPaths;

    // The largest configuration file read: the runtime's file grows with every project it has
    // seen, but never to this size.
    static constexpr qint64 largestFile = 16 * 1024 * 1024;

    // The projection of the JSON file at `configurationPath`. Never fails: a missing or
    // unreadable file, one that is not a regular file (a pipe, a device) or is larger than
    // `largestFile`, text that is not JSON, or a top level that is not an object give an empty
    // projection holding only `trusting`.
    [[nodiscard]] static AgentConfigProjection read(const QString &configurationPath, QStringList trusting);

    // All four keys are required.
    [[nodiscard]] static AgentConfigProjection decode(const QJsonObject &object);
    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const AgentConfigProjection &, const AgentConfigProjection &) = default;
};

} // namespace quenby
