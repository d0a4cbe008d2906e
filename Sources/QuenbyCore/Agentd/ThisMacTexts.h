#pragma once

#include "Agentd/ThisMacDisconnect.h"
#include "Agentd/ThisMacFolderLine.h"
#include "Platform/PlatformAgent.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

struct FolderGrant;

// The This Computer page's folder lines, its disconnect dialog and its fixed sentences.
// Pure: the page renders the results and performs the actions.
namespace ThisMac {

// The folders section's title and the hint under it.
inline constexpr QStringView foldersTitle = u"Folders agents may use";
inline constexpr QStringView foldersHint
    = u"A local agent can only see the folder it was started in. Nothing outside these is shared with any agent.";
// The notice shown while this computer sleeps: its lead and its text.
inline constexpr QStringView awayLead = u"Local agents sleep when this computer sleeps.";
inline constexpr QStringView awayText = u"Move one to the cloud to keep it going.";
// The menu item that opens the disconnect dialog.
inline constexpr QStringView disconnectItem = u"Disconnect…";

// The line of one granted folder; `home` is the home folder's path without a final "/".
[[nodiscard]] ThisMacFolderLine folder(const FolderGrant &grant, const QString &home);

// The disconnect dialog for the computer shown as `macName`, given the account's agents and
// this computer's device id.
[[nodiscard]] ThisMacDisconnect disconnect(
    const QString &macName, const QList<PlatformAgent> &agents, const std::optional<QString> &device);

// A byte count in decimal units: "999 KB", "2 MB", "2.5 GB", "1,234 GB".
[[nodiscard]] QString size(qint64 bytes);

} // namespace ThisMac
} // namespace quenby
