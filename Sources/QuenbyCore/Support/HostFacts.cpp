#include "HostFacts.h"

namespace quenby {

bool HostFacts::isSupported(QStringView architecture)
{
    return architecture == u"x86_64" || architecture == u"arm64";
}

} // namespace quenby
