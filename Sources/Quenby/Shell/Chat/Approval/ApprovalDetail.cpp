#include "Shell/Chat/Approval/ApprovalDetail.h"

#include "Conversation/ConversationWords.h"
#include "Shell/Chat/Markdown/ChatStyledText.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Support/TextRules.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Between the one line and the count of lines it leaves unseen.
constexpr int approvalDetailMoreGap = 8;

// The detail's height as plain text in `font` at `width`, laid out no further than it takes to
// pass `cap`: every paragraph is at least a line tall, so past a cap's worth of them only
// those are laid out, and the height given is then above the cap rather than the whole.
int approvalDetailHeight(const QString &text, const QFont &font, int width, int cap)
{
    const auto measure = [&](const QString &measured) {
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setDefaultFont(font);
        QTextOption option = document.defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document.setDefaultTextOption(option);
        document.setPlainText(measured);
        document.setTextWidth(std::max(width, 1));
        return int(std::ceil(document.size().height()));
    };
    const qsizetype paragraphs = qsizetype(std::ceil(cap / std::max<qreal>(QFontMetricsF(font).height(), 1))) + 1;
    qsizetype end = -1;
    for (qsizetype counted = 0; counted < paragraphs; ++counted) {
        end = text.indexOf(u'\n', end + 1);
        if (end < 0)
            return measure(text);
    }
    const int head = measure(text.left(end));
    return head > cap ? head : measure(text);
}

// Where the line that starts at `from` ends: at the first line break after it, or the end;
// looked for no further than `limit`.
qsizetype approvalDetailLineEnd(QStringView detail, qsizetype from, qsizetype limit = -1)
{
    const qsizetype end = limit < 0 ? detail.size() : std::min(limit, detail.size());
    while (from < end && !TextRules::isLineBreak(detail.at(from)))
        ++from;
    return from;
}

// Where the first non-empty line at or after `from` starts; the detail's end when none does.
qsizetype approvalDetailLineStart(QStringView detail, qsizetype from)
{
    while (from < detail.size() && TextRules::isLineBreak(detail.at(from)))
        ++from;
    return from;
}

// At most `units` UTF-16 units of `text` from its start, never splitting a character as a
// person sees it; whether anything was left out. Only the units kept and the character the cut
// falls in are read.
std::pair<QString, bool> approvalDetailHead(QStringView text, qsizetype units)
{
    if (text.size() <= units)
        return { text.toString(), false };
    // Read one unit past the bound, so a character ending right at it is kept whole.
    const QStringView reach = text.left(units + 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, reach.constData(), reach.size());
    finder.setPosition(units);
    const qsizetype end = finder.isAtBoundary() ? units : std::max<qsizetype>(finder.toPreviousBoundary(), 0);
    return { reach.left(end).toString(), true };
}

} // namespace

ApprovalDetail::ApprovalDetail(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    apply();
}

ApprovalDetail::~ApprovalDetail() = default;

void ApprovalDetail::setProps(Props props)
{
    if (props == m_props)
        return;
    m_props = std::move(props);
    apply();
}

QString ApprovalDetail::firstLine(const QString &detail)
{
    const qsizetype start = approvalDetailLineStart(detail, 0);
    if (start == detail.size())
        return detail;
    return detail.mid(start, approvalDetailLineEnd(detail, start) - start);
}

int ApprovalDetail::hiddenLines(const QString &detail)
{
    int lines = 0;
    for (qsizetype at = approvalDetailLineStart(detail, 0); at < detail.size();
         at = approvalDetailLineStart(detail, approvalDetailLineEnd(detail, at)))
        ++lines;
    return std::max(lines - 1, 0);
}

ApprovalDetail::Shown ApprovalDetail::shown(const QString &detail, bool oneLine)
{
    QStringView from = detail;
    if (oneLine) {
        // The first line is read only as far as the bound reaches, however long it runs on.
        const qsizetype start = approvalDetailLineStart(detail, 0);
        if (start < detail.size())
            from = from.mid(start, approvalDetailLineEnd(detail, start, start + lineUnits + 1) - start);
    }
    const auto [head, cut] = approvalDetailHead(from, oneLine ? lineUnits : shownUnits);
    // The command as sent, in the order sent: a control that reorders or hides text shows as a
    // mark where it stands.
    QString text = TextRules::markingHidden(head);
    if (cut)
        text += u'\u2026';
    return { std::move(text), cut };
}

int ApprovalDetail::measurements() const
{
    return m_measurements;
}

QMargins ApprovalDetail::padding() const
{
    if (m_props.oneLine)
        return { 8, 4, 8, 4 };
    return m_props.style.footer ? QMargins(14, 10, 14, 10) : QMargins(9, 6, 9, 6);
}

qreal ApprovalDetail::radius() const
{
    return m_props.style.footer ? 12 : 8;
}

QFont ApprovalDetail::textFont() const
{
    if (!m_props.oneLine && m_props.style.footer)
        return WorkspaceFont::mono(m_props.style.small + 1);
    return WorkspaceFont::mono(12);
}

QTextEdit *ApprovalDetail::textView() const
{
    return m_text;
}

ChatStyledText *ApprovalDetail::line() const
{
    return m_line;
}

ChatStyledText *ApprovalDetail::more() const
{
    return m_more;
}

bool ApprovalDetail::hidesPart() const
{
    return m_hidesPart;
}

void ApprovalDetail::apply()
{
    // However long the detail, only as much of it as the box can show is laid out: a detail
    // of a megabyte held the window for minutes.
    const Shown shown = ApprovalDetail::shown(m_props.detail, m_props.oneLine);
    bool made = false;
    m_shown = shown.text;
    m_cut = shown.cut;
    m_heights.clear();
    if (m_props.oneLine) {
        delete m_text;
        m_text = nullptr;
        const ChatStyledText::Props line {
            .runs = { { m_shown, textFont(), WorkspaceTheme::Token::ink } }, .maxLines = 1
        };
        if (m_line)
            m_line->setProps(line);
        else
            m_line = new ChatStyledText(line, this);
        m_line->show();
        const int hidden = hiddenLines(m_props.detail);
        if (hidden > 0) {
            const ChatStyledText::Props more { .runs = { { ConversationWords::moreLines(hidden),
                                                   WorkspaceFont::font(11.5, QFont::Medium),
                                                   WorkspaceTheme::Token::accent } },
                .maxLines = 1 };
            if (m_more)
                m_more->setProps(more);
            else
                m_more = new ChatStyledText(more, this);
            m_more->show();
        } else {
            delete m_more;
            m_more = nullptr;
        }
    } else {
        delete m_line;
        m_line = nullptr;
        delete m_more;
        m_more = nullptr;
        if (!m_text) {
            made = true;
            m_text = new QTextEdit(this);
            m_text->setFrameShape(QFrame::NoFrame);
            m_text->setReadOnly(true);
            m_text->setAcceptRichText(false);
            m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            m_text->setLineWrapMode(QTextEdit::WidgetWidth);
            m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            m_text->document()->setDocumentMargin(0);
            // The box paints the surface; the text view only its words.
            m_text->setAutoFillBackground(false);
            m_text->viewport()->setAutoFillBackground(false);
            KitText::follow(*m_text, QPalette::Text, &WorkspaceTheme::ink);
            KitText::follow(*m_text, QPalette::Highlight, &WorkspaceTheme::selection);
            KitText::follow(*m_text, QPalette::HighlightedText, &WorkspaceTheme::ink);
            KitScroll::paintFromTheme(*m_text->verticalScrollBar());
        }
        m_text->setFont(textFont());
        m_text->document()->setDefaultFont(textFont());
        // Plain text always: an agent's detail is never read as markup.
        if (m_text->toPlainText() != m_shown)
            m_text->setPlainText(m_shown);
        m_text->show();
    }
    m_widest = 0;
    if (!m_props.oneLine) {
        const QFontMetrics metrics(textFont());
        for (const QStringView line : QStringView(m_shown).split(u'\n'))
            m_widest = std::max(m_widest, metrics.horizontalAdvance(line.toString()));
    }
    // A fixed height would be capped at the height for the natural width, which is less
    // than the wrapped text needs in a narrower card; the height comes from the width.
    QSizePolicy policy(QSizePolicy::Preferred, m_props.oneLine ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    policy.setHeightForWidth(!m_props.oneLine);
    setSizePolicy(policy);
    updateGeometry();
    place();
    if (made) {
        // A text view shown for the first time scrolls its cursor into view: shown while its
        // box was squeezed to less than a line, as a first layout may, it opened with the
        // detail's first line above the box. Whenever it is first shown, it opens at the start.
        m_opening = !isVisible();
        m_text->verticalScrollBar()->setValue(0);
    }
    update();
}

void ApprovalDetail::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The children were shown first, the text view scrolled as it was then placed.
    if (m_opening && m_text) {
        m_opening = false;
        m_text->verticalScrollBar()->setValue(0);
    }
}

int ApprovalDetail::textHeight(int width) const
{
    const QMargins pad = padding();
    if (m_props.oneLine)
        return m_line ? m_line->sizeHint().height() : 0;
    // Worked out once per width: a card is asked its height many times for every layout.
    const int inner = width - pad.left() - pad.right();
    if (const auto known = m_heights.constFind(inner); known != m_heights.cend())
        return *known;
    if (m_heights.size() >= heightsKept)
        m_heights.clear();
    ++m_measurements;
    const int height = approvalDetailHeight(m_shown, textFont(), inner, cap());
    m_heights.insert(inner, height);
    return height;
}

int ApprovalDetail::cap() const
{
    return int(std::ceil(m_props.style.detailHeight));
}

bool ApprovalDetail::scrolls() const
{
    return !m_props.oneLine && textHeight(width()) > cap();
}

bool ApprovalDetail::hasHeightForWidth() const
{
    return !m_props.oneLine;
}

int ApprovalDetail::heightForWidth(int width) const
{
    const QMargins pad = padding();
    int text = textHeight(width);
    if (!m_props.oneLine)
        text = std::min(text, cap());
    return text + pad.top() + pad.bottom();
}

QSize ApprovalDetail::sizeHint() const
{
    const QMargins pad = padding();
    if (m_props.oneLine) {
        const QSize line = m_line ? m_line->sizeHint() : QSize();
        const int more = m_more ? m_more->sizeHint().width() + approvalDetailMoreGap : 0;
        return QSize(line.width() + more + pad.left() + pad.right(), line.height() + pad.top() + pad.bottom());
    }
    // As wide as its longest line would like; the card gives it the width it has.
    const int width = m_widest + pad.left() + pad.right();
    return QSize(width, heightForWidth(width));
}

QSize ApprovalDetail::minimumSizeHint() const
{
    const QMargins pad = padding();
    return QSize(pad.left() + pad.right(), (m_props.oneLine ? textHeight(0) : 0) + pad.top() + pad.bottom());
}

void ApprovalDetail::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void ApprovalDetail::place()
{
    QRect inner = rect().marginsRemoved(padding());
    if (m_text)
        m_text->setGeometry(inner);
    if (m_more) {
        // The count keeps its whole width; the line gives way and is cut before it.
        const int width = std::min(m_more->sizeHint().width(), inner.width());
        m_more->setGeometry(QRect(inner.right() - width + 1, inner.top(), width, inner.height()));
        inner.setRight(inner.right() - width - approvalDetailMoreGap);
    }
    if (m_line)
        m_line->setGeometry(inner);
    const bool hides = m_props.oneLine && (m_more || m_cut || (m_line && m_line->cut()));
    if (hides != m_hidesPart) {
        m_hidesPart = hides;
        Q_EMIT hidesPartChanged();
    }
}

void ApprovalDetail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    painter.fillPath(KitShape::roundedRect(box, radius()), WorkspaceTheme::surface());
    KitShape::strokeInside(painter, box, radius(), WorkspaceTheme::line());
}

} // namespace quenby
