/*
 * Lays out and paints a dot followed by a word on a shared baseline. The size hint, the baseline
 * and the dot's centre come from the same font metrics and constants that painting uses, so a
 * change to one measure must be carried through the others.
 */
#include "Shell/Kit/StateChip.h"

#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/StateChipDot.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quenby {

StateChip::StateChip(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::text(*this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(std::move(props));
}

void StateChip::setProps(Props props)
{
    m_props = std::move(props);
    setAccessibleName(m_props.word);
    // The word, its size and the chip's font weight all bear on the size hint, so the layout must
    // ask again.
    updateGeometry();
    update();
}

QFont StateChip::wordFont(BoardCardChip chip, qreal size)
{
    return WorkspaceFont::font(size, chip == BoardCardChip::user ? QFont::DemiBold : QFont::Medium);
}

QColor StateChip::wordColor(BoardCardChip chip)
{
    switch (chip) {
    case BoardCardChip::archived:
    case BoardCardChip::ended:
        return WorkspaceTheme::text3();
    case BoardCardChip::failed:
        return WorkspaceTheme::bad();
    case BoardCardChip::user:
        return WorkspaceTheme::accent();
    default:
        break;
    }
    return WorkspaceTheme::ink();
}

// The taller of the word's ascent and the dot's reach above the baseline. At size 12 the dot
// reaches 0.36 × 12 + 6 = 10.32.
qreal StateChip::above() const
{
    const QFontMetricsF metrics(wordFont(m_props.chip, m_props.size));
    const qreal dotTop = dotLift * m_props.size + StateChipDot::frameSize / 2;
    return std::max(metrics.ascent(), dotTop);
}

qreal StateChip::baseline() const
{
    return above();
}

QPointF StateChip::dotCentre() const
{
    return QPointF(StateChipDot::frameSize / 2, baseline() - dotLift * m_props.size);
}

QSize StateChip::sizeHint() const
{
    const QFontMetricsF metrics(wordFont(m_props.chip, m_props.size));
    // At size 12 the frame reaches 6 - 4.32 = 1.68 below the baseline; the word's descent counts
    // when it is deeper.
    const qreal below = std::max(metrics.descent(), StateChipDot::frameSize / 2 - dotLift * m_props.size);
    const qreal width = StateChipDot::frameSize + spacing + metrics.horizontalAdvance(m_props.word);
    // Rounded up, so a fraction of a point is not cut off the word or the dot.
    return QSize(int(std::ceil(width)), int(std::ceil(above() + below)));
}

QSize StateChip::minimumSizeHint() const
{
    return sizeHint();
}

void StateChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StateChipDot::paint(painter, m_props.chip, dotCentre());
    painter.setFont(wordFont(m_props.chip, m_props.size));
    painter.setPen(wordColor(m_props.chip));
    m_shaped.drawAt(painter, QPointF(StateChipDot::frameSize + spacing, baseline()), m_props.word);
}

} // namespace quenby
