#pragma once

#include <QString>

namespace quenby {

// How a normal launch starts, read from the arguments.
struct LaunchSwitches
{
    // Services (updates among them) run; off for the workspace preview and the window check.
    bool activateServices = true;
    bool activateShortcuts = true;
    // The launch task prepares this computer and restores the account.
    bool prepareLaunch = true;
    // "--menu-bar-only": start in the tray without opening the window.
    bool menuBarOnly = false;
    // "--settings": open the window on its settings.
    bool openSettings = false;
    // "--request-accessibility": the launch asks again for what dictation needs to paste and
    // to use mouse shortcuts.
    bool requestAccessibility = false;
    // "--check-window FILE": the window self-check runs instead of the launch task and
    // writes its report to the file.
    QString windowCheckReport;
    // The window shows its signed-out page while nobody is signed in; the workspace preview
    // and the window check show the signed-in shell whatever the account.
    bool signedOutScreen = true;

    friend bool operator==(const LaunchSwitches &, const LaunchSwitches &) = default;
};

} // namespace quenby
