#pragma once

#include <QKeySequence>
#include <QString>

namespace quenby {

// What choosing a menu row does; the application delegate carries each one out.
enum class MenuAction {
    none,
    workspace,
    dictation,
    voiceWorkspace,
    copyTranscript,
    copyOriginal,
    forgetTranscript,
    soundSettings,
    enableAccessibility,
    toggleLogin,
    loginSettings,
    settings,
    about,
    checkForUpdates,
    feedback,
    quit,
    closeWindow,
    search,
    sidebar,
    tour,
    // Standard editing and window actions, carried out by whatever has the keyboard focus.
    undo,
    redo,
    cut,
    copy,
    paste,
    selectAll,
    fullScreen,
    minimize,
};

// One row of a menu, built as data from the state so that menus are tested without a tray
// or a window.
struct MenuEntry
{
    bool separator = false;
    QString title;
    // The whole text of a row whose title was cut; empty for the standard actions.
    QString toolTip;
    MenuAction action = MenuAction::none;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    QKeySequence shortcut;
    // Carries the "update available" mark.
    bool updateMark = false;

    [[nodiscard]] static MenuEntry rule() { return { .separator = true }; }

    friend bool operator==(const MenuEntry &, const MenuEntry &) = default;
};

} // namespace quenby
