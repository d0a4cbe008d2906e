#pragma once

#include <QStringList>

namespace quenby {

struct PlatformDocument;

// What an agent's own settings may change of its profile. The rest (its runtime, identity,
// parent, access beyond credentials...) is the profile's alone; the platform refuses a
// document that sets it, so the settings sheet checks before it sends anything.
namespace AgentOverrides {

// The keys the document sets that an agent may not override, sorted: a whole top-level key
// ("extends"), or a top-level key, a full stop and a sub-key ("runtime.type"). Empty when the
// document may be saved.
[[nodiscard]] QStringList locked(const PlatformDocument &document);

} // namespace AgentOverrides
} // namespace quenby
