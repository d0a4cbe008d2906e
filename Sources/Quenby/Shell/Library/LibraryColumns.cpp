#include "Shell/Library/LibraryColumns.h"

#include <algorithm>

namespace quenby::LibraryColumns {

namespace {

constexpr qreal fixedRun = 2 * padding + stateWidth + actionWidth + menuWidth + 4 * gap;

} // namespace

qreal flexible(qreal width)
{
    return std::max<qreal>(width - fixedRun, 0);
}

QList<Span> cells(qreal width)
{
    const qreal share = flexible(width);
    const qreal widths[] = { share * 1.5 / 2.7, share * 1.2 / 2.7, stateWidth, actionWidth, menuWidth };
    // Past the fixed run the cells are centred, so a too narrow row cuts both ends alike.
    qreal x = padding + std::min<qreal>(width - fixedRun, 0) / 2;
    QList<Span> spans;
    for (const qreal w : widths) {
        spans.append({ x, w });
        x += w + gap;
    }
    return spans;
}

} // namespace quenby::LibraryColumns
