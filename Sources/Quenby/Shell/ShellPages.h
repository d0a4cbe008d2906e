#pragma once

#include "Shell/AppSection.h"

#include <QString>

class QWidget;

namespace quenby {

class AgentWebs;
class AppShell;
class AppState;
class LarkwellAccount;
class Preferences;
class TerminalPreferences;

// The page table of the workspace window: the page each section shows. Settings is the
// application's settings screen; the other pages belong to later subsystems and are
// placeholders until they land (ShellPlaceholderPage), each keeping the platform model's
// agent-list watch while it shows live agents.
namespace ShellPages {

struct Inputs
{
    // The settings screen's state owner and preferences; without them Settings is a
    // placeholder too (tests and renders of the shell).
    AppState *state = nullptr;
    Preferences *preferences = nullptr;
    // The settings' account; none takes the process's.
    LarkwellAccount *account = nullptr;
    // The terminal settings every terminal reads; without them Settings has no Terminal tab.
    TerminalPreferences *terminal = nullptr;
    // The process's web previews; none keeps one set with the window's shell.
    AgentWebs *webs = nullptr;
};

// A new page for `section`; the caller owns it.
[[nodiscard]] QWidget *make(const AppSection &section, AppShell &shell, const Inputs &inputs);

// What a placeholder page says it will show.
[[nodiscard]] QString line(AppSection::Page page);

// Whether the page shows live agents, and so keeps the agent list current while shown.
[[nodiscard]] bool showsLiveAgents(AppSection::Page page);

} // namespace ShellPages
} // namespace quenby
