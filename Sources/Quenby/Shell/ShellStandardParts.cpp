/*
 * Gives the caller's AppShellParts factory functions for the workspace window's own widgets. No
 * widget is built here: each factory makes one when it is called with a shell, and the sidebar's
 * also keeps it in step with that shell.
 */
#include "ShellStandardParts.h"

#include "Shell/AppShell.h"
#include "Shell/Marketplace/Kit/MarketplaceCrumb.h"
#include "Shell/ShellChromeIcons.h"
#include "Shell/ShellSearchPalette.h"
#include "Shell/ShellSidebar.h"
#include "Shell/ShellTitleBar.h"
#include "Shell/SidebarPeek.h"

#include <QPointer>

namespace quenby::ShellStandardParts {

void fill(AppShellParts &parts, const Inputs &inputs)
{
    // Copied out of `inputs` because the factories may run after fill() has returned. The objects
    // pointed to must still be alive then.
    LarkwellAccount *account = inputs.account;
    AppUpdater *updates = inputs.updates;
    parts.sidebar = [account, updates](AppShell &shell) -> QWidget * {
        // Floating over a collapsed sidebar, the footer anchors the account panel only while
        // the peek shows it.
        const auto floating = [shell = QPointer<AppShell>(&shell)] {
            return shell && shell->sidebarCollapsed() && shell->sidebarPeek().shown();
        };
        auto *sidebar
            = new ShellSidebar({ .shell = &shell, .account = account, .updates = updates, .floating = floating() });
        // The constructor took only the state at that moment; both signals can change it later.
        // With the sidebar as connection context, `follow` never runs on a deleted one.
        const auto follow = [sidebar, floating] { sidebar->setFloating(floating()); };
        QObject::connect(&shell, &AppShell::sidebarCollapsedChanged, sidebar, follow);
        QObject::connect(&shell.sidebarPeek(), &SidebarPeek::shownChanged, sidebar, follow);
        return sidebar;
    };
    parts.chromeIcons = [](AppShell &shell) -> QWidget * {
        return new ShellChromeIcons(shell, &shell.sidebarPeek(), ShellChromeIcons::Place::sidebar);
    };
    // Without a dictation state, `parts.titleBar` is left as it was.
    if (AppState *dictation = inputs.dictation) {
        MarketplaceCrumb *crumbs = inputs.crumbs ? inputs.crumbs : &MarketplaceCrumb::shared();
        parts.titleBar = [dictation, crumbs](
                             AppShell &shell) -> QWidget * { return new ShellTitleBar(shell, *dictation, *crumbs); };
    }
    parts.palette = [](AppShell &shell) -> QWidget * { return new ShellSearchPalette(shell); };
}

} // namespace quenby::ShellStandardParts
