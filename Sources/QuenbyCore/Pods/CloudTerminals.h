#pragma once

#include "Pods/CloudTerminal.h"
#include "Pods/CloudTerminalSource.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace quenby {

class CloudPhase;

// The rules and text builders of a pod's remote terminals: what an identifier is, the remote
// commands that list and close terminals, which listed ones to reopen, the ssh options that
// select one, and the local shell lines a terminal tab runs. Everything here is pure except
// `consumeReturn`, which removes one file.
namespace CloudTerminals {

// The agent's own terminal on a pod. It is not an identifier: where it is accepted, it is
// named explicitly.
inline constexpr QStringView agent = u"agent";
// The remote command that prints a pod's terminal identifiers, one per line.
inline constexpr QStringView listCommand = u"larkwell-list-terminals";
// The most identifiers taken from one listing or reopened at once.
inline constexpr qsizetype listLimit = 32;
// The exit status by which a tab's ssh command says its terminal was returned, not lost.
inline constexpr qint32 returnStatus = 77;

// How a tab's connection stands once its ssh client is looked at.
enum class Link { connected, returned, lost };

// The listings of remote terminals under way, by a key the caller chooses, so one key never
// has two listings at once. Belongs to its caller; not shared between threads.
struct Reopening
{
    QSet<QUuid> listing;

    // True when no listing was under way for `key` (one may start now), false otherwise.
    bool begin(const QUuid &key);
    // Ends the listing of `key` and gives `toReopen(live, open)`.
    QStringList finish(const QUuid &key, const QStringList &live, const QSet<QString> &open);
    // Ends the listing of `key` without a result; an unknown key is ignored.
    void abandon(const QUuid &key);

    friend bool operator==(const Reopening &, const Reopening &) = default;
};

// 8 to 32 characters, each a lower-case ASCII letter or a digit.
[[nodiscard]] bool valid(QStringView id);
// A fresh identifier: the first 10 hexadecimal digits of a random UUID, in lower case.
[[nodiscard]] QString newID();

// The identifiers of a listing's output, in order, without repeats, at most `listLimit`.
// Lines are not trimmed: one ending in a carriage return is no identifier.
[[nodiscard]] QStringList parseList(QStringView output);
// The valid entries of `live` that are not open yet, in order, without repeats, at most
// `listLimit`.
[[nodiscard]] QStringList toReopen(const QStringList &live, const QSet<QString> &open);

// The command followed by " && exit", for a shell that should end when it succeeds.
[[nodiscard]] QString typed(const QString &command);
// "clear; " followed by the command.
[[nodiscard]] QString cleared(const QString &command);
// The line a terminal tab runs: clears the screen and its scroll-back, runs `command`, ends
// on status 0, creates the (empty) file `marker` on `returnStatus`, and on any status but 0
// gives the tab the person's login shell ($SHELL, /bin/sh when unset or empty).
[[nodiscard]] QString launch(const QString &command, const QString &marker);
// The same without clearing and without the shell: creates `marker` on `returnStatus` and
// exits with the command's own status.
[[nodiscard]] QString watched(const QString &command, const QString &marker);

// The tab's marker file: `folder` and the tab's lower-case UUID, without extension.
[[nodiscard]] QString returnMarker(const QString &folder, const QUuid &tab);
// True when the tab's marker exists; it is removed then (a failed removal still counts).
bool consumeReturn(const QString &folder, const QUuid &tab);

// `connected` while the client runs; else `returned` when `returned` (the result of
// consumeReturn), else `lost`.
[[nodiscard]] Link link(bool clientRunning, bool returned);
// The machine and terminal ("agent" when `terminal` is absent) of a tab, only for a session
// in the cloud with a machine and a live connection.
[[nodiscard]] std::optional<CloudTerminalSource> source(
    CloudPhase phase, const std::optional<QUuid> &machine, const std::optional<QString> &terminal, bool disconnected);

// "-o" and the SetEnv option that tells the pod which terminal the session is for; nothing
// without a terminal.
[[nodiscard]] QStringList sshOptions(const std::optional<CloudTerminal> &terminal);
// The terminal a running ssh client's arguments name in a "SetEnv=" option, exactly as it
// was sent (empty included), or nothing when no option names one.
[[nodiscard]] std::optional<QString> named(const QStringList &arguments);
// "larkwell-close-terminal " and `id`, for a valid identifier or "agent"; nothing otherwise.
[[nodiscard]] std::optional<QString> closeCommand(const QString &id);

} // namespace CloudTerminals
} // namespace quenby
