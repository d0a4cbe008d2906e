/*
 * Remembers whether the last press came from the keyboard, using one event filter on the
 * application. The first question installs the filter, so presses made before it are not known and
 * the answer starts as false.
 */
#include "Shell/Kit/KitFocusVisible.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace quenby::KitFocusVisible {
namespace {

// Watches every press the application receives; it never takes one.
class FocusVisibleWatch final : public QObject
{
public:
    bool keyboard = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        // Qt sends this ahead of the key press, and a key that is then taken as a shortcut may
        // never arrive as a `KeyPress`.
        case QEvent::ShortcutOverride:
            keyboard = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            keyboard = false;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

FocusVisibleWatch *focusVisibleWatch()
{
    // The application owns the watch, and the guarded pointer turns null when it is destroyed, so
    // a later application gets a new one. With no application the result is null, which
    // `byKeyboard` answers with false.
    static QPointer<FocusVisibleWatch> watch;
    QCoreApplication *application = QCoreApplication::instance();
    if (!watch && application) {
        watch = new FocusVisibleWatch;
        watch->setParent(application);
        application->installEventFilter(watch);
    }
    return watch;
}

} // namespace

bool byKeyboard()
{
    const FocusVisibleWatch *watch = focusVisibleWatch();
    return watch && watch->keyboard;
}

bool shows(const QWidget &widget)
{
    return widget.hasFocus() && byKeyboard();
}

} // namespace quenby::KitFocusVisible
