/*
 * Paints a single line of text, cut to the widget's present width at the time of painting.
 * setProps stores the text and its look, and the size hints tell the layout whether the line may
 * shrink.
 */
#include "Shell/Chat/Reply/ReplyLineText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

ReplyLineText::ReplyLineText(Props props, QWidget *parent)
    : QWidget(parent)
{
    setProps(std::move(props));
}

void ReplyLineText::setProps(Props props)
{
    // Only these three affect the size hints; a new colour or alignment needs just the repaint.
    const bool resized = props.text != m_props.text || props.font != m_props.font || props.natural != m_props.natural;
    m_props = std::move(props);
    setFont(m_props.font);
    setAccessibleName(m_props.text);
    setSizePolicy(m_props.natural ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (resized)
        updateGeometry();
    update();
}

QString ReplyLineText::shown() const
{
    // Line breaks would draw as boxes or break the line: they show as spaces.
    QString line = m_props.text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QFontMetricsF(m_props.font).elidedText(line, Qt::ElideRight, width());
}

QSize ReplyLineText::sizeHint() const
{
    const QFontMetricsF metrics(m_props.font);
    // Rounded up, so a text 80.2 wide asks for 81 and is not elided for want of a fraction.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_props.text))), int(std::ceil(metrics.height())));
}

QSize ReplyLineText::minimumSizeHint() const
{
    // A natural line refuses to go below its full width; any other may shrink to nothing across
    // but keeps its height.
    if (m_props.natural)
        return sizeHint();
    return QSize(0, sizeHint().height());
}

void ReplyLineText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_props.font);
    painter.setPen(WorkspaceTheme::color(m_props.color));
    painter.drawText(rect(), int(m_props.alignment) | Qt::TextSingleLine, shown());
}

} // namespace quenby
