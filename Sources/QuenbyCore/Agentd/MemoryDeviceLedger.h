#pragma once

#include "Agentd/DeviceLedger.h"

#include <QList>
#include <QMutex>
#include <QString>

namespace quenby {

// A ledger kept in memory only, for seeded models and tests. Unlike the stored ledger it
// takes any text as an id.
class MemoryDeviceLedger final : public DeviceLedger
{
public:
    explicit MemoryDeviceLedger(QList<QString> ids = {});

    [[nodiscard]] QList<QString> pending() const override;
    // Appends an id not yet present.
    void add(const QString &id) override;
    void remove(const QString &id) override;

private:
    mutable QMutex m_lock;
    QList<QString> m_ids;
};

} // namespace quenby
