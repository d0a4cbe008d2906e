/*
 * Two stateless text checks, both exact and case-sensitive.
 */
#include "HostFacts.h"

#include <algorithm>

namespace quenby {

bool HostFacts::isSupported(QStringView architecture)
{
    return architecture == u"x86_64" || architecture == u"arm64";
}

bool HostFacts::isMachineID(QStringView text)
{
    // The size test also turns away empty text, which all_of alone would accept.
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

} // namespace quenby
