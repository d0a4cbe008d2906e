/*
 * Reports the item as enabled and completes every change request without doing anything, so
 * nothing here reaches the daemon.
 */
#include "Agentd/ExternalLoginItems.h"

namespace quenby {

QCoro::Task<LoginItemStatus> ExternalLoginItems::status()
{
    co_return LoginItemStatus::enabled;
}

QCoro::Task<void> ExternalLoginItems::registerItem()
{
    co_return;
}

QCoro::Task<void> ExternalLoginItems::reregister()
{
    co_return;
}

QCoro::Task<void> ExternalLoginItems::unregister()
{
    co_return;
}

} // namespace quenby
