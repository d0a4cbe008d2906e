/*
 * Paints one colour as a top-to-bottom gradient of varying opacity, so what lies beneath shows
 * through by degrees.
 */
#include "Shell/Chat/ChatFade.h"

#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitDecoration.h"
#include "Design/WorkspaceTheme.h"

#include <QLinearGradient>
#include <QPainter>

namespace quenby {

ChatFade::ChatFade(Stops stops, QWidget *parent)
    : QWidget(parent)
    , m_stops(std::move(stops))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    KitDecoration::hide(*this);
}

void ChatFade::setStops(Stops stops)
{
    // Re-applying equal stops costs no repaint.
    if (stops == m_stops)
        return;
    m_stops = std::move(stops);
    update();
}

void ChatFade::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Spans the current height, so a stop at 0.5 in a 40-point widget falls at y = 20.
    QLinearGradient wash(QPointF(0, 0), QPointF(0, height()));
    const QColor ground = WorkspaceTheme::background();
    for (const auto &[at, opacity] : m_stops)
        wash.setColorAt(at, KitColor::faded(ground, opacity));
    painter.fillRect(rect(), wash);
}

} // namespace quenby
