/*
 * Draws one delivered turn as a card of stacked labels over a Markdown body. The constructor
 * creates the parts empty and lays them out once; setProps then stores the new props and pushes
 * texts, fonts, colours and visibility from them into those same widgets, so a changed turn does
 * not rebuild the card. paintEvent reads only the style from m_props, for the corner radius, and
 * draws the frame behind the child widgets.
 */
#include "Shell/Chat/DeliveredBlock.h"

#include "Shell/Chat/Markdown/ChatMarkdownCache.h"
#include "Shell/Chat/Markdown/ChatMarkdownView.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

DeliveredBlock::DeliveredBlock(Props props, QWidget *parent)
    : QWidget(parent)
    , m_header(KitText::label(QString(), QFont(), &WorkspaceTheme::secondary, this))
    , m_task(KitText::label(QString(), QFont(), &WorkspaceTheme::text3, this))
    , m_title(KitText::label(QString(), QFont(), &WorkspaceTheme::ink, this))
    , m_state(KitText::label(QString(), QFont(), &WorkspaceTheme::ok, this))
    , m_body(new ChatMarkdownView({}, this))
{
    m_body->setObjectName(u"chat-delivered-body"_s);
    KitIdentity::setIdentifier(*this, u"chat-delivered"_s);
    m_task->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_title->setWordWrap(true);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    using namespace KitLayout;
    // Must be attached before setProps, which sets the margins through layout() and would find no
    // layout without it.
    Column({ Row({ m_header, Stretch {}, Space { 6 }, m_task }, 8), m_title, m_state, m_body }, 6).attachTo(this);
    setProps(std::move(props));
}

QString DeliveredBlock::header(const DeliveredTurn &turn)
{
    const QString label = turn.label();
    if (label.isEmpty())
        return label;
    // "TASK FROM ADA" becomes "Task from ada": names inside the label lose their capitals as well.
    return label.left(1).toUpper() + label.mid(1).toLower();
}

QString DeliveredBlock::stateWords(const QString &state)
{
    QString words = state.toLower();
    bool start = true;
    for (QChar &c : words) {
        // Only white space starts a new word: "IN progress" gives "In Progress", but "in_progress"
        // gives "In_progress".
        if (c.isSpace()) {
            start = true;
        } else if (start) {
            c = c.toUpper();
            start = false;
        }
    }
    return words;
}

void DeliveredBlock::setProps(Props props)
{
    // Stored first because the references below point into m_props; props is moved from after this
    // line.
    m_props = std::move(props);
    const ConversationStyle &style = m_props.style;
    const DeliveredTurn &turn = m_props.turn;
    const int padding = style.footer ? 16 : 10;
    layout()->setContentsMargins(padding, padding, padding, padding);

    m_header->setFont(WorkspaceFont::font(style.small, QFont::Medium));
    m_header->setText(header(turn));
    m_task->setFont(WorkspaceFont::font(style.small));
    m_task->setText(turn.task.value_or(QString()));
    // Visibility follows presence, not content: an absent value hides its label, while a present
    // but empty string leaves it shown. Title and state work alike.
    m_task->setVisible(turn.task.has_value());

    m_title->setFont(WorkspaceFont::font(style.body, QFont::DemiBold));
    m_title->setText(turn.title.value_or(QString()));
    m_title->setVisible(turn.title.has_value());

    m_state->setFont(WorkspaceFont::font(style.small, QFont::Medium));
    m_state->setText(turn.state ? stateWords(*turn.state) : QString());
    m_state->setVisible(turn.state.has_value());
    // Compares the raw state, not the words shown, so the match is exact and case-sensitive; an
    // absent state compares unequal without being read.
    const bool completed = turn.state == u"completed"_s;
    KitText::setColor(m_state, completed ? KitText::Token(&WorkspaceTheme::ok) : KitText::Token(&WorkspaceTheme::bad));

    // The body is drawn as the agent's own finished replies are.
    m_body->setProps({ .blocks = turn.body.isEmpty() ? QList<ChatMarkdown::Block>() : ChatMarkdownCache::blocks(turn.body),
        .style = style,
        .links = m_props.links,
        .timers = m_props.timers });
    m_body->setVisible(!turn.body.isEmpty());
    KitIdentity::setLabel(*this, header(turn));
    updateGeometry();
    update();
}

void DeliveredBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = m_props.style.footer ? 18 : 10;
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::surface());
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::line(), 1);
}

} // namespace quenby
