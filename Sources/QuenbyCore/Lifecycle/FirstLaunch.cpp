/*
 * Decides whether the first-run sheet is still due, from one stored text and, failing that, from
 * traces of earlier use. status() only reads; resolve() uses it and writes a settled answer back
 * through record(), so later calls find it stored and no longer depend on the prior-state keys.
 */
#include "FirstLaunch.h"

#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"

namespace quenby::FirstLaunch {

std::optional<OnboardingOutcome> recorded(const DefaultsStore &defaults)
{
    const std::optional<QString> stored = defaults.string(key.toString());
    if (!stored)
        return std::nullopt;
    return OnboardingOutcome::fromRaw(*stored);
}

bool hasPriorState(const DefaultsStore &defaults)
{
    for (const QStringView priorKey : priorStateKeys) {
        if (defaults.value(priorKey.toString()))
            return true;
    }
    return false;
}

Status status(const DefaultsStore &defaults)
{
    if (const std::optional<OnboardingOutcome> stored = recorded(defaults)) {
        if (*stored == OnboardingOutcome::presented)
            return Status::present();
        return Status::settled(*stored);
    }
    // This comes before the check for an unrecognised value, so a store with both prior settings
    // and an unknown text under the key settles as existing, not dismissed.
    if (hasPriorState(defaults))
        return Status::settled(OnboardingOutcome::existing);
    if (defaults.value(key.toString()))
        return Status::settled(OnboardingOutcome::dismissed);
    return Status::present();
}

Status resolve(DefaultsStore &defaults)
{
    const Status current = status(defaults);
    const std::optional<OnboardingOutcome> settled = current.outcome();
    // A present status has no outcome to store, and a record that already agrees is not written
    // again.
    if (!settled || recorded(defaults) == settled)
        return current;
    record(*settled, defaults);
    return current;
}

void markPresented(DefaultsStore &defaults)
{
    // Without this check, showing the sheet would replace a stored answer such as "accepted" and
    // make the status present again.
    if (recorded(defaults))
        return;
    record(OnboardingOutcome::presented, defaults);
}

void record(OnboardingOutcome outcome, DefaultsStore &defaults)
{
    defaults.set(key.toString(), JSONValue(outcome.raw()));
}

} // namespace quenby::FirstLaunch
