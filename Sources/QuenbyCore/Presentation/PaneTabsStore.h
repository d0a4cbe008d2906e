#pragma once

#include "Presentation/PaneTabs.h"

#include <QMap>
#include <QString>

#include <optional>

namespace quenby {

class DefaultsStore;

// Keeps one pane layout per agent and kind of tab in the settings store, with the addresses
// of the agent's web-preview tabs, so that an agent page reopens with the panes, tabs and
// previews it had.
namespace PaneTabsStore {

enum class Kind { terminal, web };

struct Loaded
{
    PaneTabs layout;
    // Keyed by tab; empty when none were kept.
    QMap<QString, QString> addresses;
};

// "terminal" or "web".
[[nodiscard]] QString kindText(Kind kind);

// "agentPaneTabs." + the kind's text + "." + the agent id.
[[nodiscard]] QString key(Kind kind, const QString &agent);

// The kept layout, or nothing when none is kept, when it does not read, or when it breaks the
// tree's own rules (no tab at all, a focus on no pane, repeated tabs or ids, a selection that
// is not one of its pane's tabs, an id the next fresh name would take again): the caller then
// starts a fresh layout rather than one its operations would corrupt.
[[nodiscard]] std::optional<Loaded> load(Kind kind, const QString &agent, const DefaultsStore &defaults);

// Replaces the kept layout; an empty address map is left out. A layout that has no JSON form
// (a fraction that is not a finite number) stores nothing and keeps what was there. Answers
// whether the store took the value.
bool save(Kind kind, const QString &agent, const PaneTabs &layout, const QMap<QString, QString> &addresses,
    DefaultsStore &defaults);

} // namespace PaneTabsStore
} // namespace quenby
