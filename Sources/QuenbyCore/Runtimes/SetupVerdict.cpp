/*
 * Hashes whether each optional text is present as well as its content, so absent and empty can
 * differ.
 */
#include "Runtimes/SetupVerdict.h"

#include <QHashFunctions>

namespace quenby {

size_t qHash(const SetupVerdict &value, size_t seed) noexcept
{
    return qHashMulti(seed, value.item, value.reason.has_value(), value.reason.value_or(QString()),
        value.warning.has_value(), value.warning.value_or(QString()));
}

} // namespace quenby
