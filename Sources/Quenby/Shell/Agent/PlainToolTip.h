#pragma once

#include <QString>

namespace quenby {

// Qt reads a tooltip as markup whenever it looks like markup, and the side panel's help texts
// carry platform sentences and computer names. A text that could be taken for markup is
// handed over escaped inside one paragraph, so it shows exactly as written.
namespace PlainToolTip {

[[nodiscard]] QString of(const QString &text);

} // namespace PlainToolTip
} // namespace quenby
