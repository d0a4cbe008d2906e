#include "Shell/Chat/ChatStyledText.h"

#include "Shell/Kit/KitDecoration.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

struct ChatStyledText::Laid
{
    int width = -1;
    Appearance appearance = Appearance::light;
    std::unique_ptr<QTextLayout> layout;
    QString shown;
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

// Tabs and line breaks of a one-line text become spaces: a title or a command line shows
// as one line, never as boxes.
QString styledOneLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

QString styledJoined(const QList<ChatStyledText::Run> &runs)
{
    QString joined;
    for (const ChatStyledText::Run &run : runs)
        joined += run.text;
    return joined;
}

// The runs laid out as one text, each run's face and colour of the moment on its span.
std::unique_ptr<QTextLayout> styledLayout(
    const QList<ChatStyledText::Run> &runs, bool oneLine, int width, Qt::LayoutDirection direction)
{
    QString words = styledJoined(runs);
    if (oneLine)
        words = styledOneLine(words);
    else
        words.replace(u'\n', QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(words, runs.isEmpty() ? QFont() : runs.first().font);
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
    option.setWrapMode(oneLine ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal top = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(oneLine ? qreal(QWIDGETSIZE_MAX) : qreal(std::max(width, 1)));
        line.setPosition(QPointF(0, top));
        top += line.height();
        if (oneLine)
            break;
    }
    layout->endLayout();
    return layout;
}

// The runs up to `cut` characters of their joined text, trailing spaces dropped, with the
// ellipsis in the face of the run it follows.
QList<ChatStyledText::Run> styledCut(const QList<ChatStyledText::Run> &runs, int cut)
{
    QList<ChatStyledText::Run> kept;
    int left = cut;
    for (const ChatStyledText::Run &run : runs) {
        if (left <= 0)
            break;
        ChatStyledText::Run part = run;
        part.text = styledOneLine(run.text.left(left));
        left -= int(run.text.size());
        kept.append(part);
    }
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
    if (m_set && props == m_props)
        return;
    // A one-line text that keeps its size (a ticking time in equal-width digits) need not
    // lay out what holds it again.
    const bool sameSize = m_set && m_props.oneLine && props.oneLine && [&] {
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
    QSizePolicy policy = sizePolicy();
    policy.setVerticalPolicy(m_props.oneLine ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    policy.setHeightForWidth(!m_props.oneLine);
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

QString ChatStyledText::shownText() const
{
    return laidOut(width()).shown;
}

bool ChatStyledText::cut() const
{
    return laidOut(width()).cut;
}

int ChatStyledText::lineCount() const
{
    return m_props.oneLine ? 1 : laidOut(width()).layout->lineCount();
}

const ChatStyledText::Laid &ChatStyledText::laidOut(int width) const
{
    const Appearance appearance = WorkspaceTheme::appearance();
    if (m_laid && m_laid->width == width && m_laid->appearance == appearance)
        return *m_laid;
    auto laid = std::make_unique<Laid>();
    laid->width = width;
    laid->appearance = appearance;
    laid->layout = styledLayout(m_props.runs, m_props.oneLine, width, layoutDirection());
    laid->shown = laid->layout->text();
    if (m_props.oneLine && !m_props.runs.isEmpty() && laid->layout->lineCount() > 0) {
        const QTextLine line = laid->layout->lineAt(0);
        if (line.naturalTextWidth() > width) {
            // The cut goes where the ellipsis still fits after it, at a character boundary.
            int cut = line.xToCursor(0);
            for (int pass = 0; pass < 2; ++pass) {
                const qreal room
                    = width - QFontMetricsF(styledRunAt(m_props.runs, cut).font).horizontalAdvance(ellipsis.toString());
                cut = line.xToCursor(room, QTextLine::CursorBetweenCharacters);
                while (cut > 0 && line.cursorToX(cut) > room)
                    cut = laid->layout->previousCursorPosition(cut);
            }
            const QList<Run> kept = styledCut(m_props.runs, cut);
            laid->layout = styledLayout(kept, true, width, layoutDirection());
            laid->shown = laid->layout->text();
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

bool ChatStyledText::hasHeightForWidth() const
{
    return !m_props.oneLine;
}

int ChatStyledText::heightForWidth(int width) const
{
    if (m_props.oneLine)
        return lineHeight();
    const std::unique_ptr<QTextLayout> layout = styledLayout(m_props.runs, false, width, layoutDirection());
    return std::max(int(std::ceil(layout->boundingRect().height())), lineHeight());
}

QSize ChatStyledText::sizeHint() const
{
    const std::unique_ptr<QTextLayout> layout = styledLayout(m_props.runs, true, QWIDGETSIZE_MAX, layoutDirection());
    const qreal natural = layout->lineCount() > 0 ? layout->lineAt(0).naturalTextWidth() : 0;
    return QSize(int(std::ceil(natural)), lineHeight());
}

QSize ChatStyledText::minimumSizeHint() const
{
    // Narrower than its words it wraps, or on one line it is cut; it asks only for one line.
    return QSize(0, lineHeight());
}

void ChatStyledText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

void ChatStyledText::paintEvent(QPaintEvent *)
{
    if (m_props.runs.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Laid &laid = laidOut(width());
    QPointF origin(0, 0);
    if (m_props.oneLine && laid.layout->lineCount() > 0) {
        // On the shared baseline of the tallest face, whichever faces the cut form kept.
        qreal ascent = 0;
        for (const Run &run : m_props.runs)
            ascent = std::max(ascent, QFontMetricsF(run.font).ascent());
        origin.setY(ascent - laid.layout->lineAt(0).ascent());
    }
    laid.layout->draw(&painter, origin);
}

} // namespace quenby
