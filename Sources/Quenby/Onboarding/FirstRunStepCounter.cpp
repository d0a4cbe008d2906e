/*
 * Draws a row of capsules whose positions, size hint and painting all come from capsuleRect().
 * setProps() renews the accessible name, the layout's size and the picture together.
 */
#include "Onboarding/FirstRunStepCounter.h"

#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

FirstRunStepCounter::FirstRunStepCounter(Props props, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"first-run-progress"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(props);
}

void FirstRunStepCounter::setProps(Props props)
{
    m_props = props;
    setAccessibleName(label(m_props.current, m_props.total));
    updateGeometry();
    update();
}

QString FirstRunStepCounter::label(int current, int total)
{
    return u"Step %1 of %2"_s.arg(current).arg(total);
}

QRectF FirstRunStepCounter::capsuleRect(int place) const
{
    qreal left = 0;
    // Sums the widths and gaps of the capsules before this one. With current 2 of 4, place 2
    // starts at (6 + 5) + (16 + 5) = 32.
    for (int i = 0; i < place; ++i)
        left += (i == m_props.current - 1 ? longWidth : shortWidth) + spacing;
    const qreal width = place == m_props.current - 1 ? longWidth : shortWidth;
    const qreal top = (height() - capsuleHeight) / 2;
    return QRectF(left, top, width, capsuleHeight);
}

QSize FirstRunStepCounter::sizeHint() const
{
    if (m_props.total <= 0)
        return { 0, int(capsuleHeight) };
    // The last capsule's right edge is the whole width: for 4 steps 16 + 3 * 6 + 3 * 5 = 49,
    // whichever step is current.
    const QRectF last = capsuleRect(m_props.total - 1);
    return { int(std::ceil(last.right())), int(capsuleHeight) };
}

void FirstRunStepCounter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int place = 0; place < m_props.total; ++place)
        painter.fillPath(KitShape::capsule(capsuleRect(place)),
            capsuleFilled(place) ? WorkspaceTheme::accent() : WorkspaceTheme::line());
}

} // namespace quenby
