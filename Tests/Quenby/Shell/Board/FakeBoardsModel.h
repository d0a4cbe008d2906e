#pragma once

#include "Board/PlatformBoard.h"
#include "Shell/Board/BoardsModel.h"

#include <QStringList>

#include <optional>

namespace quenby::test {

// A boards model that never reaches the platform: tests seed its boards, and its operations
// record what was asked and answer as told.
class FakeBoardsModel final : public BoardsModel
{
public:
    using BoardsModel::BoardsModel;

    void seed(BoardsSupport support) { setSupport(std::move(support)); }

    QCoro::Task<void> read(CloudHTTPClient) override
    {
        ++reads;
        co_return;
    }
    QCoro::Task<std::optional<PlatformBoard>> create() override
    {
        ++creates;
        co_return created;
    }
    QCoro::Task<bool> remove(QString board) override
    {
        removed.append(board);
        co_return removes;
    }

    int reads = 0;
    int creates = 0;
    std::optional<PlatformBoard> created;
    QStringList removed;
    bool removes = true;
};

} // namespace quenby::test
