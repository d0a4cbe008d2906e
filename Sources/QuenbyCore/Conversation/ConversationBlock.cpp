/*
 * Builds a block around one variant case and reads it back as a pointer into that block, valid
 * only while the block lives and its kind is not replaced.
 */
#include "ConversationBlock.h"

namespace quenby {

ConversationBlock ConversationBlock::text(QString text)
{
    return ConversationBlock { Text { std::move(text) } };
}

ConversationBlock ConversationBlock::code(std::optional<QString> language, QString code)
{
    return ConversationBlock { Code { std::move(language), std::move(code) } };
}

const ConversationBlock::Text *ConversationBlock::asText() const
{
    return std::get_if<Text>(&kind);
}

const ConversationBlock::Code *ConversationBlock::asCode() const
{
    return std::get_if<Code>(&kind);
}

} // namespace quenby
