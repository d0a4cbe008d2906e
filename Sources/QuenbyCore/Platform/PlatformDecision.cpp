/*
 * Translates the three tool rulings to and from their exact texts through one word table.
 */
#include "PlatformDecision.h"

#include "Support/WordTable.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr WordTable<PlatformDecision::Case, 3> kDecisionWords { {
    { PlatformDecision::allow, u"allow" },
    { PlatformDecision::ask, u"ask" },
    { PlatformDecision::deny, u"deny" },
} };

} // namespace

const QList<PlatformDecision> &PlatformDecision::allCases()
{
    static const QList<PlatformDecision> cases { allow, ask, deny };
    return cases;
}

std::optional<PlatformDecision> PlatformDecision::fromRaw(const QString &raw)
{
    // An unlisted text yields no value, so callers have to handle absence and never receive a
    // substitute ruling.
    if (const std::optional<Case> decision = caseOf(kDecisionWords, raw))
        return PlatformDecision(*decision);
    return std::nullopt;
}

QString PlatformDecision::raw() const
{
    return wordOf(kDecisionWords, m_value).value_or(QStringView()).toString();
}

size_t qHash(PlatformDecision decision, size_t seed) noexcept
{
    // The leading :: is needed: inside this namespace the local qHash overloads hide Qt's overload
    // for int.
    return ::qHash(static_cast<int>(decision.value()), seed);
}

} // namespace quenby
