/*
 * Keeps a window's list of boards together with the naming, renaming, failure and last-opened
 * state around it. Changes to the list copy it, edit the copy and hand it to setSupport(), which
 * stores it and signals only if it differs. The other setters follow the same compare, store,
 * signal order, so a listener reads the new value. Moves and drops work out a new order of ids
 * here and leave the sending to the virtual reorder().
 */
#include "BoardsModel.h"

#include "Board/BoardOrder.h"
#include "Board/PlatformBoard.h"
#include "Board/TeamRun.h"

#include <QPointer>

#include <utility>

namespace quenby {

void BoardsModel::setNaming(std::optional<QString> naming)
{
    if (m_naming == naming)
        return;
    m_naming = std::move(naming);
    Q_EMIT namingChanged();
}

void BoardsModel::setFailure(const QString &board, std::optional<QString> sentence)
{
    if (!sentence) {
        if (m_failures.remove(board) > 0)
            Q_EMIT failuresChanged();
        return;
    }
    // value() answers an empty string for a missing key, so contains() is needed to tell a stored
    // empty sentence from no entry.
    if (m_failures.value(board) == *sentence && m_failures.contains(board))
        return;
    m_failures.insert(board, *sentence);
    Q_EMIT failuresChanged();
}

void BoardsModel::setRenameText(QString text)
{
    if (!m_renaming || m_renameText == text)
        return;
    m_renameText = std::move(text);
    Q_EMIT renamingChanged();
}

void BoardsModel::seed(QList<PlatformBoard> boards)
{
    // Set before the list, so that a listener of supportChanged already finds it seeded.
    m_seeded = true;
    setSupport(BoardsSupport::present(std::move(boards)));
    // A sample list was never opened from: no board of it counts as the last one.
    setLast(std::nullopt);
}

std::optional<PlatformBoard> BoardsModel::board(const QString &id) const
{
    for (const PlatformBoard &listed : m_support.boards()) {
        if (listed.id == id)
            return listed;
    }
    return std::nullopt;
}

std::optional<QString> BoardsModel::name(const QString &board) const
{
    // The board being created has no entry in the list yet, so its name comes from the typed text.
    if (board == u"new")
        return m_naming;
    for (const PlatformBoard &listed : m_support.boards()) {
        if (listed.id == board)
            return listed.name;
    }
    return std::nullopt;
}

QCoro::Task<void> BoardsModel::move(QString board, qint64 step)
{
    QStringList ids;
    for (const PlatformBoard &listed : m_support.boards())
        ids.append(listed.id);
    const std::optional<QStringList> order = BoardOrder::moved(ids, board, step);
    // No order means the move changes nothing, so nothing is sent.
    if (!order)
        co_return;
    QCoro::Task<void> sending = reorder(*order, std::move(board));
    co_await std::move(sending);
}

QCoro::Task<void> BoardsModel::drop(QString board, qint64 gap)
{
    // Gaps are counted with the board still in its place: with A, B and C, gaps 1 and 2 both touch
    // B, and gap 3 lies after C.
    QStringList ids;
    for (const PlatformBoard &listed : m_support.boards())
        ids.append(listed.id);
    const std::optional<QStringList> order = BoardOrder::dropped(ids, board, gap);
    if (!order)
        co_return;
    QCoro::Task<void> sending = reorder(*order, std::move(board));
    co_await std::move(sending);
}

void BoardsModel::opened(const QString &board)
{
    // An id that is not listed is ignored, so it never becomes the last board. The parameter hides
    // the method of the same name, hence this->.
    if (this->board(board))
        setLast(board);
}

void BoardsModel::startRenaming(const QString &board)
{
    const std::optional<PlatformBoard> listed = this->board(board);
    if (!listed)
        return;
    // Done before the early return, so asking again for an open rename still clears its failure.
    // If the text was edited meanwhile, it goes back to the listed name.
    setFailure(board, std::nullopt);
    if (m_renaming == board && m_renameText == listed->name)
        return;
    m_renameText = listed->name;
    m_renaming = board;
    Q_EMIT renamingChanged();
}

void BoardsModel::stopRenaming()
{
    // Must come before the reset below, since m_renaming holds the key of the failure to clear.
    if (m_renaming)
        setFailure(*m_renaming, std::nullopt);
    if (!m_renaming && m_renameText.isEmpty())
        return;
    m_renaming.reset();
    m_renameText.clear();
    Q_EMIT renamingChanged();
}

void BoardsModel::added(const TeamRun &run)
{
    if (!m_support.isPresent())
        return;
    QList<PlatformBoard> boards = m_support.boards();
    for (PlatformBoard &board : boards) {
        if (board.id != run.board)
            continue;
        // Removing before appending keeps each run id once and puts the newest copy last: r1, r2
        // with r1 added again becomes r2, r1.
        board.runs.removeIf([&run](const TeamRun &listed) { return listed.id == run.id; });
        board.runs.append(run);
        // Moving the list away leaves the loop and its reference invalid, so the return must
        // follow directly.
        setSupport(BoardsSupport::present(std::move(boards)));
        return;
    }
}

void BoardsModel::replace(const PlatformBoard &board)
{
    if (!m_support.isPresent())
        return;
    QList<PlatformBoard> boards = m_support.boards();
    for (PlatformBoard &listed : boards) {
        if (listed.id == board.id) {
            // Overwritten in place, so the board keeps its position in the list.
            listed = board;
            setSupport(BoardsSupport::present(std::move(boards)));
            return;
        }
    }
}

void BoardsModel::setSupport(BoardsSupport support)
{
    if (m_support == support)
        return;
    m_support = std::move(support);
    Q_EMIT supportChanged();
}

void BoardsModel::setWorking(bool working)
{
    if (m_working == working)
        return;
    m_working = working;
    Q_EMIT workingChanged();
}

void BoardsModel::setLast(std::optional<QString> last)
{
    if (m_last == last)
        return;
    m_last = std::move(last);
    // Clearing is passed on as well, so a remembered board can be dropped. This runs before the
    // signal.
    remember(m_last);
    Q_EMIT lastChanged();
}

void BoardsModel::forget(const QString &board)
{
    QList<PlatformBoard> boards = m_support.boards();
    boards.removeIf([&board](const PlatformBoard &listed) { return listed.id == board; });
    setSupport(BoardsSupport::present(std::move(boards)));
    if (m_last == board)
        setLast(std::nullopt);
    // stopRenaming() also removes the failure kept under the deleted board.
    if (m_renaming == board)
        stopRenaming();
}

void BoardsModel::list(const PlatformBoard &board)
{
    if (!m_support.isPresent() || this->board(board.id))
        return;
    QList<PlatformBoard> boards = m_support.boards();
    boards.append(board);
    setSupport(BoardsSupport::present(std::move(boards)));
}

QList<PlatformBoard> BoardsModel::inOrder(const QStringList &order) const
{
    QList<PlatformBoard> boards;
    for (const QString &id : order) {
        std::optional<PlatformBoard> listed = board(id);
        if (!listed)
            continue;
        // The position is the number of boards placed so far, so an unlisted id leaves no hole:
        // for c, x, a with x unlisted, c gets 0 and a gets 1. A listed board missing from the
        // order is left out.
        listed->position = boards.size();
        boards.append(std::move(*listed));
    }
    return boards;
}

} // namespace quenby
