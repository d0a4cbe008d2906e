/*
 * Converts onboarding outcomes to and from their stored names through one table, which fromRaw()
 * searches by text and raw() indexes by the case's number.
 */
#include "OnboardingOutcome.h"

#include "Support/WordTable.h"

#include <QHashFunctions>

namespace quenby {
namespace {

constexpr WordTable<OnboardingOutcome::Case, 5> kOnboardingOutcomeWords { {
    { OnboardingOutcome::accepted, u"accepted" },
    { OnboardingOutcome::declined, u"declined" },
    { OnboardingOutcome::dismissed, u"dismissed" },
    { OnboardingOutcome::existing, u"existing" },
    { OnboardingOutcome::presented, u"presented" },
} };

// raw() uses the case's number as a row index, so dismissed, number 2, must be the third row; a
// row out of order stops the build here.
static_assert(listsCasesInOrder(kOnboardingOutcomeWords));

} // namespace

const std::array<OnboardingOutcome, 5> OnboardingOutcome::allCases {
    accepted,
    declined,
    dismissed,
    existing,
    presented,
};

std::optional<OnboardingOutcome> OnboardingOutcome::fromRaw(const QString &raw)
{
    if (const std::optional<Case> known = caseOf(kOnboardingOutcomeWords, raw))
        return OnboardingOutcome(*known);
    return std::nullopt;
}

QString OnboardingOutcome::raw() const
{
    return kOnboardingOutcomeWords[static_cast<size_t>(m_value)].raw.toString();
}

bool OnboardingOutcome::allowsDictationShortcut() const noexcept
{
    // A sheet that was presented but not finished gives no permission, nor does one that was
    // declined or dismissed.
    return m_value == accepted || m_value == existing;
}

size_t qHash(const OnboardingOutcome &outcome, size_t seed) noexcept
{
    // The leading :: is needed because the unqualified name would find this namespace's overload,
    // which hides Qt's one for int.
    return ::qHash(static_cast<int>(outcome.value()), seed);
}

} // namespace quenby
