#include "Shell/Kit/KitToggle.h"

#include "Shell/Kit/KitShape.h"
#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quenby {

namespace {

constexpr int toggleSpacing = 8;
constexpr qreal knobInset = 3;
constexpr qreal disabledOpacity = 0.45;

void paintSwitch(QPainter &painter, const QRectF &track, bool on)
{
    const QColor trackColor = on ? WorkspaceTheme::coral() : WorkspaceTheme::elevated();
    const QColor borderColor = on ? WorkspaceTheme::coral() : WorkspaceTheme::lineStrong();
    painter.fillPath(KitShape::capsule(track), trackColor);
    KitShape::strokeInside(painter, track, track.height() / 2, borderColor, 1);

    const qreal diameter = track.height() - 2 * knobInset;
    const qreal left = on ? track.right() - knobInset - diameter : track.left() + knobInset;
    const QRectF knob(left, track.top() + knobInset, diameter, diameter);
    // The knob is white in both appearances, lifted by a faint black shadow half a point
    // below it.
    QColor shadow(Qt::black);
    shadow.setAlphaF(0.18f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(knob.translated(0, 0.5).adjusted(-0.25, -0.25, 0.25, 0.25));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
}

} // namespace

KitToggle::KitToggle(Props props, QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setProps(std::move(props));
}

void KitToggle::setProps(Props props)
{
    m_props = std::move(props);
    setText(m_props.label);
    if (!m_props.label.isEmpty())
        setAccessibleName(m_props.label);
    setEnabled(!m_props.disabled);
    updateGeometry();
    refresh();
}

void KitToggle::refresh()
{
    const bool on = m_props.isOn.value();
    if (isChecked() != on) {
        const QSignalBlocker quiet(this);
        setChecked(on);
    }
    update();
}

void KitToggle::nextCheckState()
{
    m_props.isOn.write(!m_props.isOn.value());
    // Whatever the owner now holds, not what the click asked for: an owner may refuse.
    refresh();
}

void KitToggle::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

QFont KitToggle::labelFont() const
{
    return WorkspaceFont::font(12.5);
}

QSize KitToggle::sizeHint() const
{
    if (m_props.label.isEmpty())
        return QSize(switchWidth, switchHeight);
    const QFontMetricsF metrics(labelFont());
    const int textWidth = int(std::ceil(metrics.horizontalAdvance(m_props.label)));
    const int textHeight = int(std::ceil(metrics.height()));
    return QSize(switchWidth + toggleSpacing + textWidth, std::max(switchHeight, textHeight));
}

QSize KitToggle::minimumSizeHint() const
{
    return sizeHint();
}

void KitToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(disabledOpacity);
    const QRectF track(0, (height() - switchHeight) / 2.0, switchWidth, switchHeight);
    paintSwitch(painter, track, m_props.isOn.value());
    if (m_props.label.isEmpty())
        return;
    painter.setFont(labelFont());
    painter.setPen(WorkspaceTheme::secondary());
    const QRectF text(switchWidth + toggleSpacing, 0, width() - switchWidth - toggleSpacing, height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_props.label);
}

} // namespace quenby
