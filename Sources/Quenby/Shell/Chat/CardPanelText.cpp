/*
 * Lays out and paints runs of differently styled text, wrapped to the widget's width and held to a
 * number of lines, with an ellipsis when words are left over. setProps() flattens line breaks and
 * drops the cached layout; laidOut() rebuilds it on demand for painting, shownLines() and cut().
 * heightFor() and sizeHint() lay the text out afresh, so they can answer for widths the widget
 * does not have. Positions in a layout count characters of the runs' joined text, and the helpers
 * map them back to runs.
 */
#include "Shell/Chat/CardPanelText.h"

#include "Shell/Kit/KitAccessibility.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// A finished layout together with the width and appearance it was made for. The appearance is part
// of the key because the text colours are fixed in the layouts' formats when they are built.
struct CardPanelText::Laid
{
    int width = -1;
    Appearance appearance = Appearance::light;
    // Each shown line in a layout of its own, with its top.
    std::vector<std::pair<std::unique_ptr<QTextLayout>, qreal>> lines;
    QStringList shown;
    qreal height = 0;
    bool cut = false;
};

namespace {

// A card line never breaks where its words had a line break: they run on with spaces.
QString cardFlat(QString text)
{
    // Each character is replaced one for one, so the length stays the same and "\r\n" becomes two
    // spaces.
    for (QChar &c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

QList<CardPanelText::Run> cardFlatRuns(QList<CardPanelText::Run> runs)
{
    for (CardPanelText::Run &run : runs)
        run.text = cardFlat(run.text);
    return runs;
}

// The runs from character `from` of their joined text on.
QList<CardPanelText::Run> cardRunsFrom(const QList<CardPanelText::Run> &runs, int from)
{
    // For "Build" and " the app" from character 6, the first run ends at 5 and is dropped, while
    // the second starts at 5 and loses one character, leaving "the app". Runs further on are kept
    // whole, with their own font and colour.
    QList<CardPanelText::Run> kept;
    int start = 0;
    for (const CardPanelText::Run &run : runs) {
        const int end = start + int(run.text.size());
        if (end > from) {
            CardPanelText::Run part = run;
            part.text = run.text.mid(std::max(from - start, 0));
            kept.append(part);
        }
        start = end;
    }
    return kept;
}

// Without `wrap` the width is ignored: all the words go on one very wide line, whose natural width
// can then be measured.
std::unique_ptr<QTextLayout> cardLayout(const QList<CardPanelText::Run> &runs, bool wrap, int width)
{
    QString words;
    for (const CardPanelText::Run &run : runs)
        words += run.text;
    auto layout = std::make_unique<QTextLayout>(words, runs.isEmpty() ? QFont() : runs.first().font);
    QList<QTextLayout::FormatRange> formats;
    int start = 0;
    for (const CardPanelText::Run &run : runs) {
        QTextCharFormat format;
        format.setFont(run.font);
        format.setForeground(WorkspaceTheme::color(run.color));
        formats.append({ start, int(run.text.size()), format });
        start += int(run.text.size());
    }
    layout->setFormats(formats);
    QTextOption option(Qt::AlignLeading);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal top = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // A width of zero or less is raised to 1, so a widget without a size still gets a valid
        // layout.
        line.setLineWidth(wrap ? qreal(std::max(width, 1)) : qreal(QWIDGETSIZE_MAX));
        line.setPosition(QPointF(0, top));
        top += line.height();
        if (!wrap)
            break;
    }
    layout->endLayout();
    return layout;
}

// The runs cut to what fits `width` on one line with the ellipsis after it, trailing spaces
// dropped; the ellipsis takes the face of the run it follows.
QList<CardPanelText::Run> cardTail(const QList<CardPanelText::Run> &runs, int width)
{
    const std::unique_ptr<QTextLayout> whole = cardLayout(runs, false, width);
    if (whole->lineCount() == 0 || whole->lineAt(0).naturalTextWidth() <= width)
        return runs;
    const QTextLine line = whole->lineAt(0);
    const QString ellipsis = ChatStyledText::ellipsis.toString();
    int cut = 0;
    // The first pass has no cut yet and takes the first run's face. If the ellipsis is 10 wide
    // there and 14 in the run where the cut lands, a width of 100 gives 90 points of room at first
    // and 86 in the second pass, which moves the cut back to fit.
    for (int pass = 0; pass < 2; ++pass) {
        // The face at the cut decides the ellipsis' width.
        int start = 0;
        QFont face = runs.last().font;
        for (const CardPanelText::Run &run : runs) {
            start += int(run.text.size());
            if (cut < start) {
                face = run.font;
                break;
            }
        }
        const qreal room = width - QFontMetricsF(face).horizontalAdvance(ellipsis);
        cut = line.xToCursor(std::max(room, 0.0), QTextLine::CursorBetweenCharacters);
        // xToCursor() picks the nearest position, which may lie just past the room. Stepping back
        // by cursor positions keeps combined characters whole.
        while (cut > 0 && line.cursorToX(cut) > room)
            cut = whole->previousCursorPosition(cut);
    }
    QList<CardPanelText::Run> kept;
    int left = cut;
    for (const CardPanelText::Run &run : runs) {
        if (left <= 0)
            break;
        CardPanelText::Run part = run;
        part.text = run.text.left(left);
        left -= int(run.text.size());
        kept.append(part);
    }
    // The spaces may reach over several runs, so a run that becomes empty is removed and the one
    // before it is trimmed as well.
    while (!kept.isEmpty()) {
        QString &text = kept.last().text;
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        if (!text.isEmpty())
            break;
        kept.removeLast();
    }
    // With no room for any word the result is the ellipsis alone, in the first run's font and
    // colour.
    if (kept.isEmpty())
        kept.append({ QString(), runs.first().font, runs.first().color });
    kept.last().text += ellipsis;
    return kept;
}

} // namespace

CardPanelText::CardPanelText(Props props, QWidget *parent)
    : QWidget(parent)
{
    // Mouse events pass through to the widget underneath, so the text does not swallow clicks
    // meant for its parent.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KitAccessibility::text(*this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setProps(std::move(props));
}

CardPanelText::~CardPanelText() = default;

void CardPanelText::setProps(Props props)
{
    // Flattening and limiting come before the comparison because m_props holds the treated values;
    // compared raw, text with a line break would look new each time. A line count of 0 becomes 1.
    props.runs = cardFlatRuns(std::move(props.runs));
    props.lines = std::max(props.lines, 1);
    // m_set lets the first call through even when its props equal the defaults, so the accessible
    // name is set at least once.
    if (m_set && props == m_props)
        return;
    m_props = std::move(props);
    m_set = true;
    m_laid.reset();
    setAccessibleName(text());
    updateGeometry();
    update();
}

QString CardPanelText::text() const
{
    QString words;
    for (const Run &run : m_props.runs)
        words += run.text;
    return words;
}

QStringList CardPanelText::shownLines() const
{
    return laidOut(width()).shown;
}

bool CardPanelText::cut() const
{
    return laidOut(width()).cut;
}

// Const for callers, yet it replaces the cache when the width or appearance differs. The returned
// reference lasts only until the next rebuild or setProps(), so it must not be held on to.
const CardPanelText::Laid &CardPanelText::laidOut(int width) const
{
    const Appearance appearance = WorkspaceTheme::appearance();
    if (m_laid && m_laid->width == width && m_laid->appearance == appearance)
        return *m_laid;
    auto laid = std::make_unique<Laid>();
    laid->width = width;
    laid->appearance = appearance;
    if (!m_props.runs.isEmpty() && !text().isEmpty()) {
        std::unique_ptr<QTextLayout> full = cardLayout(m_props.runs, true, width);
        const int count = full->lineCount();
        const int kept = std::min(count, m_props.lines);
        const bool cut = count > m_props.lines;
        // The lines before the last shown one stand as wrapped; the last shown one takes
        // the rest of the words, cut at its tail when they run over.
        const int whole = cut ? kept - 1 : kept;
        qreal top = 0;
        for (int index = 0; index < whole; ++index) {
            const QTextLine line = full->lineAt(index);
            // Only this line's characters.
            QList<Run> part;
            int left = line.textLength();
            for (const Run &run : cardRunsFrom(m_props.runs, line.textStart())) {
                if (left <= 0)
                    break;
                Run piece = run;
                piece.text = run.text.left(left);
                // Takes off the run's full size, not the piece's; once a run reaches past the
                // line's end, `left` is zero or less and the loop stops.
                left -= int(run.text.size());
                part.append(piece);
            }
            auto one = cardLayout(part, false, width);
            laid->shown.append(one->text());
            laid->lines.emplace_back(std::move(one), top);
            top += line.height();
        }
        if (cut) {
            const QTextLine line = full->lineAt(kept - 1);
            // Starts from the whole remaining text and not just the wrapped line, so the tail can
            // fill the width with part of a word that wrapping had moved down.
            auto tail = cardLayout(cardTail(cardRunsFrom(m_props.runs, line.textStart()), width), false, width);
            laid->shown.append(tail->text());
            // The tail may hold runs with other fonts than the wrapped line it replaces, so its
            // own height counts.
            const qreal height = tail->lineCount() > 0 ? tail->lineAt(0).height() : line.height();
            laid->lines.emplace_back(std::move(tail), top);
            top += height;
        }
        laid->height = top;
        laid->cut = cut;
    }
    m_laid = std::move(laid);
    return *m_laid;
}

// The tallest font among the runs sets the height; with no runs the widget's own font does.
int CardPanelText::lineHeight() const
{
    qreal height = 0;
    for (const Run &run : m_props.runs)
        height = std::max(height, QFontMetricsF(run.font).height());
    if (m_props.runs.isEmpty())
        height = QFontMetricsF(font()).height();
    return int(std::ceil(height));
}

// Uses the `lines` passed in, not the limit in the props, and leaves the cache alone. Five wrapped
// lines of 16 with a limit of 3 give 48. Empty text takes no height, and other text at least one
// full line.
int CardPanelText::heightFor(int width, int lines) const
{
    if (m_props.runs.isEmpty() || text().isEmpty())
        return 0;
    const std::unique_ptr<QTextLayout> full = cardLayout(m_props.runs, true, width);
    const int kept = std::min(full->lineCount(), std::max(lines, 1));
    qreal height = 0;
    for (int index = 0; index < kept; ++index)
        height += full->lineAt(index).height();
    return std::max(int(std::ceil(height)), lineHeight());
}

bool CardPanelText::hasHeightForWidth() const
{
    return true;
}

int CardPanelText::heightForWidth(int width) const
{
    return heightFor(width, m_props.lines);
}

QSize CardPanelText::sizeHint() const
{
    if (m_props.runs.isEmpty() || text().isEmpty())
        return QSize(0, 0);
    const std::unique_ptr<QTextLayout> one = cardLayout(m_props.runs, false, QWIDGETSIZE_MAX);
    const qreal natural = one->lineCount() > 0 ? one->lineAt(0).naturalTextWidth() : 0;
    return QSize(int(std::ceil(natural)), lineHeight());
}

QSize CardPanelText::minimumSizeHint() const
{
    // Narrower than its words, it wraps or is cut.
    return QSize(0, sizeHint().height());
}

void CardPanelText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The cache need not be dropped here: the width is part of its key, so the next paint lays the
    // text out again if it changed.
    update();
}

void CardPanelText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Each layout has its single line at its own zero, so the stored top alone places it in the
    // widget.
    for (const auto &[layout, top] : laidOut(width()).lines)
        layout->draw(&painter, QPointF(0, top));
}

} // namespace quenby
