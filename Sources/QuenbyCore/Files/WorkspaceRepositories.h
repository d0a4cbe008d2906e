#pragma once

#include "Files/PlatformWorkspaceRepository.h"
#include "Support/JSONValue.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace quenby {

class DefaultsStore;

// The git repositories last read from each agent's workspace, keyed by agent id, as they are
// kept between launches so an agent's page shows them before the next read.
namespace WorkspaceRepositories {

using Map = QMap<QString, QList<PlatformWorkspaceRepository>>;

// The defaults key the map is kept under; it is removed when the map is empty.
[[nodiscard]] QString key();

// One JSON object from agent id to the array of its repositories in their kept form.
[[nodiscard]] JSONValue json(const Map &repositories);
// The map from its JSON object; none unless every member is an array of readable records,
// so a damaged record is never half taken.
[[nodiscard]] std::optional<Map> read(const JSONValue &value);

// The map as kept in the defaults; none when nothing is kept or it cannot be read.
[[nodiscard]] std::optional<Map> load(const DefaultsStore &defaults);
// Keeps the map in the defaults, removing the key for an empty map; answers whether the
// store took the change (DefaultsStore::set).
bool save(DefaultsStore &defaults, const Map &repositories);

} // namespace WorkspaceRepositories
} // namespace quenby
