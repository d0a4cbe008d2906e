#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <memory>

namespace quenby {

class PlatformModel;
struct CatalogSource;
struct PlatformAgent;
struct PlatformAgentSettings;
struct PlatformDocument;
struct PlatformMcp;
struct PlatformSkill;

// Fixed data of the profiles, skills and connections pages, so that they can be drawn
// without the platform: two profiles, four agents, three skills with their files, four
// connections, a small MCP catalog and one agent's own settings. Everything is fixed in the
// program; nothing is read from disk or the platform. Several renders and checks depend on
// these exact values. Stored samples are built once, on first use; the rest anew on each call.
namespace LibrarySamples {

[[nodiscard]] const PlatformDocument &backend();
[[nodiscard]] const PlatformDocument &frontend();
// The fourth agent, the one with settings of its own.
[[nodiscard]] const PlatformAgent &lead();
[[nodiscard]] const QList<PlatformAgent> &agents();
// Each skill's files by path.
[[nodiscard]] const QMap<QString, QMap<QString, QString>> &files();

[[nodiscard]] QList<PlatformSkill> skills();
[[nodiscard]] QList<PlatformMcp> mcps();
// A catalog that answers at once from fixed entries and server records; it has no browse.
[[nodiscard]] CatalogSource catalog();
[[nodiscard]] PlatformAgentSettings agentSettings();

// A new seeded platform model of all of the above, owned by the caller: it never reaches
// the platform and remembers nothing.
[[nodiscard]] std::unique_ptr<PlatformModel> platform();

} // namespace LibrarySamples
} // namespace quenby
