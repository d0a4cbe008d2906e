#pragma once

#include "Conversation/ConversationTool.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quenby {

struct ConversationModel;

// Shared by the card activity, metrics and task texts; not meant for other callers.
namespace CardChanges {

// Changed files and line sums of a list of tool calls. Saturated at the 64-bit maximum: the
// numbers come from agent text.
struct Totals
{
    qint64 files = 0;
    qint64 added = 0;
    qint64 removed = 0;

    friend bool operator==(const Totals &, const Totals &) = default;
};

// The tool calls of the current turn (after the last prompt of the current items), in order.
[[nodiscard]] QList<ConversationTool> tools(const ConversationModel &model);

// Distinct changed files and summed lines of the successful edit, write, delete and move calls.
[[nodiscard]] Totals changes(const QList<ConversationTool> &tools);

// "3 files · +40 −7" (or "1 file · ..."); none below one file.
[[nodiscard]] std::optional<QString> text(const Totals &totals);

// Present parts joined with " · "; none when no part is present.
[[nodiscard]] std::optional<QString> joined(const QList<std::optional<QString>> &parts);

} // namespace CardChanges
} // namespace quenby
