/*
 * Paints a file row by hand from m_props and works out its own height. Measuring and painting
 * share nameLinesAt(), textWidth() and the spacing constants, which is what makes the height from
 * heightForWidth() fit what paintEvent() draws; a change to the vertical layout has to be made in
 * both. The wrapped name is not cached, so it is computed again for each measurement and paint.
 */
#include "Shell/Merge/MergeFileRow.h"

#include "Shell/Kit/SymbolImage.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal fileNameSize = 12;
constexpr qreal fileWordsSize = 11.5;
constexpr qreal fileMarkSize = 11;
constexpr qreal fileMarkDrop = 2;
constexpr int fileRowNarrowest = 120;

QFont fileNameFont()
{
    return WorkspaceFont::mono(fileNameSize);
}

QFont fileWordsFont()
{
    return WorkspaceFont::font(fileWordsSize);
}

// The lines `text` takes at `width`, broken anywhere: a path has few spaces to break at.
QStringList fileRowLines(const QString &text, const QFont &font, qreal width)
{
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Setting the width is what lays the line out, so it must come before the line's start and
        // length are read.
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    // Callers can count on at least one entry, so an empty name still takes up one line of height.
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

} // namespace

MergeFileRow::MergeFileRow(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    // The path is read out as written: never markup.
    setText(m_props.name);
    setAccessibleName(m_props.name);
    setAccessibleDescription(m_props.words);
}

void MergeFileRow::setProps(Props props)
{
    if (props == m_props)
        return;
    // The open and selected states affect only the painting, so a change to them skips the layout
    // pass.
    const bool sameSize = props.name == m_props.name && props.words == m_props.words;
    m_props = std::move(props);
    setText(m_props.name);
    setAccessibleName(m_props.name);
    setAccessibleDescription(m_props.words);
    if (!sameSize)
        updateGeometry();
    update();
}

// At a width of 220 the text gets 220 - 32 - 14 - 10 = 164. The floor of 1 keeps the room positive
// at widths of 56 or less.
int MergeFileRow::textWidth(int width) const
{
    return std::max(width - 2 * sides - markWidth - markGap, 1);
}

QStringList MergeFileRow::nameLinesAt(int width) const
{
    const QFont font = fileNameFont();
    const qreal room = textWidth(width);
    QStringList lines = fileRowLines(m_props.name, font, room);
    if (lines.size() <= nameLines)
        return lines;
    // Too long for two lines: the middle goes, so both the folder and the file's own name stay.
    const QFontMetricsF metrics(font);
    // elidedText() measures a single line, so the budget starts at the room of two: 328 when one
    // line has 164. Wrapping can leave space unused at a line's end and spill into a third line,
    // so each failed attempt takes two average characters off the budget.
    qreal budget = room * nameLines;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString shortened = metrics.elidedText(m_props.name, Qt::ElideMiddle, budget);
        lines = fileRowLines(shortened, font, room);
        if (lines.size() <= nameLines)
            return lines;
        budget -= metrics.averageCharWidth() * 2;
    }
    // If eight attempts were not enough, the lines past the second are dropped, and the end of the
    // name with them.
    return lines.mid(0, nameLines);
}

int MergeFileRow::heightForWidth(int width) const
{
    // With two name lines spaced 16 apart and words 15 high, the row is 12 + 32 + 3 + 15 + 12 =
    // 74.
    const int nameHeight = int(nameLinesAt(width).size()) * QFontMetrics(fileNameFont()).lineSpacing();
    return ends + nameHeight + wordsGap + QFontMetrics(fileWordsFont()).height() + ends;
}

QSize MergeFileRow::sizeHint() const
{
    // A row 180 wide asks for 220, and one 400 wide asks for 400. The height is taken at that same
    // width, since the name may wrap differently at another.
    const int width = std::max(this->width(), 220);
    return { width, heightForWidth(width) };
}

QSize MergeFileRow::minimumSizeHint() const
{
    return { fileRowNarrowest, heightForWidth(fileRowNarrowest) };
}

void MergeFileRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void MergeFileRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void MergeFileRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Selection wins: a selected row shows neither the hover nor the pressed colour.
    if (m_props.selected)
        painter.fillRect(rect(), WorkspaceTheme::accentTint());
    else if (m_hovering || isDown())
        painter.fillRect(rect(), isDown() ? WorkspaceTheme::pressed() : WorkspaceTheme::hover());

    const QFont nameFont = fileNameFont();
    const QFontMetrics nameMetrics(nameFont);
    // The mark sits at (16, 14) in a square of 12, inside a column of 14 that keeps the text edge
    // fixed at 16 + 14 + 10 = 40.
    const QRectF mark(sides, ends + fileMarkDrop, markWidth, fileMarkSize + 1);
    SymbolImage::paint(painter, m_props.open ? u"exclamationmark.triangle"_s : u"checkmark"_s,
        QRectF(mark.left(), mark.top(), fileMarkSize + 1, fileMarkSize + 1),
        m_props.open ? WorkspaceTheme::accent() : WorkspaceTheme::green());

    const int left = sides + markWidth + markGap;
    const int room = textWidth(width());
    painter.setFont(nameFont);
    painter.setPen(WorkspaceTheme::ink());
    int top = ends;
    for (const QString &line : nameLinesAt(width())) {
        painter.drawText(QRect(left, top, room, nameMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += nameMetrics.lineSpacing();
    }
    top += wordsGap;
    const QFont wordsFont = fileWordsFont();
    const QFontMetrics wordsMetrics(wordsFont);
    painter.setFont(wordsFont);
    painter.setPen(WorkspaceTheme::secondary());
    // heightForWidth() reserves one line for the words, so they are cut at the right instead of
    // wrapped.
    painter.drawText(QRect(left, top, room, wordsMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        wordsMetrics.elidedText(m_props.words, Qt::ElideRight, room));

    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(WorkspaceTheme::focus(), 2));
        // The inset of 1 keeps a pen of width 2 within the widget. It is drawn last, so the
        // background wash cannot cover it.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

} // namespace quenby
