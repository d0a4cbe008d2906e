/*
 * Orders two ids by one comparison made twice, so each argument lands in exactly one field.
 */
#include "LineKey.h"

namespace quenby {

LineKey::LineKey(const QString &first, const QString &second)
    : a(first < second ? first : second)
    , b(first < second ? second : first)
{ }

} // namespace quenby
