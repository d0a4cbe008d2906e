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
    applyTo<SettingsSection>(root, compact);
    applyTo<SettingsRow>(root, compact);
    applyTo<SettingsControlWidth>(root, compact);
}

} // namespace quenby::SettingsCompact
