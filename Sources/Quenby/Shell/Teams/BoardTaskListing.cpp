/*
 * Keeps a board's open tasks fresh by polling the platform, with one reading coroutine shared by
 * the timed loop, by reads that a changed delivered count starts and by direct callers. An engaged
 * m_loop means a loop is running; show() fills it, and hide() or the loop's own end empties it.
 * Reads from outside the loop can overlap one of the loop's. Code that touches the listing after a
 * wait checks a weak pointer first, because the listing may have been destroyed meanwhile.
 */
#include "BoardTaskListing.h"

#include "Conversation/BoardTasksEndpoints.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Support/Failure.h"

#include <exception>
#include <utility>

namespace quenby {

BoardTaskListing::BoardTaskListing(PlatformModel &platform, BoardLinesModel &lines, QObject *parent)
    : QObject(parent)
    , m_platform(&platform)
    , m_lines(&lines)
{ }

BoardTaskListing::~BoardTaskListing()
{
    hide();
}

void BoardTaskListing::show()
{
    if (m_loop || !m_platform || m_platform->seeded())
        return;
    m_loop.emplace();
    // A QCoro task starts at once and goes on when its handle is dropped, so the loop runs up to
    // its first real wait before show() returns.
    QCoro::Task<void> task = loop(QPointer<BoardTaskListing>(this), m_loop->get_token());
    Q_UNUSED(task);
}

void BoardTaskListing::hide()
{
    if (!m_loop)
        return;
    // The loop holds a token of the same stop state, so it sees the request even after the source
    // is gone.
    m_loop->request_stop();
    m_loop.reset();
}

void BoardTaskListing::setListed(std::optional<QList<BoardTasks::Open>> listed)
{
    if (m_listed == listed)
        return;
    m_listed = std::move(listed);
    Q_EMIT listedTasksChanged();
}

QCoro::Task<BoardTaskListing::Read> BoardTaskListing::readOnce()
{
    if (!m_platform || m_platform->seeded() || !m_lines)
        co_return Read::unreadable;
    std::optional<CloudHTTPClient> client;
    try {
        client = m_platform->client();
    } catch (const std::exception &) {
        // Signed out or no platform: nothing can be read.
        co_return Read::unreadable;
    }
    const QPointer<BoardTaskListing> self(this);
    std::optional<BoardTasksEndpoints::Listing> listing;
    try {
        QCoro::Task<std::optional<BoardTasksEndpoints::Listing>> reading
            = BoardTasksEndpoints::boardListing(std::move(*client), m_lines->board());
        listing = co_await std::move(reading);
    } catch (const std::exception &) {
        // Refused, offline or undecodable: the last listing stays.
        co_return Read::failed;
    }
    if (!self)
        co_return Read::unreadable;
    // An answer without a listing clears the tasks, unlike a failed read, which leaves them.
    if (!listing) {
        self->setListed(std::nullopt);
        co_return Read::absent;
    }
    self->setListed(std::move(listing->tasks));
    if (self->m_lines)
        self->m_lines->setWaiting(std::move(listing->waiting));
    co_return Read::listed;
}

QCoro::Task<bool> BoardTaskListing::readTasks()
{
    const Read read = co_await readOnce();
    co_return read == Read::listed || read == Read::failed;
}

QCoro::Task<void> BoardTaskListing::loop(QPointer<BoardTaskListing> self, std::stop_token stop)
{
    while (self && !stop.stop_requested()) {
        QCoro::Task<Read> reading = self->readOnce();
        const Read read = co_await std::move(reading);
        // After a hide() and show() during the read, this loop leaves here by its own token while
        // the newer one goes on.
        if (!self || stop.stop_requested())
            co_return;
        // Breaks rather than returning, so that the code after the loop empties m_loop; the token
        // comparison there spares a newer loop's source.
        if (read == Read::absent || read == Read::unreadable)
            break;
        const Sleep sleep = self->m_platform ? self->m_platform->services().sleep : Sleep {};
        if (!sleep)
            break;
        try {
            co_await sleep(std::chrono::duration_cast<std::chrono::milliseconds>(period), stop);
        } catch (const CancelledError &) {
            co_return;
        }
    }
    // Ended by itself: a later show() may start it again.
    if (self && self->m_loop && self->m_loop->get_token() == stop)
        self->m_loop.reset();
}

void BoardTaskListing::delivered(qint64 count)
{
    // The first count is just remembered. With 5 stored, another 5 does nothing, while 7 or 3
    // starts a read.
    const std::optional<qint64> was = std::exchange(m_delivered, count);
    if (!was || *was == count)
        return;
    QCoro::Task<void> task = readInBackground(QPointer<BoardTaskListing>(this));
    Q_UNUSED(task);
}

QCoro::Task<void> BoardTaskListing::readInBackground(QPointer<BoardTaskListing> self)
{
    if (!self)
        co_return;
    QCoro::Task<bool> reading = self->readTasks();
    (void)co_await std::move(reading);
}

} // namespace quenby
