/*
 * Paints a crumb on one line and cuts its middle out when the widget is too narrow. setProps()
 * turns the crumb into `m_runs`, which the size hints, the cutting and the painting all start
 * from. Each paint asks shown() for the runs that fit the current width, so a resize needs no
 * stored state. Measuring and painting both take their fonts from font(), which keeps the fit and
 * the drawing in agreement.
 */
#include "Shell/TitleCrumbLabel.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

namespace {

using TitleRun = TitleCrumb::Run;

qreal crumbRunsWidth(const QList<TitleRun> &runs)
{
    const QFontMetricsF plain(TitleCrumbLabel::font(false));
    const QFontMetricsF strong(TitleCrumbLabel::font(true));
    qreal width = 0;
    // Each run is measured in its own weight, as it is painted.
    for (const TitleRun &run : runs)
        width += (run.strong ? strong : plain).horizontalAdvance(run.text);
    return width;
}

// The characters of `runs` from `from` (inclusive) to `to` (exclusive), counted over the
// joined text, each in its own run.
QList<TitleRun> crumbSlice(const QList<TitleRun> &runs, qsizetype from, qsizetype to)
{
    QList<TitleRun> slice;
    qsizetype start = 0;
    for (const TitleRun &run : runs) {
        const qsizetype end = start + run.text.size();
        // The overlap of the range with this run. For "Agents", the separator and "Kea", the range
        // 4 to 12 gives "ts", the whole separator and "K"; a run outside the range gives nothing.
        const qsizetype a = std::max(from, start);
        const qsizetype b = std::min(to, end);
        if (a < b)
            slice.append(TitleRun { run.text.mid(a - start, b - a), run.strong });
        start = end;
    }
    return slice;
}

// `runs` with the characters from `from` to `to` replaced by the ellipsis; the cut never
// splits a surrogate pair.
QList<TitleRun> crumbCut(const QList<TitleRun> &runs, const QString &joined, qsizetype from, qsizetype to)
{
    // Both ends move outwards, so a pair that straddles the cut is removed whole.
    if (from > 0 && from < joined.size() && joined.at(from).isLowSurrogate())
        --from;
    if (to > 0 && to < joined.size() && joined.at(to).isLowSurrogate())
        ++to;
    QList<TitleRun> cut = crumbSlice(runs, 0, from);
    cut.append(TitleRun { TitleCrumbLabel::ellipsis.toString(), false });
    cut.append(crumbSlice(runs, to, joined.size()));
    return cut;
}

} // namespace

TitleCrumbLabel::TitleCrumbLabel(Props props, QWidget *parent)
    : QWidget(parent)
{
    // Takes the room it is given: the bar decides how much that is.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setProps(std::move(props));
}

void TitleCrumbLabel::setProps(Props props)
{
    if (props.crumb == m_props.crumb)
        return;
    m_props = std::move(props);
    m_runs = TitleCrumb::runs(m_props.crumb);
    // The accessible name is the full text, even while the painted text is cut.
    setAccessibleName(TitleCrumb::text(m_runs));
    // The size hint depends on `m_runs`, so the layout has to ask again.
    updateGeometry();
    update();
}

QFont TitleCrumbLabel::font(bool strong)
{
    return WorkspaceFont::font(fontSize, strong ? QFont::Medium : QFont::Normal);
}

qreal TitleCrumbLabel::fullWidth() const
{
    return crumbRunsWidth(m_runs);
}

QList<TitleCrumb::Run> TitleCrumbLabel::shown(qreal width) const
{
    if (crumbRunsWidth(m_runs) <= width)
        return m_runs;
    const QString joined = TitleCrumb::text(m_runs);
    const qsizetype length = joined.size();
    // The fewest characters taken out of the middle that make the text fit; with all of
    // them gone only the ellipsis is left.
    qsizetype low = 1;
    qsizetype high = length;
    // An odd character left over stays at the head. Taking 4 from the 14 characters of "Agents  /
    // Kea" keeps 10 and cuts 5 to 9, which leaves "Agent", the ellipsis and "  Kea".
    const auto cutOf = [&](qsizetype removed) {
        const qsizetype kept = length - removed;
        const qsizetype head = (kept + 1) / 2;
        return crumbCut(m_runs, joined, head, head + removed);
    };
    // Halving works because taking out more makes the text narrower. If nothing fits, `low` ends
    // at `length` and the ellipsis is returned even if it is wider than `width`.
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        if (crumbRunsWidth(cutOf(middle)) <= width)
            high = middle;
        else
            low = middle + 1;
    }
    return cutOf(low);
}

QSize TitleCrumbLabel::sizeHint() const
{
    const QFontMetricsF metrics(font(true));
    // Rounded up so that the full text fits at this size: a width of 120.2 cut to 120 would make
    // shown() shorten it.
    return QSize(int(std::ceil(fullWidth())), int(std::ceil(metrics.height())));
}

QSize TitleCrumbLabel::minimumSizeHint() const
{
    const QFontMetricsF metrics(font(false));
    return QSize(int(std::ceil(metrics.horizontalAdvance(ellipsis.toString()))), int(std::ceil(metrics.height())));
}

void TitleCrumbLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QList<TitleRun> runs = shown(width());
    const QFontMetricsF metrics(font(false));
    // One baseline, from the regular font, serves both weights: a height of 30 with a text height
    // of 18 and an ascent of 14 gives 6 + 14 = 20.
    const qreal baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    qreal x = mirrored ? width() : 0;
    for (const TitleRun &run : runs) {
        const QFont face = font(run.strong);
        const qreal advance = QFontMetricsF(face).horizontalAdvance(run.text);
        painter.setFont(face);
        painter.setPen(run.strong ? WorkspaceTheme::ink() : WorkspaceTheme::text3());
        // drawText() starts at the left end of a run, so from right to left the step comes before
        // drawing, and otherwise after it.
        if (mirrored)
            x -= advance;
        painter.drawText(QPointF(x, baseline), run.text);
        if (!mirrored)
            x += advance;
    }
}

} // namespace quenby
