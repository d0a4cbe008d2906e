/*
 * Turns a line's state into pens: look() picks colour, width and dashing, ordinary() builds a pen
 * from that, and busy() takes the points phase() returns as its dash offset.
 */
#include "Shell/Teams/Lines/LineStrokes.h"

#include "Board/BoardLines.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Teams/Lines/CurvedLines.h"

#include <cmath>

namespace quenby::LineStrokes {

Look look(const LinePair &pair, bool selected, bool hovered)
{
    // A line on which either side may hand the other a task is solid.
    const bool dashed = BoardLines::dashed(pair.forward) && (!pair.back || BoardLines::dashed(*pair.back));
    // Selection is tested before hover, so a line that is both gets the selected look.
    if (selected)
        return { WorkspaceTheme::coral(), 2, dashed, true };
    if (hovered)
        return { WorkspaceTheme::outline(), 1.75, dashed, false };
    return { CurvedLines::stroke(), 1.5, dashed, false };
}

QList<qreal> dashes(double on, double off, double width)
{
    return { on / width, off / width };
}

double phase(const QDateTime &at)
{
    const qint64 ms = at.toMSecsSinceEpoch();
    const double fraction = double(ms % 1000) / 1000.0;
    // 250 ms into a second gives −2.75 points. The jump back to 0 at the next second doesn't show,
    // because 11 points is one whole 6 + 5 pattern.
    return -busyPeriod * fraction;
}

QPen ordinary(const Look &look)
{
    QPen pen(look.colour, look.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    if (look.dashed) {
        pen.setDashPattern(dashes(3, 3, look.width));
        pen.setDashOffset(0);
    }
    return pen;
}

QPen halo()
{
    QPen pen(WorkspaceTheme::accentRing(), haloWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    return pen;
}

QPen busy(double phase)
{
    // Flat caps keep each dash 6 points long; round ones would eat into the gaps.
    QPen pen(WorkspaceTheme::coral(), busyWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    pen.setDashPattern(dashes(6, 5, busyWidth));
    pen.setDashOffset(phase / busyWidth);
    return pen;
}

} // namespace quenby::LineStrokes
