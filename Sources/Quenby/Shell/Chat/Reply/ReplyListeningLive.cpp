/*
 * Wraps a listening row and refreshes it whenever the meter's value changes or new props arrive.
 * Both routes end in apply, which hands the row a full set of props.
 */
#include "Shell/Chat/Reply/ReplyListeningLive.h"

#include "Dictation/ChatLevel.h"
#include "Shell/Chat/Reply/ReplyListening.h"
#include "Shell/Kit/KitLayout.h"

namespace quenby {

ReplyListeningLive::ReplyListeningLive(Props props, QWidget *parent)
    : QWidget(parent)
    , m_row(new ReplyListening({}))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    KitLayout::Column({ m_row }).attachTo(this);
    setProps(std::move(props));
}

void ReplyListeningLive::setProps(Props props)
{
    m_props = std::move(props);
    // Reconnects only for a different meter. The old connection is cut first, so one meter at a
    // time drives the row.
    if (m_meter != m_props.meter) {
        disconnect(m_watch);
        m_meter = m_props.meter;
        if (m_meter)
            m_watch = connect(m_meter, &ChatLevel::valueChanged, this, &ReplyListeningLive::apply);
    }
    apply();
}

void ReplyListeningLive::apply()
{
    // m_meter is a QPointer and turns null when the meter is destroyed; the level then reads 0.
    m_row->setProps({
        .level = m_meter ? m_meter->value() : 0,
        .still = std::nullopt,
        .finishing = m_props.finishing,
        .size = m_props.size,
        .cancel = m_props.cancel,
        .stop = m_props.stop,
        .send = m_props.send,
    });
}

} // namespace quenby
