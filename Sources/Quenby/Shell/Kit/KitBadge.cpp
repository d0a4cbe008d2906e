#include "Shell/Kit/KitBadge.h"

#include "Presentation/BadgeWords.h"
#include "Shell/Kit/KitShape.h"
#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

namespace {

constexpr qreal badgeHeight = 21;
constexpr qreal badgeSidePadding = 8;

struct BadgeColors
{
    QColor text;
    QColor fill;
    QColor border; // invalid: no border
    bool dashed = false;
};

BadgeColors badgeColors(KitBadge::Tone tone)
{
    using Tone = KitBadge::Tone;
    switch (tone) {
    case Tone::plain:
    case Tone::local:
        return { WorkspaceTheme::secondary(), WorkspaceTheme::well(), {} };
    case Tone::ok:
        return { WorkspaceTheme::ok(), WorkspaceTheme::okBG(), WorkspaceTheme::okLine() };
    case Tone::warn:
        return { WorkspaceTheme::warn(), WorkspaceTheme::warnBG(), WorkspaceTheme::warnLine() };
    case Tone::bad:
        return { WorkspaceTheme::bad(), WorkspaceTheme::badBG(), WorkspaceTheme::badLine() };
    case Tone::info:
        return { WorkspaceTheme::info(), WorkspaceTheme::infoBG(), WorkspaceTheme::infoLine() };
    case Tone::soft:
        return { WorkspaceTheme::secondary(), WorkspaceTheme::surface(), WorkspaceTheme::line(), true };
    case Tone::moving:
        return { WorkspaceTheme::accent(), WorkspaceTheme::surface(), WorkspaceTheme::coral(), true };
    case Tone::cloud:
        return { WorkspaceTheme::textInverse(), WorkspaceTheme::outline(), WorkspaceTheme::outline() };
    case Tone::tag:
        return { WorkspaceTheme::onGlow(), WorkspaceTheme::coral(), {} };
    case Tone::strike:
        break;
    }
    return { WorkspaceTheme::text3(), WorkspaceTheme::well(), {} };
}

} // namespace

KitBadge::KitBadge(Props props, QWidget *parent)
    : QWidget(parent)
{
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

QFont KitBadge::labelFont() const
{
    QFont font = WorkspaceFont::font(11.5, QFont::Medium);
    font.setStrikeOut(m_props.tone == Tone::strike);
    return font;
}

QSize KitBadge::sizeHint() const
{
    const qreal textWidth = QFontMetricsF(labelFont()).horizontalAdvance(shownText());
    return QSize(int(std::ceil(textWidth + 2 * badgeSidePadding)), int(badgeHeight));
}

QSize KitBadge::minimumSizeHint() const
{
    return sizeHint();
}

void KitBadge::paintEvent(QPaintEvent *)
{
    const BadgeColors colors = badgeColors(m_props.tone);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::capsule(box), colors.fill);
    if (colors.border.isValid())
        KitShape::strokeInside(
            painter, box, box.height() / 2, colors.border, 1, colors.dashed ? QList<qreal> { 3, 2 } : QList<qreal> {});
    painter.setFont(labelFont());
    painter.setPen(colors.text);
    painter.drawText(box.adjusted(badgeSidePadding, 0, -badgeSidePadding, 0), Qt::AlignCenter, shownText());
}

} // namespace quenby
