/*
 * Paints a fixed-width column of rows and, to its right, a title and a wrapped sentence for each
 * highlighted entry. setProps, which the constructor also goes through, stores the highlight list
 * that the layout and the painting read. grid() turns that list and a width into rectangles and
 * keeps none of them, so heightForWidth, descriptionRect and paintEvent each measure afresh and
 * agree at the same width. The list's fonts come from helpers that measuring and drawing share; a
 * font changed on one side alone would let text outgrow its rectangle.
 */
#include "Onboarding/TourSidebarPreview.h"

#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal previewGridTop = 8;
constexpr qreal previewGridColumnSpacing = 8;
constexpr qreal previewGridRowSpacing = 6;
constexpr qreal previewRowPadding = 8;
constexpr qreal previewIconFrame = 16;
constexpr qreal previewIconSize = 15;
constexpr qreal previewRowPieceSpacing = 9;
constexpr qreal previewDimmedOpacity = 0.45;
// Tall enough for any wrapped sentence the grid measures.
constexpr qreal previewUnbounded = 1e6;

QFont previewRowFont(bool on)
{
    return WorkspaceFont::font(12.5, on ? QFont::Medium : QFont::Normal);
}

QFont previewGridTitleFont()
{
    return WorkspaceFont::font(11.5, QFont::DemiBold);
}

QFont previewGridOpensFont()
{
    return WorkspaceFont::font(11.5);
}

// Two insets, the rows and the gaps between them: five rows would take 16 + 135 + 8 = 159. The max
// keeps an empty list from counting minus one gap.
qreal previewSidebarHeight()
{
    const qsizetype rows = TourSidebarItems::all().size();
    return 2 * TourSidebarPreview::sidebarInset + qreal(rows) * TourSidebarPreview::rowHeight
        + qreal(std::max<qsizetype>(rows - 1, 0)) * TourSidebarPreview::rowSpacing;
}

} // namespace

TourSidebarPreview::TourSidebarPreview(Props props, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"first-run-sidebar"_s);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setProps(std::move(props));
}

void TourSidebarPreview::setProps(Props props)
{
    m_props = std::move(props);
    setAccessibleName(accessibleLabel(m_props.highlight));
    // A new highlight can wrap to another height, so layouts have to ask again; a repaint alone
    // would draw the new list in the old size.
    updateGeometry();
    update();
}

QString TourSidebarPreview::accessibleLabel(const QList<TourSidebarItem> &highlight)
{
    QStringList entries;
    for (const TourSidebarItem item : highlight)
        entries.append(TourSidebarItems::title(item) + u": "_s + TourSidebarItems::opens(item));
    return entries.join(u". "_s);
}

QList<TourSidebarPreview::GridLine> TourSidebarPreview::grid(qreal width) const
{
    const QFontMetricsF titleMetrics(previewGridTitleFont());
    const QFontMetricsF opensMetrics(previewGridOpensFont());
    qreal titleWidth = 0;
    // The widest highlighted title sets the first column, rounded up so that a fraction of a point
    // is not lost. In a view 544 wide, a title column of 60 puts the sentences at 172 + 18 + 60 +
    // 8 = 258 and leaves them 286.
    for (const TourSidebarItem item : m_props.highlight)
        titleWidth = std::max(titleWidth, std::ceil(titleMetrics.horizontalAdvance(TourSidebarItems::title(item))));
    const qreal left = sidebarWidth + partSpacing;
    const qreal opensLeft = left + titleWidth + previewGridColumnSpacing;
    // The sentences wrap inside their column; a very narrow view still gives them a word.
    const qreal opensWidth = std::max(width - opensLeft, qreal(40));

    QList<GridLine> lines;
    qreal top = previewGridTop;
    for (const TourSidebarItem item : m_props.highlight) {
        // The box is far taller than the text, so its width alone decides the wrapping. The wrap
        // flag has to match the one paintEvent draws with, or the height reserved here would be
        // wrong.
        const QRectF opensBox = opensMetrics.boundingRect(
            QRectF(0, 0, opensWidth, previewUnbounded), Qt::TextWordWrap, TourSidebarItems::opens(item));
        // Both columns use the same size, so tops aligned put the first baselines together.
        const qreal height = std::max(std::ceil(opensBox.height()), std::ceil(titleMetrics.height()));
        lines.append({ QRectF(left, top, titleWidth, std::ceil(titleMetrics.height())),
            QRectF(opensLeft, top, opensWidth, height) });
        // A sentence 30 high in the first line, which starts at 8, puts the second line at 8 + 30
        // + 6 = 44.
        top += height + previewGridRowSpacing;
    }
    return lines;
}

QRectF TourSidebarPreview::rowRect(TourSidebarItem item) const
{
    // The item has to be in all(): indexOf gives -1 for one that is not, which places the row at 8
    // - 29 = -21, above the sidebar. The third row, place 2, starts at 8 + 2 * 29 = 66.
    const qsizetype place = TourSidebarItems::all().indexOf(item);
    return QRectF(sidebarInset, sidebarInset + qreal(place) * (rowHeight + rowSpacing), sidebarWidth - 2 * sidebarInset,
        rowHeight);
}

QRectF TourSidebarPreview::descriptionRect(qsizetype place) const
{
    const QList<GridLine> lines = grid(width());
    // `place` counts in the highlight list, not in the sidebar's rows; one outside the list gives
    // a null rectangle.
    if (place < 0 || place >= lines.size())
        return {};
    return lines[place].title.united(lines[place].opens);
}

int TourSidebarPreview::heightForWidth(int width) const
{
    const QList<GridLine> lines = grid(width);
    // The last sentence reaches lowest, since each line starts below the one before and a
    // sentence's box is at least as tall as its title's. With nothing highlighted the sidebar's
    // height decides.
    const qreal gridBottom = lines.isEmpty() ? 0 : lines.last().opens.bottom();
    return int(std::ceil(std::max(previewSidebarHeight(), gridBottom)));
}

QSize TourSidebarPreview::sizeHint() const
{
    constexpr int preferredWidth = 544;
    return { preferredWidth, heightForWidth(preferredWidth) };
}

QSize TourSidebarPreview::minimumSizeHint() const
{
    // 172 + 18 + 120 = 310, where the 120 is shared by the titles, the column gap and the
    // sentences.
    const int narrowest = int(sidebarWidth + partSpacing) + 120;
    return { narrowest, heightForWidth(narrowest) };
}

void TourSidebarPreview::paintIcon(QPainter &painter, const QRectF &box, const QString &glyph, const QColor &color)
{
    if (const std::optional<KitGlyph> known = KitGlyphs::fromRaw(glyph))
        KitIcon::paint(painter, *known, box, previewIconSize, color);
}

void TourSidebarPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF sidebar(0, 0, sidebarWidth, previewSidebarHeight());
    painter.fillPath(KitShape::roundedRect(sidebar, 8), WorkspaceTheme::sidebar());
    KitShape::strokeInside(painter, sidebar, 8, WorkspaceTheme::line());

    for (const TourSidebarItem item : TourSidebarItems::all()) {
        const bool on = m_props.highlight.contains(item);
        const QRectF row = rowRect(item);
        // The opacity is meant for one row: without this save and its restore, a dimmed last row
        // would leave the list below the loop dimmed too.
        painter.save();
        painter.setOpacity(on ? 1.0 : previewDimmedOpacity);
        if (on) {
            painter.fillPath(KitShape::roundedRect(row, 6), WorkspaceTheme::surface());
            KitShape::strokeInside(painter, row, 6, WorkspaceTheme::lineStrong());
        }
        const QColor foreground = on ? WorkspaceTheme::ink() : WorkspaceTheme::secondary();
        // In the first row, 27 high from 8, the centre is 21.5, so the icon box starts at 21.5 -
        // 7.5 = 14. Across, the box runs from 16 to 32 and the title from 41 to 156.
        const QRectF iconBox(
            row.left() + previewRowPadding, row.center().y() - previewIconSize / 2, previewIconFrame, previewIconSize);
        paintIcon(painter, iconBox, TourSidebarItems::glyph(item), foreground);
        const qreal titleLeft = iconBox.right() + previewRowPieceSpacing;
        painter.setFont(previewRowFont(on));
        painter.setPen(foreground);
        painter.drawText(QRectF(titleLeft, row.top(), row.right() - previewRowPadding - titleLeft, row.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, TourSidebarItems::title(item));
        painter.restore();
    }

    const QList<GridLine> lines = grid(width());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // grid() appends one line for each highlighted entry in order, so the same index finds
        // both. An entry listed twice is described twice but lights one row.
        const TourSidebarItem item = m_props.highlight[i];
        painter.setFont(previewGridTitleFont());
        painter.setPen(WorkspaceTheme::text());
        painter.drawText(
            lines[i].title, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, TourSidebarItems::title(item));
        painter.setFont(previewGridOpensFont());
        painter.setPen(WorkspaceTheme::secondary());
        painter.drawText(
            lines[i].opens, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, TourSidebarItems::opens(item));
    }
}

} // namespace quenby
