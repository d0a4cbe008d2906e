/*
 * Draws a place's glyph and name on one line and tells layouts how much room they take. setProps
 * stores the values that every other method reads; words, font, colour and glyph room are worked
 * out from them on each call, so measuring and painting agree. Painting cuts the name to the width
 * left after the glyph.
 */
#include "Shell/Kit/PlaceText.h"

#include "Presentation/PlaceLabel.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIcon.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

PlaceText::PlaceText(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::text(*this);
    setProps(std::move(props));
}

void PlaceText::setProps(Props props)
{
    // Stored before the rest, since shownText() and the size policy read m_props.
    m_props = std::move(props);
    setAccessibleName(shownText());
    // Preferred lets a layout shrink the widget down to minimumSizeHint(); Fixed holds it at
    // sizeHint().
    setSizePolicy(m_props.truncates ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
    update();
}

QString PlaceText::shownText() const
{
    return PlaceLabel::words(m_props.text);
}

std::optional<KitGlyph> PlaceText::glyph(PlaceTone tone)
{
    switch (PlaceLabel::glyph(tone)) {
    case PlaceLabel::Glyph::cloud:
        return KitGlyph::cloud;
    case PlaceLabel::Glyph::mac:
        return KitGlyph::mac;
    case PlaceLabel::Glyph::moving:
        return KitGlyph::arrow;
    case PlaceLabel::Glyph::none:
        break;
    }
    return std::nullopt;
}

QColor PlaceText::color() const
{
    // Checked before the tone, so an agent that ended while its place was moving shows the third
    // text colour, not the accent.
    if (m_props.ended)
        return WorkspaceTheme::text3();
    return m_props.tone == PlaceTone::moving ? WorkspaceTheme::accent() : WorkspaceTheme::secondary();
}

QFont PlaceText::nameFont() const
{
    return m_props.mono ? WorkspaceFont::mono(m_props.size) : WorkspaceFont::font(m_props.size);
}

qreal PlaceText::glyphRoom() const
{
    // At size 12 a glyph takes 12 + 1 + 5 = 18 points, its gap included; without one the name
    // starts at the left edge.
    return glyph(m_props.tone) ? m_props.size + 1 + spacing : 0;
}

QSize PlaceText::sizeHint() const
{
    const QFontMetricsF metrics(nameFont());
    const qreal width = glyphRoom() + metrics.horizontalAdvance(shownText());
    const qreal height = std::max(metrics.height(), glyph(m_props.tone) ? m_props.size + 1 : 0.0);
    // Rounded up, because a width cut down to whole points could be narrower than the words and
    // make paintEvent elide a name that has its ideal width.
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

QSize PlaceText::minimumSizeHint() const
{
    if (!m_props.truncates)
        return sizeHint();
    // The glyph and an ellipsis.
    const qreal ellipsis = QFontMetricsF(nameFont()).horizontalAdvance(u"\u2026"_s);
    return QSize(int(std::ceil(glyphRoom() + ellipsis)), sizeHint().height());
}

void PlaceText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = color();
    const QRectF box(rect());
    if (const std::optional<KitGlyph> mark = glyph(m_props.tone)) {
        const qreal side = m_props.size + 1;
        KitIcon::paint(painter, *mark, QRectF(box.left(), box.top(), side, box.height()), side, ink);
    }
    // The same room sizeHint() counted; a different offset here would shorten names that should
    // fit.
    const QRectF name = box.adjusted(glyphRoom(), 0, 0, 0);
    const QFont font = nameFont();
    const QString &shown = m_shown.elided(shownText(), font, name.width());
    painter.setFont(font);
    painter.setPen(ink);
    m_shaped.draw(painter, name, shown, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
}

} // namespace quenby
