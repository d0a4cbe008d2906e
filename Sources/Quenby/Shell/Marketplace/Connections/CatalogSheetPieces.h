#pragma once

#include "Library/McpDraft.h"
#include "Shell/Kit/KitText.h"

class QFont;
class QLabel;
class QString;
class QWidget;

namespace quenby {

// The small helpers the catalog sheet's parts draw with.

void catalogSheetDiscard(QWidget *widget);
QLabel *catalogSheetText(const QString &text, const QFont &font, KitText::Token color, bool wraps = false);
// The title of a way to run a server: remote, or on this machine through npm or PyPI.
[[nodiscard]] QString catalogSheetWayTitle(McpDraft::Kind way);
// A link's title without the arrow the link view draws itself.
[[nodiscard]] QString catalogSheetLinkTitle(const QString &title);

} // namespace quenby
