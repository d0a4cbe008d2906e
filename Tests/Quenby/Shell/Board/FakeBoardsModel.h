#pragma once

#include "Board/PlatformBoard.h"
#include "Shell/Board/BoardsModel.h"

#include <QStringList>

namespace quenby::test {

// The window's boards as the test sets them: no platform behind it; create and remove only
// record what they were asked and answer as told.
class FakeBoardsModel final : public BoardsModel
{
public:
    using BoardsModel::BoardsModel;

    QCoro::Task<void> read(CloudHTTPClient) override { co_return; }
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

    using BoardsModel::setSupport;

    int creates = 0;
    std::optional<PlatformBoard> created;
    QStringList removed;
    bool removes = true;
};

} // namespace quenby::test
