/*
 * Both static posts emit a signal on the one shared object, built at first use, so listeners
 * connect to shared().
 */
#include "AppNotifications.h"

namespace quenby {

AppNotifications &AppNotifications::shared()
{
    static AppNotifications notifications;
    return notifications;
}

void AppNotifications::post(QStringView name)
{
    Q_EMIT shared().posted(name.toString());
}

void AppNotifications::postOpenSession(const QString &agent)
{
    Q_EMIT shared().openSessionPosted(agent);
}

} // namespace quenby
