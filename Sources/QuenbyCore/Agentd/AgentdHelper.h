#pragma once

#include <QStringView>

#include <array>

namespace quenby {

// The local agent daemon as installed beside the application. The application never links
// it: it reaches the daemon only through its socket.
namespace AgentdHelper {

// The daemon's executable, relative to the installation prefix (the folder that holds
// "bin/larkwell").
inline constexpr QStringView path = u"libexec/larkwell/agentd";
inline constexpr QStringView executable = u"agentd";
inline constexpr QStringView displayName = u"Larkwell Agents";
// The arguments with which the service manager starts the daemon.
inline constexpr std::array<QStringView, 3> programArguments { u"agentd", u"serve", u"--launchd" };

// The daemon's settings, relative to the installation prefix: a JSON object whose two keys
// below move the daemon's folders. A packager sets them; nothing else writes the file.
inline constexpr QStringView settings = u"share/larkwell/agentd.json";
// Absolute path of the daemon's home folder.
inline constexpr QStringView homeKey = u"LarkwellAgentdHome";
// Absolute path of the folder that holds the socket.
inline constexpr QStringView runKey = u"LarkwellAgentdRun";

// The daemon's home folder when nothing moves it, relative to the user's home folder.
inline constexpr QStringView defaultHome = u".local/share/Larkwell/agentd";
inline constexpr QStringView runFolder = u"run";
inline constexpr QStringView socket = u"agentd.sock";
inline constexpr QStringView log = u"agentd.log";

// The daemon's identifiers in the release build and in the workspace-preview variant.
inline constexpr QStringView release = u"com.ostwyn.quenby.agentd";
inline constexpr QStringView preview = u"com.ostwyn.quenby.workspace-preview.agentd";

} // namespace AgentdHelper
} // namespace quenby
