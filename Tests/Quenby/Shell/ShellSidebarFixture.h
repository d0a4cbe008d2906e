#pragma once

#include "Account/AccountConfiguration.h"
#include "Account/LarkwellAccount.h"
#include "AgentWorkspace.h"
#include "Board/PlatformBoard.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformSupport.h"
#include "Shell/AppShell.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/ShellSidebar.h"

#include "Board/FakeBoardsModel.h"
#include "Support/MemorySecretStore.h"
#include "Support/RecordingUrlOpener.h"
#include "Support/WidgetProbe.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>
#include <optional>

namespace quenby::test {

// An account that never reaches a service: signed out, or filled with a sample person and
// plan (billing then available). With no configuration billing opens nothing.
struct SidebarAccount
{
    explicit SidebarAccount(bool configured = true)
    {
        LarkwellAccount::Services services;
        if (configured)
            services.configuration = AccountConfiguration::fromAddress(QStringLiteral("https://larkwell.example"));
        services.secrets = std::make_shared<MemorySecretStore>();
        services.opener = opener;
        account = std::make_unique<LarkwellAccount>(std::move(services));
    }

    LarkwellAccount &signIn(std::optional<QString> name, const QString &email, const QByteArray &plan)
    {
        account->showRenderSample(std::move(name), email, plan);
        return *account;
    }

    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::unique_ptr<LarkwellAccount> account;
};

// A window's shell over a sample platform model (it never lands on a page by itself), a fake
// boards model and a sample account, with the sidebar made on demand.
struct SidebarWorld
{
    SidebarWorld()
    {
        AppShell::Services services;
        services.platform = platform.get();
        services.boards = FakeBoardsModel::into(boards);
        shell = std::make_unique<AppShell>(workspace, std::move(services));
    }

    ShellSidebar &make(int width = 232, int height = 720, bool floating = false)
    {
        sidebar = std::make_unique<ShellSidebar>(
            ShellSidebar::Props { .shell = shell.get(), .account = owner.account.get(), .floating = floating });
        sidebar->setAttribute(Qt::WA_DontShowOnScreen);
        sidebar->resize(width, height);
        sidebar->show();
        QApplication::processEvents();
        return *sidebar;
    }

    void publishSupport(PlatformSupport support) { PlatformModel::Context(*platform).setSupport(std::move(support)); }
    void publishAgents(QList<PlatformAgent> agents)
    {
        PlatformModel::Context(*platform).publishAgents(std::move(agents));
    }

    static PlatformAgent agent(const QString &id, PlatformAgentState state, std::optional<int> minute = std::nullopt,
        std::optional<QString> board = std::nullopt)
    {
        PlatformAgent made;
        made.id = id;
        made.name = QStringLiteral("Agent ") + id;
        made.state = state;
        if (minute)
            made.updatedAt = QDateTime(QDate(2026, 1, 1), QTime(10, 0), QTimeZone::utc()).addSecs(60LL * *minute);
        made.board = std::move(board);
        return made;
    }

    AgentWorkspace workspace;
    std::unique_ptr<PlatformModel> platform = std::make_unique<PlatformModel>();
    FakeBoardsModel *boards = nullptr;
    std::unique_ptr<AppShell> shell;
    SidebarAccount owner;
    // Last, so it goes first.
    std::unique_ptr<ShellSidebar> sidebar;
};

} // namespace quenby::test
