#pragma once

#include "Lifecycle/OnboardingOutcome.h"

#include <QStringView>

#include <array>
#include <optional>

namespace quenby {

class DefaultsStore;

// The first-launch record: whether the first-run sheet is still to be shown, how the person
// left it, and so whether the global dictation shortcut may be registered without asking.
// One text under one key; every operation works on the store it is given, so checks and
// renders can use stores of their own.
namespace FirstLaunch {

inline constexpr QStringView key = u"LarkwellFirstRun";

// Keys whose presence means an older version already ran here, looked up in this order.
inline constexpr std::array<QStringView, 19> priorStateKeys {
    u"dictationEnabled",
    u"shortcut",
    u"activation",
    u"autoPaste",
    u"restoreClipboard",
    u"showOverlay",
    u"soundEffects",
    u"microphoneUID",
    u"instantStart",
    u"dictationLanguage",
    u"dictationVocabulary",
    u"appearance",
    u"terminal.fontSize",
    u"terminal.scrollbackMB",
    u"terminal.optionAsAlt",
    u"terminal.cursorBlink",
    u"terminal.defaultDirectory",
    u"terminal.confirmCloseTab",
    u"terminal.confirmCloseWorkspace",
};

// Settled with an outcome, or present: the sheet is still to be shown (or was shown and
// never finished).
class Status
{
public:
    [[nodiscard]] static Status present() { return Status(std::nullopt); }
    [[nodiscard]] static Status settled(OnboardingOutcome outcome) { return Status(outcome); }

    [[nodiscard]] bool isPresent() const { return !m_outcome.has_value(); }
    // The settled outcome; none while present.
    [[nodiscard]] std::optional<OnboardingOutcome> outcome() const { return m_outcome; }
    // The settled outcome's flag; false while present.
    [[nodiscard]] bool allowsDictationShortcut() const { return m_outcome && m_outcome->allowsDictationShortcut(); }

    friend bool operator==(const Status &, const Status &) = default;

private:
    explicit Status(std::optional<OnboardingOutcome> outcome)
        : m_outcome(outcome)
    { }

    std::optional<OnboardingOutcome> m_outcome;
};

// The text under the key read as an outcome; none when the key is absent, holds no text, or
// holds any other text.
[[nodiscard]] std::optional<OnboardingOutcome> recorded(const DefaultsStore &defaults);

// Whether any of the prior-state keys holds a value of any type.
[[nodiscard]] bool hasPriorState(const DefaultsStore &defaults);

// First match wins: a stored "presented" is present; another stored outcome is settled with
// it; prior state is settled as existing; any other value under the key is settled as
// dismissed; an empty record is present.
[[nodiscard]] Status status(const DefaultsStore &defaults);

// The status, written back so that the stored text agrees with a settled status. A present
// status writes nothing.
Status resolve(DefaultsStore &defaults);

// Records "presented" unless a recognised outcome is already stored.
void markPresented(DefaultsStore &defaults);

// Stores the outcome's name, replacing whatever was there.
void record(OnboardingOutcome outcome, DefaultsStore &defaults);

} // namespace FirstLaunch
} // namespace quenby
