/*
 * Frames a single control and turns a width rule into Qt size limits, placing the control by hand
 * instead of through a layout. A change of rule or of layout mode, or a layout request from the
 * control, goes through applyRange, which sets the limits and then places the control. A plain
 * resize only places it again. The arithmetic sits in two static functions that depend on nothing
 * but their arguments.
 */
#include "Settings/SettingsControlWidth.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace quenby {

SettingsControlWidth::SettingsControlWidth(Props props, QWidget *control, QWidget *parent)
    : QWidget(parent)
    , m_control(control)
{
    if (m_control)
        m_control->setParent(this);
    setProps(props);
}

void SettingsControlWidth::setProps(Props props)
{
    m_props = props;
    applyRange();
}

void SettingsControlWidth::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    applyRange();
}

SettingsControlWidth::Range SettingsControlWidth::range(bool compact, const Props &props, int controlMinimum)
{
    const int width = int(std::round(props.width));
    if (compact)
        return { controlMinimum, QWIDGETSIZE_MAX };
    // With a width of 220, a control minimum of 80 gives 80 to 220, while a minimum of 300 gives
    // 220 to 220: the rule's width wins over the control's wish.
    if (props.flexible)
        return { std::min(controlMinimum, width), width };
    return { width, width };
}

QRect SettingsControlWidth::place(
    bool compact, const Props &props, const QSize &frame, const QSize &controlHint, bool controlGrows)
{
    // A control that cannot grow, hinted at 100 by 22 in a 220 by 36 frame, keeps its 100. That
    // leaves 120 spare, so centred it lands at left 60, top 7.
    const int width = controlGrows ? frame.width() : std::min(controlHint.width(), frame.width());
    const int height = controlHint.height();
    const int top = (frame.height() - height) / 2;
    const int spare = frame.width() - width;
    Qt::Alignment horizontal = Qt::AlignHCenter;
    if (compact)
        horizontal = Qt::AlignLeft;
    else if (props.flexible)
        horizontal = props.alignment & Qt::AlignHorizontal_Mask;
    // Centring is the fallback for an alignment that names neither side.
    int left = spare / 2;
    if (horizontal & (Qt::AlignLeft | Qt::AlignLeading))
        left = 0;
    else if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        left = spare;
    return QRect(left, top, width, height);
}

QSize SettingsControlWidth::sizeHint() const
{
    const QSize control = m_control ? m_control->sizeHint() : QSize();
    const Range limits = range(m_compact, m_props, m_control ? m_control->minimumSizeHint().width() : 0);
    // The upper bound is raised to the lower one because std::clamp is undefined when its bounds
    // are crossed.
    return QSize(std::clamp(m_compact ? control.width() : int(std::round(m_props.width)), limits.minimum,
                     std::max(limits.minimum, limits.maximum)),
        control.height());
}

QSize SettingsControlWidth::minimumSizeHint() const
{
    const Range limits = range(m_compact, m_props, m_control ? m_control->minimumSizeHint().width() : 0);
    return QSize(limits.minimum, m_control ? m_control->sizeHint().height() : 0);
}

void SettingsControlWidth::applyRange()
{
    const Range limits = range(m_compact, m_props, m_control ? m_control->minimumSizeHint().width() : 0);
    setMinimumWidth(limits.minimum);
    setMaximumWidth(limits.maximum);
    // Expanding lets the frame claim the row's spare width in the narrow layout; the fixed
    // vertical policy holds it to the control's hinted height.
    setSizePolicy(m_compact ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    updateGeometry();
    // Needed even when the frame keeps its size, since no resize event would then come to move the
    // control.
    placeControl();
}

void SettingsControlWidth::placeControl()
{
    if (!m_control)
        return;
    // Fixed and Maximum policies lack the grow flag, so such controls keep their hinted width.
    const bool grows = m_control->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag;
    m_control->setGeometry(place(m_compact, m_props, size(), m_control->sizeHint(), grows));
}

void SettingsControlWidth::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControl();
}

bool SettingsControlWidth::event(QEvent *event)
{
    // The control's own size may change (a new label, a new font): the frame follows it.
    if (event->type() == QEvent::LayoutRequest) {
        // The frame has no layout of its own, so the control's updateGeometry arrives here as this
        // event, and the limits are worked out again from its new hints.
        applyRange();
        return true;
    }
    return QWidget::event(event);
}

SettingsControlWidth *settingsControlWidth(QWidget *control, qreal width, bool flexible, Qt::Alignment alignment)
{
    return new SettingsControlWidth({ width, flexible, alignment }, control);
}

} // namespace quenby
