/*
 * Measures and paints a small tab, both as a widget and, through static functions, for owners that
 * paint it on their own surface. The widget keeps its picture in a cached face: a change of colour
 * or run name throws that picture away, and the next paint event asks for a new one. Size comes
 * from the font and fixed paddings, so measuring and painting must use the same font, word and
 * spacings. A left click that ends inside the tab calls the choose callback.
 */
#include "Shell/Teams/LeadTab.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/PlainTooltip.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

QFont leadTabFont()
{
    return WorkspaceFont::font(10.5, QFont::DemiBold);
}

const QString kLeadWord = u"Lead"_s;

} // namespace

LeadTab::LeadTab(Props props, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(kLeadWord);
    setProps(std::move(props));
    resize(sizeHint());
}

LeadTab::~LeadTab() = default;

void LeadTab::setProps(Props props)
{
    // Compared before the move overwrites the old props. `choose` is left out: std::function
    // objects cannot be compared with each other, and it changes no pixels.
    const bool looks = props.color != m_props.color || props.run != m_props.run;
    m_props = std::move(props);
    // On a board it chooses its run; in a sheet's row it only marks the lead.
    if (m_props.choose)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    if (!looks)
        return;
    m_face.reset();
    // The run's name comes from the platform: never read as markup.
    setToolTip(m_props.run.isEmpty() ? QString() : PlainTooltip::of(u"Message "_s + m_props.run));
    update();
}

QColor LeadTab::fill() const
{
    const QList<QColor> palette = WorkspaceTheme::teamAuras();
    // An index outside the palette falls back to the outline colour, the same as no index.
    if (m_props.color && *m_props.color >= 0 && *m_props.color < palette.size())
        return palette[*m_props.color];
    return WorkspaceTheme::outline();
}

QSize LeadTab::sizeHint() const
{
    return tabSize().toSize();
}

void LeadTab::paintEvent(QPaintEvent *)
{
    m_face.paint(*this, [this](QPainter &face) { paintFace(face); });
}

void LeadTab::paintFace(QPainter &painter) const
{
    paintTab(painter, QRectF(rect()), fill());
}

QSizeF LeadTab::tabSize()
{
    const QFontMetricsF metrics(leadTabFont());
    // The fixed parts come to 7 + 10 + 4 + 7 = 28; a word 24.3 wide gives 52.3, rounded up to 53
    // so that it is not cut.
    const qreal width = sidePadding + crownSize + spacing + metrics.horizontalAdvance(kLeadWord) + sidePadding;
    const qreal height = verticalPadding + std::max(crownSize, metrics.height()) + verticalPadding;
    return { std::ceil(width), std::ceil(height) };
}

void LeadTab::paintTab(QPainter &painter, const QRectF &box, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Square below, so the tab meets the edge it stands on without a notch.
    QPainterPath shape;
    shape.moveTo(box.left(), box.bottom());
    shape.lineTo(box.left(), box.top() + radius);
    // Qt counts angles anticlockwise, so -90 sweeps clockwise: here from the left edge (180) to
    // the top (90), and in the next arc from the top to the right edge (0).
    shape.arcTo(QRectF(box.left(), box.top(), 2 * radius, 2 * radius), 180, -90);
    shape.lineTo(box.right() - radius, box.top());
    shape.arcTo(QRectF(box.right() - 2 * radius, box.top(), 2 * radius, 2 * radius), 90, -90);
    shape.lineTo(box.right(), box.bottom());
    shape.closeSubpath();
    painter.fillPath(shape, color);

    const QColor ink = WorkspaceTheme::background();
    const QRectF crown(box.left() + sidePadding, box.top() + (box.height() - crownSize) / 2, crownSize, crownSize);
    KitIcon::paint(painter, KitGlyph::crown, crown, crownSize, ink);
    painter.setFont(leadTabFont());
    painter.setPen(ink);
    // Runs to the tab's right edge, taking in the right padding, so the word has room to spare.
    const QRectF word(crown.right() + spacing, box.top(), box.right() - crown.right() - spacing, box.height());
    painter.drawText(word, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, kLeadWord);
    painter.restore();
}

void LeadTab::mousePressEvent(QMouseEvent *event)
{
    // An accepted press brings the matching release to this widget; other buttons are left to the
    // parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void LeadTab::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the tab before letting go cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    event->accept();
    if (m_props.choose)
        m_props.choose();
}

} // namespace quenby
