/*
 * Gives this failure its fixed code for programs and its fixed sentence for people.
 */
#include "InvalidCloudTerminal.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QString InvalidCloudTerminal::code() const
{
    return u"invalid_terminal"_s;
}

QString InvalidCloudTerminal::userText() const
{
    return u"That isn’t a terminal of this pod."_s;
}

} // namespace quenby
