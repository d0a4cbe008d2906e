#include "Shell/Kit/KitShapedLine.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace quenby {

namespace {

// What drawText changes or splits before it lays a line out: such text takes its way.
bool shapedLineTakesDrawText(const QString &text)
{
    return text.isEmpty() || std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\r' || c == u'\n' || c == u'\t' || c == QChar(0x9c);
    });
}

} // namespace

KitShapedLine::KitShapedLine() = default;
KitShapedLine::~KitShapedLine() = default;

bool KitShapedLine::layOut(QPainter &painter, const QString &text)
{
    if (shapedLineTakesDrawText(text))
        return false;
    const QFont &font = painter.font();
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    if (!m_layout || text != m_text || dpi != m_dpi || !(font == m_font) || font.resolveMask() != m_font.resolveMask()) {
        // Laid out as drawText lays out a line that does not wrap: left to right as the
        // painter reads, aligned left (the box places it), as wide as it runs.
        m_layout = std::make_unique<QTextLayout>(text, font);
        QTextOption option;
        option.setTextDirection(painter.layoutDirection());
        option.setAlignment(Qt::AlignLeft);
        m_layout->setTextOption(option);
        m_layout->setCacheEnabled(true);
        m_layout->beginLayout();
        QTextLine line = m_layout->createLine();
        if (line.isValid()) {
            line.setLineWidth(0x01000000);
            line.setPosition(QPointF(0, 0));
            m_height = line.ascent() + line.descent();
        }
        m_layout->endLayout();
        m_text = text;
        m_font = font;
        m_dpi = dpi;
    }
    return m_layout->lineCount() == 1;
}

void KitShapedLine::draw(QPainter &painter, const QRectF &box, const QString &text, int flags)
{
    if ((flags & ~int(Qt::TextSingleLine)) != int(Qt::AlignLeft | Qt::AlignVCenter) || !layOut(painter, text)) {
        painter.drawText(box, flags, text);
        return;
    }
    const qreal top = (box.height() - m_height) / 2;
    const QTextLine line = m_layout->lineAt(0);
    const bool spills = line.naturalTextWidth() > box.width() || m_height > box.height();
    if (spills) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    line.draw(&painter, QPointF(box.x(), box.y() + top));
    if (spills)
        painter.restore();
}

void KitShapedLine::drawAt(QPainter &painter, const QPointF &baseline, const QString &text)
{
    if (!layOut(painter, text)) {
        painter.drawText(baseline, text);
        return;
    }
    const QTextLine line = m_layout->lineAt(0);
    line.draw(&painter, QPointF(baseline.x(), baseline.y() - line.ascent()));
}

} // namespace quenby
