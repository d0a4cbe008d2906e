#pragma once

#include "Shell/Board/BoardsModel.h"

#include <QPointer>

#include <memory>

namespace quenby {

class CloudHTTPClient;
class DefaultsStore;
class PlatformModel;

// The boards model of a window on the platform: reads, creates, renames, reorders and deletes
// boards and puts agents on them with a fresh client of the platform model for each change,
// and has the platform model refresh itself after every change the platform confirmed. It
// remembers the last opened board under "board.last" in the platform model's defaults (a
// sample model remembers nothing), and hands every list it reads, stamped with the moment the
// read was sent, to the cached models of this platform's boards. Links itself into the
// platform model when made, so the platform's probe and refresh read the boards.
class PlatformBoardsModel final : public BoardsModel
{
    Q_OBJECT

public:
    static constexpr QStringView lastKey = u"board.last";

    explicit PlatformBoardsModel(PlatformModel &platform, QObject *parent = nullptr);

    [[nodiscard]] QCoro::Task<void> read(CloudHTTPClient client) override;
    [[nodiscard]] QCoro::Task<std::optional<PlatformBoard>> create() override;
    [[nodiscard]] QCoro::Task<void> rename() override;
    [[nodiscard]] QCoro::Task<bool> remove(QString board) override;
    [[nodiscard]] QCoro::Task<std::optional<QString>> setBoard(QString agent, std::optional<QString> board) override;

protected:
    [[nodiscard]] QCoro::Task<void> reorder(QStringList order, QString moved) override;
    void remember(const std::optional<QString> &last) override;

private:
    // Sample boards, by this list's flag or the platform model's: nothing reaches the platform.
    [[nodiscard]] bool sample() const;
    // A fresh client; CloudFailure "unavailable" once the platform model is gone.
    [[nodiscard]] CloudHTTPClient client() const;
    // Waits for the platform model's refresh, which reads the boards again through this model.
    [[nodiscard]] static QCoro::Task<void> refresh(QPointer<PlatformModel> platform);

    QPointer<PlatformModel> m_platform;
    std::shared_ptr<DefaultsStore> m_defaults;
};

} // namespace quenby
