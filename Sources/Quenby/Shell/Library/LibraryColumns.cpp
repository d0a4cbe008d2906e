#include "Shell/Library/LibraryColumns.h"

#include <algorithm>

namespace quenby::LibraryColumns {

namespace {

qreal fixedRun(const Fixed &fixed)
{
    return 2 * padding + fixed.state + fixed.action + menuWidth + 4 * gap;
}

} // namespace

qreal flexible(qreal width, const Fixed &fixed)
{
    return std::max<qreal>(width - fixedRun(fixed), 0);
}

QList<Span> cells(qreal width, const Fixed &fixed)
{
    const qreal share = flexible(width, fixed);
    const qreal widths[] = { share * 1.5 / 2.7, share * 1.2 / 2.7, fixed.state, fixed.action, menuWidth };
    // Past the fixed run the cells are centred, so a too narrow row cuts both ends alike.
    qreal x = padding + std::min<qreal>(width - fixedRun(fixed), 0) / 2;
    QList<Span> spans;
    for (const qreal w : widths) {
        spans.append({ x, w });
        x += w + gap;
    }
    return spans;
}

} // namespace quenby::LibraryColumns
