#include "Settings/SettingsCompact.h"

#include "Settings/SettingsControlWidth.h"
#include "Settings/SettingsRow.h"
#include "Settings/SettingsSection.h"

#include <QWidget>

namespace quenby::SettingsCompact {

namespace {

template<typename Block> void applyTo(QWidget &root, bool compact)
{
    if (auto *own = qobject_cast<Block *>(&root))
        own->setCompact(compact);
    for (Block *block : root.findChildren<Block *>())
        block->setCompact(compact);
}

} // namespace

void apply(QWidget &root, bool compact)
{
    // The controls first: a row places its control by what the control asks for in the new
    // layout.
    applyTo<SettingsControlWidth>(root, compact);
    applyTo<SettingsRow>(root, compact);
    applyTo<SettingsSection>(root, compact);
}

} // namespace quenby::SettingsCompact
