/*
 * Shows an agent's tone by mapping it to a board card chip and handing the drawing to
 * StateChipDot. The mapping in chip is the single place where tones and dots meet: the static
 * paint and the widget's paintEvent both pass through it, so a new tone is given its look there.
 */
#include "Shell/Kit/StateDot.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/StateChipDot.h"

#include <QPainter>

#include <cmath>

namespace quenby {

StateDot::StateDot(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitDecoration::hide(*this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(props);
}

void StateDot::setProps(Props props)
{
    m_props = props;
    update();
}

BoardCardChip StateDot::chip(AgentRow::Tone tone)
{
    switch (tone) {
    case AgentRow::Tone::working:
        return BoardCardChip::running;
    case AgentRow::Tone::idle:
        return BoardCardChip::idle;
    case AgentRow::Tone::stopped:
        return BoardCardChip::asleep;
    case AgentRow::Tone::attention:
        break;
    }
    // Attention ends here, and so would a tone the switch does not list: it shows as waiting for
    // the person rather than as idle.
    return BoardCardChip::user;
}

void StateDot::paint(QPainter &painter, AgentRow::Tone tone, const QPointF &centre)
{
    StateChipDot::paint(painter, chip(tone), centre);
}

QSize StateDot::sizeHint() const
{
    // Taken from the frame the dot is drawn in, so the halo fits whole.
    const int side = int(std::ceil(StateChipDot::frameSize));
    return QSize(side, side);
}

QSize StateDot::minimumSizeHint() const
{
    return sizeHint();
}

void StateDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, m_props.tone, QRectF(rect()).center());
}

} // namespace quenby
