/*
 * Converts a cloud lifecycle between its case, its raw string and its JSON value, with kRows as
 * the one table behind each direction.
 */
#include "CloudLifecycle.h"

#include "Support/DecodingError.h"

#include <QHashFunctions>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct Row
{
    CloudLifecycle::Case lifecycle;
    QStringView raw;
};

constexpr std::array<Row, 4> kRows { {
    { CloudLifecycle::active, u"active" },
    { CloudLifecycle::suspended, u"suspended" },
    { CloudLifecycle::archived, u"archived" },
    { CloudLifecycle::unknown, u"unknown" },
} };

// Lookups index the table by case, so it must list the cases in declaration order.
constexpr bool inCaseOrder()
{
    for (size_t i = 0; i < kRows.size(); ++i) {
        if (static_cast<size_t>(kRows[i].lifecycle) != i)
            return false;
    }
    return true;
}
static_assert(inCaseOrder());

} // namespace

const QList<CloudLifecycle> &CloudLifecycle::allCases()
{
    static const QList<CloudLifecycle> all = [] {
        QList<CloudLifecycle> cases;
        for (const Row &r : kRows)
            cases.append(r.lifecycle);
        return cases;
    }();
    return all;
}

// Matches exactly, so "Active" with a capital finds no row and gives nullopt.
std::optional<CloudLifecycle> CloudLifecycle::fromRaw(const QString &raw)
{
    for (const Row &r : kRows) {
        if (r.raw == raw)
            return r.lifecycle;
    }
    return std::nullopt;
}

QString CloudLifecycle::raw() const
{
    // The static_assert on kRows makes this index land on the case's own row: archived has the
    // value 2, and row 2 holds "archived".
    return kRows[static_cast<size_t>(m_value)].raw.toString();
}

CloudLifecycle CloudLifecycle::decode(const QJsonValue &value)
{
    if (!value.isString())
        throw DecodingError(QString(), u"not a string"_s);
    // Only a value that isn't a string throws; a string with no row, such as "paused", reads as
    // unknown.
    return fromRaw(value.toString()).value_or(unknown);
}

size_t qHash(CloudLifecycle lifecycle, size_t seed) noexcept
{
    // The leading :: reaches Qt's overload for int, which this function's own name would otherwise
    // hide.
    return ::qHash(static_cast<int>(lifecycle.value()), seed);
}

} // namespace quenby
