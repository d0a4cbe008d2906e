/*
 * Paints a fixed-size capsule holding a coloured mark and a name. The size hint and the painting
 * add up the same constants and measure with the same font, so a change to one has to be made in
 * the other or the name no longer fits.
 */
#include "Shell/Marketplace/Skills/SkillRuntimePill.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quenby {

namespace {

QFont runtimePillFont()
{
    return WorkspaceFont::mono(12);
}

} // namespace

SkillRuntimePill::SkillRuntimePill(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setAccessibleName(m_props.name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SkillRuntimePill::sizeHint() const
{
    const qreal text = QFontMetricsF(runtimePillFont()).horizontalAdvance(m_props.name);
    // Rounded up so the last letter isn't cut: a name 40.2 wide gives 20 + 7 + 6 + 40.2 = 73.2, so
    // 74.
    return { int(std::ceil(inset * 2 + mark + gap + text)), height };
}

void SkillRuntimePill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the outline's height makes the ends half circles: 26 less 1 is 25, so the radius is
    // 12.5.
    const qreal round = bounds.height() / 2;
    painter.setPen(QPen(WorkspaceTheme::line(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds, round, round);
    const QRectF square(inset, (height - mark) / 2, mark, mark);
    QPainterPath markPath;
    markPath.addRoundedRect(square, markRadius, markRadius);
    // An empty colour function falls back to the ink colour.
    painter.fillPath(markPath, m_props.color ? m_props.color() : WorkspaceTheme::ink());
    painter.setPen(WorkspaceTheme::ink());
    painter.setFont(runtimePillFont());
    const QRectF words(inset + mark + gap, 0, width() - inset * 2 - mark - gap, height);
    painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter, m_props.name);
}

} // namespace quenby
