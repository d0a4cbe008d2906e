#pragma once

#include <QStringList>
#include <QStringView>

namespace quenby {

struct AgentAdapter;
class CLIProvider;

// Which paths of a runtime's settings folder belong to what travels with a profile: paths
// that begin with the settings folder's own name, such as ".codex/AGENTS.md".
namespace AgentProfilePolicy {

// The one root of a runtime's profile: its settings folder's own name.
[[nodiscard]] QStringList roots(const CLIProvider &provider);
[[nodiscard]] QStringList roots(const AgentAdapter &adapter);

// Whether the path's class is setup, conversation or history. The form with a provider uses
// the shared catalogue; the other takes the catalogue's `sharedNever` list.
[[nodiscard]] bool includes(QStringView path, const CLIProvider &agent);
[[nodiscard]] bool includes(QStringView path, const AgentAdapter &adapter, const QStringList &sharedNever);

} // namespace AgentProfilePolicy
} // namespace quenby
