/*
 * Keeps the name and resources of each machine size in one table, kMachineRows, from which the
 * accessors, the list of cases and the JSON conversion all read. A size is added by extending the
 * enum and the table together, in the same order.
 */
#include "CloudMachine.h"

#include "Support/DecodingError.h"
#include "Support/WordTable.h"

#include <QHashFunctions>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// `value` and `raw` have the same names as in the Word rows of the other tables, and caseOf and
// listsCasesInOrder take this table as well.
struct MachineRow
{
    CloudMachine::Case value;
    QStringView raw;
    int cpu;
    int memoryRequestMiB;
    int diskGiB;
    int weight;
};

// A large machine has as much memory as a standard one; only xl doubles it.
constexpr std::array<MachineRow, 3> kMachineRows { {
    { CloudMachine::standard, u"standard", 2, 8192, 20, 1 },
    { CloudMachine::large, u"large", 4, 8192, 40, 2 },
    { CloudMachine::xl, u"xl", 8, 16384, 80, 4 },
} };

// Lookups index the table by case, so it must list the cases in declaration order.
static_assert(listsCasesInOrder(kMachineRows));

const MachineRow &row(CloudMachine machine)
{
    // The case serves as the index with no bounds check, so the machine must hold one of the
    // declared cases: `large` is 1 and gives the second row.
    return kMachineRows[static_cast<size_t>(machine.value())];
}

} // namespace

const QList<CloudMachine> &CloudMachine::allCases()
{
    static const QList<CloudMachine> all = [] {
        QList<CloudMachine> cases;
        for (const MachineRow &r : kMachineRows)
            cases.append(r.value);
        return cases;
    }();
    return all;
}

std::optional<CloudMachine> CloudMachine::fromRaw(const QString &raw)
{
    if (const std::optional<Case> machine = caseOf(kMachineRows, raw))
        return CloudMachine(*machine);
    return std::nullopt;
}

QString CloudMachine::raw() const
{
    return row(*this).raw.toString();
}

CloudMachine CloudMachine::decode(const QJsonValue &value)
{
    if (!value.isString())
        throw DecodingError(QString(), u"not a string"_s);
    // An unknown size is an error here, unlike an unknown lifecycle, which has a case to fall back
    // on.
    const auto machine = fromRaw(value.toString());
    if (!machine)
        throw DecodingError(QString(), u"not a machine size: "_s + value.toString());
    return *machine;
}

int CloudMachine::cpu() const
{
    return row(*this).cpu;
}

int CloudMachine::memoryMiB() const
{
    // Reads the same column as memoryRequestMiB(), so the two agree for every size, 8192 for
    // `large`.
    return row(*this).memoryRequestMiB;
}

int CloudMachine::memoryRequestMiB() const
{
    return row(*this).memoryRequestMiB;
}

int CloudMachine::diskGiB() const
{
    return row(*this).diskGiB;
}

int CloudMachine::weight() const
{
    // A relative figure that doubles with each size: 1, 2, then 4, in step with the CPU count.
    return row(*this).weight;
}

size_t qHash(CloudMachine machine, size_t seed) noexcept
{
    return ::qHash(static_cast<int>(machine.value()), seed);
}

} // namespace quenby
