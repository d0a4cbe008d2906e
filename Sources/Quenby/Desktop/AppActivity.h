#pragma once

#include <QObject>

namespace quenby {

// Whether the application is the one the person works in right now (one of its windows has
// the focus), and when it becomes so. Injected, so models that act differently in front and
// in the background are tested without a window system.
class AppActivity : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] virtual bool isActive() const = 0;

Q_SIGNALS:
    // The application came to the front.
    void activated();
};

} // namespace quenby
