/*
 * Paints a shortcut as a key cap whose size follows its text. New props update the accessible
 * name, ask the surrounding layout to measure again and schedule a repaint; painting then picks
 * its colours and outline from the listening state.
 */
#include "Settings/SettingsKeys.h"

#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

SettingsKeys::SettingsKeys(Props props, QWidget *parent)
    : QWidget(parent)
{
    // Set before the props, because the size hint measures the text in this font.
    setFont(WorkspaceFont::mono(11.5));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(std::move(props));
}

void SettingsKeys::setProps(Props props)
{
    m_props = std::move(props);
    // The cap is painted, so a screen reader and the window's probes read its keys here.
    setAccessibleName(m_props.keys);
    updateGeometry();
    update();
}

QSize SettingsKeys::sizeHint() const
{
    const qreal text = QFontMetricsF(font()).horizontalAdvance(m_props.keys);
    // Rounded up so the text is not short of room: an advance of 30.2 plus 14 of padding makes
    // 44.2, giving a cap 45 wide.
    return QSize(int(std::ceil(text + 2 * sidePadding)), height);
}

QSize SettingsKeys::minimumSizeHint() const
{
    return sizeHint();
}

SettingsKeys::Colors SettingsKeys::colors(bool listening)
{
    if (listening)
        return { WorkspaceTheme::accent(), WorkspaceTheme::accentTint(), WorkspaceTheme::coral() };
    return { WorkspaceTheme::ink(), WorkspaceTheme::surface(), WorkspaceTheme::lineStrong() };
}

void SettingsKeys::paintEvent(QPaintEvent *)
{
    const Colors colors = SettingsKeys::colors(m_props.listening);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), colors.fill);
    // Stroked after the fill, which would otherwise cover the outline; an empty dash list goes
    // with the state that is not listening.
    KitShape::strokeInside(
        painter, box, radius, colors.outline, 1, m_props.listening ? QList<qreal> { 3, 2 } : QList<qreal> {});
    painter.setFont(font());
    painter.setPen(colors.text);
    painter.drawText(box.adjusted(sidePadding, 0, -sidePadding, 0), Qt::AlignCenter | Qt::TextSingleLine, m_props.keys);
}

} // namespace quenby
