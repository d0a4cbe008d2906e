#pragma once

#include "Conversation/ConversationBlock.h"

#include <QList>
#include <QString>

namespace quenby {

// The splitting of a message's text into prose and fenced code blocks for the chat.
namespace ConversationText {

// The blocks of one message in reading order. Fences open with three or more backticks or
// tildes at the start of a line (indented by at most three spaces past the enclosing list
// item's content); a fence that is never closed runs to the end of the text. Prose that is
// only white space gives no block.
[[nodiscard]] QList<ConversationBlock> blocks(const QString &text);

} // namespace ConversationText
} // namespace quenby
