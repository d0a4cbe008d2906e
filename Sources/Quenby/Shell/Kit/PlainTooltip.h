#pragma once

#include <QString>

namespace quenby {

// Tooltips of agent and person text (a queued prompt, a failure sentence): Qt shows a tooltip
// that merely looks like markup as rich text, so such text is escaped into a paragraph that
// keeps its spaces and line breaks, each character kept as TextRules::boundedCharacters keeps it.
namespace PlainTooltip {

[[nodiscard]] QString of(const QString &text);

} // namespace PlainTooltip
} // namespace quenby
