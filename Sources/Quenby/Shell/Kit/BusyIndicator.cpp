/*
 * Draws a ring of eight ticks and turns it by moving the darkest one a step at each timer tick.
 * The timer runs only between the show and hide events, so a hidden mark causes no repaints. The
 * step is kept while hidden, and the ring goes on from there.
 */
#include "Shell/Kit/BusyIndicator.h"

#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int tickCount = 8;
constexpr int tickIntervalMs = 90;

} // namespace

BusyIndicator::BusyIndicator(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(u"In progress"_s);
    m_timer->setInterval(tickIntervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Wraps after eight steps of 90 ms, so a full turn takes 720 ms.
        m_step = (m_step + 1) % tickCount;
        update();
    });
}

void BusyIndicator::setMarkSide(int points)
{
    // At least 1, so the size hint is never empty and the geometry below never works from zero.
    m_side = std::max(points, 1);
    updateGeometry();
    update();
}

QSize BusyIndicator::sizeHint() const
{
    return QSize(m_side, m_side);
}

QSize BusyIndicator::minimumSizeHint() const
{
    return sizeHint();
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    m_timer->start();
    QWidget::showEvent(event);
}

void BusyIndicator::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // At the usual 16 the ticks run from radius 3.15 to 7; at 9 they run from 1.8 to 4, with a
    // width of 0.9 + 0.4 = 1.3.
    const qreal outer = m_side / 2.0 - (m_side < side ? 0.5 : 1.0);
    const qreal inner = outer * 0.45;
    // Thinner ticks in a small square, so they stay apart.
    const qreal tickWidth = m_side < side ? 1.6 * m_side / side + 0.4 : 1.6;
    QColor color = WorkspaceTheme::secondary();
    for (int tick = 0; tick < tickCount; ++tick) {
        // The leading tick is darkest; the ones behind it fade.
        const int age = (m_step - tick + tickCount) % tickCount;
        QColor faded = color;
        // Adding tickCount keeps the age from going negative: at step 2, tick 2 has age 0 and full
        // strength, while tick 3 has age 7 and 23% of it.
        faded.setAlphaF(color.alphaF() * float(1.0 - age * 0.11));
        QPen pen(faded, tickWidth);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // The quarter turn taken off puts tick 0 at the top, and as y grows downwards the ticks
        // follow clockwise.
        const qreal angle = 2 * std::numbers::pi * tick / tickCount - std::numbers::pi / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(centre + direction * inner, centre + direction * outer);
    }
}

} // namespace quenby
