#include "Shell/Teams/LeadTab.h"

#include "Board/TeamWords.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitShape.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {
namespace {

QFont leadTabFont()
{
    return WorkspaceFont::font(LeadTab::fontSize, QFont::DemiBold);
}

} // namespace

LeadTab::LeadTab(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(props)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

void LeadTab::setProps(Props props)
{
    m_props = props;
    update();
}

QSize LeadTab::sizeHint() const
{
    const qreal word = QFontMetricsF(leadTabFont()).horizontalAdvance(TeamWords::leadTab.toString());
    return { int(std::ceil(padding * 2 + glyphSize + spacing + word)), height };
}

void LeadTab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, m_props.radius), m_props.color.value_or(WorkspaceTheme::outline()));
    const QColor ink = WorkspaceTheme::textInverse();
    const QRectF glyph(padding, (box.height() - glyphSize) / 2, glyphSize, glyphSize);
    KitIcon::paint(painter, KitGlyph::crown, glyph, glyphSize, ink);
    painter.setFont(leadTabFont());
    painter.setPen(ink);
    painter.drawText(QRectF(glyph.right() + spacing, 0, box.width() - glyph.right() - spacing, box.height()),
        Qt::AlignLeft | Qt::AlignVCenter, TeamWords::leadTab.toString());
}

} // namespace quenby
