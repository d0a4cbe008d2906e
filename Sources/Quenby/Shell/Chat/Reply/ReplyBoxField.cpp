/*
 * Draws the composer's text field and arranges what sits in it: the text view, a microphone, one
 * disc button that serves as send or stop, the Escape words and a listening row. State comes in
 * whole through setProps(), which hands each child its share and then calls place() to position
 * them by hand, as no Qt layout is used. Presses leave through the callbacks held in the props.
 * The height is worked out from the reported text height, so the parent layout learns of a change
 * through updateGeometry().
 */
#include "Shell/Chat/Reply/ReplyBoxField.h"

#include "Conversation/ConversationWords.h"
#include "Shell/Chat/Reply/ChatMicButton.h"
#include "Shell/Chat/Reply/ReplyDiscButton.h"
#include "Shell/Chat/Reply/ReplyLineText.h"
#include "Shell/Chat/Reply/ReplyListening.h"
#include "Shell/Chat/Reply/ReplyListeningLive.h"
#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/SoftRect.h"
#include "Design/WorkspaceFont.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The page's buttons sit 5 from the field's right and bottom edges, two points apart; the
// Escape hint 12 from the right, its microphone 4 points from the words.
constexpr qreal fieldPageInset = 5;
constexpr qreal fieldButtonGap = 2;
constexpr qreal fieldEscapeRight = 12;
constexpr qreal fieldEscapeGap = 4;
// Also the height of the page's listening row, so fieldHeight() and place() must both use it.
constexpr qreal fieldPageButton = 36;
// The placeholder's first line lies as far down as the text's.
constexpr qreal fieldPlaceholderDrop = ReplyTextView::insetY;

} // namespace

ReplyBoxField::ReplyBoxField(Props props, QWidget *parent)
    : QWidget(parent)
    , m_text(new ReplyTextView(props.text, this))
    , m_mic(new ChatMicButton({}, this))
    , m_action(new ReplyDiscButton({}, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);
    // A child without its own cursor shows its parent's, so the buttons would otherwise get the
    // I-beam.
    m_mic->setCursor(Qt::ArrowCursor);
    m_action->setCursor(Qt::ArrowCursor);
    // Comes last because it configures the children and reads their size hints.
    setProps(std::move(props));
}

ReplyBoxField::~ReplyBoxField() = default;

void ReplyBoxField::setProps(Props props)
{
    // Compared before m_props is overwritten. Text height, vertical padding, page and listening
    // all feed fieldHeight(), so a change in one makes the size hint stale.
    const bool resized = props.textHeight != m_props.textHeight || props.vertical != m_props.vertical
        || props.page != m_props.page || props.listening != m_props.listening || props.button != m_props.button;
    m_props = std::move(props);
    m_text->setProps(m_props.text);
    // Zero opacity instead of hide(): a hidden widget loses keyboard focus, while a transparent
    // one keeps it and its place. Passing nullptr later also deletes the effect.
    if (m_props.textHidden && !m_text->graphicsEffect()) {
        auto *hidden = new QGraphicsOpacityEffect(m_text);
        hidden->setOpacity(0);
        m_text->setGraphicsEffect(hidden);
    } else if (!m_props.textHidden && m_text->graphicsEffect()) {
        m_text->setGraphicsEffect(nullptr);
    }
    // Both steps precede place(), which needs the Escape words and listening row to exist and the
    // buttons' visibility to be settled.
    applyButtons();
    applyListening();
    if (resized)
        updateGeometry();
    place();
    update();
}

void ReplyBoxField::applyButtons()
{
    const bool page = m_props.page;
    const qreal side = page ? fieldPageButton : m_props.button;
    // Off the page the glyph scales with the button and is rounded to a whole size: a side of 30
    // gives 15.6, drawn at 16.
    m_mic->setProps({ .dictation = m_props.dictation,
        .size = side,
        .glyph = page ? 18 : std::round(side * 0.52),
        .listen = m_props.listen,
        .hovered = m_props.micHovered });
    m_mic->setVisible(m_props.showsMic && m_props.buttons != Buttons::none);

    // Only the page turns the disc into a stop button; the same widget changes identifier, look
    // and action, so each branch must set all of them.
    const bool stop = page && m_props.stopShown;
    if (stop) {
        KitIdentity::set(*m_action, u"reply-esc-hint"_s, u"Stop"_s);
        m_action->setProps({ .size = side,
            .mark = ReplyDiscButton::Mark::stop,
            .markSize = 10,
            .ink = WorkspaceTheme::Token::textInverse,
            .disc = WorkspaceTheme::Token::outline,
            .label = u"Stop"_s,
            .help = ConversationWords::escToStop.toString(),
            .action = m_props.stop });
        // Needed because the send branch may have left the button disabled while there was nothing
        // to send.
        m_action->setEnabled(true);
    } else {
        KitIdentity::set(*m_action, u"reply-send"_s, u"Send"_s);
        const bool on = m_props.canSend;
        m_action->setProps({ .size = side,
            .mark = ReplyDiscButton::Mark::arrowUp,
            .markSize = page ? 14 : side * 0.42,
            .ink = on ? WorkspaceTheme::Token::textInverse : WorkspaceTheme::Token::text3,
            .disc = on ? WorkspaceTheme::Token::outline
                : page ? WorkspaceTheme::Token::well
                       : WorkspaceTheme::Token::surface,
            .label = u"Send"_s,
            .action = m_props.send });
        m_action->setEnabled(on);
    }
    // With escapeHint the disc is hidden and the words take its place; the microphone may still
    // show beside them.
    m_action->setVisible(m_props.buttons == Buttons::inlined || m_props.buttons == Buttons::page);

    // The card and plain layouts name the Escape key in words; the page's stop button
    // carries the hint instead, under the same identifier.
    if (!page && !m_escape) {
        m_escape = new ReplyLineText({}, this);
        KitIdentity::setIdentifier(*m_escape, u"reply-esc-hint"_s);
        m_escape->setCursor(Qt::ArrowCursor);
    } else if (page && m_escape) {
        // Deleted, not just hidden, so the stop button is the only widget carrying the shared
        // identifier.
        delete m_escape;
        m_escape = nullptr;
    }
    if (m_escape) {
        m_escape->setProps({ .text = ConversationWords::escToStop.toString(),
            .font = WorkspaceFont::font(m_props.small),
            .color = WorkspaceTheme::Token::text3,
            .natural = true });
        m_escape->setVisible(m_props.buttons == Buttons::escapeHint);
    }
}

void ReplyBoxField::applyListening()
{
    const qreal side = m_props.page ? fieldPageButton : m_props.button;
    // One row at a time, so the row's identifier names one thing. The row leaves the field at
    // once and is freed once the event that ended it is done: Stop, Cancel and Send end the
    // listening from inside their own click, and a board card's canvas still holds the
    // pressed button while that click returns.
    const auto retire = [](QWidget *row) {
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
    };
    // Retiring comes before creating, so at most one of m_live and m_still is set; place() relies
    // on that when it picks the row.
    if (m_props.listening != Listening::live && m_live) {
        retire(m_live);
        m_live = nullptr;
    }
    if (m_props.listening != Listening::still && m_still) {
        retire(m_still);
        m_still = nullptr;
    }
    if (m_props.listening == Listening::live) {
        ReplyListeningLive::Props live { .meter = m_props.meter,
            .finishing = m_props.finishing,
            .size = side,
            .cancel = m_props.cancelListening,
            .stop = m_props.stopListening,
            .send = m_props.sendListening };
        if (!m_live) {
            m_live = new ReplyListeningLive(std::move(live), this);
            m_live->setCursor(Qt::ArrowCursor);
            // A child added to a parent that is already on screen stays hidden until shown.
            m_live->show();
        } else {
            m_live->setProps(std::move(live));
        }
    } else if (m_props.listening == Listening::still) {
        // A render's listening state: a fixed level at a fixed moment, and presses that do nothing.
        ReplyListening::Props still { .level = m_props.stillLevel, .still = stillTime, .size = side };
        if (!m_still) {
            m_still = new ReplyListening(std::move(still), this);
            m_still->setCursor(Qt::ArrowCursor);
            m_still->show();
        } else {
            m_still->setProps(std::move(still));
        }
    }
}

qreal ReplyBoxField::inputHeight() const
{
    return m_props.textHeight + 2 * m_props.vertical;
}

// On the page the listening row lies below the input, so the field grows: a text height of 30 with
// padding 8 gives 46, plus 36 for the row and 5 beneath it makes 87. Elsewhere the row covers the
// input and the height stays 46.
qreal ReplyBoxField::fieldHeight() const
{
    if (m_props.page && m_props.listening != Listening::none)
        return inputHeight() + fieldPageButton + fieldPageInset;
    return inputHeight();
}

// The input part only, without the page's listening row; ground() spans the whole field.
QRectF ReplyBoxField::inputLine() const
{
    return QRectF(0, 0, width(), inputHeight());
}

QPainterPath ReplyBoxField::ground() const
{
    return SoftRect { m_props.radius, 0 }.path(QRectF(rect()));
}

QSize ReplyBoxField::sizeHint() const
{
    // Rounded up so a fractional height never cuts the content: 46.3 asks for 47.
    return QSize(240, int(std::ceil(fieldHeight())));
}

QSize ReplyBoxField::minimumSizeHint() const
{
    return QSize(120, int(std::ceil(fieldHeight())));
}

void ReplyBoxField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void ReplyBoxField::place()
{
    const qreal w = width();
    const qreal input = inputHeight();
    // The width is held to at least 1 when the insets and the button room exceed a narrow field.
    // For a width of 400, leading 12, across 12 and room 80, the text gets 296.
    const QRectF text(m_props.leading, m_props.vertical,
        std::max<qreal>(w - m_props.leading - m_props.across - m_props.room, 1), m_props.textHeight);
    m_text->setGeometry(text.toAlignedRect());

    // Pins the right widget to the edge and sets the left one beside it. The top is computed from
    // each widget's own height, so unequal heights still line up by the caller's rule.
    const auto lay
        = [](QWidget *left, QWidget *right, qreal rightEdge, qreal gap, const std::function<qreal(int)> &top) {
              const QSize r = right->sizeHint();
              const QRect rightBox(
                  int(std::round(rightEdge)) - r.width(), int(std::round(top(r.height()))), r.width(), r.height());
              right->setGeometry(rightBox);
              // isVisibleTo() asks whether the widget would show once its parent does; isVisible()
              // would be false before the field is first shown and leave the microphone unplaced.
              if (left->isVisibleTo(left->parentWidget())) {
                  const QSize l = left->sizeHint();
                  left->setGeometry(
                      rightBox.left() - int(gap) - l.width(), int(std::round(top(l.height()))), l.width(), l.height());
              }
          };
    switch (m_props.buttons) {
    case Buttons::inlined:
        lay(m_mic, m_action, w - m_props.inset, fieldButtonGap, [&](int h) { return input - m_props.inset - h; });
        break;
    case Buttons::page:
        // With a width of 400, an input height of 46 and 36-point size hints, the disc starts at x
        // 359, the microphone at 321, and both at y 5.
        lay(m_mic, m_action, w - fieldPageInset, fieldButtonGap, [&](int h) { return input - fieldPageInset - h; });
        break;
    case Buttons::escapeHint:
        // The words exist only off the page, hence the check. Both widgets are centred on the
        // input's height.
        if (m_escape)
            lay(m_mic, m_escape, w - fieldEscapeRight, fieldEscapeGap, [&](int h) { return (input - h) / 2; });
        break;
    case Buttons::none:
        break;
    }

    QWidget *row = m_live ? static_cast<QWidget *>(m_live) : static_cast<QWidget *>(m_still);
    if (row) {
        const qreal side = m_props.page ? fieldPageButton : m_props.button;
        if (m_props.page)
            row->setGeometry(QRectF(fieldPageInset, input, w - 2 * fieldPageInset, side).toAlignedRect());
        else
            row->setGeometry(QRectF(m_props.inset, (input - side) / 2, w - 2 * m_props.inset, side).toAlignedRect());
        // Outside the page the row lies over the text and buttons, so it must be on top to be seen
        // and pressed.
        row->raise();
    }
}

void ReplyBoxField::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_props.clicked)
        m_props.clicked();
    // The base handler ignores the event, so the press also travels on to the parent widget.
    QWidget::mousePressEvent(event);
}

void ReplyBoxField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(ground(), WorkspaceTheme::color(m_props.ground));

    // The page has a border at rest that strengthens with focus; the other layouts have none until
    // focus fades it in, and a fully transparent one is not stroked.
    const QColor border = m_props.page
        ? KitColor::mix(WorkspaceTheme::line(), WorkspaceTheme::lineStrong(), m_props.focus)
        : KitColor::faded(WorkspaceTheme::lineStrong(), m_props.focus);
    if (border.alpha() > 0)
        KitShape::strokeInside(painter, box, SoftRect { m_props.radius, 0 }.corner(box), border, 1);

    // Painted on the field itself, beneath the text view, and aligned to that view's geometry, so
    // it follows whatever place() last set. It is held back during input-method composition, when
    // unfinished text would overlap it.
    if (m_props.placeholderShown && !m_text->composing()) {
        const QFont font = WorkspaceFont::font(m_props.placeholderSize);
        const QFontMetricsF metrics(font);
        const QRectF text(m_text->geometry());
        painter.setFont(font);
        painter.setPen(WorkspaceTheme::color(m_props.placeholderColor));
        const QRectF line(text.left(), text.top() + fieldPlaceholderDrop, text.width(), metrics.height());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
            m_placeholder.elided(m_props.placeholder, font, line.width()));
    }
}

} // namespace quenby
