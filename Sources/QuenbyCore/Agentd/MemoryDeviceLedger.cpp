#include "MemoryDeviceLedger.h"

#include <QMutexLocker>

namespace quenby {

MemoryDeviceLedger::MemoryDeviceLedger(QList<QString> ids)
    : m_ids(std::move(ids))
{ }

QList<QString> MemoryDeviceLedger::pending() const
{
    const QMutexLocker locker(&m_lock);
    return m_ids;
}

void MemoryDeviceLedger::add(const QString &id)
{
    const QMutexLocker locker(&m_lock);
    if (!m_ids.contains(id))
        m_ids.append(id);
}

void MemoryDeviceLedger::remove(const QString &id)
{
    const QMutexLocker locker(&m_lock);
    m_ids.removeAll(id);
}

} // namespace quenby
