#pragma once

#include "Desktop/AppActivity.h"

namespace quenby {

// The desktop application's activity: active while the application state is
// Qt::ApplicationActive. Needs a QGuiApplication; without one it reports inactive.
class ApplicationActivity final : public AppActivity
{
    Q_OBJECT

public:
    explicit ApplicationActivity(QObject *parent = nullptr);

    [[nodiscard]] bool isActive() const override;
};

} // namespace quenby
