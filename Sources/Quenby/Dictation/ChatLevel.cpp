/*
 * Smooths raw microphone levels into the shown value.
 */
#include "Dictation/ChatLevel.h"

#include "Conversation/ChatMic.h"

namespace quenby {

void ChatLevel::push(float raw)
{
    // Falling from 0.8 towards 0.4 gives 0.4 * 0.25 + 0.8 * 0.75 = 0.7.
    const double scaled = ChatMic::level(raw);
    set(scaled > m_value ? scaled : scaled * 0.25 + m_value * 0.75);
}

void ChatLevel::reset()
{
    set(0);
}

void ChatLevel::set(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged(value);
}

} // namespace quenby
