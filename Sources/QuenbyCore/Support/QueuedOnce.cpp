#include "Support/QueuedOnce.h"

#include <QMetaObject>
#include <QObject>

namespace quenby {

QueuedOnce::QueuedOnce(QObject *owner, std::function<void()> work)
    : m_owner(owner)
    , m_work(std::move(work))
{
}

void QueuedOnce::ask()
{
    if (m_asked || !m_owner)
        return;
    m_asked = true;
    // Invoked on the owner: a queued call made for an owner that is deleted never comes.
    QMetaObject::invokeMethod(
        m_owner,
        [this] {
            m_asked = false;
            m_work();
        },
        Qt::QueuedConnection);
}

} // namespace quenby
