/*
 * Maps the lifecycle words to cases and back through one table, which also supplies the list of
 * all cases. Strict lookup is in fromRaw; decode builds on it and replaces a failed lookup with
 * `unknown`.
 */
#include "CloudLifecycle.h"

#include "Support/DecodingError.h"
#include "Support/WordTable.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr WordTable<CloudLifecycle::Case, 4> kLifecycleWords { {
    { CloudLifecycle::active, u"active" },
    { CloudLifecycle::suspended, u"suspended" },
    { CloudLifecycle::archived, u"archived" },
    { CloudLifecycle::unknown, u"unknown" },
} };

// Lookups index the table by case, so it must list the cases in declaration order.
static_assert(listsCasesInOrder(kLifecycleWords));

} // namespace

const QList<CloudLifecycle> &CloudLifecycle::allCases()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for callers.
    static const QList<CloudLifecycle> all = [] {
        QList<CloudLifecycle> cases;
        for (const Word<Case> &r : kLifecycleWords)
            cases.append(r.value);
        return cases;
    }();
    return all;
}

std::optional<CloudLifecycle> CloudLifecycle::fromRaw(const QString &raw)
{
    if (const std::optional<Case> lifecycle = caseOf(kLifecycleWords, raw))
        return CloudLifecycle(*lifecycle);
    return std::nullopt;
}

QString CloudLifecycle::raw() const
{
    return kLifecycleWords[static_cast<size_t>(m_value)].raw.toString();
}

CloudLifecycle CloudLifecycle::decode(const QJsonValue &value)
{
    if (!value.isString())
        throw DecodingError(QString(), u"not a string"_s);
    // The original text is not kept: a word outside the table, such as "paused", becomes `unknown`
    // and is encoded again as "unknown".
    return fromRaw(value.toString()).value_or(unknown);
}

size_t qHash(CloudLifecycle lifecycle, size_t seed) noexcept
{
    return ::qHash(static_cast<int>(lifecycle.value()), seed);
}

} // namespace quenby
