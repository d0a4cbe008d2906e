#include "MigrationResult.h"

#include "Support/WordTable.h"

#include <QHashFunctions>

namespace quenby {
namespace {

constexpr WordTable<MigrationResult::Case, 3> kMigrationResultWords { {
    { MigrationResult::moved, u"moved" },
    { MigrationResult::none, u"none" },
    { MigrationResult::kept, u"kept" },
} };

static_assert(listsCasesInOrder(kMigrationResultWords));

} // namespace

const std::array<MigrationResult, 3> MigrationResult::allCases { moved, none, kept };

std::optional<MigrationResult> MigrationResult::fromRaw(const QString &raw)
{
    if (const std::optional<Case> known = caseOf(kMigrationResultWords, raw))
        return MigrationResult(*known);
    return std::nullopt;
}

QString MigrationResult::raw() const
{
    return kMigrationResultWords[static_cast<size_t>(m_value)].raw.toString();
}

size_t qHash(const MigrationResult &result, size_t seed) noexcept
{
    return ::qHash(static_cast<int>(result.value()), seed);
}

} // namespace quenby
