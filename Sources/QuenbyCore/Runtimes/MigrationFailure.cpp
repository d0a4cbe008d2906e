#include "MigrationFailure.h"

#include "Support/WordTable.h"

#include <QHashFunctions>
#include <QStringView>

namespace quenby {
namespace {

struct MigrationFailureRow
{
    MigrationFailure::Case value;
    QStringView code;
    QStringView sentence;
};

constexpr std::array<MigrationFailureRow, 3> kMigrationFailureRows { {
    { MigrationFailure::unavailable, u"provider_home_unavailable", u"This setup could not be moved." },
    { MigrationFailure::incomplete, u"provider_home_incomplete",
        u"This setup was only partly copied, so nothing was changed." },
    { MigrationFailure::sameDirectory, u"provider_home_same_directory",
        u"This is already the setup Larkwell uses, so there is nothing to import." },
} };

static_assert(listsCasesInOrder(kMigrationFailureRows));

} // namespace

const std::array<MigrationFailure::Case, 3> MigrationFailure::allCases { unavailable, incomplete, sameDirectory };

QString MigrationFailure::code() const
{
    return kMigrationFailureRows[static_cast<size_t>(m_value)].code.toString();
}

QString MigrationFailure::userText() const
{
    return kMigrationFailureRows[static_cast<size_t>(m_value)].sentence.toString();
}

size_t qHash(const MigrationFailure &failure, size_t seed) noexcept
{
    return ::qHash(static_cast<int>(failure.value()), seed);
}

} // namespace quenby
