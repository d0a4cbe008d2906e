#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace quenby {

// The variables a Claude Code session sets for the programs it starts. When the application
// itself was started from such a session they must not reach the agents it starts in turn,
// which would take themselves for a nested session.
namespace ProcessEnvironment {

// Whether `name` is a session marker: exactly "CLAUDECODE", "CLAUDE_PID" or
// "CLAUDE_PLUGIN_DATA", or any name that begins with "CLAUDE_CODE_". Names are compared
// exactly, upper case as given.
[[nodiscard]] bool isSessionMarker(QStringView name);

// The names in `environment` that are session markers, in ascending order.
[[nodiscard]] QStringList sessionMarkers(const QMap<QString, QString> &environment);

// Removes every session marker from this process's environment and gives the names removed,
// in ascending order. Changing the environment is not safe while another thread reads it or
// starts a program, so this runs early at launch, before any other thread or child exists.
QStringList scrubSessionMarkers();

} // namespace ProcessEnvironment
} // namespace quenby
