/*
 * Switches off a line edit's context menu and dragging, and filters out its copy and cut keys.
 */
#include "Shell/Credentials/SecretFieldGuard.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace quenby::SecretFieldGuard {
namespace {

class SecretKeysFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends ShortcutOverride before KeyPress. Both are consumed, so neither a shortcut nor
        // the editor's own handling acts on the keys.
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) {
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void guard(QLineEdit &editor)
{
    editor.setContextMenuPolicy(Qt::NoContextMenu);
    editor.setDragEnabled(false);
    // Parented to the editor, so the filter lives as long as it does.
    editor.installEventFilter(new SecretKeysFilter(&editor));
}

} // namespace quenby::SecretFieldGuard
