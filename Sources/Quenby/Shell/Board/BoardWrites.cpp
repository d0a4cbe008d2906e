/*
 * Builds the set of write functions a board works with, either bound to a platform or recording
 * each write as a line of text. The lambdas in both records only pass their arguments by value
 * into the coroutines above them, which do the work. The live coroutines hold the platform weakly
 * and test it again after a wait before using it. A failed save is thrown, while the agent writes
 * answer a sentence or none.
 */
#include "BoardWrites.h"

#include "Board/BoardEndpoints.h"
#include "Board/PlatformBoard.h"
#include "Cloud/CloudFailure.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Models/PlatformModel.h"

#include <QPointer>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Coroutines of their own rather than coroutine lambdas: a lambda's captures die with the
// std::function copy that ran it, while these keep their arguments in their own frames.

QCoro::Task<PlatformBoard> liveSaveLayout(
    QPointer<PlatformModel> platform, QString board, BoardLayout layout, qint64 version)
{
    if (!platform)
        throw CloudFailure(u"unavailable"_s, std::nullopt);
    // Asked per save: the person may have signed in again since the last one.
    CloudHTTPClient client = platform->client();
    QCoro::Task<PlatformBoard> saving
        = BoardEndpoints::saveBoardLayout(std::move(client), std::move(board), std::move(layout), version);
    PlatformBoard saved = co_await std::move(saving);
    // The window's list of boards takes the saved layout too: what reads a board from it (the
    // Needs you page's small maps) would show the layout of the last list read until the next.
    BoardsModel *boards = platform ? qobject_cast<BoardsModel *>(platform->boards()) : nullptr;
    // board() answers a copy, so the change has to be written back with replace(). Only the layout
    // and its version are taken over; the listed name and runs stay. The version test keeps a late
    // answer from undoing a newer one: with 5 listed, a saved 6 goes in, but with 7 listed it is
    // ignored.
    if (std::optional<PlatformBoard> listed = boards ? boards->board(saved.id) : std::nullopt) {
        if (listed->layoutVersion < saved.layoutVersion) {
            listed->layout = saved.layout;
            listed->layoutVersion = saved.layoutVersion;
            boards->replace(*listed);
        }
    }
    co_return saved;
}

QCoro::Task<std::optional<QString>> liveSetBoard(
    QPointer<PlatformModel> platform, QString agent, std::optional<QString> board)
{
    BoardsModel *boards = platform ? qobject_cast<BoardsModel *>(platform->boards()) : nullptr;
    // Null when the platform is gone, and also when its boards object is not a BoardsModel.
    if (!boards)
        co_return CloudFailure(u"unavailable"_s, std::nullopt).userText();
    QCoro::Task<std::optional<QString>> moving = boards->setBoard(std::move(agent), std::move(board));
    const std::optional<QString> failure = co_await std::move(moving);
    co_return failure;
}

QCoro::Task<std::optional<QString>> liveEnd(QPointer<PlatformModel> platform, QString agent)
{
    if (!platform)
        co_return CloudFailure(u"unavailable"_s, std::nullopt).userText();
    QCoro::Task<std::optional<QString>> ending = platform->end(std::move(agent));
    const std::optional<QString> failure = co_await std::move(ending);
    // The refresh runs whether or not the end succeeded, and the failure waits in the frame until
    // it is done. The platform may have gone during the first wait.
    if (platform) {
        QCoro::Task<void> refreshing = platform->refresh();
        co_await std::move(refreshing);
    }
    co_return failure;
}

QCoro::Task<void> nothingToRefresh()
{
    // This statement is what makes the function a coroutine; its task is finished as soon as it is
    // called.
    co_return;
}

// The answered version is above both the one passed in and every earlier answer. From a counter of
// 0, saving over version 0 answers 1 and over 1 answers 2; saving over 7 next answers 8.
QCoro::Task<PlatformBoard> recordedSave(
    BoardWrites::Sink sink, std::shared_ptr<qint64> counter, QString board, BoardLayout layout, qint64 version)
{
    // The sink is optional, and calling an empty std::function would throw.
    if (sink)
        sink(u"layout "_s + board + u" v"_s + QString::number(version));
    *counter = std::max(*counter, version) + 1;
    co_return PlatformBoard(std::move(board), QString(), 0, std::move(layout), *counter);
}

QCoro::Task<std::optional<QString>> recordedSetBoard(
    BoardWrites::Sink sink, QString agent, std::optional<QString> board)
{
    if (sink)
        sink(u"board "_s + agent + u' ' + board.value_or(u"none"_s));
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> recordedEnd(BoardWrites::Sink sink, QString agent)
{
    if (sink)
        sink(u"end "_s + agent);
    co_return std::nullopt;
}

} // namespace

BoardWrites BoardWrites::live(PlatformModel &platform)
{
    // The record can outlive the platform: the pointer is then null, and each write reports itself
    // unavailable.
    const QPointer<PlatformModel> held(&platform);
    return BoardWrites {
        .saveLayout
        = [held](QString board, BoardLayout layout,
              qint64 version) { return liveSaveLayout(held, std::move(board), std::move(layout), version); },
        .setBoard
        = [held](QString agent,
              std::optional<QString> board) { return liveSetBoard(held, std::move(agent), std::move(board)); },
        .end = [held](QString agent) { return liveEnd(held, std::move(agent)); },
        .refresh = &nothingToRefresh,
    };
}

BoardWrites BoardWrites::recorded(Sink sink)
{
    // Shared rather than held by value, because copying the record copies the lambda, and each
    // copy would otherwise count on its own.
    const auto counter = std::make_shared<qint64>(0);
    return BoardWrites {
        .saveLayout
        = [sink, counter](QString board, BoardLayout layout,
              qint64 version) { return recordedSave(sink, counter, std::move(board), std::move(layout), version); },
        .setBoard
        = [sink](QString agent,
              std::optional<QString> board) { return recordedSetBoard(sink, std::move(agent), std::move(board)); },
        .end = [sink](QString agent) { return recordedEnd(sink, std::move(agent)); },
        .refresh = &nothingToRefresh,
    };
}

} // namespace quenby
