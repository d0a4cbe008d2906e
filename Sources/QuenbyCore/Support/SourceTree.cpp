/*
 * Returns the path compiled in through LARKWELL_SOURCE_DIR, which must be a string literal for
 * QStringLiteral.
 */
#include "SourceTree.h"

namespace quenby::SourceTree {

QString root()
{
    return QStringLiteral(LARKWELL_SOURCE_DIR);
}

} // namespace quenby::SourceTree
