/*
 * Converts between a CloudLaunch and its raw word through one table, kLaunchWords, so that
 * parsing, printing and JSON share a single spelling of each word. JSON decoding runs through
 * fromRaw and adds the errors.
 */
#include "CloudLaunch.h"

#include "Support/DecodingError.h"
#include "Support/WordTable.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr WordTable<CloudLaunch::Case, 2> kLaunchWords { {
    { CloudLaunch::provider, u"provider" },
    { CloudLaunch::shell, u"shell" },
} };

// Lookups index the table by case, so it must list the cases in declaration order.
static_assert(listsCasesInOrder(kLaunchWords));

} // namespace

std::optional<CloudLaunch> CloudLaunch::fromRaw(const QString &raw)
{
    if (const std::optional<Case> launch = caseOf(kLaunchWords, raw))
        return CloudLaunch(*launch);
    return std::nullopt;
}

QString CloudLaunch::raw() const
{
    return kLaunchWords[static_cast<size_t>(m_value)].raw.toString();
}

CloudLaunch CloudLaunch::decode(const QJsonValue &value)
{
    if (!value.isString())
        throw DecodingError(QString(), u"not a string"_s);
    const auto launch = fromRaw(value.toString());
    if (!launch)
        throw DecodingError(QString(), u"not a launch: "_s + value.toString());
    return *launch;
}

size_t qHash(CloudLaunch launch, size_t seed) noexcept
{
    // The `::` is needed: inside this namespace the function's own name hides Qt's overloads, and
    // a plain int does not convert to a CloudLaunch.
    return ::qHash(static_cast<int>(launch.value()), seed);
}

} // namespace quenby
