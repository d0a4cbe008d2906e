/*
 * Wires real Preferences, AppState, AgentWorkspace and LarkwellAccount objects to fakes and
 * in-memory stores, and makes first-run sheets from them. sheet() combines props(), which carries
 * plain pointers to the world's objects, with services(), which carries shared ones. The world
 * therefore keeps ownership and has to outlive each sheet or panel made from it. walkedTour()
 * stands apart and brings a tour to a chosen step for tests that do not start at the welcome.
 */
#pragma once

#include "Fakes/Dictation/FakeDictationHotKey.h"
#include "Account/AccountConfiguration.h"
#include "Account/LarkwellAccount.h"
#include "AgentWorkspace.h"
#include "Dictation/AppState.h"
#include "Dictation/DictationHotKey.h"
#include "Dictation/Preferences.h"
#include "Dictation/Shortcut.h"
#include "Onboarding/FirstRunView.h"
#include "Support/FakeWebAuthSession.h"
#include "Support/ManualActionTimer.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/MemorySecretStore.h"
#include "Support/TestClock.h"

#include <QAbstractButton>

#include <memory>
#include <optional>

namespace quenby::test {

// Everything a first-run sheet is made with, in memory: the standard store, the dictation
// state owner with its preferences and hot key, the workspace model, an account whose
// browser sign-in never comes back, a clock and a timer the test moves by hand.
struct FirstRunWorld
{
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    FakeDictationHotKey hotKey;
    std::unique_ptr<Preferences> preferences;
    // Holds plain pointers to the preferences and the hot key, so it is declared after both:
    // members are destroyed in reverse order, and the state has to go first.
    std::unique_ptr<AppState> state;
    AgentWorkspace workspace;
    FakeWebAuth browser;
    std::unique_ptr<LarkwellAccount> account;
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::shared_ptr<ManualActionWait> wait = std::make_shared<ManualActionWait>();
    int settingsOpened = 0;

    // Unless `configured` is true the account is given no server address.
    explicit FirstRunWorld(bool configured = false)
    {
        preferences = std::make_unique<Preferences>(defaults);
        AppState::Options options;
        options.activateShortcuts = true;
        options.preferences = preferences.get();
        options.hotKey = &hotKey;
        options.shortcutsPermitted = false;
        options.defaults = defaults;
        options.readsPermissions = false;
        state = std::make_unique<AppState>(std::move(options));
        LarkwellAccount::Services services;
        if (configured)
            services.configuration = AccountConfiguration::fromAddress(QStringLiteral("https://larkwell.example"));
        services.secrets = std::make_shared<MemorySecretStore>();
        services.webAuth = browser.factory();
        account = std::make_unique<LarkwellAccount>(std::move(services));
        // The callback captures this world, so the world must not be moved once it is made.
        workspace.setSettingsHost([this] { ++settingsOpened; });
    }

    // Each timer made here shares the world's one `wait`, so a test can drive them all through it.
    // The lambda keeps its own reference to it, not to the world.
    [[nodiscard]] FirstRunView::Services services(bool reduceMotion = false) const
    {
        return { .defaults = defaults,
            .clock = clock,
            .makeTimer = [wait = wait] { return std::make_unique<ManualActionTimer>(wait); },
            .reduceMotion = reduceMotion };
    }

    [[nodiscard]] FirstRunView::Props props(OnboardingTour tour, bool preview = false)
    {
        return {
            .state = state.get(), .workspace = &workspace, .account = account.get(), .preview = preview, .tour = tour
        };
    }

    [[nodiscard]] std::unique_ptr<FirstRunView> sheet(
        OnboardingTour tour, bool preview = false, bool playsOpening = false, bool reduceMotion = false)
    {
        FirstRunView::Props made = props(tour, preview);
        made.playsOpening = playsOpening;
        return std::make_unique<FirstRunView>(std::move(made), services(reduceMotion));
    }
};

// A tour walked from welcome to `stop` with Continue, answering `answer` on the dictation
// card.
inline OnboardingTour walkedTour(OnboardingTour::Mode mode, OnboardingTour::Step stop, bool answer)
{
    // If `stop` is the welcome step the loop does not run and the answer goes unused. Any other
    // `stop` has to be a step this mode reaches by advancing, because nothing else ends the loop.
    OnboardingTour tour(mode, OnboardingTour::Step::welcome);
    while (tour.step() != stop)
        tour.advance(answer);
    return tour;
}

} // namespace quenby::test
