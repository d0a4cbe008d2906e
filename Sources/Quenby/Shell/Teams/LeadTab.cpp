#include "Shell/Teams/LeadTab.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitShape.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QFont leadTabFont()
{
    return WorkspaceFont::font(10.5, QFont::DemiBold);
}

const QString &leadTabWord()
{
    static const QString word = u"Lead"_s;
    return word;
}

} // namespace

QSizeF LeadTab::size()
{
    const double text = QFontMetricsF(leadTabFont()).horizontalAdvance(leadTabWord());
    return { padding + glyphSize + spacing + text + padding, height };
}

void LeadTab::paint(QPainter &painter, QPointF topLeft, const QColor &color)
{
    const QRectF box(topLeft, size());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Square below, so the tab meets the edge it stands on without a notch.
    QPainterPath square;
    square.addRect(QRectF(box.left(), box.center().y(), box.width(), box.height() / 2));
    painter.fillPath(KitShape::roundedRect(box, radius).united(square), color);
    const QColor ink = WorkspaceTheme::textInverse();
    KitIcon::paint(painter, KitGlyph::crown,
        QRectF(box.left() + padding, box.top() + (height - glyphSize) / 2, glyphSize, glyphSize), ink);
    painter.setFont(leadTabFont());
    painter.setPen(ink);
    const QRectF text(
        box.left() + padding + glyphSize + spacing, box.top(), box.width() - 2 * padding - glyphSize - spacing, height);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, leadTabWord());
    painter.restore();
}

} // namespace quenby
