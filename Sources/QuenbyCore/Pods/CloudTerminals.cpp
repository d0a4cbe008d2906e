/*
 * Works out which of a pod's remote terminals a client should reopen, builds the shell lines and
 * ssh options its tabs run with, and reads back how a tab's connection ended. Listing output goes
 * through parseList and then toReopen, while Reopening holds the caller's key from begin until
 * finish or abandon. The lines from launch and watched create a marker file when the command exits
 * with returnStatus; consumeReturn later finds and removes that file, and link uses its answer to
 * tell returned from lost.
 */
#include "CloudTerminals.h"

#include "Agentd/NativeCommand.h"
#include "Pods/CloudPhase.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudTerminals {

bool Reopening::begin(const QUuid &key)
{
    // A call that returns true must be paired with finish or abandon, or the key stays in the set
    // and later calls for it are refused.
    if (listing.contains(key))
        return false;
    listing.insert(key);
    return true;
}

QStringList Reopening::finish(const QUuid &key, const QStringList &live, const QSet<QString> &open)
{
    listing.remove(key);
    return toReopen(live, open);
}

void Reopening::abandon(const QUuid &key)
{
    listing.remove(key);
}

bool valid(QStringView id)
{
    // The length test also rejects empty text, for which all_of would be true. The allowed
    // characters include no space or shell metacharacter, which is what lets closeCommand append
    // an identifier unquoted.
    if (id.size() < 8 || id.size() > 32)
        return false;
    return std::all_of(
        id.begin(), id.end(), [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); });
}

QString newID()
{
    // Without dashes a UUID has 32 hexadecimal digits, so the ten kept here always satisfy valid.
    QString digits = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    digits.remove(u'-');
    return digits.left(10);
}

QStringList parseList(QStringView output)
{
    QStringList found;
    for (const QStringView line : output.split(u'\n', Qt::SkipEmptyParts)) {
        // The limit counts accepted identifiers, so invalid or repeated lines do not use it up.
        if (found.size() >= listLimit)
            break;
        if (valid(line) && !found.contains(line))
            found.append(line.toString());
    }
    return found;
}

QStringList toReopen(const QStringList &live, const QSet<QString> &open)
{
    QStringList kept;
    for (const QString &id : live) {
        if (kept.size() >= listLimit)
            break;
        if (valid(id) && !open.contains(id) && !kept.contains(id))
            kept.append(id);
    }
    return kept;
}

QString typed(const QString &command)
{
    return command + u" && exit"_s;
}

QString cleared(const QString &command)
{
    return u"clear; "_s + command;
}

QString launch(const QString &command, const QString &marker)
{
    // The printf escapes stay as backslash sequences for the shell's printf: home the
    // cursor, clear the screen, clear the scroll-back. Linux has no fixed login shell, so
    // the fallback is the one every system has.
    const QString script = u"printf '\\033[H\\033[2J\\033[3J'; "_s + command
        + u"; s=$?; [ \"$s\" -eq 0 ] && exit 0; [ \"$s\" -eq "_s + QString::number(returnStatus) + u" ] && : > "_s
        + NativeCommand::quote(marker) + u"; exec \"${SHELL:-/bin/sh}\" -l"_s;
    // The marker is quoted for the inner /bin/sh and the whole script once more for the shell that
    // reads this line. The command itself goes in as shell text, so its own parts must already be
    // quoted.
    return u"/usr/bin/env /bin/sh -c "_s + NativeCommand::quote(script);
}

QString watched(const QString &command, const QString &marker)
{
    // The status is saved in s because the test after it overwrites $?; the final exit could not
    // report the command's status otherwise.
    const QString script = command + u"; s=$?; [ \"$s\" -eq "_s + QString::number(returnStatus) + u" ] && : > "_s
        + NativeCommand::quote(marker) + u"; exit \"$s\""_s;
    return u"/bin/sh -c "_s + NativeCommand::quote(script);
}

QString returnMarker(const QString &folder, const QUuid &tab)
{
    // launch or watched must be given this same path as the marker, or consumeReturn will not find
    // it.
    return QDir(folder).filePath(tab.toString(QUuid::WithoutBraces).toLower());
}

bool consumeReturn(const QString &folder, const QUuid &tab)
{
    const QByteArray path = QFile::encodeName(returnMarker(folder, tab));
    struct stat status
    {
    };
    // lstat looks at the entry itself, so even a dangling symbolic link counts as a marker, and
    // unlink removes the link rather than its target. Any lstat error reads as no marker.
    if (::lstat(path.constData(), &status) != 0)
        return false;
    // The marker was there, so the terminal was returned, whether or not it can be removed.
    (void)::unlink(path.constData());
    return true;
}

Link link(bool clientRunning, bool returned)
{
    // A running client outranks a marker: link(true, true) is connected.
    if (clientRunning)
        return Link::connected;
    return returned ? Link::returned : Link::lost;
}

std::optional<CloudTerminalSource> source(
    CloudPhase phase, const std::optional<QUuid> &machine, const std::optional<QString> &terminal, bool disconnected)
{
    if (phase != CloudPhase::cloud || !machine || disconnected)
        return std::nullopt;
    return CloudTerminalSource { *machine, terminal.value_or(agent.toString()) };
}

QStringList sshOptions(const std::optional<CloudTerminal> &terminal)
{
    if (!terminal)
        return {};
    // Both assignments share one argument, separated by a space. named splits at that space, so an
    // id containing one would be read back only up to it.
    return { u"-o"_s,
        u"SetEnv=LARKWELL_TERMINAL="_s + terminal->id() + u" LARKWELL_TERMINAL_FROM="_s + terminal->from() };
}

std::optional<QString> named(const QStringList &arguments)
{
    constexpr QStringView option = u"SetEnv=";
    // The closing "=" matters: without it, LARKWELL_TERMINAL_FROM would match as well.
    constexpr QStringView variable = u"LARKWELL_TERMINAL=";
    for (const QString &argument : arguments) {
        if (!argument.startsWith(option))
            continue;
        const auto pieces = QStringView(argument).sliced(option.size()).split(u' ', Qt::SkipEmptyParts);
        for (const QStringView piece : pieces) {
            if (piece.startsWith(variable))
                return piece.sliced(variable.size()).toString();
        }
    }
    return std::nullopt;
}

std::optional<QString> closeCommand(const QString &id)
{
    // "agent" has five characters and fails the minimum of eight in valid, so it has to be let
    // through by name.
    if (id != agent && !valid(id))
        return std::nullopt;
    return u"larkwell-close-terminal "_s + id;
}

} // namespace quenby::CloudTerminals
