#pragma once

#include "Agentd/LoginItemError.h"
#include "Agentd/LoginItemStatus.h"
#include "Agentd/LoginItems.h"

#include <QString>
#include <QStringList>

#include <exception>

namespace quenby::test {

// A login item kept in memory. It records every call in order and moves between the states
// as the service manager would; a failure set in `refusal` is thrown by every registration
// until cleared, leaving the state as it was.
class FakeLoginItems final : public LoginItems
{
public:
    LoginItemStatus state = LoginItemStatus::notRegistered;
    bool movedAside = false;
    std::exception_ptr refusal;

    QCoro::Task<LoginItemStatus> status() override
    {
        m_calls.append(QStringLiteral("status"));
        co_return state;
    }

    QCoro::Task<void> registerItem() override
    {
        m_calls.append(QStringLiteral("register"));
        registerNow();
        co_return;
    }

    QCoro::Task<void> reregister() override
    {
        m_calls.append(QStringLiteral("reregister"));
        registerNow();
        co_return;
    }

    QCoro::Task<void> unregister() override
    {
        m_calls.append(QStringLiteral("unregister"));
        if (state == LoginItemStatus::enabled)
            state = LoginItemStatus::notRegistered;
        co_return;
    }

    [[nodiscard]] bool translocated() const override { return movedAside; }

    [[nodiscard]] const QStringList &calls() const { return m_calls; }

private:
    void registerNow()
    {
        if (refusal)
            std::rethrow_exception(refusal);
        // As the service manager does, a forbidden item stays forbidden until the person
        // allows it.
        if (state == LoginItemStatus::requiresApproval)
            throw LoginItemError(QStringLiteral("Unit file larkwell-agentd.service is masked."));
        state = LoginItemStatus::enabled;
    }

    QStringList m_calls;
};

} // namespace quenby::test
