#include "Shell/Renders/SampleShell.h"

#include "Account/AccountProfileView.h"
#include "Account/LarkwellAccount.h"
#include "AgentWorkspace.h"
#include "Design/ScopedAppearance.h"
#include "Dictation/AppState.h"
#include "Dictation/Capture/AudioCapture.h"
#include "Dictation/Preferences.h"
#include "DictationClient.h"
#include "Shell/AppShell.h"
#include "Shell/AppShellView.h"
#include "Shell/Agents/Renders/AgentsRenderSeed.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/LarkwellShellAccount.h"
#include "Shell/ShellPages.h"
#include "Shell/ShellStandardParts.h"
#include "Shell/Tour/GuidedTourOverlay.h"
#include "Terminal/TerminalPreferences.h"
#include "Updates/AppUpdater.h"

namespace quenby {

SampleShell::SampleShell(Inputs inputs)
    : m_appearance(std::make_unique<ScopedAppearance>(inputs.dark ? Appearance::dark : Appearance::light))
    // Views made from here on start no animation a picture could catch half-way.
    , m_still(inputs.still ? std::make_unique<KitMotion::Pin>(false) : nullptr)
    , m_workspace(std::make_unique<AgentWorkspace>())
{
    // A picture's times read from the samples' own instant ("2 min"), not from the day it is
    // drawn ("84 d"), unless its lane fixed one.
    std::optional<QDateTime> &seededNow = AgentsRenderSeed::current().now;
    if (inputs.still && !seededNow) {
        seededNow = PlatformSamples::now();
        m_seededNow = true;
    }
    m_workspace->setAppearance(inputs.dark ? AppAppearance::dark : AppAppearance::light);

    // Without a store nothing the person chose is read, and nothing the window changes stays.
    m_preferences = std::make_unique<Preferences>(nullptr);
    // The application always has an updater, so Settings always has its Updates tab; this one
    // is never started and asks no feed.
    m_updates = std::make_unique<AppUpdater>(AppUpdater::DriverFactory {});
    AppState::Options dictation { .activateServices = false,
        .preferences = m_preferences.get(),
        .updates = m_updates.get(),
        .readsPermissions = false };
    if (inputs.dictates) {
        // Made, never started: nothing is recorded or sent.
        dictation.audio = std::make_shared<AudioCapture>();
        dictation.dictation = std::make_shared<DictationClient>();
    }
    m_state = std::make_unique<AppState>(std::move(dictation));
    m_state->setRehearsing(inputs.rehearsing);
    if (inputs.settingsTab)
        m_state->setSettingsTab(*inputs.settingsTab);
    // Shown as asked, never asked of the system.
    m_state->setAccessibilityGranted(inputs.permissions);
    m_state->setMicrophoneAllowed(inputs.permissions);
    m_terminal = std::make_unique<TerminalPreferences>(nullptr);

    AppShell::Services services;
    services.platform = inputs.platform;
    services.thisMac = inputs.thisMac;
    services.remembersSidebar = false;
    m_shell = std::make_unique<AppShell>(*m_workspace, std::move(services));
    if (inputs.section)
        m_shell->setSection(*inputs.section);
    if (inputs.configure)
        inputs.configure(*m_shell);

    m_account = inputs.account ? inputs.account : &LarkwellAccount::shared();
    if (inputs.plan)
        m_account->showRenderSample(personName.toString(), personEmail.toString(), *inputs.plan);
    m_shellAccount = std::make_unique<LarkwellShellAccount>(*m_account);

    m_crumbs = inputs.crumbs;
    m_tour = inputs.tour;
    m_view = makeView();
}

std::unique_ptr<AppShellView> SampleShell::makeView() const
{
    AppShellView::Inputs root;
    root.shell = m_shell.get();
    root.account = m_shellAccount.get();
    root.signedOutScreen = false;
    // A drawing has nowhere to go: the window's own ways out do nothing.
    root.openSettings = [] {};
    root.sendFeedback = [] {};
    ShellStandardParts::fill(root.parts, { .dictation = m_state.get(), .account = m_account, .crumbs = m_crumbs });
    const ShellPages::Inputs pages {
        .state = m_state.get(), .preferences = m_preferences.get(), .account = m_account, .terminal = m_terminal.get()
    };
    root.parts.page
        = [pages](const AppSection &section, AppShell &shell) { return ShellPages::make(section, shell, pages); };
    LarkwellAccount *account = m_account;
    root.parts.accountPanel
        = [account](std::function<void()> openSettings, std::function<void()> sendFeedback) -> QWidget * {
        return new AccountProfileView(*account, std::move(openSettings), std::move(sendFeedback));
    };
    if (m_tour) {
        AppState *state = m_state.get();
        root.parts.tour = [state](AppShell &shell) -> QWidget * {
            // A drawing opens no connect sheet, but its runtime buttons read as the window's.
            return new GuidedTourOverlay({ .shell = &shell,
                .dictation = state,
                .connectSheet
                = [](ConnectRuntime, std::function<void()>, QWidget *) -> QWidget * { return nullptr; } });
        };
    }
    return std::make_unique<AppShellView>(std::move(root));
}

SampleShell::~SampleShell()
{
    finish();
    if (m_seededNow)
        AgentsRenderSeed::current().now.reset();
}

QWidget &SampleShell::view() const
{
    return *m_view;
}

void SampleShell::finish()
{
    m_state->shutdown();
}

} // namespace quenby
