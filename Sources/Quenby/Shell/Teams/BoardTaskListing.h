#pragma once

#include "Conversation/BoardTasks.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <optional>
#include <stop_token>

namespace quenby {

class BoardLinesModel;
class PlatformModel;

// The platform's listing of a board's open tasks while the board is shown: read at once and
// every 10 s after (through the platform model's Sleep), and once more whenever the board's
// delivered turns grow. Each answer replaces the listed tasks and, when they differ, the lines
// model's waiting counts; a failed or unreadable read keeps the last listing. A platform that
// offers no listing ends the loop and the lines are worked out of the conversations again.
//
// Main thread only. The loop holds the listing weakly and stops on hide(), on the listing's
// end, and with it.
class BoardTaskListing final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds period { 10 };

    BoardTaskListing(PlatformModel &platform, BoardLinesModel &lines, QObject *parent = nullptr);
    ~BoardTaskListing() override;

    // The board is on screen: starts the loop unless it runs (a seeded platform model reads
    // nothing).
    void show();
    // The board left the screen: the loop stops at its next suspension.
    void hide();
    [[nodiscard]] bool running() const { return m_loop.has_value(); }

    // The tasks last listed; none while the platform offers no listing (or before a read).
    [[nodiscard]] const std::optional<QList<BoardTasks::Open>> &listedTasks() const { return m_listed; }

    // The board's count of delivered turns as last drawn: a change after the first starts one
    // read.
    void delivered(qint64 count);
    // Reads the listing once: false when no read could be made or the platform offers none,
    // true otherwise, a failed read included.
    [[nodiscard]] QCoro::Task<bool> readTasks();

Q_SIGNALS:
    void listedTasksChanged();

private:
    enum class Read { listed, failed, absent, unreadable };

    [[nodiscard]] QCoro::Task<Read> readOnce();
    void setListed(std::optional<QList<BoardTasks::Open>> listed);
    static QCoro::Task<void> loop(QPointer<BoardTaskListing> self, std::stop_token stop);
    static QCoro::Task<void> readInBackground(QPointer<BoardTaskListing> self);

    QPointer<PlatformModel> m_platform;
    QPointer<BoardLinesModel> m_lines;
    std::optional<QList<BoardTasks::Open>> m_listed;
    std::optional<std::stop_source> m_loop;
    std::optional<qint64> m_delivered;
};

} // namespace quenby
