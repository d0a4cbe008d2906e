/*
 * Paints a card from its Props alone, with no child widgets, so one paintEvent call produces the
 * fill, border, two text lines and placeholder bars. The constructor and setProps() store the
 * Props and keep the accessible name equal to the title. CanvasSurface changes only the selected
 * flag through setProps(), after comparing it with the current one.
 */
#include "Shell/Board/Canvas/CanvasPlainCard.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitShape.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {
constexpr qreal kPlainCardRadius = 14;
constexpr qreal kPlainCardPadding = 16;
} // namespace

CanvasPlainCard::CanvasPlainCard(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setObjectName(u"board-card"_s);
    setAccessibleName(m_props.title);
    setAttribute(Qt::WA_TranslucentBackground);
}

CanvasPlainCard::~CanvasPlainCard() = default;

// Repaints even when nothing changed, so callers that update often should compare with props()
// first.
void CanvasPlainCard::setProps(Props props)
{
    m_props = std::move(props);
    setAccessibleName(m_props.title);
    update();
}

void CanvasPlainCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    painter.fillPath(KitShape::roundedRect(box, kPlainCardRadius), WorkspaceTheme::surface());
    KitShape::strokeInside(painter, box, kPlainCardRadius,
        m_props.selected ? WorkspaceTheme::outline() : WorkspaceTheme::line(), m_props.selected ? 2 : 1);
    const QFont title = WorkspaceFont::font(15, QFont::DemiBold);
    const QFontMetricsF titleMetrics(title);
    painter.setFont(title);
    painter.setPen(WorkspaceTheme::ink());
    const qreal inner = box.width() - 2 * kPlainCardPadding;
    // drawText() takes a baseline, so the ascent is added to put the top of the text at the
    // padding.
    painter.drawText(QPointF(kPlainCardPadding, kPlainCardPadding + titleMetrics.ascent()),
        titleMetrics.elidedText(m_props.title, Qt::ElideRight, inner));
    const QFont small = WorkspaceFont::font(12.5);
    const QFontMetricsF smallMetrics(small);
    painter.setFont(small);
    painter.setPen(WorkspaceTheme::secondary());
    painter.drawText(QPointF(kPlainCardPadding, kPlainCardPadding + titleMetrics.height() + 6 + smallMetrics.ascent()),
        smallMetrics.elidedText(m_props.line, Qt::ElideRight, inner));
    // A few still lines stand for the conversation the card will show.
    painter.setPen(Qt::NoPen);
    // The 22 is the 6 between the two text lines plus 16 below the second.
    const qreal top = kPlainCardPadding + titleMetrics.height() + smallMetrics.height() + 22;
    for (int line = 0; line < 3; ++line) {
        const qreal y = top + line * 18;
        // A bar that would reach into the bottom padding ends the loop, so a short card shows
        // fewer bars or none.
        if (y + 8 > box.height() - kPlainCardPadding)
            break;
        // The widths are 0.9, 0.8 and 0.55 of the inner width, the last shortest like the end of a
        // paragraph.
        const qreal width = inner * (line == 2 ? 0.55 : 0.9 - line * 0.1);
        painter.fillPath(KitShape::roundedRect(QRectF(kPlainCardPadding, y, width, 8), 4), WorkspaceTheme::skeleton());
    }
}

} // namespace quenby
