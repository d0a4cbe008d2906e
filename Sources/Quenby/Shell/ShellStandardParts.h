#pragma once

#include "Shell/AppShellParts.h"

namespace quenby {

class AppState;
class AppUpdater;
class LarkwellAccount;
class MarketplaceCrumb;

// The workspace window's own pieces for its root view: the sidebar, the chrome icons of the
// docked sidebar, the title bar and the search palette. The application and the window
// renders use the same ones; pages and the signed-out view are added by the caller.
namespace ShellStandardParts {

struct Inputs
{
    // The dictation state owner: the title bar's dictation light and the settings tab crumb.
    AppState *dictation = nullptr;
    // The account the sidebar's footer shows.
    LarkwellAccount *account = nullptr;
    // The update pill's updater; none shows no pill.
    AppUpdater *updates = nullptr;
    // Null means MarketplaceCrumb::shared().
    MarketplaceCrumb *crumbs = nullptr;
};

// Fills the sidebar, chrome icons, title bar and palette of `parts`.
void fill(AppShellParts &parts, const Inputs &inputs);

} // namespace ShellStandardParts

} // namespace quenby
