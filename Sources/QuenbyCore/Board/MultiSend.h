#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace quenby {

// The words of one message written to several agents of a board at once.
namespace MultiSend {

// Why a receiver got nothing.
enum class Skipped { working, heldByTerminal, offline, stopped };

// What follows the agent's name for a skip, such as " is working.".
[[nodiscard]] QString ending(Skipped reason);

[[nodiscard]] QString button(int count);
[[nodiscard]] QString to(const QStringList &names);
[[nodiscard]] QString placeholder(int count);
[[nodiscard]] QString send(int count);
// One report of what happened to each receiver, in the order they were tried. Sent names are
// only counted.
[[nodiscard]] QString outcome(const QStringList &sent, const QStringList &queued,
    const QList<std::pair<QString, Skipped>> &skipped);

} // namespace MultiSend

} // namespace quenby
