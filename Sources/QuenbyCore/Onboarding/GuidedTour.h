#pragma once

#include "Credentials/ConnectRuntime.h"
#include "Lifecycle/OnboardingOutcome.h"
#include "Onboarding/GuidedTourStep.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

class GuidedTourSeen;

// The guided tour of the workspace window: which steps this window gets, where the person is,
// the button titles and counter, how a dictation answer given on a first tour becomes the
// first-run record, when the tour opens by itself and how it is remembered as seen. The
// overlay that shows the tour keeps one of these while it is on screen.
//
// The step list is never empty and the index always points into it.
class GuidedTour
{
public:
    enum class Mode { firstTime, replay };
    enum class Exit { finished, skipped, closed };

    using Step = GuidedTourStep;
    using Copy = GuidedTourCopy;

    // What the window offers. The step list depends on `platform` and `thisMac` only.
    struct Window
    {
        // The platform pages are available.
        bool platform = false;
        // The This Computer page is available.
        bool thisMac = false;
        // The account has an agent that has not ended.
        bool agent = false;

        friend bool operator==(const Window &, const Window &) = default;
    };

    // The step's position and the number of steps, each as two digits at least.
    struct Counter
    {
        QString number;
        QString total;

        friend bool operator==(const Counter &, const Counter &) = default;
    };

    static constexpr QStringView skipTitle = u"Skip tour";
    static constexpr QStringView backTitle = u"Back";
    static constexpr QStringView nextTitle = u"Next";
    static constexpr QStringView doneTitle = u"Done";
    static constexpr QStringView setUpNow = u"Set up now";
    static constexpr QStringView setupTime = u"a few minutes";
    static constexpr QStringView settingsTitle = u"Show the tour again";
    static constexpr QStringView settingsDetail = u"A short tour of the window.";
    static constexpr QStringView settingsButton = u"Show";
    static constexpr QStringView reportProblem = u"Report a problem";
    static constexpr QStringView askFeature = u"Ask for a feature";

    // At the first step of the window's list. Consent is asked only on a first-time tour.
    GuidedTour(Window window, Mode mode, bool asksConsent);

    // The steps a window gets: all of them in order, less the platform's pages when it has no
    // platform and less the Devices step when it has no This Computer page.
    [[nodiscard]] static QList<Step> steps(const Window &window);

    [[nodiscard]] const QList<Step> &steps() const { return m_steps; }
    [[nodiscard]] qsizetype index() const { return m_index; }
    [[nodiscard]] Mode mode() const { return m_mode; }
    [[nodiscard]] const Window &window() const { return m_window; }
    [[nodiscard]] bool asksConsent() const { return m_asksConsent; }
    // None until the person leaves the dictation step of a tour that asks consent.
    [[nodiscard]] std::optional<bool> dictationAnswer() const { return m_dictationAnswer; }

    // The runtimes already connected; empty at first.
    [[nodiscard]] const QSet<ConnectRuntime> &connected() const { return m_connected; }
    void setConnected(QSet<ConnectRuntime> connected) { m_connected = std::move(connected); }
    // The account the tour is remembered under; none at first.
    [[nodiscard]] const std::optional<QString> &account() const { return m_account; }
    void setAccount(std::optional<QString> account) { m_account = std::move(account); }

    [[nodiscard]] Step step() const { return m_steps[m_index]; }
    [[nodiscard]] bool isFirst() const { return m_index == 0; }
    [[nodiscard]] bool isLast() const { return m_index == m_steps.size() - 1; }
    [[nodiscard]] Counter counter() const;
    // "Done" on the last step, "Skip for now" on the connect step while nothing is connected,
    // "Next" otherwise.
    [[nodiscard]] QString primaryTitle() const;

    // Records the dictation answer when leaving the dictation step of a tour that asks consent
    // (a later answer replaces an earlier one), then moves on unless this is the last step.
    void advance(bool wantsDictation);
    // Moves back unless this is the first step.
    void back();
    // Removes the first occurrence of `step`, as the overlay does when none of its targets is on
    // screen. The only remaining step is never removed. Removing the current step makes the
    // next one current, or the new last one when it was the last.
    void drop(Step step);

    // The first-run outcome to record as the tour ends: none unless the tour asks consent;
    // accepted or declined by the answer, dismissed without one. The way out does not matter.
    [[nodiscard]] std::optional<OnboardingOutcome> consent(Exit leaving) const;
    // Whether the dictation shortcut is to be registered as the tour ends.
    [[nodiscard]] bool bindsShortcut(Exit exit) const;

    // Whether the tour opens by itself: with an account, once support is known, never over the
    // first-run sheet, and only when unseen or while the first-run answer is still pending.
    [[nodiscard]] static bool opens(
        const std::optional<QString> &account, bool seen, bool consentPending, bool supportKnown, bool firstRunOpen);

    // The user-defaults key of the seen flag for an account.
    [[nodiscard]] static QString seenKey(const QString &account);

    // Marks a first-time tour with an account as seen; a replay, or a tour without an account,
    // changes nothing.
    void finished(const GuidedTourSeen &seen) const;

    friend bool operator==(const GuidedTour &, const GuidedTour &) = default;

private:
    QList<Step> m_steps;
    qsizetype m_index = 0;
    Mode m_mode;
    Window m_window;
    bool m_asksConsent;
    std::optional<bool> m_dictationAnswer;
    QSet<ConnectRuntime> m_connected;
    std::optional<QString> m_account;
};

} // namespace quenby
