#pragma once

#include "Agentd/DeviceLedger.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringView>

#include <memory>

namespace quenby {

class DefaultsStore;

// The ledger kept in the defaults under `key`, as a list of texts. Only well-formed device
// ids count (PlatformDevice::isID): anything else in the list is ignored when read and
// dropped at the next write.
class DefaultsDeviceLedger final : public DeviceLedger
{
public:
    static constexpr QStringView key = u"PlatformDevicesMadeHere";

    explicit DefaultsDeviceLedger(std::shared_ptr<DefaultsStore> defaults);

    [[nodiscard]] QList<QString> pending() const override;
    // Writes nothing for an id that is not a device id or is already listed.
    void add(const QString &id) override;
    // Writes nothing when the id is not listed.
    void remove(const QString &id) override;

private:
    [[nodiscard]] QList<QString> read() const;
    void write(const QList<QString> &ids);

    mutable QMutex m_lock;
    std::shared_ptr<DefaultsStore> m_defaults;
};

} // namespace quenby
