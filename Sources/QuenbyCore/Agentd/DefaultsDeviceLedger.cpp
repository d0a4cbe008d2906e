#include "DefaultsDeviceLedger.h"

#include "Agentd/PlatformDevice.h"
#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"

#include <QMutexLocker>

namespace quenby {

DefaultsDeviceLedger::DefaultsDeviceLedger(std::shared_ptr<DefaultsStore> defaults)
    : m_defaults(std::move(defaults))
{ }

QList<QString> DefaultsDeviceLedger::pending() const
{
    const QMutexLocker locker(&m_lock);
    return read();
}

void DefaultsDeviceLedger::add(const QString &id)
{
    const QMutexLocker locker(&m_lock);
    QList<QString> ids = read();
    if (!PlatformDevice::isID(id) || ids.contains(id))
        return;
    ids.append(id);
    write(ids);
}

void DefaultsDeviceLedger::remove(const QString &id)
{
    const QMutexLocker locker(&m_lock);
    QList<QString> ids = read();
    if (ids.removeAll(id) > 0)
        write(ids);
}

QList<QString> DefaultsDeviceLedger::read() const
{
    QList<QString> ids;
    for (const JSONValue &element : m_defaults->array(key.toString()).value_or(JSONValue::Array {})) {
        const std::optional<QString> id = element.string();
        if (id && PlatformDevice::isID(*id))
            ids.append(*id);
    }
    return ids;
}

void DefaultsDeviceLedger::write(const QList<QString> &ids)
{
    JSONValue::Array array;
    array.reserve(ids.size());
    for (const QString &id : ids)
        array.append(JSONValue(id));
    // A write that could not be saved is still answered for the rest of this process, so the
    // ledger keeps working until a later write saves it all.
    (void)m_defaults->set(key.toString(), JSONValue(std::move(array)));
}

} // namespace quenby
