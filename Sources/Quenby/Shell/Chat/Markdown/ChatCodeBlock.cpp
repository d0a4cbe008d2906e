/*
 * Draws a code block as a header row over a scroll area that holds the code as one unwrapped text.
 * setProps stores what changed and applyProps carries it into the label, the copy button and the
 * body, then fixes the scroll area's height to the body's. copy writes the code to the clipboard,
 * switches the button's word through setCopied and starts a timer that switches it back. The
 * copied mark lives in m_copied, outside the props, so new code or a new style leaves it as it is.
 */
#include "Shell/Chat/Markdown/ChatCodeBlock.h"

#include "Shell/Chat/Markdown/ChatInline.h"
#include "Shell/Chat/Markdown/ChatMarkdownContext.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Support/ActionTimer.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal chatCodeRadius = 10;

// "Copy" / "Copied" as plain words, no frame: the header's one control.
class ChatCodeCopyButton final : public QAbstractButton
{
public:
    explicit ChatCodeCopyButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Reached with Tab but not focused by a click, so pressing it leaves the keyboard focus
        // where it was.
        setFocusPolicy(Qt::TabFocus);
    }

    void setLook(const QFont &font, bool copied)
    {
        setFont(font);
        m_copied = copied;
        const QString words = copied ? u"Copied"_s : u"Copy"_s;
        setText(words);
        KitIdentity::set(*this, u"chat-code-copy"_s, words);
        updateGeometry();
        update();
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // Rounded up, so a fractional advance such as 26.3 gets 27 and the last letter is not cut.
        return QSize(int(std::ceil(metrics.horizontalAdvance(text()))), int(std::ceil(metrics.height())));
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        painter.setPen(m_copied ? WorkspaceTheme::ok() : WorkspaceTheme::text3());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_copied = false;
};

} // namespace

ChatCodeBlock::ChatCodeBlock(Props props, QWidget *parent)
    : QWidget(parent)
{
    m_language = KitText::label(QString(), QFont(), &WorkspaceTheme::text3, this);
    auto *copy = new ChatCodeCopyButton(this);
    copy->setToolTip(u"Copy this code"_s);
    m_copy = copy;
    // Qualified because the local variable copy hides the method of the same name inside the
    // lambda.
    connect(m_copy, &QAbstractButton::clicked, this, [this] { ChatCodeBlock::copy(); });

    m_body = new ChatText({ .wraps = false }, this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_body);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KitScroll::showThrough(*m_scroll);

    using namespace KitLayout;
    m_header = Row({ m_language, Stretch {}, m_copy }, 8).build();
    Column({ m_header, m_scroll }).attachTo(this);
    m_props.style.body = -1; // the first props are always applied
    setProps(std::move(props));
}

ChatCodeBlock::~ChatCodeBlock() = default;

void ChatCodeBlock::setProps(Props props)
{
    const bool sameLook = props.style == m_props.style;
    if (sameLook && props.language == m_props.language && props.code == m_props.code) {
        // The context is not drawn, only read on the next press of the button, so it is swapped
        // without touching the widgets.
        m_props.context = std::move(props.context);
        return;
    }
    m_props = std::move(props);
    applyProps();
}

QString ChatCodeBlock::languageText() const
{
    return m_props.language.value_or(u"code"_s);
}

void ChatCodeBlock::applyProps()
{
    const ConversationStyle &style = m_props.style;
    const bool page = style.footer;
    const int side = page ? 12 : 9;
    const QFont caption = WorkspaceFont::mono(style.small - 1);
    m_language->setFont(caption);
    m_language->setText(languageText());
    static_cast<ChatCodeCopyButton *>(m_copy)->setLook(caption, m_copied);
    m_header->setContentsMargins(side, page ? 7 : 5, side, 2);
    m_body->setProps({ .runs = { ChatInline::plain(m_props.code, WorkspaceFont::mono(style.body - 1.5)) },
        .color = WorkspaceTheme::Token::ink,
        .lineSpacing = 2,
        .wraps = false,
        .padding = QMargins(side, 4, side, page ? 11 : 8) });
    // Follows m_body->setProps because the hint depends on the new code, font and padding. With
    // the vertical bar off, the full height is what keeps the last lines in view.
    m_scroll->setFixedHeight(m_body->sizeHint().height());
    updateGeometry();
}

void ChatCodeBlock::setCopied(bool copied)
{
    if (m_copied == copied)
        return;
    m_copied = copied;
    static_cast<ChatCodeCopyButton *>(m_copy)->setLook(m_copy->font(), m_copied);
}

void ChatCodeBlock::copy()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_props.code);
    setCopied(true);
    // Each press starts a reset of its own, which clears the word whatever pressed since.
    std::erase_if(m_resets, [](const std::unique_ptr<ActionTimer> &reset) { return !reset->isActive(); });
    // The timer comes from the context if that supplies a factory, else from the event loop. The
    // reference points into the vector, so it is good only until m_resets changes again.
    std::unique_ptr<ActionTimer> &reset = m_resets.emplace_back(
        m_props.context && m_props.context->timers ? m_props.context->timers() : ActionTimer::eventLoop());
    // The finished timer stays in m_resets until the next press removes it, rather than being
    // deleted from its own callback.
    reset->start(std::chrono::milliseconds(copiedMs), [this] { setCopied(false); });
}

qreal ChatCodeBlock::firstBaseline() const
{
    // The label is a direct child, so its y is already in the block's coordinates: at y 7 with an
    // ascent of 9 the baseline is 16.
    return m_language->y() + QFontMetricsF(m_language->font()).ascent();
}

void ChatCodeBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, chatCodeRadius), WorkspaceTheme::well());
    KitShape::strokeInside(painter, box, chatCodeRadius, WorkspaceTheme::line(), 1);
}

} // namespace quenby
