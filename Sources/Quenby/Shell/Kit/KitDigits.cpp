/*
 * Measures and draws a line of text with its digits in equal cells. Both width() and draw() go
 * through walkDigits(), which does the placing, so the measured width matches what is drawn.
 */
#include "Shell/Kit/KitDigits.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace quenby::KitDigits {

namespace {

qreal digitCell(const QFontMetricsF &metrics)
{
    qreal widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    return widest;
}

// Walks `text` a character (or surrogate pair) at a time, handing each piece its left edge
// and the width it takes.
template<typename Visit> qreal walkDigits(const QFont &font, QStringView text, Visit visit)
{
    const QFontMetricsF metrics(font);
    const qreal cell = digitCell(metrics);
    qreal x = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // A high surrogate at the very end has no partner and is taken alone, which keeps the walk
        // inside the text.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView piece = text.mid(i, length);
        const qreal own = metrics.horizontalAdvance(piece.toString());
        // isDigit() also accepts digits of other scripts, but the cell is measured from 0 to 9
        // only, so the rest keep their own advance.
        const bool digit = length == 1 && text[i].isDigit() && text[i].unicode() < 0x80;
        const qreal advance = digit ? cell : own;
        // In a cell of 8, a digit 5 wide starts 1.5 in; for other characters the shift is zero.
        visit(piece, x + (advance - own) / 2);
        x += advance;
        i += length;
    }
    return x;
}

} // namespace

qreal width(const QFont &font, QStringView text)
{
    return walkDigits(font, text, [](QStringView, qreal) {});
}

void draw(QPainter &painter, const QFont &font, QStringView text, QPointF origin)
{
    painter.save();
    painter.setFont(font);
    walkDigits(font, text, [&painter, origin](QStringView piece, qreal left) {
        painter.drawText(QPointF(origin.x() + left, origin.y()), piece.toString());
    });
    painter.restore();
}

} // namespace quenby::KitDigits
