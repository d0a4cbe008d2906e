#pragma once

#include "Shell/Models/ShellAccount.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>

#include <QCoroFuture>

#include <memory>

namespace quenby::test {

// The signed-in person as the test says, counting plan refreshes; while `gated`, each
// refresh waits until the test releases it.
class FakeShellAccount final : public ShellAccount
{
public:
    std::optional<AccountUser> user() const override { return m_user; }
    bool offline() const override { return sample; }

    QCoro::Task<void> refreshPlan() override
    {
        ++refreshes;
        if (!gated)
            co_return;
        auto gate = m_gate;
        QFuture<void> opening = gate->future();
        co_await std::move(opening);
    }

    // Signs `subject` in (none signs out); tells the listeners like the account does.
    void signIn(std::optional<QString> subject)
    {
        m_user
            = subject ? std::optional<AccountUser>(AccountUser { *subject, std::nullopt, std::nullopt }) : std::nullopt;
        Q_EMIT userChanged();
    }

    // Lets every waiting refresh end.
    void release()
    {
        gated = false;
        m_gate->finish();
    }

    int refreshes = 0;
    bool gated = false;
    // Stands for the render sample's account.
    bool sample = false;

private:
    std::optional<AccountUser> m_user;
    std::shared_ptr<QPromise<void>> m_gate = [] {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        return promise;
    }();
};

} // namespace quenby::test
