#pragma once

#include "Settings/SettingsTab.h"
#include "Shell/AppSection.h"
#include "Shell/Renders/PlatformSamples.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace quenby {

class AgentWorkspace;
class AppShell;
class AppShellView;
class AppState;
class AppUpdater;
class LarkwellAccount;
class LarkwellShellAccount;
class MarketplaceCrumb;
class PlatformModel;
class Preferences;
class ScopedAppearance;
class TerminalPreferences;
class ThisMacModel;

namespace KitMotion {
class Pin;
}

// The whole signed-in window over sample models, as the design renders draw it: a workspace
// model of its own, preferences kept in memory (nothing read or stored), a dictation owner
// with no services, no shortcut and no permission asked about, a navigation model that does
// not remember its sidebar, and the window's root view with its real sidebar, title bar,
// pages and account panel. The light or dark look is pinned for the application, and (unless
// asked otherwise) every animation ends at once, for as long as it lives. It draws nothing by
// itself: whoever holds it hands `view()` to a writer, then calls `finish()`.
//
// Main thread only; a QApplication must exist.
class SampleShell final
{
public:
    // The sample person the account shows while a window is drawn: the one of every sample set.
    static constexpr QStringView personName = PlatformSamples::personName;
    static constexpr QStringView personEmail = PlatformSamples::personEmail;

    struct Inputs
    {
        bool dark = false;
        // Every animation ends at once (a picture catches none half-way); false leaves motion
        // to the desktop's setting, for a window a person uses.
        bool still = true;
        // The page shown; none leaves the shell's first page.
        std::optional<AppSection> section;
        // The window's platform model (a seeded one); null lets the shell make its own.
        PlatformModel *platform = nullptr;
        // Null means ThisMacModel::shared().
        ThisMacModel *thisMac = nullptr;
        // The account's plan as the JSON the account decodes; one that does not decode leaves
        // the account without a plan. None leaves the account as it is, with no sample person.
        std::optional<QByteArray> plan;
        std::optional<SettingsTab> settingsTab;
        // Whether Accessibility and the microphone show as granted.
        bool permissions = true;
        // Puts the shell into its scene's state once its page is set, before the view is
        // made.
        std::function<void(AppShell &)> configure;
        // Null means LarkwellAccount::shared().
        LarkwellAccount *account = nullptr;
        // Null means MarketplaceCrumb::shared().
        MarketplaceCrumb *crumbs = nullptr;
        // The dictation owner has a microphone and a dictation service, neither ever started,
        // so the reply boxes offer dictation as they do for a person who can dictate.
        bool dictates = false;
        // The dictation owner rehearses (the chat's listening check plays what is heard), set
        // before any page is made, so the reply boxes are given it.
        bool rehearsing = false;
        // The guided tour's layer over the window, showing GuidedTourOverlay::rendering() at
        // once; it knows no account, so it never opens a tour by itself.
        bool tour = false;
    };

    explicit SampleShell(Inputs inputs);
    // Finishes first when `finish()` was not called.
    ~SampleShell();

    SampleShell(const SampleShell &) = delete;
    SampleShell &operator=(const SampleShell &) = delete;

    // The window's root, without a parent: the writer hosts it.
    [[nodiscard]] QWidget &view() const;
    [[nodiscard]] AppShellView &root() const { return *m_view; }
    [[nodiscard]] AppShell &shell() const { return *m_shell; }
    [[nodiscard]] AppState &state() const { return *m_state; }
    [[nodiscard]] AgentWorkspace &workspace() const { return *m_workspace; }
    [[nodiscard]] Preferences &preferences() const { return *m_preferences; }
    [[nodiscard]] LarkwellAccount &account() const { return *m_account; }
    [[nodiscard]] TerminalPreferences &terminal() const { return *m_terminal; }

    // Another root view over the same shell and models, for a second window of the same
    // scene; the caller owns it and drops it before this goes.
    [[nodiscard]] std::unique_ptr<AppShellView> makeView() const;

    // Shuts the dictation owner down; the window may still be looked at, but nothing in it
    // starts again. A second call does nothing.
    void finish();

private:
    // The render seed's time was set here, and is unset again when this goes.
    bool m_seededNow = false;
    // In the order they are made; they go in reverse.
    std::unique_ptr<ScopedAppearance> m_appearance;
    std::unique_ptr<KitMotion::Pin> m_still;
    std::unique_ptr<AgentWorkspace> m_workspace;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AppUpdater> m_updates;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<TerminalPreferences> m_terminal;
    std::unique_ptr<AppShell> m_shell;
    LarkwellAccount *m_account = nullptr;
    std::unique_ptr<LarkwellShellAccount> m_shellAccount;
    MarketplaceCrumb *m_crumbs = nullptr;
    bool m_tour = false;
    std::unique_ptr<AppShellView> m_view;
};

} // namespace quenby
