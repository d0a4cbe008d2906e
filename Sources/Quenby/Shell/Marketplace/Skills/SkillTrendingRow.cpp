/*
 * A clickable list row that paints its own texts around one child tile. Both the constructor and
 * later updates go through setProps, which feeds the tile and asks for a new layout and repaint.
 * The tile is positioned by hand in place, while paintEvent works inwards from the trailing edge
 * and gives the name and second line what remains. Both use the same constants for the leading
 * columns, so these must change together.
 */
#include "Shell/Marketplace/Skills/SkillTrendingRow.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/Marketplace.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Marketplace/Kit/MarketTile.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

using namespace Qt::Literals::StringLiterals;

namespace {

QFont skillTrendingRankFont()
{
    return WorkspaceFont::mono(13);
}
QFont skillTrendingNameFont()
{
    return WorkspaceFont::mono(14, QFont::DemiBold);
}
QFont skillTrendingLineFont()
{
    return WorkspaceFont::font(13);
}
QFont skillTrendingInstallsFont()
{
    return WorkspaceFont::mono(12.5);
}
QFont skillTrendingChangeFont()
{
    return WorkspaceFont::mono(12);
}

// Shared by sizeHint, which reserves this height, and paintEvent, which centres the two lines in
// it.
qreal skillTrendingTextHeight()
{
    return QFontMetricsF(skillTrendingNameFont()).height() + SkillTrendingRow::lineSpacing
        + QFontMetricsF(skillTrendingLineFont()).height();
}

} // namespace

std::optional<QString> SkillTrendingRow::weeklyText(double weekly)
{
    // Halves away from zero; beyond what a 64-bit count holds (or not a number) nothing can
    // be written, so the column is left out.
    const double percent = std::round(weekly * 100.0);
    // The bounds are minus and plus 2^63. The lower one fits a qint64 and is let through; the
    // upper is one past the largest value and is refused, because converting a double out of range
    // is undefined.
    if (!std::isfinite(percent) || percent < -9.2233720368547758e18 || percent >= 9.2233720368547758e18)
        return std::nullopt;
    const qint64 whole = qint64(percent);
    // The sign follows the unrounded value, so 0.004 gives "+0%" while -0.004 gives "0%". Other
    // negative numbers bring their own minus.
    return (weekly >= 0 ? u"+"_s : QString()) + QString::number(whole) + u'%';
}

SkillTrendingRow::SkillTrendingRow(Props props, QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_tile = new MarketTile({}, this);
    // Presses over the tile pass through to the row, so they count as clicks on it.
    m_tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The action is looked up at the click, so one set later by setProps takes effect without a
    // new connection. An empty one is skipped.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.open)
            m_props.open();
    });
    // Comes last because it fills the tile, which must exist by then.
    setProps(std::move(props));
}

void SkillTrendingRow::setProps(Props props)
{
    m_props = std::move(props);
    const DirectorySkill &skill = m_props.skill;
    KitIdentity::setIdentifier(*this, u"skill-trending-"_s + skill.id());
    setAccessibleName(skill.skill);
    // The key joins repository and name, so skills of the same name from different repositories
    // have different keys.
    m_tile->setProps({ .name = skill.skill,
        .key = skill.repo + u'/' + skill.skill,
        .size = tileSize,
        .skill = true,
        .own = false,
        .icon = std::nullopt });
    updateGeometry();
    place();
    update();
}

QString SkillTrendingRow::secondLine() const
{
    // Only a missing description falls back to the repository; one that is present but empty is
    // shown empty.
    return m_props.skill.description.value_or(m_props.skill.repo);
}

QString SkillTrendingRow::installsText() const
{
    return Marketplace::installs(m_props.skill.installs);
}

std::optional<QString> SkillTrendingRow::changeText() const
{
    if (!m_props.skill.weekly)
        return std::nullopt;
    return weeklyText(*m_props.skill.weekly);
}

bool SkillTrendingRow::changeUp() const
{
    // A missing change counts as up, but paintEvent asks only when there is a change text. A
    // change of -0.004 reads "0%" and still isn't up.
    return m_props.skill.weekly.value_or(0) >= 0;
}

QSize SkillTrendingRow::sizeHint() const
{
    const qreal content = std::max<qreal>(tileSize, skillTrendingTextHeight());
    const int installs = int(std::ceil(QFontMetricsF(skillTrendingInstallsFont()).horizontalAdvance(installsText())));
    const int change = changeText() ? spacing + changeWidth : 0;
    // The fixed part is 18 + 14 + 34 + 14 + 160 + 14 = 254, with 160 set aside for the name and
    // second line. A reported change adds 14 + 52 = 66. A text block 40 tall gives a height of 40
    // + 24 = 64.
    return QSize(rankWidth + spacing + tileSize + spacing + 160 + spacing + installs + change,
        int(std::ceil(content)) + 2 * padding);
}

QSize SkillTrendingRow::minimumSizeHint() const
{
    // Leaves 60 for everything after the tile's gap: 18 + 34 + 28 + 60 = 140. The height stays
    // that of the full hint, as the text lines are elided and never wrap.
    return QSize(rankWidth + tileSize + 2 * spacing + 60, sizeHint().height());
}

void SkillTrendingRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    place();
}

void SkillTrendingRow::place()
{
    const int x = rankWidth + spacing;
    // Centred in the height: a row of 64 puts the tile at 15.
    m_tile->setGeometry(x, (height() - tileSize) / 2, tileSize, tileSize);
}

void SkillTrendingRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal h = height();

    painter.setFont(skillTrendingRankFont());
    painter.setPen(WorkspaceTheme::secondary());
    painter.drawText(QRectF(0, 0, rankWidth, h), Qt::AlignCenter, QString::number(m_props.rank));

    // From the trailing edge: the change column, then the installs.
    qreal right = width();
    // Without a change its column takes no room and the installs move to the edge. With one, a row
    // 400 wide paints it from 348 to 400 and leaves the right limit at 334.
    if (const std::optional<QString> change = changeText()) {
        painter.setFont(skillTrendingChangeFont());
        painter.setPen(changeUp() ? WorkspaceTheme::ok() : WorkspaceTheme::secondary());
        painter.drawText(QRectF(right - changeWidth, 0, changeWidth, h), Qt::AlignRight | Qt::AlignVCenter, *change);
        right -= changeWidth + spacing;
    }
    const QFont installsFont = skillTrendingInstallsFont();
    const qreal installsWidth = QFontMetricsF(installsFont).horizontalAdvance(installsText());
    painter.setFont(installsFont);
    painter.setPen(WorkspaceTheme::secondary());
    painter.drawText(
        QRectF(right - installsWidth, 0, installsWidth, h), Qt::AlignRight | Qt::AlignVCenter, installsText());
    // Carrying on at 400 wide, installs 40 wide fill 294 to 334 and the limit becomes 280. The
    // text starts at 80, so it gets 200.
    right -= installsWidth + spacing;

    const qreal left = rankWidth + spacing + tileSize + spacing;
    // In a very narrow row the limit can fall left of the text's start, so the width is held at 0.
    const qreal textWidth = std::max<qreal>(0, right - left);
    const QFontMetricsF name(skillTrendingNameFont());
    const QFontMetricsF line(skillTrendingLineFont());
    const qreal top = (h - skillTrendingTextHeight()) / 2;
    painter.setFont(skillTrendingNameFont());
    painter.setPen(WorkspaceTheme::ink());
    painter.drawText(QRectF(left, top, textWidth, name.height()), Qt::AlignLeft | Qt::AlignVCenter,
        name.elidedText(m_props.skill.skill, Qt::ElideRight, textWidth));
    painter.setFont(skillTrendingLineFont());
    painter.setPen(WorkspaceTheme::secondary());
    painter.drawText(QRectF(left, top + name.height() + lineSpacing, textWidth, line.height()),
        Qt::AlignLeft | Qt::AlignVCenter, line.elidedText(secondLine(), Qt::ElideRight, textWidth));

    // The rule along the bottom edge, drawn solid like every kit rule.
    QPen pen(WorkspaceTheme::line(), 1);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // Half a point above the edge, the pen covers exactly the last point of height: 63 to 64 in a
    // row of 64.
    painter.drawLine(QPointF(0, h - 0.5), QPointF(width(), h - 0.5));
}

} // namespace quenby
