#pragma once

#include "Agentd/LoginItems.h"

namespace quenby {

// The login item of a daemon someone else runs: a developer's own daemon (or a stand-in) that
// the environment points the application at. It counts as enabled, since that daemon runs
// whenever it is asked about, and registering, restarting and unregistering leave it alone:
// the application must neither start the installed daemon in its place nor stop the
// developer's.
class ExternalLoginItems final : public LoginItems
{
public:
    QCoro::Task<LoginItemStatus> status() override;
    QCoro::Task<void> registerItem() override;
    QCoro::Task<void> reregister() override;
    QCoro::Task<void> unregister() override;
    [[nodiscard]] bool translocated() const override { return false; }
};

} // namespace quenby
