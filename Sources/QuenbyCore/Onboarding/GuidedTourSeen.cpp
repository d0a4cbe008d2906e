/*
 * Wraps a pair of functions that look up and record the seen flag, either given directly or built
 * over a defaults store with GuidedTour::seenKey().
 */
#include "Onboarding/GuidedTourSeen.h"

#include "Onboarding/GuidedTour.h"
#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"

namespace quenby {

GuidedTourSeen::GuidedTourSeen(Read read, Write write)
    : m_read(std::move(read))
    , m_write(std::move(write))
{ }

GuidedTourSeen::GuidedTourSeen(DefaultsStore &defaults)
    : GuidedTourSeen(
        [&defaults](const QString &account) { return defaults.boolean(GuidedTour::seenKey(account)).value_or(false); },
        [&defaults](const QString &account) { defaults.set(GuidedTour::seenKey(account), JSONValue(true)); })
{ }

bool GuidedTourSeen::read(const QString &account) const
{
    // Calling an empty std::function throws, so the function is tested before the call.
    return m_read && m_read(account);
}

void GuidedTourSeen::write(const QString &account) const
{
    if (m_write)
        m_write(account);
}

} // namespace quenby
