#pragma once

#include "Files/RepositoryClone.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace quenby {

class DefaultsStore;
class PlatformAgentState;

// The clones still to be done for new agents, keyed by agent id: how the list is kept
// between launches, the line shown for each clone, and the rules the platform model applies
// while it drives a clone through the platform's repository import.
namespace RepositoryClones {

using Map = QMap<QString, RepositoryClone>;

// The defaults key the list is kept under; it is removed when the list is empty.
[[nodiscard]] QString key();

// The agent is idle, so its clone may start.
[[nodiscard]] bool ready(const PlatformAgentState &state);
// The agent has ended, so its clone is dropped.
[[nodiscard]] bool dropped(const PlatformAgentState &state);
// Codes after which the clone waits and is tried again later.
[[nodiscard]] bool later(const QString &code);
// Codes that mean the repository is already there, so the clone is done.
[[nodiscard]] bool done(const QString &code);

// The line shown for a clone of an agent in `state`.
[[nodiscard]] QString words(const RepositoryClone &clone, const PlatformAgentState &state);
// The failure sentence of a code with its first letter in lower case, or the code itself
// when no sentence is known for it.
[[nodiscard]] QString reason(const QString &code);

// One JSON object from agent id to record.
[[nodiscard]] JSONValue json(const Map &clones);
// That object as compact JSON bytes. Writing a JSON value cannot fail here, so there are
// always bytes; callers still treat none as nothing to keep.
[[nodiscard]] std::optional<QByteArray> encode(const Map &clones);

// The list from its JSON object, record by record: a record that cannot be read is left
// out and every other one still comes back, so one unknown phase (say from a newer copy of
// the application) does not lose every other pending clone at the next save. A clone that
// was under way when the application stopped comes back waiting, without its operation and
// code, so it starts again. Anything but an object gives an empty list.
[[nodiscard]] Map read(const JSONValue &value);
// The same from bytes; no bytes, or bytes that are not JSON, give an empty list.
[[nodiscard]] Map decode(const std::optional<QByteArray> &bytes);

// The list as kept in the defaults.
[[nodiscard]] Map load(const DefaultsStore &defaults);
// Keeps the list in the defaults, removing the key for an empty list; answers whether the
// store took the change (DefaultsStore::set).
bool save(DefaultsStore &defaults, const Map &clones);

} // namespace RepositoryClones
} // namespace quenby
