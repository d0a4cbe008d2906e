#pragma once

class QWidget;

namespace quenby {

// The narrow settings layout, handed down a page: the settings screen decides it from its
// width, and every section, row and control-width frame under the page follows it.
namespace SettingsCompact {

// Puts every settings block under `root` (and `root` itself when it is one) in the narrow
// or the wide layout.
void apply(QWidget &root, bool compact);

} // namespace SettingsCompact
} // namespace quenby
