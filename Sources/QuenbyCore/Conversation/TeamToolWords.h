#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace quenby {

// Words for the calls agents make to the team tools (giving tasks, sending messages,
// checking, cancelling and returning tasks, looking up the team).
namespace TeamToolWords {

// Each team tool name with its label, in a fixed order.
[[nodiscard]] const QList<std::pair<QString, QString>> &actions();

// The bare team tool name a call's title names ("send_message", "larkwell.send_message",
// "mcp__larkwell__send_message to ...", "send_message(...)"), or none.
[[nodiscard]] std::optional<QString> name(const QString &title);

// The line shown for a team tool call: its label, then " · " and the recipient or task id
// when one is found; none when the title names no team tool. `names` maps handles to
// display names.
[[nodiscard]] std::optional<QString> summary(
    const QString &title, const std::optional<QString> &detail, const QHash<QString, QString> &names);

// The agent a message or task went to: after "Given to " or "Sent to " up to the next full
// stop, else the handle of a JSON member "to" (its display name when `names` has it).
[[nodiscard]] std::optional<QString> recipient(const QString &text, const QHash<QString, QString> &names);

// The first task id ("task-" and eight lower-case hexadecimal digits) in the text.
[[nodiscard]] std::optional<QString> task(const QString &text);

} // namespace TeamToolWords
} // namespace quenby
