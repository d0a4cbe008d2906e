#pragma once

#include "Shell/Board/BoardsModel.h"

#include "Board/BoardNames.h"
#include "Board/PlatformBoard.h"

#include <QString>
#include <QStringList>

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {
class PlatformModel;
}

namespace quenby::test {

// The window's boards model without a platform: the test sets the boards and decides how
// creations and deletions end. With `holdCreate`, create() waits until finishCreate() so a
// test can look at the state in between.
class FakeBoardsModel final : public BoardsModel
{
public:
    using BoardsModel::BoardsModel;

    // The shell's boards service making one of these, left in `made` for the test to drive.
    [[nodiscard]] static std::function<BoardsModel *(PlatformModel &, QObject *parent)> into(FakeBoardsModel *&made)
    {
        return [&made](PlatformModel &, QObject *parent) {
            made = new FakeBoardsModel(parent);
            return made;
        };
    }

    void setBoards(QList<PlatformBoard> boards) { setSupport(BoardsSupport::present(std::move(boards))); }
    void setBoardsSupport(BoardsSupport support) { setSupport(std::move(support)); }

    QCoro::Task<void> read(CloudHTTPClient) override { co_return; }

    QCoro::Task<std::optional<PlatformBoard>> create() override
    {
        ++creates;
        createdNames.append(naming().value_or(QString()));
        setWorking(true);
        if (holdCreate) {
            m_held = std::make_shared<QPromise<void>>();
            m_held->start();
            QFuture<void> waiting = m_held->future();
            co_await waiting;
        }
        setWorking(false);
        if (createFailure) {
            setFailure(QStringLiteral("new"), createFailure);
            co_return std::nullopt;
        }
        // As the application's model: a name that cleans to nothing ends the naming.
        const std::optional<QString> name = BoardNames::clean(naming().value_or(QString()));
        if (!name) {
            setNaming(std::nullopt);
            setFailure(QStringLiteral("new"), std::nullopt);
            co_return std::nullopt;
        }
        PlatformBoard made(QStringLiteral("brd-%1").arg(++m_serial, 12, 10, QLatin1Char('0')), *name);
        setNaming(std::nullopt);
        QList<PlatformBoard> boards = support().boards();
        boards.append(made);
        setSupport(BoardsSupport::present(std::move(boards)));
        co_return made;
    }

    // Ends a held create().
    void finishCreate()
    {
        if (m_held)
            m_held->finish();
    }

    QCoro::Task<bool> remove(QString board) override
    {
        removed.append(board);
        if (removeFails) {
            setFailure(board, QStringLiteral("That board could not be deleted."));
            co_return false;
        }
        QList<PlatformBoard> boards = support().boards();
        boards.removeIf([&](const PlatformBoard &listed) { return listed.id == board; });
        setSupport(BoardsSupport::present(std::move(boards)));
        co_return true;
    }

    QCoro::Task<void> rename() override
    {
        if (renaming())
            renamed.append(*renaming() + u'=' + renameText());
        stopRenaming();
        co_return;
    }

    QCoro::Task<std::optional<QString>> setBoard(QString agent, std::optional<QString> board) override
    {
        movedAgents.append(agent + u'>' + board.value_or(QStringLiteral("none")));
        co_return setBoardFailure;
    }

    bool holdCreate = false;
    std::optional<QString> createFailure;
    bool removeFails = false;
    int creates = 0;
    QStringList createdNames;
    QStringList removed;
    // "board=new name" per rename, "agent>board" per setBoard, the ids in order per reorder.
    QStringList renamed;
    QStringList movedAgents;
    QList<QStringList> orders;
    std::optional<QString> setBoardFailure;

protected:
    QCoro::Task<void> reorder(QStringList order, QString) override
    {
        orders.append(order);
        setSupport(BoardsSupport::present(inOrder(order)));
        co_return;
    }

private:
    std::shared_ptr<QPromise<void>> m_held;
    int m_serial = 0;
};

} // namespace quenby::test
