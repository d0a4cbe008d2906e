/*
 * Sizes a prompt's bubble, paints it and lays a ChatText child over it. setProps measures the
 * widest line into m_natural, and wordsWidth() limits that to the room the row leaves. The height,
 * the bubble's frame and the child's geometry all derive from that one width, so the painted shape
 * and the words agree. A change of props or of size has to end in place(), as setProps and
 * resizeEvent do.
 */
#include "Shell/Chat/PromptBubble.h"

#include "Shell/Chat/Markdown/ChatInline.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// A rounded rectangle whose corners each take their own radius (clockwise from top left).
QPainterPath promptUnevenRect(const QRectF &box, qreal topLeft, qreal topRight, qreal bottomRight, qreal bottomLeft)
{
    // Each arc is given the square around its full circle, twice the radius wide. Angles in arcTo
    // count anticlockwise from three o'clock, so a sweep of -90 turns clockwise, the top right
    // corner going from 90 to 0. The radii are used as given, so the two along a side should add
    // up to no more than its length.
    QPainterPath path;
    path.moveTo(box.left() + topLeft, box.top());
    path.lineTo(box.right() - topRight, box.top());
    path.arcTo(QRectF(box.right() - 2 * topRight, box.top(), 2 * topRight, 2 * topRight), 90, -90);
    path.lineTo(box.right(), box.bottom() - bottomRight);
    path.arcTo(QRectF(box.right() - 2 * bottomRight, box.bottom() - 2 * bottomRight, 2 * bottomRight, 2 * bottomRight),
        0, -90);
    path.lineTo(box.left() + bottomLeft, box.bottom());
    path.arcTo(QRectF(box.left(), box.bottom() - 2 * bottomLeft, 2 * bottomLeft, 2 * bottomLeft), 270, -90);
    path.lineTo(box.left(), box.top() + topLeft);
    path.arcTo(QRectF(box.left(), box.top(), 2 * topLeft, 2 * topLeft), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

PromptBubble::PromptBubble(Props props, QWidget *parent)
    : QWidget(parent)
    , m_words(new ChatText({}, this))
{
    m_words->setObjectName(u"chat-prompt-text"_s);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height depends on the width, as a narrower row wraps the words onto more lines.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setProps(std::move(props));
}

QMargins PromptBubble::padding() const
{
    return m_props.style.footer ? QMargins(16, 11, 16, 11) : QMargins(11, 8, 11, 8);
}

int PromptBubble::lead() const
{
    return m_props.style.footer ? 120 : 72;
}

void PromptBubble::setProps(Props props)
{
    m_props = std::move(props);
    const QFont font = WorkspaceFont::font(m_props.style.body);
    m_words->setProps({ .runs = { ChatInline::plain(m_props.text, font) },
        .color = WorkspaceTheme::Token::ink,
        .lineSpacing = m_props.style.footer ? 3.0 : 2.0,
        .wraps = true });
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    // Measured line by line, as the prompt's own breaks stay; the text measured whole would count
    // its lines end to end.
    for (const QString &line : m_props.text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // One point spare, so a line that fits exactly does not wrap at its last letter.
    m_natural = int(std::ceil(widest)) + 1;
    // Only the page's row names its speaker; a card's thread is read as the card's own.
    setAccessibleName(m_props.style.footer ? u"You: "_s + m_props.text : QString());
    updateGeometry();
    // New text at an unchanged size brings no resizeEvent, so the words are placed here too.
    place();
    update();
}

int PromptBubble::wordsWidth(int width) const
{
    const QMargins pad = padding();
    // On a card with 11 either side, a row of 400 leaves 400 - 72 - 22 = 306: words 180 wide keep
    // 180, words 500 wide wrap at 306. A row of 90 would leave -4, so the room is held at 1 or
    // more.
    const int room = std::max(width - lead() - pad.left() - pad.right(), 1);
    return std::min(m_natural, room);
}

QSize PromptBubble::sizeHint() const
{
    const QMargins pad = padding();
    const int width = lead() + m_natural + pad.left() + pad.right();
    // The height at the width the row has once laid out, so asking for a hint never lays the
    // words out at a second width.
    return { width, heightForWidth(this->width() > 0 ? this->width() : width) };
}

QSize PromptBubble::minimumSizeHint() const
{
    // Lets a layout make the row narrower than its longest line, which then wraps.
    return { 0, 0 };
}

int PromptBubble::heightForWidth(int width) const
{
    const QMargins pad = padding();
    return m_words->heightForWidth(wordsWidth(width)) + pad.top() + pad.bottom();
}

QRect PromptBubble::bubble() const
{
    const QMargins pad = padding();
    const int w = wordsWidth(width()) + pad.left() + pad.right();
    // Set against the right edge: in a row of 400, words of 180 on a card make a bubble 202 wide
    // starting at x 198.
    return { width() - w, 0, w, heightForWidth(width()) };
}

void PromptBubble::place()
{
    const QMargins pad = padding();
    m_words->setGeometry(bubble().marginsRemoved(pad));
}

void PromptBubble::resizeEvent(QResizeEvent *)
{
    place();
}

void PromptBubble::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(bubble());
    const QPainterPath shape
        = m_props.style.footer ? KitShape::roundedRect(box, 20) : promptUnevenRect(box, 10, 10, 2, 10);
    painter.fillPath(shape, WorkspaceTheme::elevated());
}

} // namespace quenby
