#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace quenby {

// The vocabulary of requests the application sends to the local agent daemon, and who may
// send which.
namespace AgentdApp {

// Every operation name, in the daemon's order.
inline constexpr std::array<QStringView, 12> requests { u"status", u"pair", u"unpair", u"folderAdd", u"folderList",
    u"folderRemove", u"folderConfirm", u"imageInstall", u"imageRemove", u"restart", u"hostAccessList",
    u"hostAccessSet" };

// The operations during which the daemon may wait for the person to answer a request for
// folder access; they get the longer time limit.
inline constexpr std::array<QStringView, 2> asksThePerson { u"folderAdd", u"folderConfirm" };

// The operations that only read.
inline constexpr std::array<QStringView, 2> readRequests { u"status", u"folderList" };

// Every operation but "status", in the same order.
[[nodiscard]] QStringList peerRequests();

[[nodiscard]] bool asksThePersonFor(QStringView op);
[[nodiscard]] bool isReadRequest(QStringView op);

// The process runs as the command-line tool: its second argument is "--larkwell" or "--cloud".
[[nodiscard]] bool isCommandLine(const QStringList &arguments);

// Whether `op` may be sent at all: reads always; anything else neither by a read-only client
// nor by the command-line tool, whatever its client says.
[[nodiscard]] bool permits(QStringView op, bool readOnly, const QStringList &arguments);

// "sha256:" followed by exactly 64 lower-case hexadecimal digits.
[[nodiscard]] bool isDigest(QStringView text);

} // namespace AgentdApp
} // namespace quenby
