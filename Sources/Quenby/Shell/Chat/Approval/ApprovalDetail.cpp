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
#include <QPainter>
#include <QRegularExpression>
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

// The detail's height as plain text in `font` at `width`.
int approvalDetailHeight(const QString &text, const QFont &font, int width)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    document.setTextWidth(std::max(width, 1));
    return int(std::ceil(document.size().height()));
}

// The detail's non-empty lines, split at every kind of line break.
QStringList approvalDetailLines(const QString &detail)
{
    static const QRegularExpression breaks(u"[\\r\\n\\v\\f\\x{85}\\x{2028}\\x{2029}]+"_s);
    return detail.split(breaks, Qt::SkipEmptyParts);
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
    const QStringList lines = approvalDetailLines(detail);
    return lines.isEmpty() ? detail : lines.first();
}

int ApprovalDetail::hiddenLines(const QString &detail)
{
    return int(std::max<qsizetype>(approvalDetailLines(detail).size() - 1, 0));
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
    // The command as sent, in the order sent: a control that reorders or hides text shows as a
    // mark where it stands.
    m_shown = TextRules::markingHidden(m_props.detail);
    if (m_props.oneLine) {
        delete m_text;
        m_text = nullptr;
        const ChatStyledText::Props shown {
            .runs = { { firstLine(m_shown), textFont(), WorkspaceTheme::Token::ink } }, .maxLines = 1
        };
        if (m_line)
            m_line->setProps(shown);
        else
            m_line = new ChatStyledText(shown, this);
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
    // A fixed height would be capped at the height for the natural width, which is less
    // than the wrapped text needs in a narrower card; the height comes from the width.
    QSizePolicy policy(QSizePolicy::Preferred, m_props.oneLine ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    policy.setHeightForWidth(!m_props.oneLine);
    setSizePolicy(policy);
    updateGeometry();
    place();
    update();
}

int ApprovalDetail::textHeight(int width) const
{
    const QMargins pad = padding();
    if (m_props.oneLine)
        return m_line ? m_line->sizeHint().height() : 0;
    return approvalDetailHeight(m_shown, textFont(), width - pad.left() - pad.right());
}

bool ApprovalDetail::scrolls() const
{
    return !m_props.oneLine && textHeight(width()) > int(std::ceil(m_props.style.detailHeight));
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
        text = std::min(text, int(std::ceil(m_props.style.detailHeight)));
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
    const QFontMetrics metrics(textFont());
    int widest = 0;
    for (const QString &line : m_shown.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int width = widest + pad.left() + pad.right();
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
    const bool hides = m_props.oneLine && (m_more || (m_line && m_line->cut()));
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
