/*
 * Keeps values in a map behind one mutex that every public method takes, and hands out copies, so
 * no caller reads the map after the lock is released. Changes asked for through set and remove are
 * counted and may be refused; plant bypasses both.
 */
#include "MemoryDefaultsStore.h"

#include <QMutexLocker>

namespace quenby {

void MemoryDefaultsStore::setRefuseChanges(bool refuse)
{
    QMutexLocker guard(&m_lock);
    m_refuseChanges = refuse;
}

std::optional<JSONValue> MemoryDefaultsStore::value(const QString &key) const
{
    QMutexLocker guard(&m_lock);
    const auto found = m_values.constFind(key);
    if (found == m_values.cend())
        return std::nullopt;
    return *found;
}

QStringList MemoryDefaultsStore::keys() const
{
    QMutexLocker guard(&m_lock);
    return m_values.keys();
}

bool MemoryDefaultsStore::set(const QString &key, const JSONValue &value)
{
    QMutexLocker guard(&m_lock);
    // Counted before the refusal is checked: one accepted and one refused change make 2.
    ++m_changes;
    if (m_refuseChanges)
        return false;
    plantLocked(key, value);
    return true;
}

bool MemoryDefaultsStore::remove(const QString &key)
{
    QMutexLocker guard(&m_lock);
    ++m_changes;
    if (m_refuseChanges)
        return false;
    // Removing a key that is absent still counts and still returns true.
    m_values.remove(key);
    return true;
}

void MemoryDefaultsStore::plant(const QString &key, const JSONValue &value)
{
    QMutexLocker guard(&m_lock);
    plantLocked(key, value);
}

QMap<QString, JSONValue> MemoryDefaultsStore::values() const
{
    QMutexLocker guard(&m_lock);
    return m_values;
}

int MemoryDefaultsStore::changes() const
{
    QMutexLocker guard(&m_lock);
    return m_changes;
}

// The caller must already hold m_lock; this mutex is not recursive, so locking again here would
// deadlock.
void MemoryDefaultsStore::plantLocked(const QString &key, const JSONValue &value)
{
    if (value.isNull())
        m_values.remove(key);
    else
        m_values.insert(key, value);
}

std::optional<QString> MemoryDefaultsStore::keepingFailure() const
{
    const QMutexLocker locker(&m_lock);
    return m_keepingFailure;
}

void MemoryDefaultsStore::setKeepingFailure(std::optional<QString> failure)
{
    const QMutexLocker locker(&m_lock);
    // Independent of m_refuseChanges: a store can report a failure and still accept changes.
    m_keepingFailure = std::move(failure);
}

} // namespace quenby
