/*
 * Turns a change to the board list into a platform request and takes the answer into the list, or,
 * for sample boards, makes the change in memory. create(), rename(), reorder() and remove() share
 * the working flag: each refuses to start while it is set and, as long as the model lives, clears
 * it before ending. The model can be destroyed during a co_await, so these four and read() hold a
 * QPointer to it and test that before touching a member again. After a confirmed change the answer
 * is shown first and the platform model is refreshed second.
 */
#include "PlatformBoardsModel.h"

#include "Board/BoardEndpoints.h"
#include "Board/BoardNames.h"
#include "Board/PlatformBoard.h"
#include "Cloud/CloudFailure.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/Clock.h"
#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QUuid>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcBoardsModel, "boards")

const QString kNewBoard = u"new"_s;

// "brd-" and the first 12 hexadecimal digits of a fresh random UUID, in lower case.
QString sampleBoardId()
{
    return u"brd-"_s + QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128).left(12)).toLower();
}

} // namespace

PlatformBoardsModel::PlatformBoardsModel(PlatformModel &platform, QObject *parent)
    : BoardsModel(parent)
    , m_platform(&platform)
{
    // With a seeded platform model m_defaults stays null, and remember() then stores nothing.
    if (!platform.seeded()) {
        if (const std::shared_ptr<DefaultsStore> &defaults = platform.localDefaults())
            setLast(defaults->string(lastKey.toString()));
        // Only now: the value just read needs no writing back.
        m_defaults = platform.localDefaults();
    }
    platform.setBoards(this);
}

bool PlatformBoardsModel::sample() const
{
    // Either flag is enough. Once the platform model is gone, only the list's own flag still
    // counts.
    return seeded() || (m_platform && m_platform->seeded());
}

CloudHTTPClient PlatformBoardsModel::client() const
{
    // The QPointer turns null by itself when the platform model is destroyed. Callers here ask for
    // the client inside their try blocks, the same place where a failed request is caught and
    // turned into a sentence.
    if (!m_platform)
        throw CloudFailure(u"unavailable"_s, std::nullopt);
    return m_platform->client();
}

// Takes its pointer by value and touches no member, so it can run on after the boards model is
// gone.
QCoro::Task<void> PlatformBoardsModel::refresh(QPointer<PlatformModel> platform)
{
    if (!platform)
        co_return;
    QCoro::Task<void> refreshing = platform->refresh();
    co_await std::move(refreshing);
}

void PlatformBoardsModel::remember(const std::optional<QString> &last)
{
    // A sample list on a live platform model must not overwrite the person's last board.
    if (!m_defaults || sample())
        return;
    if (last)
        m_defaults->set(lastKey.toString(), JSONValue(*last));
    else
        m_defaults->remove(lastKey.toString());
}

QCoro::Task<void> PlatformBoardsModel::read(CloudHTTPClient client)
{
    if (sample())
        co_return;
    const QPointer<PlatformBoardsModel> self(this);
    // Copied before the co_await, like the pointer to this model, so that a platform model
    // destroyed meanwhile shows as null further down.
    const QPointer<PlatformModel> platform = m_platform;
    // Stamped before it goes: a board saved after this moment may not show in this read.
    const QDateTime sentAt = platform ? platform->services().clock->now() : QDateTime::currentDateTimeUtc();
    QCoro::Task<BoardsSupport> reading = BoardEndpoints::probe(std::move(client));
    const BoardsSupport read = co_await std::move(reading);
    if (!self)
        co_return;
    setSupport(support().refreshed(read));
    // The last board is dropped only when a list is present and lacks it. Without a list its
    // absence proves nothing, so it is kept.
    if (support().isPresent() && last() && !board(*last()))
        setLast(std::nullopt);
    // From here on this read's own answer counts, not the combined support: a read that brought no
    // list has nothing to hand to the board models.
    if (!read.isPresent() || !platform)
        co_return;
    // Only this platform's own boards: a sample board has no place in the account's list.
    for (BoardModel *model : BoardModel::cached()) {
        if (model->platform() == platform.data() && BoardModel::isLive(model->id(), *platform))
            model->boardListRead(read.boards(), sentAt);
    }
}

QCoro::Task<std::optional<PlatformBoard>> PlatformBoardsModel::create()
{
    // A nullopt result covers a start that was refused, a name that cleaned to nothing and a
    // failed request; only the last leaves a sentence under kNewBoard.
    if (!naming() || working())
        co_return std::nullopt;
    const std::optional<QString> name = BoardNames::clean(*naming());
    if (!name) {
        setNaming(std::nullopt);
        setFailure(kNewBoard, std::nullopt);
        co_return std::nullopt;
    }
    setWorking(true);
    if (sample()) {
        // The position is the number of boards so far, so the first board gets 0 and one made
        // after three others gets 3.
        const PlatformBoard made(sampleBoardId(), *name, support().boards().size());
        setNaming(std::nullopt);
        setFailure(kNewBoard, std::nullopt);
        list(made);
        setWorking(false);
        co_return made;
    }
    const QPointer<PlatformBoardsModel> self(this);
    const QPointer<PlatformModel> platform = m_platform;
    std::optional<PlatformBoard> made;
    std::optional<QString> failure;
    try {
        QCoro::Task<PlatformBoard> creating = BoardEndpoints::createBoard(client(), *name);
        made = co_await std::move(creating);
    } catch (const std::exception &error) {
        failure = PlatformModel::sentence(error);
    }
    // Without the model nothing can be shown any more, but the caller still learns whether a board
    // was made.
    if (!self)
        co_return made;
    if (!made) {
        qCInfo(lcBoardsModel) << "A board could not be created:" << *failure;
        setFailure(kNewBoard, failure);
        setWorking(false);
        co_return std::nullopt;
    }
    setNaming(std::nullopt);
    setFailure(kNewBoard, std::nullopt);
    // Listed before the refresh, so the new board does not have to wait for it. The working flag
    // stays set until the refresh ends, which keeps a second change from starting in between.
    list(*made);
    QCoro::Task<void> refreshing = refresh(platform);
    co_await std::move(refreshing);
    if (self)
        setWorking(false);
    co_return made;
}

QCoro::Task<void> PlatformBoardsModel::rename()
{
    if (!renaming() || working())
        co_return;
    // A copy, because another rename can be opened while the request is under way and renaming()
    // then names a different board.
    const QString id = *renaming();
    const std::optional<PlatformBoard> listed = board(id);
    if (!listed)
        co_return;
    const std::optional<QString> name = BoardNames::clean(renameText());
    // A name that is unchanged, or that cleaning leaves with nothing, closes the rename without a
    // request.
    if (!name || *name == listed->name) {
        stopRenaming();
        co_return;
    }
    setWorking(true);
    if (sample()) {
        // A fresh record: the sample's lines and runs are not carried over.
        replace(PlatformBoard(id, *name, listed->position, listed->layout, listed->layoutVersion));
        stopRenaming();
        setWorking(false);
        co_return;
    }
    const QPointer<PlatformBoardsModel> self(this);
    const QPointer<PlatformModel> platform = m_platform;
    std::optional<PlatformBoard> renamed;
    std::optional<QString> failure;
    try {
        // This local hides the method renaming() only inside the try block; the comparison after
        // it calls the method again.
        QCoro::Task<PlatformBoard> renaming = BoardEndpoints::renameBoard(client(), id, *name);
        renamed = co_await std::move(renaming);
    } catch (const std::exception &error) {
        failure = PlatformModel::sentence(error);
    }
    if (!self)
        co_return;
    if (!renamed) {
        // The rename stays open with what was typed, so its row can say why.
        setFailure(id, failure);
        setWorking(false);
        co_return;
    }
    replace(*renamed);
    // The person may have opened another board's rename meanwhile; that one stays open.
    if (renaming() == id)
        stopRenaming();
    QCoro::Task<void> refreshing = refresh(platform);
    co_await std::move(refreshing);
    if (self)
        setWorking(false);
}

QCoro::Task<void> PlatformBoardsModel::reorder(QStringList order, QString moved)
{
    if (working())
        co_return;
    setWorking(true);
    // Clears what an earlier failed move left on this board before the new one starts.
    setFailure(moved, std::nullopt);
    if (sample()) {
        setSupport(BoardsSupport::present(inOrder(order)));
        setWorking(false);
        co_return;
    }
    const QPointer<PlatformBoardsModel> self(this);
    const QPointer<PlatformModel> platform = m_platform;
    std::optional<QList<PlatformBoard>> ordered;
    std::optional<QString> failure;
    try {
        QCoro::Task<QList<PlatformBoard>> sending = BoardEndpoints::orderBoards(client(), order);
        ordered = co_await std::move(sending);
    } catch (const std::exception &error) {
        failure = PlatformModel::sentence(error);
    }
    if (!self)
        co_return;
    if (!ordered) {
        // Nothing moved on screen before the platform agreed, so nothing moves back.
        setFailure(moved, failure);
        setWorking(false);
        co_return;
    }
    // The platform's answer replaces the list, so an order it answered differently wins over the
    // one asked for.
    setSupport(BoardsSupport::present(std::move(*ordered)));
    QCoro::Task<void> refreshing = refresh(platform);
    co_await std::move(refreshing);
    if (self)
        setWorking(false);
}

QCoro::Task<bool> PlatformBoardsModel::remove(QString board)
{
    // False means either that another change was under way or that the delete failed; only a
    // failed delete puts a sentence on the board.
    if (working())
        co_return false;
    setWorking(true);
    setFailure(board, std::nullopt);
    // Decided once, before anything is awaited, so the steps after the request follow the same
    // branch even if a flag changes meanwhile.
    const bool sampled = sample();
    const QPointer<PlatformBoardsModel> self(this);
    const QPointer<PlatformModel> platform = m_platform;
    if (sampled) {
        if (platform) {
            // The loop walks its own copy of the list, because replace() changes the agents of the
            // platform model while it runs.
            const QList<PlatformAgent> agents = platform->agents();
            for (PlatformAgent agent : agents) {
                if (agent.board != board)
                    continue;
                agent.board.reset();
                platform->replace(std::move(agent));
            }
        }
    } else {
        std::optional<QString> failure;
        try {
            QCoro::Task<QStringList> deleting = BoardEndpoints::deleteBoard(client(), board);
            co_await std::move(deleting);
        } catch (const std::exception &error) {
            failure = PlatformModel::sentence(error);
        }
        // The delete may have landed although the model is gone, so the answer still tells whether
        // the request failed.
        if (!self)
            co_return !failure;
        if (failure) {
            setFailure(board, failure);
            setWorking(false);
            co_return false;
        }
    }
    // Reached only for a sample or after the platform agreed, so a board whose delete failed stays
    // in the list.
    forget(board);
    if (!sampled) {
        QCoro::Task<void> refreshing = refresh(platform);
        co_await std::move(refreshing);
        if (!self)
            co_return true;
    }
    setWorking(false);
    co_return true;
}

// Answers nullopt on success and a sentence on failure, and leaves the working flag and the
// failures of the list alone. A null board takes the agent off its board. After a co_await it uses
// only the local platform pointer and static functions, so it needs no pointer to itself.
QCoro::Task<std::optional<QString>> PlatformBoardsModel::setBoard(QString agent, std::optional<QString> board)
{
    const QPointer<PlatformModel> platform = m_platform;
    if (sample()) {
        if (!platform)
            co_return std::nullopt;
        const QList<PlatformAgent> agents = platform->agents();
        for (PlatformAgent listed : agents) {
            if (listed.id != agent)
                continue;
            listed.board = board;
            platform->replace(std::move(listed));
            break;
        }
        co_return std::nullopt;
    }
    try {
        QCoro::Task<PlatformAgent> moving = BoardEndpoints::setAgentBoard(client(), agent, board);
        PlatformAgent answered = co_await std::move(moving);
        if (platform)
            platform->replace(std::move(answered));
    } catch (const std::exception &error) {
        co_return PlatformModel::sentence(error);
    }
    QCoro::Task<void> refreshing = refresh(platform);
    co_await std::move(refreshing);
    co_return std::nullopt;
}

} // namespace quenby
