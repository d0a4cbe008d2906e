/*
 * Relays Qt's application state as activated() and isActive(); changes to other states emit
 * nothing.
 */
#include "Desktop/ApplicationActivity.h"

#include <QGuiApplication>

namespace quenby {

ApplicationActivity::ApplicationActivity(QObject *parent)
    : AppActivity(parent)
{
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                Q_EMIT activated();
        });
    }
}

bool ApplicationActivity::isActive() const
{
    // applicationState() is a QGuiApplication static, so a plain QCoreApplication or no instance
    // at all answers false first.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

} // namespace quenby
