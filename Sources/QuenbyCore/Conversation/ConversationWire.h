#pragma once

#include "Conversation/ConversationLine.h"
#include "Conversation/ConversationOutgoing.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace quenby {

// The conversation stream's line protocol: one JSON object per message.
namespace ConversationWire {

// The line one incoming message holds, or nothing when the bytes are not a readable line.
// Reading is forgiving: a member of the wrong type reads as absent and never fails the line.
// Pure; never fails. A line goes through the scanning reader, and through the document reader
// when the scanning reader leaves it alone.
[[nodiscard]] std::optional<ConversationLine> decode(const QByteArray &data);

// The two readers `decode` chooses between, open so that tests can hold them to one result.
// The document reader: the whole line as Qt's JSON reader makes it.
[[nodiscard]] std::optional<ConversationLine> decodeDocument(const QByteArray &data);
// The scanning reader (JSONTape): nothing when the line lies outside the part of JSON it reads,
// else what the document reader gives for the line. A line that it reads costs no tree, and
// its words that lines repeat share one copy.
[[nodiscard]] std::optional<std::optional<ConversationLine>> decodeScanned(QByteArrayView data);

// The UTF-8 text of one JSON object, members in the fixed order "type", "protocol", "since",
// "text", "approval", "option", "to", without white space or a line break.
[[nodiscard]] QByteArray encode(const ConversationOutgoing &message);

} // namespace ConversationWire
} // namespace quenby
