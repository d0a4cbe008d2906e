#include "Board/BoardSync.h"

#include "Board/PlatformBoard.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quenby {

namespace {

// The first card of an id wins, as the platform's own readers do with duplicates.
QHash<QUuid, BoardCard> boardSyncCardIndex(const QList<BoardCard> &cards)
{
    QHash<QUuid, BoardCard> index;
    index.reserve(cards.size());
    for (const BoardCard &card : cards) {
        if (!index.contains(card.id))
            index.insert(card.id, card);
    }
    return index;
}

// The local card with the platform card's own keys that it lacks: edits kept on this computer
// keep of a card's own keys only its content zoom, and the save must not drop the others. The
// zoom is the board's and stays as the local card has it, removed included.
BoardCard withPlatformKeys(BoardCard mine, const BoardCard &platform)
{
    const QString zoom = BoardCard::zoomKey.toString();
    for (auto it = platform.extra.cbegin(); it != platform.extra.cend(); ++it) {
        if (it.key() != zoom && !mine.extra.contains(it.key()))
            mine.extra.insert(it.key(), it.value());
    }
    return mine;
}

} // namespace

BoardSync::BoardSync(const PlatformBoard &board)
    : m_layout(board.layout)
    , m_version(board.layoutVersion)
{ }

BoardSync::BoardSync(const PlatformBoard &board, const std::optional<Unsaved> &unsaved)
    : BoardSync(board)
{
    if (!unsaved)
        return;
    m_layout = unsaved->layout;
    m_version = unsaved->version;
    m_changed = unsaved->changed;
    m_removed = unsaved->removed;
    m_pending = true;
}

std::optional<BoardSync::Unsaved> BoardSync::unsaved() const
{
    if (!m_pending && !m_inFlight)
        return std::nullopt;
    return Unsaved {
        .layout = m_layout,
        .version = m_version,
        .changed = m_changed | m_sentChanged,
        .removed = m_removed | m_sentRemoved,
    };
}

std::optional<double> BoardSync::nextPush() const
{
    if (!m_pending || m_inFlight)
        return std::nullopt;
    if (m_failures == 0)
        return debounce;
    return std::min(std::pow(2.0, std::min(m_failures, backoffExponentCap)), retryCeiling);
}

void BoardSync::edit(const BoardLayout &next)
{
    if (next == m_layout)
        return;
    const QHash<QUuid, BoardCard> current = boardSyncCardIndex(m_layout.cards);
    QSet<QUuid> nextIds;
    for (const BoardCard &card : next.cards) {
        nextIds.insert(card.id);
        const auto found = current.constFind(card.id);
        if (found == current.cend() || *found != card) {
            m_changed.insert(card.id);
            m_removed.remove(card.id);
        }
    }
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        if (!nextIds.contains(it.key())) {
            m_removed.insert(it.key());
            m_changed.remove(it.key());
        }
    }
    m_layout = next;
    m_pending = true;
    m_retried = false;
}

std::optional<BoardSync::Push> BoardSync::push(const QDateTime &at)
{
    if (!m_pending || m_inFlight)
        return std::nullopt;
    m_pending = false;
    m_inFlight = true;
    m_pushedAt = at;
    m_sentChanged |= m_changed;
    m_sentRemoved |= m_removed;
    m_changed.clear();
    m_removed.clear();
    return Push { .layout = m_layout, .version = m_version };
}

void BoardSync::saved(const PlatformBoard &board)
{
    m_inFlight = false;
    m_failures = 0;
    m_sentChanged.clear();
    m_sentRemoved.clear();
    m_version = std::max(m_version, board.layoutVersion);
    // Edits made during the push are newer than the platform's answer.
    if (!m_pending)
        m_layout = board.layout;
}

void BoardSync::failed()
{
    m_inFlight = false;
    ++m_failures;
    returnSentIds();
    m_pending = true;
}

bool BoardSync::received(const PlatformBoard &board, const QDateTime &readAt)
{
    if (m_inFlight)
        return false;
    if (board.layoutVersion < m_version)
        return false;
    // A read whose request went out before the last push began may predate that push's save.
    if (m_pushedAt && readAt < *m_pushedAt)
        return false;
    BoardLayout next = m_pending ? merged(board.layout) : board.layout;
    m_version = board.layoutVersion;
    const bool changed = next != m_layout;
    m_layout = std::move(next);
    return changed;
}

bool BoardSync::conflict(const PlatformBoard &board, const Reconcile &reconcile)
{
    m_inFlight = false;
    returnSentIds();
    m_layout = reconcile(merged(board.layout));
    m_version = board.layoutVersion;
    m_pending = true;
    const bool first = !m_retried;
    if (!first)
        ++m_failures;
    m_retried = true;
    return first;
}

BoardLayout BoardSync::merged(const BoardLayout &platform) const
{
    const QHash<QUuid, BoardCard> local = boardSyncCardIndex(m_layout.cards);
    const QSet<QUuid> touched = m_changed | m_sentChanged;
    const QSet<QUuid> gone = m_removed | m_sentRemoved;

    BoardLayout result;
    result.extra = platform.extra;
    result.unreadable = platform.unreadable;
    QSet<QUuid> held;
    for (const BoardCard &card : platform.cards) {
        if (gone.contains(card.id))
            continue;
        const auto mine = local.constFind(card.id);
        result.cards.append(touched.contains(card.id) && mine != local.cend() ? withPlatformKeys(*mine, card) : card);
        held.insert(card.id);
    }
    // Cards added here, and cards changed here that the platform removed meanwhile.
    for (const BoardCard &card : m_layout.cards) {
        if (touched.contains(card.id) && !held.contains(card.id)) {
            result.cards.append(card);
            held.insert(card.id);
        }
    }
    return result;
}

void BoardSync::returnSentIds()
{
    m_changed |= std::exchange(m_sentChanged, {});
    m_removed |= std::exchange(m_sentRemoved, {});
}

} // namespace quenby
