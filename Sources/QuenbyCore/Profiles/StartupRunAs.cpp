/*
 * Builds the two known run-as values and compares and hashes by raw text, so text that is neither
 * "agent" nor "root" stays a distinct value and isAgent answers false for it.
 */
#include "StartupRunAs.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

StartupRunAs StartupRunAs::agent()
{
    return StartupRunAs { u"agent"_s };
}

StartupRunAs StartupRunAs::root()
{
    return StartupRunAs { u"root"_s };
}

const QList<StartupRunAs> &StartupRunAs::allCases()
{
    static const QList<StartupRunAs> cases { agent(), root() };
    return cases;
}

bool StartupRunAs::isAgent() const
{
    return rawValue == u"agent"_s;
}

size_t qHash(const StartupRunAs &runAs, size_t seed) noexcept
{
    return qHash(runAs.rawValue, seed);
}

} // namespace quenby
