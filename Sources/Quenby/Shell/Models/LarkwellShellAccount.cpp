/*
 * Answers the window's account questions by forwarding them to the application's account. Once
 * that account is gone, there is no user and offline is false.
 */
#include "LarkwellShellAccount.h"

#include "Account/LarkwellAccount.h"

namespace quenby {

LarkwellShellAccount::LarkwellShellAccount(LarkwellAccount &account, QObject *parent)
    : ShellAccount(parent)
    , m_account(&account)
{
    connect(&account, &LarkwellAccount::userChanged, this, &ShellAccount::userChanged);
}

std::optional<AccountUser> LarkwellShellAccount::user() const
{
    return m_account ? m_account->user() : std::nullopt;
}

bool LarkwellShellAccount::offline() const
{
    return m_account && m_account->offline();
}

QCoro::Task<void> LarkwellShellAccount::refreshPlan()
{
    // A local guarded pointer, so the check and the call use no member.
    const QPointer<LarkwellAccount> account = m_account;
    if (!account)
        co_return;
    co_await account->refreshPlan();
}

} // namespace quenby
