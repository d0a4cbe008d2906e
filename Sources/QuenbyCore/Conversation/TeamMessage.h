#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

struct TeamRun;

// The box that sends one message to a team started on a board: the message goes to the team's
// lead, so only runs with a lead among their own agents can take one.
namespace TeamMessage {

// The runs on `board` whose lead is set and is one of their agents, in their order.
[[nodiscard]] QList<TeamRun> runs(const QList<TeamRun> &runs, const QString &board);

// The first of those runs with the chosen id; none when no id is chosen or no such run
// qualifies.
[[nodiscard]] std::optional<TeamRun> chosen(
    const QList<TeamRun> &runs, const QString &board, const std::optional<QString> &id);

// "Message Launch Week (goes to Ada)".
[[nodiscard]] QString placeholder(const QString &team, const QString &lead);

// The line under the box when the lead's conversation did not take the message.
[[nodiscard]] QString refused(const QString &lead);

// The box's close button: its tooltip and what a screen reader calls it.
inline constexpr QStringView close = u"Close";
inline constexpr QStringView closeLabel = u"Close the team message";

} // namespace TeamMessage
} // namespace quenby
