/*
 * Draws one line of text, left-aligned, centred in height and elided to the current width. The
 * full text stays in the props and is given out as the label, while `shownText` works out the cut
 * version when asked, so a resize leaves nothing to update. `setText` goes through `setProps`,
 * which renews the label, the geometry and the picture together.
 */
#include "Shell/Library/LibraryLine.h"

#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIdentity.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

LibraryLine::LibraryLine(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    KitIdentity::setLabel(*this, m_props.text);
    KitAccessibility::text(*this);
}

void LibraryLine::setProps(Props props)
{
    m_props = std::move(props);
    KitIdentity::setLabel(*this, m_props.text);
    updateGeometry();
    update();
}

void LibraryLine::setText(const QString &text)
{
    Props next = m_props;
    next.text = text;
    setProps(std::move(next));
}

QString LibraryLine::shownText() const
{
    return QFontMetricsF(m_props.font).elidedText(m_props.text, m_props.truncation, width());
}

QSize LibraryLine::sizeHint() const
{
    const QFontMetricsF metrics(m_props.font);
    // Rounded up, so an advance of 80.2 asks for 81 and the text is not cut at its own hint.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_props.text))), int(std::ceil(metrics.height())));
}

QSize LibraryLine::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout squeeze the line, which then elides.
    return QSize(0, sizeHint().height());
}

void LibraryLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_props.font);
    // The colour is a function called at each paint, so a changed colour shows on the next one;
    // without it the palette's text colour serves.
    painter.setPen(m_props.color ? m_props.color() : palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

} // namespace quenby
