#pragma once

#include "Account/Renders/AccountMenuSample.h"
#include "Design/AppAppearance.h"

#include <memory>

namespace quenby {

class AppState;
class AppUpdater;
class LarkwellAccount;
class Preferences;
class TerminalPreferences;

// What an off-screen drawing of the settings stands on: nothing is started and nothing stored.
// The updater shows what a fresh one knows, the preferences live in memory, no permission is
// asked about and no shortcut registered, the account is a sample with no keyring and no
// network, and the terminal settings are their defaults, kept nowhere. The dictation owner is
// shut down when this goes.
class SettingsRenderState final
{
public:
    SettingsRenderState(AppAppearance appearance, AccountMenuSample account);
    ~SettingsRenderState();

    SettingsRenderState(const SettingsRenderState &) = delete;
    SettingsRenderState &operator=(const SettingsRenderState &) = delete;

    [[nodiscard]] Preferences &preferences() const { return *m_preferences; }
    [[nodiscard]] AppState &state() const { return *m_state; }
    [[nodiscard]] LarkwellAccount *account() const { return m_account.get(); }
    [[nodiscard]] TerminalPreferences *terminal() const { return m_terminal.get(); }

private:
    std::unique_ptr<AppUpdater> m_updates;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<TerminalPreferences> m_terminal;
    std::unique_ptr<LarkwellAccount> m_account;
};

} // namespace quenby
