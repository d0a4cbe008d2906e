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
// until cleared, leaving the state as it was, and one set in `unregisterRefusal` by every
// unregistering. A failure set in `unsafe` is what checkRegistrable() and every registration
// throw, as for a copy of the application that must not be registered.
class FakeLoginItems final : public LoginItems
{
public:
    LoginItemStatus state = LoginItemStatus::notRegistered;
    bool movedAside = false;
    std::exception_ptr refusal;
    std::exception_ptr unregisterRefusal;
    std::exception_ptr unmaskRefusal;
    std::exception_ptr unsafe;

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
        if (unregisterRefusal)
            std::rethrow_exception(unregisterRefusal);
        if (state == LoginItemStatus::enabled)
            state = LoginItemStatus::notRegistered;
        co_return;
    }

    // The person lifts a ban: a forbidden item can be registered again. A failure set in
    // `unmaskRefusal` is thrown instead, changing nothing.
    QCoro::Task<void> unmask() override
    {
        m_calls.append(QStringLiteral("unmask"));
        if (unmaskRefusal)
            std::rethrow_exception(unmaskRefusal);
        if (state == LoginItemStatus::requiresApproval)
            state = LoginItemStatus::notRegistered;
        co_return;
    }

    void checkRegistrable() const override
    {
        if (unsafe)
            std::rethrow_exception(unsafe);
    }

    [[nodiscard]] bool translocated() const override { return movedAside; }

    [[nodiscard]] const QStringList &calls() const { return m_calls; }

private:
    void registerNow()
    {
        checkRegistrable();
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
