#include "CommandLine/CloudCLIAttach.h"

#include "CommandLine/ShellSessions.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudCLI {

QString singleQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\'', u"'\\''"_s);
    return u'\'' + quoted + u'\'';
}

QString attachCommand(
    const QString &agent, const std::optional<QString> &binary, bool shell, const std::optional<QString> &session)
{
    // The first shell (and any name that is no shell) is left out: the tool then opens the
    // first shell by itself.
    QString sessionPart;
    if (shell) {
        if (const auto named = ShellSessions::valid(session); named && *named != ShellSessions::first)
            sessionPart = u" --session "_s + singleQuoted(*named);
    }
    const QString command
        = u"attach "_s + singleQuoted(agent) + u' ' + (shell ? u"--shell"_s + sessionPart : u"--force"_s);
    if (binary)
        return singleQuoted(*binary) + u" --larkwell \"$PWD\" "_s + command;
    return u"larkwell "_s + command;
}

QString attachSurface(
    const QString &agent, const std::optional<QString> &binary, bool shell, const std::optional<QString> &session)
{
    return u"/usr/bin/env /bin/sh -c "_s + singleQuoted(attachCommand(agent, binary, shell, session));
}

} // namespace quenby::CloudCLI
