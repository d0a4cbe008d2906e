/*
 * Draws a team as name pills on a circle, joined by lines. Each paint works everything out afresh
 * from the props and the widget's size: places() gives the centres, cards() turns them into
 * rectangles for MiniLines, and the pills then go over the lines at the same centres. Nothing is
 * cached, so setProps() only has to store the props and ask for a repaint.
 */
#include "TeamMiniGraph.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Teams/Lines/MiniLines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenby {

namespace {

constexpr double kMiniPillHeight = 20;
constexpr double kMiniPillInset = 6;
constexpr double kMiniPillWidest = 100;
constexpr double kMiniPillRadius = 8;

} // namespace

TeamMiniGraph::TeamMiniGraph(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void TeamMiniGraph::setProps(Props props)
{
    m_props = std::move(props);
    update();
}

double TeamMiniGraph::radius(QSizeF size)
{
    // At the hinted 300 by 150 this is min(75 - 16, 150 - 52) = 59. The 16 leaves 6 beyond half a
    // pill's height, and the 52 leaves 2 beyond half the widest pill.
    return std::min(size.height() / 2 - 16, size.width() / 2 - 52);
}

QHash<QString, QPointF> TeamMiniGraph::places(const QStringList &nodes, QSizeF size)
{
    const QPointF centre(size.width() / 2, size.height() / 2);
    QHash<QString, QPointF> placed;
    if (nodes.size() == 1) {
        placed.insert(nodes.first(), centre);
        return placed;
    }
    const double r = radius(size);
    // Counts repeated ids too, so a repeat leaves its slot on the circle empty. An empty list
    // never reaches the division.
    const double n = double(nodes.size());
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (placed.contains(nodes.at(i)))
            continue;
        // Since y grows downwards, a growing angle runs clockwise. Four members at 300 by 150 land
        // at (150, 16), (209, 75), (150, 134) and (91, 75).
        const double a = 2 * std::numbers::pi * double(i) / n - std::numbers::pi / 2;
        placed.insert(nodes.at(i), QPointF(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a)));
    }
    return placed;
}

QHash<QString, CanvasRect> TeamMiniGraph::cards(const QHash<QString, QPointF> &places)
{
    QHash<QString, CanvasRect> rects;
    for (auto it = places.cbegin(); it != places.cend(); ++it) {
        const QPointF p = it.value();
        rects.insert(it.key(),
            { p.x() - cardSize.width() / 2, p.y() - cardSize.height() / 2, cardSize.width(), cardSize.height() });
    }
    return rects;
}

QSize TeamMiniGraph::sizeHint() const
{
    return { 300, 150 };
}

void TeamMiniGraph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), WorkspaceTheme::board());

    const QHash<QString, QPointF> placed = places(m_props.nodes, QSizeF(size()));
    MiniLines lines {
        .cards = cards(placed),
        .edges = m_props.edges,
        .map = [](const CanvasPoint &p) { return QPointF(p.x, p.y); },
        .width = lineWidth,
        .arrow = arrowLength,
    };
    lines.paint(painter);

    const QFont font = WorkspaceFont::font(10.5, QFont::Medium);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    QStringList drawn;
    for (const QString &node : m_props.nodes) {
        if (drawn.contains(node))
            continue;
        drawn.append(node);
        const QPointF centre = placed.value(node);
        const QString name = m_props.names.value(node);
        // An id without a name gets an empty pill 12 wide. A long name stops at 100, which leaves
        // 88 for the elided text.
        const double width = std::min(metrics.horizontalAdvance(name) + 2 * kMiniPillInset, kMiniPillWidest);
        const QRectF pill(centre.x() - width / 2, centre.y() - kMiniPillHeight / 2, width, kMiniPillHeight);
        const bool lead = m_props.lead == node;
        const double border = lead ? 2 : 1;
        // The border lies inside the pill's edge.
        const QRectF edge = pill.adjusted(border / 2, border / 2, -border / 2, -border / 2);
        painter.setPen(QPen(lead ? WorkspaceTheme::coral() : WorkspaceTheme::outline(), border));
        painter.setBrush(WorkspaceTheme::surface());
        // The radius shrinks with the inset to keep the outer corner the same: the lead's border
        // of 2 gives 7, the others' border of 1 gives 7.5.
        painter.drawRoundedRect(edge, kMiniPillRadius - border / 2, kMiniPillRadius - border / 2);
        painter.setPen(WorkspaceTheme::ink());
        const QRectF text = pill.adjusted(kMiniPillInset, 0, -kMiniPillInset, 0);
        painter.drawText(
            text, Qt::AlignCenter | Qt::TextSingleLine, metrics.elidedText(name, Qt::ElideRight, text.width()));
    }
}

} // namespace quenby
