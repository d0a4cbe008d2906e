#include "EmptyWords.h"

#include "Agentd/ThisMac.h"
#include "Agentd/ThisMacStatus.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

EmptyWords EmptyWords::thisMac()
{
    return EmptyWords {
        .title = u"This Computer isn’t set up yet"_s,
        .message = u"Set it up to run agents here, each in its own sandbox, in folders you choose."_s,
        .primary = u"Set up This Computer"_s,
        .second = u"Cloud agents work without it."_s,
    };
}

EmptyWords EmptyWords::thisMac(const ThisMacStatus &status)
{
    EmptyWords words = thisMac();
    if (status.headline != ThisMac::introduction)
        words.message = status.headline;
    return words;
}

} // namespace quenby
