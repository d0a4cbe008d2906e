#include "Shell/Chat/PromptBubble.h"

#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// A rounded rectangle whose corners each take their own radius (clockwise from top left).
QPainterPath promptUnevenRect(const QRectF &box, qreal topLeft, qreal topRight, qreal bottomRight, qreal bottomLeft)
{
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
    , m_row(new QHBoxLayout(this))
    , m_padding(new QHBoxLayout)
    , m_words(KitText::label(QString(), QFont(), &WorkspaceTheme::ink, this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_words->setWordWrap(true);
    m_words->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_words->setObjectName(u"chat-prompt-text"_s);
    m_padding->addWidget(m_words);
    m_row->addStretch(1);
    m_row->addLayout(m_padding);
    setProps(std::move(props));
}

void PromptBubble::setProps(Props props)
{
    m_props = std::move(props);
    const bool page = m_props.style.footer;
    m_row->setStretch(0, 1);
    if (QLayoutItem *spacer = m_row->itemAt(0); spacer && spacer->spacerItem())
        spacer->spacerItem()->changeSize(page ? 120 : 72, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_padding->setContentsMargins(page ? QMargins(16, 11, 16, 11) : QMargins(11, 8, 11, 8));
    m_words->setFont(WorkspaceFont::font(m_props.style.body));
    m_words->setText(m_props.text);
    // Only the page's row names its speaker; a card's thread is read as the card's own.
    setAccessibleName(page ? u"You: "_s + m_props.text : QString());
    m_row->invalidate();
    updateGeometry();
    update();
}

QRect PromptBubble::bubble() const
{
    return m_padding->geometry();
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
