/*
 * Draws a fixed set of placeholder rows from the table in rows(), with one square and one bar made
 * per entry in the constructor. place() lays them out from the current width and runs again on
 * each resize, so m_squares and m_bars must stay in step with rows() by index.
 */
#include "Shell/AgentFiles/FilesSkeleton.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace quenby {

const QList<FilesSkeleton::Row> &FilesSkeleton::rows()
{
    static const QList<Row> shape {
        { 0, 0.40 },
        { 1, 0.55 },
        { 1, 0.35 },
        { 2, 0.60 },
        { 2, 0.48 },
        { 0, 0.30 },
    };
    return shape;
}

FilesSkeleton::FilesSkeleton(QWidget *parent)
    : QWidget(parent)
{
    KitDecoration::hide(*this);
    for (qsizetype i = 0; i < rows().size(); ++i) {
        m_squares.append(new Skeleton({ .width = squareSide, .height = squareSide }, this));
        m_bars.append(new Skeleton({ .width = 0, .height = barHeight }, this));
    }
    place();
}

QSize FilesSkeleton::sizeHint() const
{
    // Six rows give 2 * 16 + 6 * 14 + 5 * 10 = 166.
    const int height = 2 * padding + int(rows().size()) * int(squareSide) + int(rows().size() - 1) * spacing;
    return { 2 * padding + 200, height };
}

QSize FilesSkeleton::minimumSizeHint() const
{
    return { 0, sizeHint().height() };
}

void FilesSkeleton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void FilesSkeleton::place()
{
    // Measured against the whole width, padding included, as the bars' shares are.
    const qreal whole = width();
    qreal top = padding;
    for (qsizetype i = 0; i < rows().size(); ++i) {
        // At a width of 300 the first row has its square at 16, 16 and a bar 120 long starting at
        // x 38; the bar's top is 18, which centres it on the square.
        const Row &row = rows().at(i);
        const qreal left = padding + indentStep * row.depth;
        m_squares.at(i)->setGeometry(QRectF(left, top, squareSide, squareSide).toRect());
        const qreal length = std::max<qreal>(0, std::round(whole * row.share));
        Skeleton *bar = m_bars.at(i);
        bar->setProps({ .width = length, .height = barHeight });
        const qreal barLeft = left + squareSide + gap;
        bar->setGeometry(QRectF(barLeft, top + (squareSide - barHeight) / 2, length, barHeight).toRect());
        top += squareSide + spacing;
    }
}

} // namespace quenby
