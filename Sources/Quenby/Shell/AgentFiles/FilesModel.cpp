#include "Shell/AgentFiles/FilesModel.h"

#include "Cloud/CloudHTTPClient.h"
#include "Files/FilesClient.h"
#include "Files/FilesRefusingReader.h"
#include "Files/PlatformFiles.h"
#include "Shell/PlatformModel.h"

#include <QLoggingCategory>

namespace quenby {

Q_LOGGING_CATEGORY(lcFilesModel, "files.model")

FilesModel::FilesModel(
    QString agent, std::shared_ptr<FilesReading> reader, Now now, FilesSession::Sleep sleep, QObject *parent)
    : QObject(parent)
    , m_agent(std::move(agent))
    , m_now(std::move(now))
    , m_session(std::make_unique<FilesSession>(std::move(reader), FilesSession::searchDelay, std::move(sleep)))
{ }

FilesModel::~FilesModel() = default;

QDateTime FilesModel::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTimeUtc();
}

QHash<QString, std::shared_ptr<FilesModel>> &FilesModel::samples()
{
    static QHash<QString, std::shared_ptr<FilesModel>> table;
    return table;
}

std::shared_ptr<FilesModel> FilesModel::make(const QString &agent, PlatformModel &platform)
{
    if (platform.seeded()) {
        if (const std::shared_ptr<FilesModel> sample = samples().value(agent))
            return sample;
        return std::make_shared<FilesModel>(agent, std::make_shared<FilesRefusingReader>());
    }
    try {
        return std::make_shared<FilesModel>(agent, std::make_shared<FilesClient>(platform.client(), agent));
    } catch (const std::exception &failure) {
        // Signed out or nowhere to read from: every read of the tab is refused, and the tab
        // says so.
        qCInfo(lcFilesModel) << "No files client for an agent:" << PlatformModel::sentence(failure);
    }
    return std::make_shared<FilesModel>(agent, std::make_shared<FilesRefusingReader>());
}

QCoro::Task<std::optional<bool>> FilesModel::supported(QString agent, QPointer<PlatformModel> platform)
{
    if (!platform)
        co_return std::nullopt;
    if (platform->seeded())
        co_return samples().contains(agent);
    std::optional<CloudHTTPClient> client;
    try {
        client.emplace(platform->client());
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<bool>> asking = PlatformFiles::supported(std::move(*client), std::move(agent));
    co_return co_await std::move(asking);
}

} // namespace quenby
