#include "Shell/NeedsYou/NeedsYouRunningRow.h"

#include "Support/TextRules.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/NeedsYouLists.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/StateChipDot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

NeedsYouRunningRow::NeedsYouRunningRow(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
    , m_hover(std::make_unique<KitFade>(*this, hoverMs))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The agent's name comes from the platform: drawn by the rule for texts from elsewhere, so
    // a name of many marks stalls no paint of the row.
    m_shownName = TextRules::decidingLine(m_props.agent.name);
    m_shownBoard = m_props.board ? std::optional(TextRules::decidingLine(*m_props.board)) : std::nullopt;
    KitIdentity::setLabel(*this, m_shownName);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.open)
            m_props.open();
    });
}

NeedsYouRunningRow::~NeedsYouRunningRow() = default;

void NeedsYouRunningRow::setProps(Props props)
{
    m_props = std::move(props);
    m_shownName = TextRules::decidingLine(m_props.agent.name);
    m_shownBoard = m_props.board ? std::optional(TextRules::decidingLine(*m_props.board)) : std::nullopt;
    KitIdentity::setLabel(*this, m_shownName);
    update();
}

QString NeedsYouRunningRow::place() const
{
    return m_shownBoard.value_or(u"Not on a board"_s);
}

void NeedsYouRunningRow::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_hover->set(hovering);
    update();
}

QSize NeedsYouRunningRow::sizeHint() const
{
    return { 480, rowHeight };
}

void NeedsYouRunningRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void NeedsYouRunningRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

void NeedsYouRunningRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (const qreal hover = m_hover->value(); hover > 0) {
        // Rounded where the row meets the list's own corners, square between rows.
        const qreal reach = listRadius * 2;
        const QRectF rounded = box.adjusted(0, m_props.first ? 0 : -reach, 0, m_props.last ? 0 : reach);
        QPainterPath shape = KitShape::roundedRect(rounded, listRadius);
        QPainterPath clip;
        clip.addRect(box);
        QColor tint = WorkspaceTheme::hover();
        tint.setAlphaF(float(tint.alphaF() * hover));
        painter.fillPath(shape.intersected(clip), tint);
    }
    StateChipDot::paint(
        painter, NeedsYouLists::chip(m_props.agent), QPointF(padding + dotFrame / 2.0, box.center().y()));

    const QFont placeFont = WorkspaceFont::font(13);
    const QFontMetricsF placeMetrics(placeFont);
    const qreal nameLeft = padding + dotFrame + gap;
    const qreal right = box.width() - padding;
    // The board's name keeps its width up to half the row; the agent's name gets the rest.
    const qreal placeWidth
        = std::min(placeMetrics.horizontalAdvance(place()), std::max<qreal>(0, (right - nameLeft) / 2));
    const qreal nameWidth = std::max<qreal>(0, right - placeWidth - gap - 8 - nameLeft);

    const QFont nameFont = WorkspaceFont::font(14.5, QFont::Medium);
    const QFontMetricsF nameMetrics(nameFont);
    painter.setFont(nameFont);
    painter.setPen(WorkspaceTheme::ink());
    painter.drawText(QRectF(nameLeft, 0, nameWidth, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(m_shownName, Qt::ElideRight, nameWidth));
    painter.setFont(placeFont);
    painter.setPen(WorkspaceTheme::secondary());
    painter.drawText(QRectF(right - placeWidth, 0, placeWidth + 1, box.height()), Qt::AlignRight | Qt::AlignVCenter,
        placeMetrics.elidedText(place(), Qt::ElideRight, placeWidth + 0.5));
}

} // namespace quenby
