#include "Shell/Kit/KitBadge.h"

#include "Presentation/BadgeWords.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

KitBadge::KitBadge(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::text(*this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(std::move(props));
}

void KitBadge::setProps(Props props)
{
    m_props = std::move(props);
    setAccessibleName(shownText());
    updateGeometry();
    update();
}

QString KitBadge::shownText() const
{
    return BadgeWords::shown(m_props.text);
}

KitBadge::Colors KitBadge::colors(Tone tone)
{
    namespace Theme = WorkspaceTheme;
    const QColor clear(Qt::transparent);
    switch (tone) {
    case Tone::plain:
    case Tone::local:
        return { Theme::secondary(), Theme::well(), clear };
    case Tone::ok:
        return { Theme::ok(), Theme::okBG(), Theme::okLine() };
    case Tone::warn:
        return { Theme::warn(), Theme::warnBG(), Theme::warnLine() };
    case Tone::bad:
        return { Theme::bad(), Theme::badBG(), Theme::badLine() };
    case Tone::info:
        return { Theme::info(), Theme::infoBG(), Theme::infoLine() };
    case Tone::soft:
        return { Theme::secondary(), Theme::surface(), Theme::line(), true };
    case Tone::moving:
        return { Theme::accent(), Theme::surface(), Theme::coral(), true };
    case Tone::cloud:
        return { Theme::textInverse(), Theme::outline(), Theme::outline() };
    case Tone::tag:
        return { Theme::onGlow(), Theme::coral(), clear };
    case Tone::strike:
        break;
    }
    return { Theme::text3(), Theme::well(), clear };
}

QFont KitBadge::labelFont() const
{
    QFont font = WorkspaceFont::font(11.5, QFont::Medium);
    font.setStrikeOut(m_props.tone == Tone::strike);
    return font;
}

QSize KitBadge::sizeHint() const
{
    qreal content = QFontMetricsF(labelFont()).horizontalAdvance(shownText());
    if (m_props.glyph)
        content += glyphSize + spacing;
    return QSize(int(std::ceil(content + 2 * sidePadding)), int(height));
}

QSize KitBadge::minimumSizeHint() const
{
    return sizeHint();
}

void KitBadge::paintEvent(QPaintEvent *)
{
    const Colors look = colors(m_props.tone);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::capsule(box), look.fill);
    KitShape::strokeInside(
        painter, box, box.height() / 2, look.border, 1, look.dashed ? QList<qreal> { 3, 2 } : QList<qreal> {});
    QRectF content = box.adjusted(sidePadding, 0, -sidePadding, 0);
    if (m_props.glyph) {
        KitIcon::paint(painter, *m_props.glyph, QRectF(content.left(), content.top(), glyphSize, content.height()),
            glyphSize, look.text);
        content.setLeft(content.left() + glyphSize + spacing);
    }
    painter.setFont(labelFont());
    painter.setPen(look.text);
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

} // namespace quenby
