/*
 * Swaps in the streamed reply text and tells watchers once it is stored.
 */
#include "Shell/Models/ConversationStream.h"

#include <utility>

namespace quenby {

void ConversationStream::setText(std::optional<QString> text)
{
    if (m_text == text)
        return;
    m_text = std::move(text);
    Q_EMIT textChanged();
}

} // namespace quenby
