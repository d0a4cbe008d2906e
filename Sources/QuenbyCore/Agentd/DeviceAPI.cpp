/*
 * Gives devices without a preparation call a prepare() that simply succeeds.
 */
#include "DeviceAPI.h"

namespace quenby {

QCoro::Task<void> DeviceAPI::prepare(QString, bool)
{
    co_return;
}

QCoro::Task<void> DeviceAPI::prepare(QString device)
{
    return prepare(std::move(device), false);
}

} // namespace quenby
