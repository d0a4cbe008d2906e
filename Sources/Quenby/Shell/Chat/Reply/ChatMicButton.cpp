#include "Shell/Chat/Reply/ChatMicButton.h"

#include "Conversation/ChatMic.h"
#include "Testing/CanvasProbe.h"
#include "Shell/Chat/Reply/ChatDictation.h"
#include "Shell/Kit/KitIdentity.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ChatMicButton::ChatMicButton(Props props, QWidget *parent)
    : ReplyRoundButton({ .bare = true, .glyph = KitGlyph::mic }, parent)
{
    KitIdentity::set(*this, u"reply-mic"_s, ChatMic::start.toString());
    setProps(std::move(props));
    // The circle's square, which the box gives the button whole.
    if (CanvasProbe::enabled())
        CanvasProbe::probe(this, objectName(), QRect(QPoint(0, 0), sizeHint()));
}

void ChatMicButton::setProps(Props props)
{
    m_mic = std::move(props);
    if (m_dictation != m_mic.dictation) {
        if (m_dictation)
            m_dictation->disconnect(this);
        m_dictation = m_mic.dictation;
        if (m_dictation)
            connect(m_dictation, &ChatDictation::availabilityChanged, this, &ChatMicButton::apply);
    }
    apply();
}

void ChatMicButton::apply()
{
    const bool enabled = m_dictation && m_dictation->dictationEnabled();
    const bool busy = m_dictation && m_dictation->busy();
    ReplyRoundButton::setProps({
        .size = m_mic.size,
        .bare = true,
        .mark = Mark::glyph,
        .glyph = KitGlyph::mic,
        .markSize = m_mic.glyph,
        .label = ChatMic::start.toString(),
        .help = ChatMic::help(enabled, busy),
        .action = m_mic.listen,
        .hovered = m_mic.hovered,
    });
    setEnabled(enabled && !busy);
}

} // namespace quenby
