/*
 * Paints a step's heading: an optional round mark and the title beside it. hasMark() and titleX()
 * decide the geometry for both the size hints and painting, so the two agree on where the title
 * starts. setProps() refreshes the accessible name, the layout and the picture together.
 */
#include "Shell/Marketplace/Kit/StepTitle.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIcon.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QFont stepTitleFont()
{
    return WorkspaceFont::font(14.5, QFont::DemiBold);
}

QFont stepNumberFont()
{
    return WorkspaceFont::font(11);
}

} // namespace

StepTitle::StepTitle(Props props, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    KitAccessibility::text(*this);
    setProps(std::move(props));
}

void StepTitle::setProps(Props props)
{
    m_props = std::move(props);
    setAccessibleName(m_props.done ? m_props.title + u", done"_s : m_props.title);
    updateGeometry();
    update();
}

QSize StepTitle::sizeHint() const
{
    const QFontMetricsF metrics(stepTitleFont());
    // The mark can be taller than the title, and counts here only when it is drawn.
    const int height = int(std::ceil(std::max(metrics.height(), hasMark() ? qreal(markSize) : 0)));
    return { titleX() + int(std::ceil(metrics.horizontalAdvance(m_props.title))), height };
}

// The title may shrink to nothing, but the mark and its spacing keep their room: 32 points with a
// mark, 0 without.
QSize StepTitle::minimumSizeHint() const
{
    return { titleX(), sizeHint().height() };
}

void StepTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal mid = height() / 2.0;
    if (hasMark()) {
        const QRectF mark(0, mid - markSize / 2.0, markSize, markSize);
        if (m_props.done) {
            QPainterPath circle;
            circle.addEllipse(mark);
            painter.fillPath(circle, WorkspaceTheme::ok());
            KitIcon::paint(painter, KitGlyph::check, mark, checkSize, WorkspaceTheme::textInverse());
        } else {
            painter.setPen(QPen(WorkspaceTheme::line(), 1));
            painter.setBrush(Qt::NoBrush);
            // A 1-point pen straddles its path, so half a point of inset keeps the ring inside the
            // 22-point square.
            painter.drawEllipse(mark.adjusted(0.5, 0.5, -0.5, -0.5));
            painter.setFont(stepNumberFont());
            painter.setPen(WorkspaceTheme::secondary());
            // The number is present here: hasMark() was true and the step is not done.
            painter.drawText(mark, Qt::AlignCenter, QString::number(*m_props.number));
        }
    }
    const QFont font = stepTitleFont();
    painter.setFont(font);
    painter.setPen(WorkspaceTheme::ink());
    // At a width of 132 a marked step leaves 100 points for the title; a longer one ends in an
    // ellipsis.
    const QRectF words(titleX(), 0, width() - titleX(), height());
    painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(font).elidedText(m_props.title, Qt::ElideRight, words.width()));
}

} // namespace quenby
