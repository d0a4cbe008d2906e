#pragma once

#include "Runtimes/AgentAdapterRegistry.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// Finding and loading the runtime catalogue, "AgentAdapters.json". The process cannot work
// without it: the shared catalogue is loaded once, on first use, and a missing or bad file
// stops the process there.
namespace AgentAdapters {

// The file name of the catalogue and the variable that names another one.
inline constexpr QStringView fileName = u"AgentAdapters.json";
inline constexpr QStringView pathVariable = u"LARKWELL_ADAPTERS_PATH";
// The copy compiled into the library, so a program moved away from every file still has one.
inline constexpr QStringView resourcePath = u":/runtimes/AgentAdapters.json";

// The places tried after the environment variable, in order: beside the executable, in
// "../share/larkwell" from it (both only once an application object exists), the source
// tree's "Resources" folder, and last the built-in copy (`resourcePath`).
[[nodiscard]] QStringList installedCandidates();

// The first existing file or folder among `LARKWELL_ADAPTERS_PATH` from `environment`
// (relative to the current folder; "~" is not expanded) and then `candidates`; nothing
// when none exists. Whether it can be read is not checked here.
[[nodiscard]] std::optional<QString> locate(const QMap<QString, QString> &environment, const QStringList &candidates);
// The same with the process environment and `installedCandidates()`.
[[nodiscard]] std::optional<QString> locate();

// Reads the whole file and builds the registry from it. Throws what
// `AgentAdapterRegistry::load` throws, or DecodingError when the file cannot be read.
[[nodiscard]] AgentAdapterRegistry load(const QString &path);

// The registry at `path`, or a fatal stop with the catalogue's own messages when there is
// no path or the file does not load. This is what the shared catalogue runs on first use.
[[nodiscard]] AgentAdapterRegistry loadOrStop(const std::optional<QString> &path);

// The process-wide catalogue, loaded from `locate()` on first use from any thread and
// never reloaded.
[[nodiscard]] const AgentAdapterRegistry &shared();

} // namespace AgentAdapters
} // namespace quenby
