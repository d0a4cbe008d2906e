#include "Shell/Chat/ChatFollowing.h"

#include "Conversation/ChatScroll.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace quenby {

ChatFollowing::ChatFollowing(QAbstractScrollArea &area, Props props)
    : QObject(&area)
    , m_area(&area)
    , m_bar(area.verticalScrollBar())
    , m_props(std::move(props))
{
    connect(m_bar, &QScrollBar::rangeChanged, this, [this] { read(); });
    connect(m_bar, &QScrollBar::valueChanged, this, [this] { read(); });
    // A new viewport height can leave the range as it was; the page step still moved.
    area.viewport()->installEventFilter(this);
    // The area starts at its bottom edge, and what it shows now is the first reading.
    scrollToEnd();
    read();
}

ChatFollowing::~ChatFollowing() = default;

void ChatFollowing::setProps(Props props)
{
    const bool jumps = props.jump != m_props.jump;
    const bool keeps = props.kept != m_props.kept;
    m_props = std::move(props);
    if (keeps && m_props.kept != m_noted && m_last)
        m_holding = m_last->remaining();
    if (jumps)
        jumped();
}

ChatFollowing::Reading ChatFollowing::reading() const
{
    if (!m_bar)
        return {};
    const double offset = m_bar->value() - m_bar->minimum();
    const double visible = m_bar->pageStep();
    return { offset, double(m_bar->maximum() - m_bar->minimum()) + visible, visible };
}

bool ChatFollowing::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_area && watched == m_area->viewport())
        read();
    return QObject::eventFilter(watched, event);
}

void ChatFollowing::read()
{
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    m_reading = true;
    // Bounded: each pass answers a scroll of its own at most once more.
    for (int pass = 0; pass < 4; ++pass) {
        m_readAgain = false;
        readOnce();
        if (!m_readAgain)
            break;
    }
    m_reading = false;
}

void ChatFollowing::readOnce()
{
    const Reading now = reading();
    if (m_last && *m_last == now)
        return;
    const std::optional<Reading> old = m_last;
    m_last = now;
    respond(old, now);
}

void ChatFollowing::respond(const std::optional<Reading> &old, const Reading &now)
{
    if (m_holding && old) {
        // The reader moved on before the rows above came (a Page Up more): the place to keep
        // is the one they are at now, or the rows' arrival would undo the move.
        if (now.contentHeight == old->contentHeight) {
            m_holding = now.remaining();
        } else {
            // The rows above were inserted: put the view back at the same distance from the end.
            const double holding = *std::exchange(m_holding, std::nullopt);
            scrollTo(std::max(now.contentHeight - now.visibleHeight - holding, 0.0));
            return;
        }
    }

    if (m_follow.observe(now.offset, now.contentHeight, now.visibleHeight))
        scrollTo(std::max(now.contentHeight - now.visibleHeight, 0.0));

    if (!m_holding && m_props.nearTop && old && now.offset < 2 * now.visibleHeight && now.offset < old->offset) {
        m_holding = now.remaining();
        m_noted = m_props.kept + 1;
        // The thread may answer at once with new props; copied so this call survives them.
        const std::function<void()> nearTop = m_props.nearTop;
        nearTop();
    }

    if (m_props.atBottom.value() != m_follow.following)
        m_props.atBottom.write(m_follow.following);
    const bool latest = ChatScroll::showsLatest(m_follow.following, now.remaining(), now.visibleHeight);
    if (m_props.showsLatest.value() != latest)
        m_props.showsLatest.write(latest);
}

void ChatFollowing::jumped()
{
    m_follow.pressedLatest();
    if (!m_props.atBottom.value())
        m_props.atBottom.write(true);
    if (m_props.showsLatest.value())
        m_props.showsLatest.write(false);
    if (m_last)
        scrollTo(std::max(m_last->contentHeight - m_last->visibleHeight, 0.0));
    else
        scrollToEnd();
}

void ChatFollowing::scrollTo(double offset)
{
    if (m_bar)
        m_bar->setValue(m_bar->minimum() + int(std::lround(offset)));
}

void ChatFollowing::scrollToEnd()
{
    if (m_bar)
        m_bar->setValue(m_bar->maximum());
}

} // namespace quenby
