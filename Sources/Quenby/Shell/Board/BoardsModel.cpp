#include "BoardsModel.h"

#include "Board/PlatformBoard.h"
#include "Board/TeamRun.h"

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
    if (m_failures.value(board) == *sentence && m_failures.contains(board))
        return;
    m_failures.insert(board, *sentence);
    Q_EMIT failuresChanged();
}

std::optional<QString> BoardsModel::name(const QString &board) const
{
    if (board == u"new")
        return m_naming;
    for (const PlatformBoard &listed : m_support.boards()) {
        if (listed.id == board)
            return listed.name;
    }
    return std::nullopt;
}

void BoardsModel::opened(const QString &board)
{
    for (const PlatformBoard &listed : m_support.boards()) {
        if (listed.id == board) {
            setLast(board);
            return;
        }
    }
}

void BoardsModel::startRenaming(const QString &board)
{
    for (const PlatformBoard &listed : m_support.boards()) {
        if (listed.id != board)
            continue;
        setFailure(board, std::nullopt);
        m_renameText = listed.name;
        m_renaming = board;
        Q_EMIT renamingChanged();
        return;
    }
}

void BoardsModel::added(const TeamRun &run)
{
    if (!m_support.isPresent())
        return;
    QList<PlatformBoard> boards = m_support.boards();
    for (PlatformBoard &board : boards) {
        if (board.id != run.board)
            continue;
        const auto same = std::find_if(
            board.runs.begin(), board.runs.end(), [&](const TeamRun &listed) { return listed.id == run.id; });
        if (same != board.runs.end())
            *same = run;
        else
            board.runs.append(run);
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
    Q_EMIT lastChanged();
}

} // namespace quenby
