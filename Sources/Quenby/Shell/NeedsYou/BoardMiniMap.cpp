/*
 * Draws one board as a scaled-down picture with a name pill on top. The board, agents and
 * highlight in m_props go through plan(), which turns them into card frames and curves for the
 * current size and keeps the result until the size or the props change. paintEvent() then works
 * from back to front: ground and dot grid, curves, cards through paintCard(), and last the pill.
 * The card frames refer to agents by their index in m_props, so plan and props must always belong
 * together.
 */
#include "Shell/NeedsYou/BoardMiniMap.h"

#include "Support/TextRules.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/NeedsYouLists.h"
#include "Shell/Kit/KitDotGrid.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/StateChipDot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal miniCardRadius = 8;
constexpr qreal miniHaloRadius = 11;
constexpr qreal miniHaloSpread = 4;
constexpr qreal miniPadX = 7;
constexpr qreal miniPadY = 5;
// From the pill's left edge come 10 of padding, the 13 wide icon, a gap of 6, the name and 10 of
// padding again, so the pill needs 39 more than its text. pill() adds these up and paintEvent()
// places the parts by the same values; change both together.
constexpr qreal miniPillPad = 10;
constexpr qreal miniPillIcon = 13;
constexpr qreal miniPillGap = 6;

} // namespace

BoardMiniMap::BoardMiniMap(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    // Mouse events pass through to the widget beneath, so a parent that is a button gets the click
    // as if the map were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The board's name comes from the platform: drawn by the rule for texts from elsewhere, so
    // a name of many marks stalls no paint of the pill.
    m_shownName = TextRules::decidingLine(m_props.board.name);
    KitIdentity::setLabel(*this, u"The board "_s + m_shownName);
}

void BoardMiniMap::setProps(Props props)
{
    m_props = std::move(props);
    // The size alone would not tell plan() that the props are new. Without this reset the old plan
    // would stay in use at an unchanged size, and its card indices could point past the end of a
    // shorter agent list.
    m_planned.reset();
    m_shownName = TextRules::decidingLine(m_props.board.name);
    KitIdentity::setLabel(*this, u"The board "_s + m_shownName);
    update();
}

const MiniMapPlan &BoardMiniMap::plan() const
{
    // An empty m_planned differs from every size, so the first call and the first one after
    // setProps() work the plan out. The work waits until someone asks, and several calls at one
    // size share it. The reference returned is to m_plan itself, which a later call may overwrite.
    if (m_planned != size()) {
        m_plan = MiniMapPlan::of(m_props.board, m_props.agents, m_props.highlight, width(), height());
        m_planned = size();
    }
    return m_plan;
}

QSize BoardMiniMap::sizeHint() const
{
    // A fixed wish that does not depend on the board, so new props need no new layout pass.
    return { 400, 168 };
}

QRectF BoardMiniMap::pill() const
{
    const QFontMetricsF metrics(WorkspaceFont::font(12, QFont::Medium));
    // At a width of 20 or less nothing is left between the two insets. The clamp then gives a pill
    // of width 0 instead of a negative one, and paintEvent() leaves the pill out.
    const qreal widest = std::max<qreal>(0, width() - 2 * pillInset);
    const qreal natural = miniPillPad * 2 + miniPillIcon + miniPillGap + metrics.horizontalAdvance(m_props.board.name);
    // The pill hangs from the bottom edge: on a map 168 high its top is at 168 - 10 - 26 = 132. A
    // long name widens it up to the inset on the right, 380 on a map 400 wide, and is elided from
    // there.
    return { pillInset, height() - pillInset - pillHeight, std::min(natural, widest), pillHeight };
}

void BoardMiniMap::paintCard(QPainter &painter, const QRectF &frame, const PlatformAgent *agent, bool hot)
{
    // The halo is a filled shape 4 larger on every side, not a ring. It has to come before the
    // card's surface, which covers its middle and leaves the rim showing.
    if (hot) {
        const QRectF halo = frame.adjusted(-miniHaloSpread, -miniHaloSpread, miniHaloSpread, miniHaloSpread);
        painter.fillPath(KitShape::roundedRect(halo, miniHaloRadius), WorkspaceTheme::accentRing());
    }
    painter.fillPath(KitShape::roundedRect(frame, miniCardRadius), WorkspaceTheme::surface());
    if (hot)
        KitShape::strokeInside(painter, frame, miniCardRadius, WorkspaceTheme::coral(), 1.5);
    else
        KitShape::strokeInside(painter, frame, miniCardRadius, WorkspaceTheme::line(), 1);

    const QRectF content = frame.adjusted(miniPadX, miniPadY, -miniPadX, -miniPadY);
    const QFont nameFont = WorkspaceFont::font(11, QFont::Medium);
    const QFontMetricsF nameMetrics(nameFont);
    painter.setFont(nameFont);
    painter.setPen(WorkspaceTheme::ink());
    const QString name = agent ? agent->name : u"Agent"_s;
    const QRectF nameLine(content.left(), content.top(), content.width(), nameMetrics.height());
    painter.drawText(
        nameLine, Qt::AlignLeft | Qt::AlignVCenter, nameMetrics.elidedText(name, Qt::ElideRight, content.width()));
    // A card without an agent has no state to show. One of 30 or less has no height for a second
    // row; exactly 30 still counts as too low.
    if (!agent || frame.height() <= 30)
        return;

    const BoardCardChip chip = NeedsYouLists::chip(*agent);
    const QFont wordFont = WorkspaceFont::font(10);
    const QFontMetricsF wordMetrics(wordFont);
    const qreal rowTop = nameLine.bottom() + 2;
    const qreal rowHeight = std::max<qreal>(StateChipDot::frameSize, wordMetrics.height());
    const QPointF dotCentre(content.left() + StateChipDot::frameSize / 2, rowTop + rowHeight / 2);
    // The translation and scale are meant for the dot alone; without the matching restore the
    // state word would be moved and shrunk too.
    painter.save();
    // The dot at four fifths of its size, about its own centre.
    painter.translate(dotCentre);
    painter.scale(0.8, 0.8);
    StateChipDot::paint(painter, chip, QPointF(0, 0));
    painter.restore();
    // The word starts after the dot's full frame plus 4, not after its scaled size, so the smaller
    // dot keeps some extra air around it.
    const qreal wordLeft = content.left() + StateChipDot::frameSize + 4;
    painter.setFont(wordFont);
    painter.setPen(WorkspaceTheme::secondary());
    painter.drawText(QRectF(wordLeft, rowTop, std::max<qreal>(0, content.right() - wordLeft), rowHeight),
        Qt::AlignLeft | Qt::AlignVCenter,
        wordMetrics.elidedText(MiniMapPlan::chipWord(chip), Qt::ElideRight, content.right() - wordLeft));
}

void BoardMiniMap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath clip = KitShape::roundedRect(box, radius);

    painter.save();
    // The clip cuts the ground, dots, curves and cards at the rounded corners, also where a card's
    // frame reaches past the map's edge.
    painter.setClipPath(clip);
    painter.fillRect(box, WorkspaceTheme::board());
    painter.setOpacity(0.9);
    painter.setPen(Qt::NoPen);
    painter.setBrush(WorkspaceTheme::line());
    const qreal dot = KitDotGrid::diameter / 2;
    for (const QPointF &centre : KitDotGrid::dots(box.size()))
        painter.drawEllipse(centre, dot, dot);
    // The 0.9 is for the grid dots; left in place it would make the curves and cards translucent
    // as well.
    painter.setOpacity(1);

    const MiniMapPlan &shown = plan();
    if (!shown.lines.isEmpty()) {
        QPainterPath curves;
        for (const MiniMapPlan::Line &line : shown.lines) {
            curves.moveTo(line.start.x, line.start.y);
            curves.cubicTo(line.first.x, line.first.y, line.second.x, line.second.y, line.end.x, line.end.y);
        }
        // The dots' brush is still set here, and with it drawPath() would fill the area under each
        // curve.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(WorkspaceTheme::lineStrong(), 1.5));
        painter.drawPath(curves);
    }
    // In the board's layout order: where cards overlap on the map, a later one lies over an
    // earlier one, marked or not.
    for (const MiniMapPlan::Card &card : shown.cards) {
        const PlatformAgent *agent = card.index ? &m_props.agents.at(*card.index) : nullptr;
        paintCard(painter, QRectF(card.frame.x, card.frame.y, card.frame.w, card.frame.h), agent, card.hot);
    }
    // Drops the clip before the pill is drawn, so the pill lies over the cards and is not cut by
    // the map's outline.
    painter.restore();

    const QRectF pillBox = pill();
    if (pillBox.width() <= 0)
        return;
    painter.fillPath(KitShape::capsule(pillBox), WorkspaceTheme::surface());
    KitShape::strokeInside(painter, pillBox, pillBox.height() / 2, WorkspaceTheme::line(), 1);
    const QRectF icon(
        pillBox.left() + miniPillPad, pillBox.center().y() - miniPillIcon / 2, miniPillIcon, miniPillIcon);
    KitIcon::paint(painter, KitGlyph::board, icon, miniPillIcon, WorkspaceTheme::secondary());
    const QFont font = WorkspaceFont::font(12, QFont::Medium);
    const QFontMetricsF metrics(font);
    const qreal textLeft = icon.right() + miniPillGap;
    // What the icon and paddings leave for the name. A pill 139 wide starts at 10 and ends at 149;
    // the icon ends at 33 and the text starts at 39, so the room is 149 - 10 - 39 = 100.
    const qreal room = std::max<qreal>(0, pillBox.right() - miniPillPad - textLeft);
    painter.setFont(font);
    painter.setPen(WorkspaceTheme::ink());
    // The small extra on the rectangle and on the eliding width absorbs rounding, so a name that
    // just fits is neither clipped nor given an ellipsis.
    painter.drawText(QRectF(textLeft, pillBox.top(), room + 1, pillBox.height()), Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(m_shownName, Qt::ElideRight, room + 0.5));
}

} // namespace quenby
