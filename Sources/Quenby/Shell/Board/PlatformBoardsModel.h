#pragma once

#include "Shell/Board/BoardsModel.h"

#include <QPointer>

namespace quenby {

class PlatformModel;

// The boards model of a window on the platform: reads, creates and deletes boards with the
// platform model's client and remembers the last opened board under "board.last" in the
// platform model's defaults (a sample model remembers nothing). Links itself into the
// platform model when made, so the platform's probe reads the boards.
class PlatformBoardsModel final : public BoardsModel
{
    Q_OBJECT

public:
    static constexpr QStringView lastKey = u"board.last";

    explicit PlatformBoardsModel(PlatformModel &platform, QObject *parent = nullptr);

    [[nodiscard]] QCoro::Task<void> read(CloudHTTPClient client) override;
    [[nodiscard]] QCoro::Task<std::optional<PlatformBoard>> create() override;
    [[nodiscard]] QCoro::Task<bool> remove(QString board) override;
    void opened(const QString &board) override;

private:
    QPointer<PlatformModel> m_platform;
};

} // namespace quenby
