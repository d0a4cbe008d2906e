#pragma once

#include "Shell/Kit/KitGlyph.h"

#include <QStringView>

namespace quenby {

class RowAction;

// The icon each row action is shown with, in every menu that offers it.
namespace RowActionGlyph {

// The action's icon; a custom action takes forTitle() of its words.
[[nodiscard]] KitGlyph of(const RowAction &action);
// The icon of a custom action titled `title`: the first keyword of a fixed list found
// anywhere in the title, letter case aside; `more` when none is.
[[nodiscard]] KitGlyph forTitle(QStringView title);

} // namespace RowActionGlyph
} // namespace quenby
