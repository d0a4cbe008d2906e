/*
 * Puts together the environment for a terminal's child as a plain map, leaving the calling process
 * unchanged except in scrubInherited(). build() works in layers, each insert replacing an equal
 * name: filtered inherited variables, then the terminal's own, then the injected ones.
 * droppedNames() is the one list that both the scrub and the filter use.
 */
#include "TerminalEnvironment.h"

#include "Agentd/ProcessEnvironment.h"

#include <QProcessEnvironment>

using namespace Qt::Literals::StringLiterals;

namespace quenby::TerminalEnvironment {

const QStringList &droppedNames()
{
    static const QStringList names { u"NO_COLOR"_s, u"CODEX_CI"_s, u"CI"_s, u"CLAUDECODE"_s, u"CODEX_THREAD_ID"_s };
    return names;
}

void scrubInherited()
{
    for (const QString &name : droppedNames())
        qunsetenv(name.toLocal8Bit().constData());
}

QString path(const Terminal &terminal, const QString &inheritedPath)
{
    const QString tail = inheritedPath.isEmpty() ? u"/usr/bin:/bin:/usr/sbin:/sbin"_s : inheritedPath;
    return QStringList { terminal.toolsFolder, terminal.home + u"/.local/bin"_s, u"/opt/homebrew/bin"_s,
        u"/usr/local/bin"_s, tail }
        .join(u':');
}

QMap<QString, QString> build(
    const QMap<QString, QString> &inherited, const Terminal &terminal, const QMap<QString, QString> &injected)
{
    QMap<QString, QString> environment;
    for (auto it = inherited.cbegin(); it != inherited.cend(); ++it) {
        if (!droppedNames().contains(it.key()) && !ProcessEnvironment::isSessionMarker(it.key()))
            environment.insert(it.key(), it.value());
    }
    environment.insert(u"TERM"_s, u"xterm-256color"_s);
    // PATH is looked up in `inherited`, and a missing entry gives an empty string, which makes
    // path() use its system folders.
    environment.insert(u"PATH"_s, path(terminal, inherited.value(u"PATH"_s)));
    environment.insert(u"TERM_PROGRAM"_s, u"Larkwell"_s);
    environment.insert(u"COLORTERM"_s, u"truecolor"_s);
    environment.insert(u"LARKWELL_TOOLCHAIN_BIN"_s, terminal.toolsFolder);
    environment.insert(u"LARKWELL_TAB_ID"_s, terminal.tabId.toString(QUuid::WithoutBraces).toLower());
    // No filter runs on this layer: an injected PATH replaces the joined one whole, and a dropped
    // name given here does reach the child.
    for (auto it = injected.cbegin(); it != injected.cend(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

QMap<QString, QString> current()
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    QMap<QString, QString> environment;
    for (const QString &name : system.keys())
        environment.insert(name, system.value(name));
    return environment;
}

} // namespace quenby::TerminalEnvironment
