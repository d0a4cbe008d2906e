/*
 * Opens and closes a side panel by changing the slot's fixed width. A change of the shown state
 * goes to the run, which either animates the reveal or jumps to its target, and both ways end in
 * the same finishing step. The reveal is the one value behind width and opacity, so a change of
 * mind midway carries on from where the slot stands.
 */
#include "AgentsPanelSlot.h"

#include "Shell/Kit/KitMotion.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace quenby {

AgentsPanelSlot::AgentsPanelSlot(QWidget *panel, QWidget *parent)
    : QWidget(parent)
    , m_panel(panel)
{
    panel->setParent(this);
    panel->hide();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setFixedWidth(0);
    hide();
}

AgentsPanelSlot::~AgentsPanelSlot() = default;

bool AgentsPanelSlot::animating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

QSize AgentsPanelSlot::sizeHint() const
{
    // Fully open means the width the panel has now, not its size hint, so the panel must have been
    // given its width beforehand.
    const int full = m_panel ? m_panel->width() : 0;
    return { int(std::lround(full * m_reveal)), m_panel ? m_panel->sizeHint().height() : 0 };
}

void AgentsPanelSlot::setShown(bool shown)
{
    if (!m_panel || shown == m_shown)
        return;
    m_shown = shown;
    const qreal from = m_reveal;
    if (shown) {
        m_leaving = QPixmap();
        m_panel->show();
        show();
        if (KitMotion::allowed()) {
            if (!m_fade) {
                m_fade = new QGraphicsOpacityEffect(m_panel);
                m_panel->setGraphicsEffect(m_fade);
            }
            // Starts from the present reveal, so a panel called back midway does not flash at full
            // opacity.
            m_fade->setOpacity(from);
        }
        run(from, 1);
        return;
    }
    // The panel is gone at once for everything that asks; its picture moves out.
    if (KitMotion::allowed() && isVisible() && m_panel->isVisible())
        m_leaving = m_panel->grab();
    if (m_fade) {
        // Taking the effect off the panel also deletes it, so the pointer has to be cleared with
        // it.
        m_panel->setGraphicsEffect(nullptr);
        m_fade = nullptr;
    }
    m_panel->hide();
    run(from, 0);
}

void AgentsPanelSlot::run(qreal from, qreal to)
{
    if (m_animation) {
        // An animation stopped midway does not signal its finish, so an interrupted closing cannot
        // hide a slot that is opening again.
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    // The time shrinks with the distance left: closing from 0.5 asks for 340 * 0.5 = 170 ms.
    const int ms = KitMotion::duration(int(std::lround(springMs * std::abs(to - from))));
    if (ms <= 0) {
        setReveal(to);
        finished();
        return;
    }
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    m_animation->setDuration(ms);
    m_animation->setEasingCurve(KitMotion::easeOut());
    connect(m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setReveal(value.toReal()); });
    connect(m_animation, &QVariantAnimation::finished, this, &AgentsPanelSlot::finished);
    m_animation->start();
}

void AgentsPanelSlot::setReveal(qreal reveal)
{
    m_reveal = std::clamp(reveal, 0.0, 1.0);
    const int full = m_panel ? m_panel->width() : 0;
    // For a panel 400 wide, a reveal of 0.25 makes the slot 100 wide.
    setFixedWidth(int(std::lround(full * m_reveal)));
    if (m_fade)
        m_fade->setOpacity(m_reveal);
    update();
}

void AgentsPanelSlot::finished()
{
    if (m_fade) {
        // A resting panel paints straight, without the effect's off-screen pass.
        m_panel->setGraphicsEffect(nullptr);
        m_fade = nullptr;
    }
    m_leaving = QPixmap();
    // Hidden only now, since the leaving picture needs a visible slot to be painted in.
    if (!m_shown)
        hide();
    update();
}

void AgentsPanelSlot::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The panel keeps its own width and stands at the slot's leading edge, so a narrow slot
    // shows its leading part: the panel seems to come in from the trailing edge.
    if (m_panel)
        m_panel->setGeometry(0, 0, m_panel->width(), height());
}

void AgentsPanelSlot::paintEvent(QPaintEvent *)
{
    if (m_leaving.isNull())
        return;
    QPainter painter(this);
    painter.setOpacity(m_reveal);
    painter.drawPixmap(QPointF(0, 0), m_leaving);
}

} // namespace quenby
