#include "SignedInTasks.h"

#include "AgentWorkspace.h"
#include "Desktop/AppActivity.h"
#include "AppNotifications.h"
#include "Board/BoardsSupport.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/PlanRefresh.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ShellAccount.h"
#include "Shell/SidebarPeek.h"
#include "Support/Failure.h"

#include <QLoggingCategory>

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcSignedIn, "shell")

std::optional<QString> subjectOf(const ShellAccount *account)
{
    const std::optional<AccountUser> user = account ? account->user() : std::nullopt;
    return user ? std::optional<QString>(user->sub) : std::nullopt;
}

void stop(std::optional<std::stop_source> &source)
{
    if (source)
        source->request_stop();
    source.reset();
}

// A refresh nothing waits for and nothing stops; the account absorbs its failures.
QCoro::Task<void> refreshDetached(QPointer<ShellAccount> account)
{
    if (!account)
        co_return;
    co_await account->refreshPlan();
}

} // namespace

SignedInTasks::SignedInTasks(AppShell &shell, ShellAccount *account, Services services, QObject *parent)
    : QObject(parent)
    , m_shell(&shell)
    , m_account(account)
    , m_services(std::move(services))
{
    if (!m_services.sleep)
        m_services.sleep = pauseFor;

    // The account panel anchors on the floating sidebar: while it is open the sidebar stays.
    connect(&shell.workspace(), &AgentWorkspace::activePopoverChanged, this,
        [this](std::optional<WorkspacePopover> popover) { holdPeek(popover.has_value()); });

    m_subject = subjectOf(account);
    startSignIn();
    if (account) {
        connect(account, &ShellAccount::userChanged, this, [this] {
            if (!m_account)
                return;
            std::optional<QString> subject = subjectOf(m_account);
            if (subject == m_subject)
                return;
            m_subject = std::move(subject);
            startSignIn();
        });
    }

    if (m_services.activity)
        connect(m_services.activity.get(), &AppActivity::activated, this, &SignedInTasks::refreshPlanAlone);

    // The handler outlives the window: it holds the account weakly, and may be called from
    // any thread, so it only hands the refresh to the account's thread.
    PlanRefresh &plans = m_services.planRefresh ? *m_services.planRefresh : PlanRefresh::shared();
    plans.setHandler([weak = m_account] {
        if (!weak)
            return;
        QMetaObject::invokeMethod(
            weak.data(),
            [weak] {
                QCoro::Task<void> task = refreshDetached(weak);
                Q_UNUSED(task);
            },
            Qt::AutoConnection);
    });

    followAgents();
    connect(&shell.platform(), &PlatformModel::agentsChanged, this, &SignedInTasks::followAgents);
    // Another person signed in: no link of the last person's agents may stay open or retry,
    // and their stores (drafts and queues) are not the new person's.
    connect(&shell.platform(), &PlatformModel::accountForgotten, this, [] { ConversationStore::disconnectAll(); });

    connect(&shell.platform(), &PlatformModel::supportChanged, this, [this] {
        if (!m_shell)
            return;
        m_shell->setLanded(false);
        m_shell->settle(m_shell->platform().support(), m_shell->boards().support());
    });

    connect(&AppNotifications::shared(), &AppNotifications::openSessionPosted, this, [this](const QString &agent) {
        // A notice that names no agent has nothing to open.
        if (m_shell && !agent.isEmpty())
            m_shell->reveal(agent);
    });
}

SignedInTasks::~SignedInTasks()
{
    stop(m_signIn);
    stop(m_planLoop);
}

void SignedInTasks::holdPeek(bool present)
{
    if (!m_shell)
        return;
    SidebarPeek &peek = m_shell->sidebarPeek();
    if (peek.held == present)
        return;
    peek.held = present;
    if (present)
        peek.cancelLeaving();
    else
        peek.settle();
}

void SignedInTasks::startSignIn()
{
    stop(m_signIn);
    m_signIn.emplace();
    QCoro::Task<void> task = signIn(m_shell, m_account, m_subject, m_signIn->get_token());
    Q_UNUSED(task);
}

QCoro::Task<void> SignedInTasks::signIn(
    QPointer<AppShell> shell, QPointer<ShellAccount> account, std::optional<QString> subject, std::stop_token stop)
{
    if (!shell)
        co_return;
    if (account)
        co_await account->refreshPlan();
    if (stop.stop_requested() || !shell)
        co_return;
    const QPointer<PlatformModel> platform(&shell->platform());
    // The model learns who is signed in here, and only here: another person starts it from
    // its empty state before the probe.
    if (subject) {
        qCDebug(lcSignedIn) << "Signed-in start-up for a person";
        co_await platform->signedIn(*subject);
    } else {
        co_await platform->probe();
    }
}

void SignedInTasks::followAgents()
{
    if (!m_shell)
        return;
    const bool awake = PlanRefresh::cloudAwake(m_shell->platform().agents());
    // Keyed by whether a cloud agent is awake: the loop stops as soon as none is, and starts
    // afresh (its first refresh a whole interval later) when one wakes.
    if (awake == m_planLoop.has_value())
        return;
    stop(m_planLoop);
    if (!awake)
        return;
    m_planLoop.emplace();
    QCoro::Task<void> task = planLoop(m_account, m_services.sleep, m_planLoop->get_token());
    Q_UNUSED(task);
}

QCoro::Task<void> SignedInTasks::planLoop(QPointer<ShellAccount> account, Sleep sleep, std::stop_token stop)
{
    while (!stop.stop_requested()) {
        try {
            co_await sleep(std::chrono::duration_cast<std::chrono::milliseconds>(PlanRefresh::interval), stop);
        } catch (const CancelledError &) {
            co_return;
        }
        if (stop.stop_requested() || !account)
            co_return;
        co_await account->refreshPlan();
    }
}

void SignedInTasks::refreshPlanAlone()
{
    QCoro::Task<void> task = refreshDetached(m_account);
    Q_UNUSED(task);
}

} // namespace quenby
