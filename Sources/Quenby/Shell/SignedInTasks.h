#pragma once

#include "Support/Pause.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class AppActivity;
class AppShell;
class PlanRefresh;
class ShellAccount;
class SidebarPeek;

// The work of the signed-in workspace window, for exactly as long as the signed-in shell is
// up: the plan and the platform model brought up to date for the person signed in (again
// whenever another person signs in), the plan refreshed on every activation, on the plan
// refresher's ask and every minute while a cloud agent is awake, the first page chosen again
// when the platform's support changes, the sidebar peek held while the account panel is open,
// an agent opened when the person clicks its approval alert, and every conversation link
// closed when another person signs in. The window's width reaches
// the shell from the root view itself.
//
// Main thread only. Every task it starts checks after each suspension whether it was stopped
// (the key changed or the shell went) and ends quietly; the refreshes started on activation
// and by the plan refresher are free-standing and run to their end.
class SignedInTasks final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        // The plan loop's wait; empty means pauseFor.
        Sleep sleep;
        // When the application comes to the front; none refreshes nothing on activation.
        std::shared_ptr<AppActivity> activity;
        // Null means PlanRefresh::shared().
        PlanRefresh *planRefresh = nullptr;
    };

    // Starts everything at once: the shell has just appeared. Without an account nobody is
    // signed in and the plan is never read.
    SignedInTasks(AppShell &shell, ShellAccount *account, Services services, QObject *parent = nullptr);
    ~SignedInTasks() override;

    // The subject the sign-in task last ran for; none for nobody.
    [[nodiscard]] const std::optional<QString> &subject() const { return m_subject; }
    // Whether the plan loop runs (a cloud agent is awake).
    [[nodiscard]] bool planLoopRunning() const { return m_planLoop.has_value(); }

private:
    void holdPeek(bool present);
    void startSignIn();
    void followAgents();
    void refreshPlanAlone();
    static QCoro::Task<void> signIn(
        QPointer<AppShell> shell, QPointer<ShellAccount> account, std::optional<QString> subject, std::stop_token stop);
    static QCoro::Task<void> planLoop(QPointer<ShellAccount> account, Sleep sleep, std::stop_token stop);

    QPointer<AppShell> m_shell;
    QPointer<ShellAccount> m_account;
    Services m_services;
    std::optional<QString> m_subject;
    std::optional<std::stop_source> m_signIn;
    std::optional<std::stop_source> m_planLoop;
};

} // namespace quenby
