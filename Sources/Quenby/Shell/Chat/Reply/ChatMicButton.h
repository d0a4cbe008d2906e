#pragma once

#include "Shell/Chat/Reply/ReplyRoundButton.h"

#include <QPointer>

#include <functional>

namespace quenby {

class ChatDictation;

// The reply box's microphone: a bare round button that starts dictating into the box. It is
// disabled while dictation is switched off in Settings or a dictation (or an update) runs
// anywhere, and its tooltip says which.
class ChatMicButton final : public ReplyRoundButton
{
    Q_OBJECT

public:
    struct Props
    {
        ChatDictation *dictation = nullptr;
        qreal size = 36;
        qreal glyph = 18;
        std::function<void()> listen;
        // Renders draw it as if the pointer were over it.
        bool hovered = false;
    };

    explicit ChatMicButton(Props props, QWidget *parent = nullptr);

    void setProps(Props props);

private:
    void apply();

    Props m_mic;
    QPointer<ChatDictation> m_dictation;
};

} // namespace quenby
