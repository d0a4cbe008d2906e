/*
 * Keeps a count of the newest items to draw and derives the held-back items from it.
 */
#include "Shell/Chat/ThreadWindow.h"

#include "Conversation/ChatWindow.h"
#include "Support/ActionTimer.h"

#include <algorithm>
#include <utility>

namespace quenby {

ThreadWindow::ThreadWindow(std::unique_ptr<ActionTimer> timer)
    : m_timer(timer ? std::move(timer) : ActionTimer::eventLoop())
    , m_shown(ChatWindow::first)
{ }

ThreadWindow::~ThreadWindow() = default;

void ThreadWindow::setShown(int shown)
{
    m_shown = std::max(shown, ChatWindow::first);
}

int ThreadWindow::held(qsizetype current, bool footer) const
{
    if (!footer)
        return 0;
    // With 40 shown, 100 items hold back 60, so index 60 is drawn first; 30 items give -10, raised
    // to 0.
    return int(std::max<qsizetype>(current - m_shown, 0));
}

qsizetype ThreadWindow::firstShown(qsizetype current, bool footer) const
{
    return held(current, footer);
}

bool ThreadWindow::showEarlier(qsizetype current, bool footer)
{
    if (!footer || current <= m_shown)
        return false;
    ++m_kept;
    m_shown += ChatWindow::step;
    return true;
}

void ThreadWindow::setAtBottom(bool atBottom)
{
    // Stopping before the test lets leaving the bottom cancel a pending shrink.
    m_timer->stop();
    if (!atBottom || m_shown <= ChatWindow::first)
        return;
    m_timer->start(shrinkAfter, [this] {
        // The count may have been reset during the wait.
        if (m_shown <= ChatWindow::first)
            return;
        m_shown = ChatWindow::first;
        if (shrank)
            shrank();
    });
}

} // namespace quenby
