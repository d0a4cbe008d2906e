/*
 * Paints one agent's row as a single button: a state dot, the name on the left, the place on the
 * right and a hover tint that fades in and out. The constructor and setProps() turn the agent's
 * and board's names into the texts to show, and painting, measuring and the accessible label work
 * from those. places() shares the width between the two texts, and paintEvent() elides each to the
 * width it was given. Clicking runs the `open` callback of the current props.
 */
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
namespace {

// The flexible space between the name and the place is never narrower than this.
constexpr qreal runningLeastSpace = 8;

// places() measures with this font and paintEvent() draws with it; the two must stay the same, or
// texts are cut too early or run over their share.
QFont runningNameFont()
{
    return WorkspaceFont::font(14.5, QFont::Medium);
}

QFont runningPlaceFont()
{
    return WorkspaceFont::font(13);
}

} // namespace

NeedsYouRunningRow::NeedsYouRunningRow(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
    , m_hover(std::make_unique<KitFade>(*this, hoverMs))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Reached with the Tab key; a click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The agent's name comes from the platform: drawn by the rule for texts from elsewhere, so
    // a name of many marks stalls no paint of the row.
    m_shownName = TextRules::decidingLine(m_props.agent.name);
    m_shownBoard = m_props.board ? std::optional(TextRules::decidingLine(*m_props.board)) : std::nullopt;
    KitIdentity::setLabel(*this, m_shownName);
    // Reads m_props at the moment of the click, so a callback replaced by setProps() takes effect
    // without connecting again.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.open)
            m_props.open();
    });
}

NeedsYouRunningRow::~NeedsYouRunningRow() = default;

// The shown texts and the label are derived from the props, so they are renewed together with
// them. The height is fixed, so a repaint is enough and no layout is asked for.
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
    // Stands in for a missing board, not for a board whose name is empty.
    return m_shownBoard.value_or(u"Not on a board"_s);
}

NeedsYouRunningRow::Places NeedsYouRunningRow::places(qreal width, const QString &name, const QString &place)
{
    const qreal nameLeft = padding + dotFrame + gap;
    const qreal right = width - padding;
    // The space stands between two gaps of its own: name, gap, space, gap, place.
    const qreal room = std::max<qreal>(0, right - nameLeft - gap - runningLeastSpace - gap);
    qreal nameWidth = QFontMetricsF(runningNameFont()).horizontalAdvance(name);
    qreal placeWidth = QFontMetricsF(runningPlaceFont()).horizontalAdvance(place);
    // When both texts don't fit, the one within half the room keeps its full width and the other
    // takes the rest. With a room of 200, a name of 180 and a place of 60 become 140 and 60; a
    // name of 70 and a place of 150 become 70 and 130; two of 150 get 100 each.
    if (nameWidth + placeWidth > room) {
        const qreal half = room / 2;
        if (placeWidth <= half)
            nameWidth = room - placeWidth;
        else if (nameWidth <= half)
            placeWidth = room - nameWidth;
        else
            nameWidth = placeWidth = half;
    }
    return { .name = QRectF(nameLeft, 0, nameWidth, rowHeight),
        .place = QRectF(right - placeWidth, 0, placeWidth, rowHeight) };
}

void NeedsYouRunningRow::setHovering(bool hovering)
{
    // Without a change of state the fade is left alone.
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
        // On a side that meets another row, the shape is pushed out by twice the radius, so its
        // curves fall outside the clip and the edge comes out straight. A row that is both first
        // and last keeps all four corners round.
        const QRectF rounded = box.adjusted(0, m_props.first ? 0 : -reach, 0, m_props.last ? 0 : reach);
        QPainterPath shape = KitShape::roundedRect(rounded, listRadius);
        QPainterPath clip;
        clip.addRect(box);
        QColor tint = WorkspaceTheme::hover();
        // The fade scales the theme's own alpha: a tint of 0.1 is painted at 0.05 halfway through.
        tint.setAlphaF(float(tint.alphaF() * hover));
        painter.fillPath(shape.intersected(clip), tint);
    }
    StateChipDot::paint(
        painter, NeedsYouLists::chip(m_props.agent), QPointF(padding + dotFrame / 2.0, box.center().y()));

    const Places at = places(box.width(), m_shownName, place());
    const QFont placeFont = runningPlaceFont();
    const QFontMetricsF placeMetrics(placeFont);
    const QFont nameFont = runningNameFont();
    const QFontMetricsF nameMetrics(nameFont);
    painter.setFont(nameFont);
    painter.setPen(WorkspaceTheme::ink());
    // The extra half point keeps a text exactly as wide as its rectangle from being elided through
    // rounding.
    painter.drawText(at.name, Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(m_shownName, Qt::ElideRight, at.name.width() + 0.5));
    painter.setFont(placeFont);
    painter.setPen(WorkspaceTheme::secondary());
    painter.drawText(at.place.adjusted(0, 0, 1, 0), Qt::AlignRight | Qt::AlignVCenter,
        placeMetrics.elidedText(place(), Qt::ElideRight, at.place.width() + 0.5));
}

} // namespace quenby
