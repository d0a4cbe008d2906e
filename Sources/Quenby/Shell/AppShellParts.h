#pragma once

#include <functional>

class QWidget;

namespace quenby {

class AppShell;
struct AppSection;

// The pieces the workspace window's root view is built from, each made on demand for the
// inputs it needs. The views of the sidebar, the title bar, the palette and the signed-out
// page read the shell (and their own shared models) themselves; a factory left empty leaves
// its place empty.
struct AppShellParts
{
    using Make = std::function<QWidget *(AppShell &)>;

    // The sidebar's content; it reads the shell's collapsed state and peek for its floating
    // look.
    Make sidebar;
    // The title bar's search button and sidebar toggle, for the docked sidebar's top row.
    Make chromeIcons;
    // The title bar above the page: crumbs, library buttons, status lights.
    Make titleBar;
    // The search-or-run palette over the whole window, shown while the shell is searching.
    Make palette;
    // What the window shows while nobody is signed in.
    Make signedOut;
    // The guided tour's layer over the whole window; it draws only while a tour runs.
    Make tour;
    // The page of a section.
    std::function<QWidget *(const AppSection &, AppShell &)> page;
    // The account panel's content, given what its settings and feedback entries do.
    std::function<QWidget *(std::function<void()> openSettings, std::function<void()> sendFeedback)> accountPanel;
};

} // namespace quenby
