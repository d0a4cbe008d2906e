/*
 * Adapts the application's account to the interface the window reads, passing on its user changes.
 */
#pragma once

#include "Shell/Models/ShellAccount.h"

#include <QPointer>

namespace quenby {

class LarkwellAccount;

// The window's view of the application's account.
class LarkwellShellAccount final : public ShellAccount
{
    Q_OBJECT

public:
    explicit LarkwellShellAccount(LarkwellAccount &account, QObject *parent = nullptr);

    [[nodiscard]] std::optional<AccountUser> user() const override;
    [[nodiscard]] bool offline() const override;
    [[nodiscard]] QCoro::Task<void> refreshPlan() override;

private:
    // Not owned; it turns null when the account is destroyed, which each method checks.
    QPointer<LarkwellAccount> m_account;
};

} // namespace quenby
