#pragma once

#include "Account/AccountUser.h"

#include <QObject>

#include <QCoroTask>

#include <optional>

namespace quenby {

// What the workspace window reads of the account: who is signed in, when that changes, and
// a fresh copy of the plan on demand. Injected, so the window's tasks are tested without a
// sign-in service; the application's is LarkwellShellAccount.
class ShellAccount : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // None while nobody is signed in.
    [[nodiscard]] virtual std::optional<AccountUser> user() const = 0;
    // The sample account of renders and self-checks: nobody really signed in.
    [[nodiscard]] virtual bool offline() const { return false; }
    // Re-reads the plan; absorbs its own failures and does nothing without a user.
    [[nodiscard]] virtual QCoro::Task<void> refreshPlan() = 0;

Q_SIGNALS:
    // The user came, went or changed.
    void userChanged();
};

} // namespace quenby
