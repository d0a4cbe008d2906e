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

} // namespace quenby
