#include "AppDelegate.h"

#include "Account/LarkwellAccount.h"
#include "AgentWorkspace.h"
#include "Agentd/LoginItems.h"
#include "AppAppearance.h"
#include "Feedback/FeedbackWindowController.h"
#include "LarkwellBrand.h"
#include "Presentation/SidebarRail.h"
#include "Shell/AppTray.h"
#include "Shell/WorkspaceLanding.h"
#include "Support/DefaultsStore.h"
#include "WorkspaceTheme.h"
#include "WorkspaceWindow.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcDelegate, "launch")

constexpr QStringView appearanceKey = u"appearance";

} // namespace

AppDelegate::AppDelegate(Services services, Switches switches, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_switches(switches)
    , m_workspace(std::make_unique<AgentWorkspace>())
{
    if (m_services.defaults)
        m_sidebarCollapsed = m_services.defaults->boolean(SidebarRail::defaultsKey.toString()).value_or(false);
}

AppDelegate::~AppDelegate()
{
    delete m_window.data();
}

WorkspaceWindow *AppDelegate::workspaceWindow() const
{
    return m_window.data();
}

bool AppDelegate::trayShown() const
{
    return m_tray != nullptr && m_tray->isShown();
}

void AppDelegate::launch()
{
    // The person's appearance choice lives in the defaults; the workspace model carries it
    // from here on, and every change made in the window is applied and written back.
    if (m_services.defaults) {
        const std::optional<QString> stored = m_services.defaults->string(appearanceKey.toString());
        if (const std::optional<AppAppearance> choice = stored ? appAppearanceFromRaw(*stored) : std::nullopt)
            m_workspace->setAppearance(*choice);
    }
    applyAppearance();
    connect(m_workspace.get(), &AgentWorkspace::appearanceChanged, this, [this](AppAppearance appearance) {
        applyAppearance();
        if (m_services.defaults
            && m_services.defaults->string(appearanceKey.toString()) != appAppearanceRaw(appearance))
            m_services.defaults->set(appearanceKey.toString(), JSONValue(appAppearanceRaw(appearance)));
    });

    m_tray = std::make_unique<AppTray>(
        [this] { return StatusMenu::statusItems(menuInput()); }, [this](MenuAction action) { perform(action); });
    const bool trayAvailable
        = m_services.trayAvailable ? m_services.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
    if (trayAvailable)
        m_tray->show();

    refreshUpdateIndicator();
    auto task = launchTask();
    Q_UNUSED(task);
}

QCoro::Task<void> AppDelegate::launchTask()
{
    QPointer<AppDelegate> self(this);
    if (m_switches.prepareLaunch && m_services.prepareComputer)
        m_services.prepareComputer();
    // Without a tray the window is the only way in, so it opens even when asked not to.
    if (!m_switches.menuBarOnly || !trayShown())
        openWorkspace();
    co_await refreshLoginState();
    if (!self)
        co_return;
    if (m_switches.prepareLaunch && m_services.account && !m_services.account->user())
        co_await m_services.account->restore();
    if (!self)
        co_return;
    if (m_switches.openSettings)
        openWorkspace();
}

void AppDelegate::openWorkspace()
{
    if (m_tray)
        m_tray->dismissMenu();
    setPolicy(ActivationPolicy::regular);
    if (m_window.isNull()) {
        m_window = new WorkspaceWindow(m_services.defaults, [this](MenuAction action) { perform(action); });
        m_window->setWindowIcon(AppTray::mark(false));
        if (m_services.account) {
            m_window->setContent(new WorkspaceLanding(
                *m_services.account, {}, [] { FeedbackWindowController::shared().show(FeedbackKind::problem); }));
        }
        m_window->setMenus(menuInput(), m_sidebarCollapsed);
        connect(m_window, &WorkspaceWindow::closing, this, &AppDelegate::workspaceClosing);
    }
    m_window->present();
}

void AppDelegate::workspaceClosing()
{
    // Without a tray nothing would be left to bring the application back: closing the
    // window is then quitting.
    if (!trayShown()) {
        QTimer::singleShot(0, this, [this] { requestQuit(); });
        return;
    }
    if (!m_updateWindowsOpen)
        setPolicy(ActivationPolicy::accessory);
}

void AppDelegate::setPolicy(ActivationPolicy policy)
{
    if (policy == m_policy)
        return;
    m_policy = policy;
    Q_EMIT activationPolicyChanged(policy);
}

StatusMenuInput AppDelegate::menuInput() const
{
    StatusMenuInput input;
    input.launchAtLogin = m_launchAtLogin;
    input.loginNeedsApproval = m_loginNeedsApproval;
    input.loginItemAvailable = m_services.loginItem != nullptr;
    return input;
}

void AppDelegate::refreshUpdateIndicator()
{
    const StatusMenuInput input = menuInput();
    if (m_window)
        m_window->setMenus(input, m_sidebarCollapsed);
    if (m_tray) {
        m_tray->setAttention(input.needsAttention);
        m_tray->setToolTip(StatusMenu::toolTip(input));
    }
}

void AppDelegate::applyAppearance()
{
    WorkspaceTheme::setAppearanceOverride(nativeAppearance(m_workspace->appearance()));
    if (m_window)
        m_window->update();
}

void AppDelegate::perform(MenuAction action)
{
    switch (action) {
    case MenuAction::workspace:
    case MenuAction::settings:
    case MenuAction::search:
    case MenuAction::sidebar:
        // The window's pages (settings, search, the sidebar) come with the shell.
        openWorkspace();
        return;
    case MenuAction::tour:
        openWorkspace();
        return;
    case MenuAction::toggleLogin: {
        auto task = toggleLogin();
        Q_UNUSED(task);
        return;
    }
    case MenuAction::about:
        showAbout();
        return;
    case MenuAction::feedback:
        FeedbackWindowController::shared().show(FeedbackKind::problem);
        return;
    case MenuAction::quit:
        requestQuit();
        return;
    case MenuAction::closeWindow: {
        QWidget *target = QApplication::activeWindow();
        if (target == nullptr)
            target = m_window;
        if (target == nullptr)
            return;
        if (target != m_window) {
            target->close();
            return;
        }
        if (QApplication::activeModalWidget() != nullptr)
            return;
        if (m_workspace->activePopover()) {
            m_workspace->setActivePopover(std::nullopt);
            return;
        }
        m_window->close();
        return;
    }
    default:
        return;
    }
}

bool AppDelegate::requestQuit()
{
    quitNow();
    return true;
}

void AppDelegate::quitNow()
{
    if (m_services.quit)
        m_services.quit();
    else
        QCoreApplication::quit();
}

QCoro::Task<void> AppDelegate::refreshLoginState()
{
    if (!m_services.loginItem)
        co_return;
    QPointer<AppDelegate> self(this);
    std::shared_ptr<LoginItems> item = m_services.loginItem;
    const LoginItemStatus status = co_await item->status();
    if (!self)
        co_return;
    m_launchAtLogin = status == LoginItemStatus::enabled;
    m_loginNeedsApproval = status == LoginItemStatus::requiresApproval;
}

QCoro::Task<void> AppDelegate::toggleLogin()
{
    if (!m_services.loginItem)
        co_return;
    QPointer<AppDelegate> self(this);
    std::shared_ptr<LoginItems> item = m_services.loginItem;
    const bool enable = !m_launchAtLogin;
    try {
        if (enable)
            co_await item->registerItem();
        else
            co_await item->unregister();
    } catch (const std::exception &failure) {
        qCWarning(lcDelegate) << "Could not change Open at Login:" << failure.what();
    }
    if (!self)
        co_return;
    co_await refreshLoginState();
}

void AppDelegate::showAbout()
{
    auto *about = new QMessageBox(m_window);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->setObjectName(u"about-panel"_s);
    about->setWindowTitle(u"About Larkwell"_s);
    about->setIconPixmap(AppTray::mark(false).pixmap(64, 64));
    about->setTextFormat(Qt::PlainText);
    about->setText(u"Larkwell "_s + LarkwellBrand::version());
    about->setInformativeText(
        u"A workspace for your agents. A place for your voice.\n\n"_s + LarkwellBrand::webHost.toString());
    about->setStandardButtons(QMessageBox::Ok);
    about->show();
    about->raise();
    about->activateWindow();
}

} // namespace quenby
