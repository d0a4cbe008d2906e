/*
 * Lays two children, a divider rule and a pointer band along one axis, and turns drags on the band
 * into fractions. The band's mouse events come through eventFilter() to press(), moveTo() and
 * release(), which share the press position and the fraction the drag began from. A drag moves
 * nothing by itself: moveTo() hands the new fraction to the resize callback, and the divider
 * follows once setProps() brings it back and place() runs. No layout manages the children, so
 * place() must run after a change of size, props or children.
 */
#include "Shell/Kit/KitSplit.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitRule.h"

#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace quenby {

// With 301 points, a gap of 1 and a fraction of 0.5 this gives 150. Nothing caps it from above: a
// fraction of 1.2 gives 360, and place() then leaves the second child 0.
int KitSplit::firstLength(int total, int gap, double fraction)
{
    return std::max(0, int(std::lround(double(total - gap) * fraction)));
}

// Dragging 30 points from 0.5 over a span of 300 gives 0.6. The result may fall below 0 or pass 1.
double KitSplit::dragFraction(double origin, double movement, int total, int gap)
{
    // A split squeezed to nothing still moves its divider instead of dividing by zero.
    const double span = total - gap <= 1 ? 1.0 : double(total - gap);
    return origin + movement / span;
}

KitSplit::KitSplit(Props props, QWidget *first, QWidget *second, QWidget *parent)
    : QWidget(parent)
    , m_rule(new KitRule({ .dashed = true, .strong = true }, this))
    , m_band(new QWidget(this))
{
    // The band draws nothing and only takes the pointer; screen readers pass over it.
    KitDecoration::hide(*m_band);
    m_band->setMouseTracking(false);
    m_band->installEventFilter(this);
    // Runs before any child is set, so the place() inside it meets empty slots and has to test for
    // them.
    setProps(std::move(props));
    setChildren(first, second);
}

KitSplit::~KitSplit() = default;

void KitSplit::setProps(Props props)
{
    m_props = std::move(props);
    // The rule runs across the split's axis: children side by side are parted by an upright line.
    m_rule->setProps({ .dashed = true, .strong = true, .vertical = m_props.horizontal });
    m_band->setCursor(m_props.horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
    place();
}

void KitSplit::setChildren(QWidget *first, QWidget *second)
{
    const auto adopt = [this](QPointer<QWidget> &slot, QWidget *child) {
        if (slot == child)
            return;
        // The old child may have been given to another parent meanwhile; hiding it then would make
        // it vanish from its new place. The slot is a QPointer, so a child deleted elsewhere reads
        // as null here.
        if (slot && slot->parentWidget() == this)
            slot->hide();
        slot = child;
        if (!child)
            return;
        // A new parent hides the widget and stacks it above its siblings, which is why show()
        // follows here and the band is raised again afterwards.
        if (child->parentWidget() != this)
            child->setParent(this);
        child->show();
    };
    adopt(m_first, first);
    adopt(m_second, second);
    // The band lies over both children, where it reaches into them.
    m_band->raise();
    updateGeometry();
    place();
}

int KitSplit::total() const
{
    return m_props.horizontal ? width() : height();
}

// The second child gets what is left rather than a rounded share of its own, so the parts add up
// to the total. For 300 points, a gap of 1 and a fraction of 0.5, the first rounds from 149.5 to
// 150, the rule sits at 150, and the second starts at 151 with 149 points.
void KitSplit::place()
{
    const int total = this->total();
    const int gap = std::max(m_props.gap, 0);
    const int first = firstLength(total, gap, m_props.fraction);
    const int second = std::max(0, total - first - gap);
    const int half = m_props.grab / 2;
    // The band is centred on the divider's line: with a 1-point divider and a 9-point band
    // it reaches 4 points into each child.
    const int bandStart = first + gap / 2 - half;
    if (m_props.horizontal) {
        if (m_first)
            m_first->setGeometry(0, 0, first, height());
        m_rule->setGeometry(first, 0, gap, height());
        if (m_second)
            m_second->setGeometry(first + gap, 0, second, height());
        m_band->setGeometry(bandStart, 0, m_props.grab, height());
    } else {
        if (m_first)
            m_first->setGeometry(0, 0, width(), first);
        m_rule->setGeometry(0, first, width(), gap);
        if (m_second)
            m_second->setGeometry(0, first + gap, width(), second);
        m_band->setGeometry(0, bandStart, width(), m_props.grab);
    }
}

QSize KitSplit::sizeHint() const
{
    const QSize a = m_first ? m_first->sizeHint() : QSize();
    const QSize b = m_second ? m_second->sizeHint() : QSize();
    if (m_props.horizontal)
        return QSize(a.width() + m_props.gap + b.width(), std::max(a.height(), b.height()));
    return QSize(std::max(a.width(), b.width()), a.height() + m_props.gap + b.height());
}

// The children's own minimums are not passed on, so a layout may squeeze the split until only the
// divider is left.
QSize KitSplit::minimumSizeHint() const
{
    return QSize(m_props.gap, m_props.gap);
}

void KitSplit::resizeEvent(QResizeEvent *)
{
    place();
}

bool KitSplit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_band)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // Window coordinates, because the band itself moves as the drag is applied; positions
        // local to it would shift under a resting pointer.
        press(mouse->scenePosition());
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!(mouse->buttons() & Qt::LeftButton))
            break;
        moveTo(mouse->scenePosition());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            release();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void KitSplit::press(const QPointF &windowPosition)
{
    m_pressedAt = windowPosition;
    m_moving = false;
    m_start.reset();
}

// Each report is worked out from the whole movement since the press, not from the last step, so an
// owner that limits the fraction builds up no error and the divider meets the pointer again when
// it comes back. Starting at 0.4 over a span of 200, a pointer 20 points along reports 0.5.
void KitSplit::moveTo(const QPointF &windowPosition)
{
    if (!m_pressedAt)
        return;
    const QPointF moved = windowPosition - *m_pressedAt;
    // A press that wanders less than a point is no drag.
    if (!m_moving && std::hypot(moved.x(), moved.y()) < 1.0)
        return;
    m_moving = true;
    // Taken once per drag: the fraction in the props changes as the owner answers, and measuring
    // from it would count earlier movement twice.
    if (!m_start)
        m_start = m_props.fraction;
    const double movement = m_props.horizontal ? moved.x() : moved.y();
    const double fraction = dragFraction(*m_start, movement, total(), m_props.gap);
    if (m_props.resize)
        m_props.resize(fraction);
}

// Nothing is reported here; the last moveTo() has already given the final fraction, and a press
// without a drag reports none.
void KitSplit::release()
{
    m_pressedAt.reset();
    m_moving = false;
    m_start.reset();
}

} // namespace quenby
