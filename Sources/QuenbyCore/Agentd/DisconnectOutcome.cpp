/*
 * Renders an outcome as text, adding the code in parentheses when there is one.
 */
#include "DisconnectOutcome.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QString DisconnectOutcome::description() const
{
    const QString name = kind == Case::done ? u"done"_s : u"stopped"_s;
    return code ? name + u'(' + *code + u')' : name;
}

} // namespace quenby
