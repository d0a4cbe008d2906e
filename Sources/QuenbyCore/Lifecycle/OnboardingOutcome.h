#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace quenby {

// How the person left the first-run sheet, kept under the first-launch key as the case's name.
class OnboardingOutcome
{
public:
    enum Case {
        accepted, // dictation was switched on during onboarding
        declined, // dictation was left off
        dismissed, // closed without a choice, or the stored value was not one of these names
        existing, // an older version already ran here, so onboarding is skipped
        presented, // the sheet was shown but not finished
    };

    OnboardingOutcome(Case value) noexcept
        : m_value(value)
    { }

    static const std::array<OnboardingOutcome, 5> allCases;

    // Exactly a case's name (letter case included); any other text gives none.
    [[nodiscard]] static std::optional<OnboardingOutcome> fromRaw(const QString &raw);

    [[nodiscard]] Case value() const noexcept { return m_value; }
    [[nodiscard]] QString raw() const;

    // Whether the global dictation shortcut may be registered without asking.
    [[nodiscard]] bool allowsDictationShortcut() const noexcept;

    friend bool operator==(const OnboardingOutcome &, const OnboardingOutcome &) = default;

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(const OnboardingOutcome &outcome, size_t seed = 0) noexcept;

} // namespace quenby
