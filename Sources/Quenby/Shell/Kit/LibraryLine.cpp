/*
 * Draws one line of text cut to the widget's width. The constructor and setProps turn the given
 * text into a cleaned line; sizeHint measures that line once, and shownText elides it once per
 * width, both caching in mutable members. setProps drops both caches, while a resize needs no hook
 * because shownText compares widths when asked.
 */
#include "Shell/Kit/LibraryLine.h"

#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIdentity.h"
#include "Support/TextRules.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

LibraryLine::LibraryLine(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_line(TextRules::shownName(m_props.text))
{
    // Marked before it is named: naming it can already make (and keep) its accessibility
    // interface, which without the mark is a plain widget's rather than static text.
    KitAccessibility::text(*this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    KitIdentity::setLabel(*this, m_line.text());
}

void LibraryLine::setProps(Props props)
{
    m_props = std::move(props);
    m_line = TextRules::shownName(m_props.text);
    // Both caches hold results for the old text and font; -1 matches no real width, so the next
    // shownText elides afresh.
    m_natural.reset();
    m_shownWidth = -1;
    KitIdentity::setLabel(*this, m_line.text());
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
    if (m_shownWidth != width()) {
        m_shown = QFontMetricsF(m_props.font).elidedText(m_line.text(), m_props.truncation, width());
        m_shownWidth = width();
    }
    return m_shown;
}

QSize LibraryLine::sizeHint() const
{
    if (!m_natural) {
        const QFontMetricsF metrics(m_props.font);
        m_natural = QSize(int(std::ceil(metrics.horizontalAdvance(m_line.text()))), int(std::ceil(metrics.height())));
    }
    return *m_natural;
}

QSize LibraryLine::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void LibraryLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_props.font);
    painter.setPen(m_props.color ? m_props.color() : palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

} // namespace quenby
