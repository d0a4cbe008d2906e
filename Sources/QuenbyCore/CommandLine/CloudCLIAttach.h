#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The command line of an agent's terminal tab: the application's terminal panes run this
// same executable with `attach`, so a tab and the person's own terminal behave alike.
namespace CloudCLI {

// A shell word that a POSIX shell reads back exactly: the text between single quotes, each
// single quote in it written as '\''. Nothing else needs escaping there.
[[nodiscard]] QString singleQuoted(const QString &text);

// The command that attaches to `agent`, for a POSIX shell. With a `binary`, that executable
// in command-line mode in the shell's working folder ("$PWD" is left for the shell to
// expand); without one, the `larkwell` shim on the PATH. An agent terminal attaches with
// hold and "--force"; a shell with "--shell", and "--session" for shells after the first.
[[nodiscard]] QString attachCommand(
    const QString &agent, const std::optional<QString> &binary, bool shell, const std::optional<QString> &session);

// The same command as a terminal surface runs it: "/usr/bin/env /bin/sh -c " and the whole
// command as one single-quoted word, so a quote in a path or a name survives both the
// surface's own parsing and the inner shell.
[[nodiscard]] QString attachSurface(
    const QString &agent, const std::optional<QString> &binary, bool shell, const std::optional<QString> &session);

} // namespace CloudCLI
} // namespace quenby
