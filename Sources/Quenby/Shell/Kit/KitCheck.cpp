/*
 * Paints and sizes a checkbox whose truth lives in the bound value; the button's own checked state
 * is a copy of it. A click passes hitButton and reaches nextCheckState, which writes the binding
 * and then copies the result back, while refresh copies it after outside changes. paintEvent reads
 * the binding itself, and labelRect serves both height and drawing, so the label wraps the same
 * way in each.
 */
#include "Shell/Kit/KitCheck.h"

#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quenby {
namespace {

constexpr qreal kitCheckBox = 16;
constexpr qreal kitCheckRadius = 7;
constexpr qreal kitCheckSpacing = 8;
// Room for the keyboard focus ring around the box.
constexpr qreal kitCheckRing = 3;
constexpr int kitCheckTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

} // namespace

KitCheck::KitCheck(Props props, QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFont(WorkspaceFont::font(13));
    setProps(std::move(props));
}

void KitCheck::setProps(Props props)
{
    m_props = std::move(props);
    setText(m_props.label);
    setEnabled(!m_props.disabled);
    refresh();
    updateGeometry();
}

void KitCheck::refresh()
{
    setChecked(m_props.isOn.value());
    update();
}

// Replaces QAbstractButton's own toggle. The value is read back after the write, so the checked
// state follows what the binding holds even if it did not take the new value.
void KitCheck::nextCheckState()
{
    m_props.isOn.write(!m_props.isOn.value());
    setChecked(m_props.isOn.value());
}

QRectF KitCheck::labelRect(qreal width) const
{
    const qreal left = kitCheckRing + kitCheckBox + kitCheckSpacing;
    // The width left beside the box is at least 1, and the tall bound leaves the height to the
    // text; the top stays 0 until paintEvent centres the label.
    const QRectF bounded = QFontMetricsF(font()).boundingRect(
        QRectF(0, 0, std::max<qreal>(1, width - left), 100000), kitCheckTextFlags, m_props.label);
    return QRectF(left, 0, bounded.width(), bounded.height());
}

QSize KitCheck::sizeHint() const
{
    const qreal text = QFontMetricsF(font()).horizontalAdvance(m_props.label);
    const int width = int(std::ceil(kitCheckRing + kitCheckBox + kitCheckSpacing + text));
    return QSize(width, heightForWidth(width));
}

QSize KitCheck::minimumSizeHint() const
{
    // 3 + 16 + 8 starts the label at 27, so the least size is 67 by 22.
    return QSize(int(kitCheckRing + kitCheckBox + kitCheckSpacing) + 40, int(kitCheckBox + 2 * kitCheckRing));
}

int KitCheck::heightForWidth(int width) const
{
    return int(std::ceil(std::max(kitCheckBox + 2 * kitCheckRing, labelRect(width).height())));
}

bool KitCheck::hitButton(const QPoint &position) const
{
    return rect().contains(position);
}

void KitCheck::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const bool on = m_props.isOn.value();
    const QRectF box(kitCheckRing, (height() - kitCheckBox) / 2, kitCheckBox, kitCheckBox);
    QPainterPath shape;
    shape.addRoundedRect(box, kitCheckRadius, kitCheckRadius);
    painter.fillPath(shape, on ? WorkspaceTheme::outline() : WorkspaceTheme::surface());
    QPainterPath edge;
    // Half a point inwards, a 1-point pen stays wholly within the box.
    edge.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kitCheckRadius - 0.5, kitCheckRadius - 0.5);
    painter.strokePath(edge, QPen(WorkspaceTheme::outline(), 1));
    if (on) {
        QPainterPath tick;
        tick.moveTo(box.left() + 4.5, box.top() + 8.3);
        tick.lineTo(box.left() + 7, box.top() + 10.8);
        tick.lineTo(box.left() + 11.5, box.top() + 5.5);
        QPen pen(WorkspaceTheme::textInverse(), 1.6);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(tick, pen);
    }
    if (hasFocus()) {
        QPainterPath ring;
        // A 2-point pen centred 2 points out covers 1 to 3 points from the box, just the room
        // kitCheckRing keeps.
        ring.addRoundedRect(box.adjusted(-2, -2, 2, 2), kitCheckRadius + 2, kitCheckRadius + 2);
        painter.strokePath(ring, QPen(WorkspaceTheme::accentRing(), 2));
    }
    painter.setPen(WorkspaceTheme::ink());
    painter.setFont(font());
    QRectF label = labelRect(width());
    label.moveTop((height() - label.height()) / 2);
    // Widened to the widget's edge, the width labelRect wrapped at, so the text breaks where it
    // was measured.
    label.setWidth(width() - label.left());
    painter.drawText(label, kitCheckTextFlags, m_props.label);
}

} // namespace quenby
