#pragma once

class QMessageBox;
class QString;
class QWidget;

namespace quenby {

// The two questions of the This Computer page that are the desktop's own message boxes, made
// and not yet shown, owned by `parent`; their words are plain text.
namespace ThisMacAlerts {

// A folder that could not be shared ("this-mac-folder-alert"): its sentence and "OK".
// The offer to open privacy settings has no place on Linux, where no such pane guards folders.
[[nodiscard]] QMessageBox *folderFailure(const QString &sentence, QWidget *parent);

// Replacing another account's pairing ("this-mac-replace-alert"): "Cancel", which is both the
// default and the escape button so Return and Escape only dismiss it, and the destructive
// "Connect" ("this-mac-replace-connect").
[[nodiscard]] QMessageBox *replace(QWidget *parent);

} // namespace ThisMacAlerts
} // namespace quenby
