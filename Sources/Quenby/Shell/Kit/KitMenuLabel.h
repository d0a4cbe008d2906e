#pragma once

#include "Shell/Kit/KitGlyph.h"

class QAction;
class QObject;
class QString;

namespace quenby {

// An item of a desktop menu that is not a row's: its title with the glyph as its icon. The
// menu draws both, at its own size and in its own font.
namespace KitMenuLabel {

[[nodiscard]] QAction *make(const QString &title, KitGlyph glyph, QObject *parent);

} // namespace KitMenuLabel
} // namespace quenby
