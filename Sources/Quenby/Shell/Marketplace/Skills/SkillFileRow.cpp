/*
 * Draws a file row by hand inside a button: glyph, path, size. The path and size fonts come from
 * two helpers shared by measuring and painting, so the width that pathRoom() leaves for the path
 * fits what paintEvent() draws.
 */
#include "Shell/Marketplace/Skills/SkillFileRow.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/SkillCatalog.h"
#include "Shell/Kit/KitIcon.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quenby {

namespace {

QFont fileRowPathFont()
{
    return WorkspaceFont::mono(12.5);
}

QFont fileRowSizeFont()
{
    return WorkspaceFont::font(12);
}

} // namespace

SkillFileRow::SkillFileRow(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
{
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the row when the pointer enters or leaves, which the path colour in
    // paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
    // The drawn path may be cut in the middle, so the accessible name and the tooltip carry it
    // whole.
    setAccessibleName(m_props.path);
    setToolTip(m_props.path);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString SkillFileRow::sizeText() const
{
    return SkillCatalog::sizeWords(m_props.size);
}

// The room left for the path. At width 200 with a size text 40 wide it is 200 - 13 - 8 - 6 - 40 =
// 133. A row too narrow for that gives 0 and not a negative width.
int SkillFileRow::pathRoom(int width) const
{
    const int sizeWidth = QFontMetrics(fileRowSizeFont()).horizontalAdvance(sizeText());
    return std::max(0, width - int(std::ceil(glyphSize)) - gap - leastGap - sizeWidth);
}

QString SkillFileRow::shownPath(int width) const
{
    return QFontMetrics(fileRowPathFont()).elidedText(m_props.path, Qt::ElideMiddle, pathRoom(width));
}

// Adds up the same parts that pathRoom() takes away, so at this width the path fits uncut.
QSize SkillFileRow::sizeHint() const
{
    const QFontMetrics path(fileRowPathFont());
    const QFontMetrics size(fileRowSizeFont());
    const int wide = int(std::ceil(glyphSize)) + gap + path.horizontalAdvance(m_props.path) + leastGap
        + size.horizontalAdvance(sizeText());
    return { wide, std::max(path.height(), size.height()) + 2 };
}

QSize SkillFileRow::minimumSizeHint() const
{
    // Leaves both texts out: 13 + 8 + 6 = 27 points. A long path therefore cannot force the column
    // wider; it is elided instead.
    return { int(std::ceil(glyphSize)) + gap + leastGap, sizeHint().height() };
}

void SkillFileRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal middle = height() / 2.0;
    KitIcon::paint(painter, KitGlyph::file, QRectF(0, middle - glyphSize / 2, glyphSize, glyphSize), glyphSize,
        WorkspaceTheme::secondary());
    const qreal left = glyphSize + gap;
    painter.setFont(fileRowPathFont());
    painter.setPen(underMouse() ? WorkspaceTheme::accent() : WorkspaceTheme::ink());
    painter.drawText(QRectF(left, 0, pathRoom(width()), height()), Qt::AlignLeft | Qt::AlignVCenter,
        shownPath(width()));
    painter.setFont(fileRowSizeFont());
    painter.setPen(WorkspaceTheme::secondary());
    painter.drawText(QRectF(0, 0, width(), height()), Qt::AlignRight | Qt::AlignVCenter, sizeText());
}

} // namespace quenby
