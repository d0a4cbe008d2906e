#pragma once

#include "Board/BoardLayout.h"
#include "Board/BoardSync.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class ActionTimer;
class CloudHTTPClient;
class Clock;
class DefaultsStore;
struct PlatformBoard;

// Keeps one board's card layout saved: routes edits through a BoardSync, keeps its unsaved
// edits in the user defaults (bounded, and as a cache that gives way to the person's
// settings), waits the sync's delay and sends the layout once the board has been read from
// the platform. Lives on the main thread.
class BoardLayoutSaver final : public QObject
{
    Q_OBJECT

public:
    // The saved board, or throws BoardLayoutConflict or CloudFailure.
    using SaveLayout = std::function<QCoro::Task<PlatformBoard>(QString boardId, BoardLayout layout, qint64 version)>;
    using Reconcile = BoardSync::Reconcile;

    // The wait the sync's factors multiply.
    static constexpr std::chrono::milliseconds baseDelay { 1000 };

    struct Services
    {
        std::shared_ptr<DefaultsStore> defaults;
        std::shared_ptr<Clock> clock;
        std::unique_ptr<ActionTimer> timer;
        SaveLayout save;
        Reconcile reconcile;
        // The wait the sync's factors multiply; a self-check's boards save sooner.
        std::chrono::milliseconds delay = baseDelay;
    };

    // Starts from the layout kept on this computer and the unsaved edits stored for the board;
    // a stored record that does not read is ignored.
    BoardLayoutSaver(QString boardId, BoardLayout storedLayout, Services services, QObject *parent = nullptr);
    ~BoardLayoutSaver() override;

    // The platform's layout save (BoardEndpoints::saveBoardLayout) through `client`.
    [[nodiscard]] static SaveLayout savingThrough(const CloudHTTPClient &client);

    // "board.unsaved." followed by the board id.
    [[nodiscard]] static QString unsavedKey(const QString &boardId);

    [[nodiscard]] const QString &boardId() const { return m_boardId; }
    [[nodiscard]] const BoardSync &sync() const { return m_sync; }
    [[nodiscard]] const BoardLayout &layout() const { return m_sync.layout(); }
    [[nodiscard]] bool boardRead() const { return m_read; }

    void edit(const BoardLayout &next);
    // A read of this board; `readAt` is when its request was sent, so a read that left before
    // a push began cannot pass for one that saw that push's save.
    void received(const PlatformBoard &board, const QDateTime &readAt);
    // A board list that was read successfully: reads this board when it is listed. A list
    // without it changes nothing here: the edits stay pending and stored, and a save the
    // platform refuses for a board it does not know is retried like any other failure.
    void boardListRead(const QList<PlatformBoard> &boards, const QDateTime &readAt);

Q_SIGNALS:
    // The shown layout changed through the platform (a read, a save's answer or a merge).
    void layoutChanged();
    // The platform took a save.
    void saveSucceeded();
    // A save failed for any reason but a version clash (a clash is merged and sent again):
    // the failure's sentence as people read it, also for errors that are no platform refusal,
    // so a board whose saves keep failing keeps saying why.
    void saveFailed(const QString &sentence);

private:
    // Why no save goes even though edits wait.
    enum class Hold {
        None,
        // The platform refused the layout itself; sending it again would be refused again.
        UntilEdit,
    };

    void pushNow();
    QCoro::Task<void> send(BoardSync::Push push);
    void answerSaved(const PlatformBoard &board);
    void answerConflict(const PlatformBoard &board);
    void answerFailure(const QString &code, const QString &sentence);
    void scheduleWait();
    void restartWait();
    void storeUnsaved();
    void holdUntilEdit();

    QString m_boardId;
    Services m_services;
    BoardSync m_sync;
    bool m_read = false;
    Hold m_hold = Hold::None;
};

} // namespace quenby
