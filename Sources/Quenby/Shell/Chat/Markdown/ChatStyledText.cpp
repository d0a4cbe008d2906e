#include "Shell/Chat/Markdown/ChatStyledText.h"

#include "Shell/Kit/KitDecoration.h"
#include "Support/TextRules.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

struct ChatStyledText::Laid
{
    int width = -1;
    Appearance appearance = Appearance::light;
    // What is drawn, each layout with its top: the whole words in one, or each shown line of
    // a cut form in its own.
    std::vector<std::pair<std::unique_ptr<QTextLayout>, qreal>> pieces;
    bool cut = false;
};

namespace {

class StyledTextAccessible final : public QAccessibleWidget
{
public:
    explicit StyledTextAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::StaticText)
    { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const ChatStyledText *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *styledTextAccessible(const QString &, QObject *object)
{
    auto *text = qobject_cast<ChatStyledText *>(object);
    // A line that reads its words as part of a larger element hides them; the decoration
    // factory answers for it then.
    if (!text || KitDecoration::isHidden(*text))
        return nullptr;
    return new StyledTextAccessible(text);
}

QString styledJoined(const QList<ChatStyledText::Run> &runs)
{
    QString joined;
    for (const ChatStyledText::Run &run : runs)
        joined += run.text;
    return joined;
}

// The runs as they are laid out: run on for a text kept to its lines (a title, a command line
// or a card's task never breaks where its words did and never shows boxes), their line breaks kept
// as breaks of the layout otherwise.
QList<ChatStyledText::Run> styledShownRuns(QList<ChatStyledText::Run> runs, bool runOn)
{
    for (ChatStyledText::Run &run : runs) {
        if (runOn)
            run.text = TextRules::oneLine(run.text);
        else
            run.text.replace(u'\n', QChar::LineSeparator);
    }
    return runs;
}

// The runs laid out as one text, each run's face and colour of the moment on its span:
// wrapped at `width`, or on one line however long.
std::unique_ptr<QTextLayout> styledLayout(
    const QList<ChatStyledText::Run> &runs, bool wrap, int width, Qt::LayoutDirection direction)
{
    auto layout = std::make_unique<QTextLayout>(styledJoined(runs), runs.isEmpty() ? QFont() : runs.first().font);
    QList<QTextLayout::FormatRange> formats;
    int start = 0;
    for (const ChatStyledText::Run &run : runs) {
        QTextCharFormat format;
        format.setFont(run.font);
        format.setForeground(WorkspaceTheme::color(run.color));
        formats.append({ start, int(run.text.size()), format });
        start += int(run.text.size());
    }
    layout->setFormats(formats);
    QTextOption option(Qt::AlignLeading);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTextDirection(direction);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal top = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(wrap ? qreal(std::max(width, 1)) : qreal(QWIDGETSIZE_MAX));
        line.setPosition(QPointF(0, top));
        top += line.height();
        if (!wrap)
            break;
    }
    layout->endLayout();
    return layout;
}

// The runs from character `from` of their joined text, `length` characters of them (-1: all).
QList<ChatStyledText::Run> styledSlice(const QList<ChatStyledText::Run> &runs, int from, int length = -1)
{
    QList<ChatStyledText::Run> kept;
    int start = 0;
    int left = length < 0 ? int(styledJoined(runs).size()) : length;
    for (const ChatStyledText::Run &run : runs) {
        const int end = start + int(run.text.size());
        if (end > from && left > 0) {
            ChatStyledText::Run part = run;
            part.text = run.text.mid(std::max(from - start, 0), left);
            left -= int(part.text.size());
            kept.append(part);
        }
        start = end;
    }
    return kept;
}

// The run holding character `position` of the joined text (the last for the end).
const ChatStyledText::Run &styledRunAt(const QList<ChatStyledText::Run> &runs, int position)
{
    int start = 0;
    for (const ChatStyledText::Run &run : runs) {
        start += int(run.text.size());
        if (position < start)
            return run;
    }
    return runs.last();
}

// The runs (already run on) cut to what fits `width` on one line with the ellipsis after it,
// trailing spaces dropped, the ellipsis in the face of the run it follows; the runs as they
// are when they fit.
QList<ChatStyledText::Run> styledTail(const QList<ChatStyledText::Run> &runs, int width, Qt::LayoutDirection direction)
{
    const std::unique_ptr<QTextLayout> whole = styledLayout(runs, false, width, direction);
    if (runs.isEmpty() || whole->lineCount() == 0 || whole->lineAt(0).naturalTextWidth() <= width)
        return runs;
    const QTextLine line = whole->lineAt(0);
    // The cut goes where the ellipsis still fits after it, at a character boundary; the face
    // at the cut decides the ellipsis' width.
    int cut = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const qreal room
            = width - QFontMetricsF(styledRunAt(runs, cut).font).horizontalAdvance(ChatStyledText::ellipsis.toString());
        cut = line.xToCursor(std::max(room, 0.0), QTextLine::CursorBetweenCharacters);
        while (cut > 0 && line.cursorToX(cut) > room)
            cut = whole->previousCursorPosition(cut);
    }
    QList<ChatStyledText::Run> kept = styledSlice(runs, 0, cut);
    while (!kept.isEmpty()) {
        QString &text = kept.last().text;
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        if (!text.isEmpty())
            break;
        kept.removeLast();
    }
    if (kept.isEmpty())
        kept.append({ QString(), runs.first().font, runs.first().color });
    kept.last().text += ChatStyledText::ellipsis;
    return kept;
}

} // namespace

ChatStyledText::ChatStyledText(Props props, QWidget *parent)
    : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(styledTextAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setProps(std::move(props));
}

ChatStyledText::~ChatStyledText() = default;

void ChatStyledText::setProps(Props props)
{
    props.maxLines = std::max(props.maxLines, 0);
    if (m_set && props == m_props)
        return;
    // A one-line text that keeps its size (a ticking time in equal-width digits) need not
    // lay out what holds it again.
    const bool sameSize = m_set && m_props.maxLines == 1 && props.maxLines == 1 && [&] {
        const QSize before = sizeHint();
        std::swap(m_props, props);
        const QSize after = sizeHint();
        std::swap(m_props, props);
        return before == after;
    }();
    m_props = std::move(props);
    m_set = true;
    m_laid.reset();
    // The width policy is the owner's to set (a time that never gives way is fixed).
    const bool oneLine = m_props.maxLines == 1;
    QSizePolicy policy = sizePolicy();
    policy.setVerticalPolicy(oneLine ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    policy.setHeightForWidth(!oneLine);
    setSizePolicy(policy);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (!sameSize)
        updateGeometry();
    update();
}

QString ChatStyledText::text() const
{
    return styledJoined(m_props.runs);
}

bool ChatStyledText::empty() const
{
    return m_props.runs.isEmpty() || text().isEmpty();
}

QString ChatStyledText::shownText() const
{
    QString shown;
    for (const auto &piece : laidOut(width()).pieces)
        shown += piece.first->text();
    return shown;
}

QStringList ChatStyledText::shownLines() const
{
    QStringList shown;
    for (const auto &piece : laidOut(width()).pieces) {
        const QTextLayout &layout = *piece.first;
        for (int index = 0; index < layout.lineCount(); ++index) {
            const QTextLine line = layout.lineAt(index);
            shown.append(layout.text().mid(line.textStart(), line.textLength()));
        }
    }
    return shown;
}

bool ChatStyledText::cut() const
{
    return laidOut(width()).cut;
}

int ChatStyledText::lineCount() const
{
    if (m_props.maxLines == 1)
        return 1;
    int count = 0;
    for (const auto &piece : laidOut(width()).pieces)
        count += piece.first->lineCount();
    return count;
}

const ChatStyledText::Laid &ChatStyledText::laidOut(int width) const
{
    const Appearance appearance = WorkspaceTheme::appearance();
    if (m_laid && m_laid->width == width && m_laid->appearance == appearance)
        return *m_laid;
    auto laid = std::make_unique<Laid>();
    laid->width = width;
    laid->appearance = appearance;
    const int limit = m_props.maxLines;
    const Qt::LayoutDirection direction = layoutDirection();
    const QList<Run> runs = styledShownRuns(m_props.runs, limit > 0);
    if (!empty() && limit == 1) {
        const QList<Run> kept = styledTail(runs, width, direction);
        laid->cut = kept != runs;
        laid->pieces.emplace_back(styledLayout(kept, false, width, direction), 0);
    } else if (!empty()) {
        std::unique_ptr<QTextLayout> full = styledLayout(runs, true, width, direction);
        const int count = full->lineCount();
        if (limit == 0 || count <= limit) {
            laid->pieces.emplace_back(std::move(full), 0);
        } else {
            // The lines before the last shown one stand as wrapped; the last shown one takes
            // the rest of the words, cut at its tail.
            qreal top = 0;
            for (int index = 0; index < limit - 1; ++index) {
                const QTextLine line = full->lineAt(index);
                laid->pieces.emplace_back(
                    styledLayout(styledSlice(runs, line.textStart(), line.textLength()), false, width, direction), top);
                top += line.height();
            }
            const QTextLine last = full->lineAt(limit - 1);
            laid->pieces.emplace_back(
                styledLayout(styledTail(styledSlice(runs, last.textStart()), width, direction), false, width, direction),
                top);
            laid->cut = true;
        }
    }
    m_laid = std::move(laid);
    return *m_laid;
}

int ChatStyledText::lineHeight() const
{
    qreal ascent = 0;
    qreal descent = 0;
    for (const Run &run : m_props.runs) {
        const QFontMetricsF metrics(run.font);
        ascent = std::max(ascent, metrics.ascent());
        descent = std::max(descent, metrics.descent());
    }
    if (m_props.runs.isEmpty()) {
        const QFontMetricsF metrics(font());
        ascent = metrics.ascent();
        descent = metrics.descent();
    }
    return int(std::ceil(ascent + descent));
}

int ChatStyledText::heightFor(int width, int lines) const
{
    if (empty())
        return 0;
    const std::unique_ptr<QTextLayout> full
        = styledLayout(styledShownRuns(m_props.runs, m_props.maxLines > 0), true, width, layoutDirection());
    const int kept = lines > 0 ? std::min(full->lineCount(), lines) : full->lineCount();
    qreal height = 0;
    for (int index = 0; index < kept; ++index)
        height += full->lineAt(index).height();
    return std::max(int(std::ceil(height)), lineHeight());
}

bool ChatStyledText::hasHeightForWidth() const
{
    return m_props.maxLines != 1;
}

int ChatStyledText::heightForWidth(int width) const
{
    if (m_props.maxLines == 1)
        return empty() ? 0 : lineHeight();
    return heightFor(width, m_props.maxLines);
}

QSize ChatStyledText::sizeHint() const
{
    // Nothing to draw takes no room.
    if (empty())
        return QSize(0, 0);
    const std::unique_ptr<QTextLayout> layout
        = styledLayout(styledShownRuns(m_props.runs, true), false, QWIDGETSIZE_MAX, layoutDirection());
    const qreal natural = layout->lineCount() > 0 ? layout->lineAt(0).naturalTextWidth() : 0;
    return QSize(int(std::ceil(natural)), lineHeight());
}

QSize ChatStyledText::minimumSizeHint() const
{
    // Narrower than its words it wraps or is cut; it asks only for one line.
    return QSize(0, sizeHint().height());
}

void ChatStyledText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

void ChatStyledText::paintEvent(QPaintEvent *)
{
    const Laid &laid = laidOut(width());
    if (laid.pieces.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    qreal shift = 0;
    const QTextLayout &first = *laid.pieces.front().first;
    if (m_props.maxLines == 1 && first.lineCount() > 0) {
        // On the shared baseline of the tallest face, whichever faces the cut form kept.
        qreal ascent = 0;
        for (const Run &run : m_props.runs)
            ascent = std::max(ascent, QFontMetricsF(run.font).ascent());
        shift = ascent - first.lineAt(0).ascent();
    }
    for (const auto &[layout, top] : laid.pieces)
        layout->draw(&painter, QPointF(0, top + shift));
}

} // namespace quenby
