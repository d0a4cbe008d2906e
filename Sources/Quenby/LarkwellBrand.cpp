/*
 * Returns LARKWELL_VERSION, a macro that must expand to a string literal.
 */
#include "LarkwellBrand.h"

namespace quenby::LarkwellBrand {

QString version()
{
    return QStringLiteral(LARKWELL_VERSION);
}

} // namespace quenby::LarkwellBrand
