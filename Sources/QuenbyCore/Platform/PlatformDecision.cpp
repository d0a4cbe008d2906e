#include "PlatformDecision.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

const QList<PlatformDecision> &PlatformDecision::allCases()
{
    static const QList<PlatformDecision> cases { allow, ask, deny };
    return cases;
}

std::optional<PlatformDecision> PlatformDecision::fromRaw(const QString &raw)
{
    for (const PlatformDecision decision : allCases()) {
        if (decision.raw() == raw)
            return decision;
    }
    return std::nullopt;
}

QString PlatformDecision::raw() const
{
    switch (m_value) {
    case allow:
        return u"allow"_s;
    case ask:
        return u"ask"_s;
    case deny:
        return u"deny"_s;
    }
    Q_UNREACHABLE();
    return QString();
}

size_t qHash(PlatformDecision decision, size_t seed) noexcept
{
    return ::qHash(static_cast<int>(decision.value()), seed);
}

} // namespace quenby
