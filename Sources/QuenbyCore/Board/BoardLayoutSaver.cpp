/*
 * Turns edits and platform reads of one board into timed saves. Both feed one BoardSync, after
 * which the unsaved edits are written to the defaults and a timer is set from the sync's factor.
 * When it fires, a push is taken from the sync and sent in a coroutine, and the answer goes back
 * into the sync, leading to another wait or, after a conflict, possibly straight to another push.
 * No push is taken before the first read of the board or while a hold stands.
 */
#include "Board/BoardLayoutSaver.h"

#include "Board/BoardEndpoints.h"
#include "Board/BoardLayoutConflict.h"
#include "Board/PlatformBoard.h"
#include "Cloud/CloudFailure.h"
#include "Support/ActionTimer.h"
#include "Support/Clock.h"
#include "Support/DefaultsStore.h"
#include "Support/Failure.h"
#include "Support/JSONValue.h"

#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace quenby {

namespace {

std::optional<BoardSyncUnsaved> storedBoardUnsaved(const DefaultsStore &defaults, const QString &key)
{
    const std::optional<JSONValue> value = defaults.value(key);
    return value ? BoardSyncUnsaved::fromJSON(*value) : std::nullopt;
}

} // namespace

// Members are built in the order the header declares them: the sync reads both the board id and
// the defaults, so those two must stay declared before it. The starting board has version 0, and
// pushNow sends nothing until a read has come in.
BoardLayoutSaver::BoardLayoutSaver(QString boardId, BoardLayout storedLayout, Services services, QObject *parent)
    : QObject(parent)
    , m_boardId(std::move(boardId))
    , m_services(std::move(services))
    , m_sync(PlatformBoard(m_boardId, {}, 0, std::move(storedLayout), 0),
          storedBoardUnsaved(*m_services.defaults, unsavedKey(m_boardId)))
{ }

// Defined here because the services own an ActionTimer, which the header only declares.
BoardLayoutSaver::~BoardLayoutSaver() = default;

BoardLayoutSaver::SaveLayout BoardLayoutSaver::savingThrough(const CloudHTTPClient &client)
{
    // The client is captured by copy, so the function can outlive the reference it was made from.
    return [client](QString boardId, BoardLayout layout, qint64 version) {
        return BoardEndpoints::saveBoardLayout(client, std::move(boardId), std::move(layout), version);
    };
}

QString BoardLayoutSaver::unsavedKey(const QString &boardId)
{
    return u"board.unsaved."_s + boardId;
}

void BoardLayoutSaver::edit(const BoardLayout &next)
{
    const BoardSync before = m_sync;
    m_sync.edit(next);
    // An edit that changes nothing in the sync neither lifts the hold nor starts the wait over.
    if (m_sync == before)
        return;
    if (m_hold == Hold::UntilEdit)
        m_hold = Hold::None;
    storeUnsaved();
    restartWait();
}

void BoardLayoutSaver::received(const PlatformBoard &board, const QDateTime &readAt)
{
    if (board.id != m_boardId)
        return;
    m_read = true;
    const bool changed = m_sync.received(board, readAt);
    storeUnsaved();
    // An earlier wait may have ended in pushNow with no read yet, so an idle timer is started
    // again. A running one is left alone, or frequent reads would keep putting the save off.
    if (!m_services.timer->isActive())
        scheduleWait();
    if (changed)
        Q_EMIT layoutChanged();
}

void BoardLayoutSaver::boardListRead(const QList<PlatformBoard> &boards, const QDateTime &readAt)
{
    const auto found = std::find_if(
        boards.cbegin(), boards.cend(), [this](const PlatformBoard &board) { return board.id == m_boardId; });
    if (found != boards.cend())
        received(*found, readAt);
}

void BoardLayoutSaver::pushNow()
{
    if (!m_read || m_hold != Hold::None)
        return;
    std::optional<BoardSync::Push> push = m_sync.push(m_services.clock->now());
    if (!push)
        return;
    storeUnsaved();
    send(std::move(*push));
}

QCoro::Task<void> BoardLayoutSaver::send(BoardSync::Push push)
{
    // The saver may be destroyed during the await. Until this pointer is checked no member may be
    // touched after it, so the catch blocks fill only locals.
    QPointer<BoardLayoutSaver> self(this);
    std::optional<PlatformBoard> saved;
    std::optional<PlatformBoard> conflicting;
    QString failure;
    QString sentence;
    try {
        saved = co_await m_services.save(m_boardId, std::move(push.layout), push.version);
    } catch (const BoardLayoutConflict &conflict) {
        // Caught before Failure, its base class, which would otherwise take a clash for a plain
        // failure.
        conflicting = conflict.board();
    } catch (const Failure &error) {
        failure = error.code();
        sentence = Failure::sentenceOf(error);
    } catch (const std::exception &error) {
        // Whatever went wrong, the edits stay and the save is tried again.
        failure = u"unknown"_s;
        sentence = Failure::sentenceOf(error);
    }
    if (self.isNull())
        co_return;
    if (saved)
        answerSaved(*saved);
    else if (conflicting)
        answerConflict(*conflicting);
    else
        answerFailure(failure, sentence);
}

void BoardLayoutSaver::answerSaved(const PlatformBoard &board)
{
    const BoardLayout before = m_sync.layout();
    m_sync.saved(board);
    storeUnsaved();
    restartWait();
    if (m_sync.layout() != before)
        Q_EMIT layoutChanged();
    Q_EMIT saveSucceeded();
}

void BoardLayoutSaver::answerConflict(const PlatformBoard &board)
{
    const BoardLayout before = m_sync.layout();
    const bool again = m_sync.conflict(board, m_services.reconcile);
    storeUnsaved();
    if (m_sync.layout() != before)
        Q_EMIT layoutChanged();
    if (again) {
        // An edit made while the save was out may have started the timer; the merged layout goes
        // at once, so that wait is dropped.
        m_services.timer->stop();
        pushNow();
    } else {
        restartWait();
    }
}

void BoardLayoutSaver::answerFailure(const QString &code, const QString &sentence)
{
    m_sync.failed();
    // The platform refused the layout itself, and its sentence asks for a change first.
    if (code == u"board_layout_invalid"_s)
        holdUntilEdit();
    storeUnsaved();
    restartWait();
    Q_EMIT saveFailed(sentence);
}

void BoardLayoutSaver::scheduleWait()
{
    const std::optional<double> factor = m_sync.nextPush();
    if (!factor || m_hold != Hold::None) {
        m_services.timer->stop();
        return;
    }
    // A factor of 1.5 with the base delay of 1000 ms waits 1500 ms.
    const auto wait = std::chrono::milliseconds(qRound64(*factor * double(m_services.delay.count())));
    m_services.timer->start(wait, [this] { pushNow(); });
}

void BoardLayoutSaver::restartWait()
{
    m_services.timer->stop();
    scheduleWait();
}

void BoardLayoutSaver::storeUnsaved()
{
    const QString key = unsavedKey(m_boardId);
    const std::optional<BoardSyncUnsaved> unsaved = m_sync.unsaved();
    if (!unsaved) {
        m_services.defaults->remove(key);
        return;
    }
    // Bounded as this computer's copy of the layout is, and stamped as a cache: a settings file
    // that runs out of room drops it before any setting of the person's. Losing it costs
    // only where cards were left since the last save.
    JSONValue::Object record = unsaved->kept().json().object().value_or(JSONValue::Object {});
    const double at = double(m_services.clock->now().toMSecsSinceEpoch());
    record.insert(DefaultsStore::cachedAtKey.toString(), JSONValue(at));
    m_services.defaults->set(key, JSONValue(std::move(record)));
}

void BoardLayoutSaver::holdUntilEdit()
{
    // Reads do not lift this: scheduleWait keeps the timer stopped until edit sees a change.
    m_hold = Hold::UntilEdit;
    m_services.timer->stop();
}

} // namespace quenby
