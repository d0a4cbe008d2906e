#pragma once

#include "Conversation/ConversationLine.h"
#include "Conversation/ConversationOutgoing.h"

#include <QByteArray>

#include <optional>

namespace quenby {

// The conversation stream's line protocol: one JSON object per message.
namespace ConversationWire {

// The line one incoming message holds, or nothing when the bytes are not a readable line.
// Reading is forgiving: a member of the wrong type reads as absent and never fails the line.
// Pure; never fails.
[[nodiscard]] std::optional<ConversationLine> decode(const QByteArray &data);

// The UTF-8 text of one JSON object, members in the fixed order "type", "protocol", "since",
// "text", "approval", "option", "to", without white space or a line break.
[[nodiscard]] QByteArray encode(const ConversationOutgoing &message);

} // namespace ConversationWire
} // namespace quenby
