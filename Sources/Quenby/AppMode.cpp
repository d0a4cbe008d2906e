#include "AppMode.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AppMode AppMode::decide(const QStringList &arguments)
{
    // First match wins, and each test reads the vector as given: no option parsing.
    if (arguments.size() >= 2 && arguments.at(1) == u"--cloud-capability"_s)
        return {AppModeKind::CloudCapability};
    if (arguments.size() >= 2 && arguments.at(1) == u"--larkwell-commands-v2"_s)
        return {AppModeKind::CommandsCapability};
    if (arguments.size() == 2 && (arguments.at(1) == u"--help"_s || arguments.at(1) == u"-h"_s))
        return {AppModeKind::Help};
    return {AppModeKind::Application};
}

} // namespace quenby
