#pragma once

#include <QList>
#include <QString>

namespace quenby {

// The devices registered from this computer that are not yet known to be in use, so a later
// pairing run can delete the ones an interrupted run left behind. Shared between the This
// Computer model and the runs it starts; every implementation serialises its own operations,
// which may come from any thread.
class DeviceLedger
{
public:
    virtual ~DeviceLedger() = default;

    // The ids, in the order they were added.
    [[nodiscard]] virtual QList<QString> pending() const = 0;
    virtual void add(const QString &id) = 0;
    // Removes every copy of the id.
    virtual void remove(const QString &id) = 0;
};

} // namespace quenby
