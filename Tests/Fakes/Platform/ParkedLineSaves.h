#pragma once

#include "Board/BoardEdge.h"
#include "Board/BoardLines.h"
#include "Board/PlatformBoard.h"
#include "Cloud/CloudFailure.h"
#include "Support/TransportError.h"

#include <QCoreApplication>
#include <QFuture>
#include <QList>
#include <QPromise>
#include <QString>

#include <QCoroFuture>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quenby::test {

// A line-edit save call (the shape of BoardEndpoints::saveLineEdit without its client) over a
// board kept here, that parks every request until the test releases it with one of four
// endings. A released request meets the board as it is then: `ok` saves the edit as the real
// call would (the whole list at the version it was read at, or the edit carried onto newer
// lines after a clash) and answers the board; `lost` saves it the same way but the answer
// never arrives (a transport error); `conflict` and `error` change nothing and fail.
class ParkedLineSaves
{
public:
    enum class Ending { ok, conflict, error, lost };

    struct Request
    {
        QString board;
        QList<BoardEdge> base;
        QList<BoardEdge> next;
        qint64 version = 0;
    };

    explicit ParkedLineSaves(QString board)
        : m_state(std::make_shared<State>())
    {
        m_state->board = PlatformBoard(std::move(board), QStringLiteral("Board"));
    }
    // Requests still parked fail, so no caller waits for ever (nor keeps its frame).
    ~ParkedLineSaves()
    {
        for (const qsizetype index : parkedIndexes())
            release(index, Ending::error);
    }
    ParkedLineSaves(const ParkedLineSaves &) = delete;
    ParkedLineSaves &operator=(const ParkedLineSaves &) = delete;

    using Save = std::function<QCoro::Task<PlatformBoard>(QString, QList<BoardEdge>, QList<BoardEdge>, qint64)>;

    [[nodiscard]] Save save() const
    {
        return [state = m_state](QString board, QList<BoardEdge> base, QList<BoardEdge> next, qint64 version) {
            return park(state, Request { std::move(board), std::move(base), std::move(next), version });
        };
    }

    // The board as saved here now.
    [[nodiscard]] const PlatformBoard &board() const { return m_state->board; }
    // Another writer's lines, saved at once with the version moved on.
    void write(QList<BoardEdge> edges)
    {
        m_state->board.edges = std::move(edges);
        ++m_state->board.edgesVersion;
    }
    void setRuns(QList<TeamRun> runs) { m_state->board.runs = std::move(runs); }

    // Every request made so far, in order, and which of them still wait.
    [[nodiscard]] qsizetype made() const { return m_state->requests.size(); }
    [[nodiscard]] const Request &request(qsizetype index) const { return m_state->requests.at(index)->request; }
    [[nodiscard]] bool parked(qsizetype index) const { return !m_state->requests.at(index)->released; }
    [[nodiscard]] QList<qsizetype> parkedIndexes() const
    {
        QList<qsizetype> waiting;
        for (qsizetype i = 0; i < m_state->requests.size(); ++i) {
            if (!m_state->requests.at(i)->released)
                waiting.append(i);
        }
        return waiting;
    }

    // Lets the request go with that ending, and runs the event loop until its caller has had
    // the answer.
    void release(qsizetype index, Ending ending)
    {
        const std::shared_ptr<Slot> slot = m_state->requests.at(index);
        if (slot->released)
            return;
        slot->released = true;
        slot->ending = ending;
        if (ending == Ending::ok || ending == Ending::lost)
            apply(*m_state, slot->request);
        slot->answered = m_state->board;
        slot->gate->finish();
        while (!slot->resumed)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        // The caller's continuation runs within the resumption; one more turn for anything it queued.
        QCoreApplication::processEvents();
    }

private:
    struct Slot
    {
        Request request;
        std::shared_ptr<QPromise<void>> gate = std::make_shared<QPromise<void>>();
        bool released = false;
        bool resumed = false;
        Ending ending = Ending::ok;
        PlatformBoard answered;
    };
    struct State
    {
        PlatformBoard board;
        QList<std::shared_ptr<Slot>> requests;
    };

    static void apply(State &state, const Request &request)
    {
        // A stale version clashes; the real call then carries the edit onto the fresh lines.
        state.board.edges = request.version == state.board.edgesVersion
            ? BoardLines::unique(request.next)
            : BoardLines::unique(BoardLines::rebase(request.base, request.next, state.board.edges));
        ++state.board.edgesVersion;
    }

    static QCoro::Task<PlatformBoard> park(std::shared_ptr<State> state, Request request)
    {
        auto slot = std::make_shared<Slot>();
        slot->request = std::move(request);
        slot->gate->start();
        state->requests.append(slot);
        QFuture<void> opened = slot->gate->future();
        co_await std::move(opened);
        slot->resumed = true;
        switch (slot->ending) {
        case Ending::ok:
            co_return slot->answered;
        case Ending::conflict:
            throw CloudFailure(QStringLiteral("board_edges_conflict"), std::nullopt);
        case Ending::error:
            throw CloudFailure(QStringLiteral("unavailable"), std::nullopt);
        case Ending::lost:
            throw TransportError(QNetworkReply::RemoteHostClosedError, QStringLiteral("Connection closed"));
        }
        co_return slot->answered;
    }

    std::shared_ptr<State> m_state;
};

} // namespace quenby::test
