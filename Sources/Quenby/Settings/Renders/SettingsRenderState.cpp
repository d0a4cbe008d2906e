/*
 * Assembles the objects the settings pages read, with services, shortcuts and permission reads
 * switched off. AppState gets raw pointers to the preferences and the updater, so both are made
 * before it and, being declared earlier, destroyed after it.
 */
#include "Settings/Renders/SettingsRenderState.h"

#include "Account/LarkwellAccount.h"
#include "Account/Renders/AccountMenuRender.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Terminal/TerminalPreferences.h"
#include "Updates/AppUpdater.h"

namespace quenby {

SettingsRenderState::SettingsRenderState(AppAppearance appearance, AccountMenuSample account)
    : m_updates(std::make_unique<AppUpdater>(AppUpdater::DriverFactory {}))
    , m_preferences(std::make_unique<Preferences>())
{
    m_preferences->setAppearance(appearance);
    AppState::Options options;
    options.activateServices = false;
    options.activateShortcuts = false;
    options.preferences = m_preferences.get();
    options.updates = m_updates.get();
    options.readsPermissions = false;
    m_state = std::make_unique<AppState>(std::move(options));
    m_terminal = std::make_unique<TerminalPreferences>(nullptr);
    m_account = AccountMenuRender::sampleAccount(account);
}

SettingsRenderState::~SettingsRenderState()
{
    // Runs in the body, while every member still exists; the members are released only afterwards.
    m_state->shutdown();
}

} // namespace quenby
