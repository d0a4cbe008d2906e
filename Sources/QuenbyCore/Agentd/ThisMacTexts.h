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
// The question asked when pairing finds agents of another account here. Its message is the
// sentence of the refusal that raised it ("pairing_has_agents"), read from the failure table.
inline constexpr QStringView replaceTitle = u"Connect this computer to your account?";
inline constexpr QStringView replaceConfirm = u"Connect";
// The removal dialog of another computer of the account.
inline constexpr QStringView removeDeviceMessage
    = u"It leaves your account. Agents still placed there keep it from being removed.";
// The menu item that opens the disconnect dialog.
inline constexpr QStringView disconnectItem = u"Disconnect…";

// `path` with the home folder `home` (no final "/") written "~"; only whole folder names
// count, so "/home/meg" stays as it is beside a home of "/home/me".
[[nodiscard]] QString shownPath(const QString &path, const QString &home);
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
