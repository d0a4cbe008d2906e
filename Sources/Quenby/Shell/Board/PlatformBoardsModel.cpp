#include "PlatformBoardsModel.h"

#include "Board/BoardEndpoints.h"
#include "Board/BoardNames.h"
#include "Board/PlatformBoard.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"

#include <QLoggingCategory>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcBoardsModel, "boards")

} // namespace

PlatformBoardsModel::PlatformBoardsModel(PlatformModel &platform, QObject *parent)
    : BoardsModel(parent)
    , m_platform(&platform)
{
    if (const std::shared_ptr<DefaultsStore> &defaults = platform.localDefaults())
        setLast(defaults->string(lastKey.toString()));
    platform.setBoards(this);
}

QCoro::Task<void> PlatformBoardsModel::read(CloudHTTPClient client)
{
    QPointer<PlatformBoardsModel> self(this);
    const BoardsSupport read = co_await BoardEndpoints::probe(std::move(client));
    if (!self)
        co_return;
    setSupport(support().refreshed(read));
}

QCoro::Task<std::optional<PlatformBoard>> PlatformBoardsModel::create()
{
    QPointer<PlatformBoardsModel> self(this);
    if (!naming() || !m_platform)
        co_return std::nullopt;
    const QString name = BoardNames::clean(*naming()).value_or(BoardNames::untitled.toString());
    setWorking(true);
    std::optional<PlatformBoard> made;
    std::optional<QString> failure;
    try {
        made = co_await BoardEndpoints::createBoard(m_platform->client(), name);
    } catch (const std::exception &error) {
        failure = PlatformModel::sentence(error);
    }
    if (!self)
        co_return std::nullopt;
    setWorking(false);
    if (!made) {
        qCInfo(lcBoardsModel) << "A board could not be created:" << *failure;
        setFailure(u"new"_s, failure);
        co_return std::nullopt;
    }
    setFailure(u"new"_s, std::nullopt);
    setNaming(std::nullopt);
    QList<PlatformBoard> boards = support().boards();
    boards.append(*made);
    setSupport(BoardsSupport::present(std::move(boards)));
    co_return made;
}

QCoro::Task<bool> PlatformBoardsModel::remove(QString board)
{
    QPointer<PlatformBoardsModel> self(this);
    if (!m_platform)
        co_return false;
    setWorking(true);
    std::optional<QString> failure;
    try {
        co_await BoardEndpoints::deleteBoard(m_platform->client(), board);
    } catch (const std::exception &error) {
        failure = PlatformModel::sentence(error);
    }
    if (!self)
        co_return false;
    setWorking(false);
    if (failure) {
        setFailure(board, failure);
        co_return false;
    }
    setFailure(board, std::nullopt);
    QList<PlatformBoard> boards = support().boards();
    boards.removeIf([&](const PlatformBoard &listed) { return listed.id == board; });
    if (support().isPresent())
        setSupport(BoardsSupport::present(std::move(boards)));
    if (m_platform)
        co_await m_platform->refresh();
    co_return true;
}

void PlatformBoardsModel::opened(const QString &board)
{
    const std::optional<QString> was = last();
    BoardsModel::opened(board);
    if (last() == was || !m_platform)
        return;
    if (const std::shared_ptr<DefaultsStore> &defaults = m_platform->localDefaults())
        defaults->set(lastKey.toString(), JSONValue(*last()));
}

} // namespace quenby
