#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace quenby {

// The environment a terminal's child starts with, built explicitly rather than inherited:
// this process's own variables less the ones that would change how the programs inside
// behave (NO_COLOR, the CI markers, an agent session's markers), the terminal's own
// variables, and last the environment the runtimes' setup hands in, which wins on equal names.
namespace TerminalEnvironment {

// NO_COLOR, CODEX_CI, CI, CLAUDECODE and CODEX_THREAD_ID, in that order.
[[nodiscard]] const QStringList &droppedNames();

// Removes the dropped names from this process's environment. Changing the environment is not
// safe while another thread reads it or starts a program, so main() runs this before any.
void scrubInherited();

// What the terminal adds of its own.
struct Terminal
{
    QString toolsFolder; // the runtime tools' bin folder, first on PATH
    QString home; // the person's home folder
    QUuid tabId;
};

// PATH: the tools folder, the home's ".local/bin", "/opt/homebrew/bin", "/usr/local/bin", then
// `inheritedPath`, or "/usr/bin:/bin:/usr/sbin:/sbin" when it is empty.
[[nodiscard]] QString path(const Terminal &terminal, const QString &inheritedPath);

// `inherited` less the dropped names and the session markers, then TERM=xterm-256color, PATH,
// TERM_PROGRAM=Larkwell, COLORTERM=truecolor, LARKWELL_TOOLCHAIN_BIN and LARKWELL_TAB_ID (the
// tab's id in lower case), then `injected` over all of it.
[[nodiscard]] QMap<QString, QString> build(
    const QMap<QString, QString> &inherited, const Terminal &terminal, const QMap<QString, QString> &injected);

// This process's environment as a map.
[[nodiscard]] QMap<QString, QString> current();

} // namespace TerminalEnvironment
} // namespace quenby
