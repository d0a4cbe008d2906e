/*
 * Measures and draws text with its digits in equal cells. Both `width` and `draw` go through
 * `figureRuns`, which splits the text and adds up the advances, so a measured width matches what
 * is drawn with the same font.
 */
#include "Shell/Kit/KitFigures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QString>

#include <algorithm>

namespace quenby::KitFigures {
namespace {

bool figureIsDigit(QChar character)
{
    // Only the ASCII digits count; `QChar::isDigit` would also accept digits of other scripts,
    // which `figureCell` does not measure.
    return character >= u'0' && character <= u'9';
}

qreal figureCell(const QFontMetricsF &metrics)
{
    qreal widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    return widest;
}

// Walks `text` as runs of other characters and single digits, handing each to `visit` with
// the width it takes.
template<typename Visit> qreal figureRuns(const QFontMetricsF &metrics, QStringView text, Visit visit)
{
    const qreal cell = figureCell(metrics);
    qreal x = 0;
    qsizetype start = 0;
    const auto flush = [&](qsizetype end) {
        // Neighbouring digits leave nothing between them, so no empty run is visited.
        if (end > start) {
            const QString run = text.mid(start, end - start).toString();
            const qreal advance = metrics.horizontalAdvance(run);
            visit(run, x, advance, false);
            x += advance;
        }
    };
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (!figureIsDigit(text[index]))
            continue;
        flush(index);
        const QString digit(text[index]);
        visit(digit, x, cell, true);
        x += cell;
        start = index + 1;
    }
    flush(text.size());
    return x;
}

} // namespace

qreal cell(const QFont &font)
{
    return figureCell(QFontMetricsF(font));
}

qreal width(const QFont &font, QStringView text)
{
    return figureRuns(QFontMetricsF(font), text, [](const QString &, qreal, qreal, bool) {});
}

qreal draw(QPainter &painter, QPointF origin, QStringView text)
{
    const QFontMetricsF metrics(painter.font());
    return figureRuns(metrics, text, [&](const QString &run, qreal x, qreal cell, bool digit) {
        // Half the spare room goes on each side: a "1" that is 5 wide in a cell of 8 starts 1.5
        // in.
        const qreal inset = digit ? (cell - metrics.horizontalAdvance(run)) / 2 : 0;
        painter.drawText(origin + QPointF(x + inset, 0), run);
    });
}

} // namespace quenby::KitFigures
