#pragma once

#include <QPointer>

#include <functional>

class QObject;

namespace quenby {

// Runs `work` once after the present event, however often it is asked for before then: views
// that redraw on each of several model signals redraw once, and never from inside a handler
// of the control they are about to replace. Nothing runs once the owner is gone.
class QueuedOnce
{
public:
    QueuedOnce(QObject *owner, std::function<void()> work);

    void ask();
    [[nodiscard]] bool asked() const { return m_asked; }

private:
    QPointer<QObject> m_owner;
    std::function<void()> m_work;
    bool m_asked = false;
};

} // namespace quenby
