#include "Shell/Chat/Reply/ReplySpeechFollower.h"

#include "Shell/Chat/Reply/ChatDictation.h"

namespace quenby {

ReplySpeechFollower::ReplySpeechFollower(Props props, QObject *parent)
    : QObject(parent)
{
    setProps(std::move(props));
}

void ReplySpeechFollower::setProps(Props props)
{
    m_props = std::move(props);
    if (m_dictation == m_props.dictation)
        return;
    if (m_dictation)
        m_dictation->disconnect(this);
    m_dictation = m_props.dictation;
    if (!m_dictation)
        return;
    m_box = m_dictation->box();
    m_text = m_dictation->liveText();
    connect(m_dictation, &ChatDictation::boxChanged, this, &ReplySpeechFollower::boxChanged);
    connect(m_dictation, &ChatDictation::liveTextChanged, this, &ReplySpeechFollower::textChanged);
}

void ReplySpeechFollower::boxChanged()
{
    const std::optional<QUuid> box = m_dictation->box();
    if (box == m_box)
        return;
    m_box = box;
    if (m_props.box)
        m_props.box(box);
}

void ReplySpeechFollower::textChanged()
{
    QString text = m_dictation->liveText();
    if (text == m_text)
        return;
    m_text = text;
    if (m_props.heard)
        m_props.heard(text);
}

} // namespace quenby
