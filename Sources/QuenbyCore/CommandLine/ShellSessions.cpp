#include "CommandLine/ShellSessions.h"

#include "Platform/AgentEndpoints.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::ShellSessions {

std::optional<QString> valid(const std::optional<QString> &name)
{
    // The stream pattern admits "shell-1", which is the first shell under another name.
    if (!name || !AgentEndpoints::isShellSession(*name) || *name == u"shell-1"_s)
        return std::nullopt;
    return name;
}

} // namespace quenby::ShellSessions
