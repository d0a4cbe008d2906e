/*
 * Chooses the reader one agent's files come through, and runs downloads with the toast that
 * reports them. `make` and `supported` both ask first whether the platform is seeded: then the
 * shared `samples` table decides, otherwise a client is built, and `make` turns a failure to build
 * one into a reader that refuses. `download` settles the destination and hands over to the
 * coroutine `downloading`, which ends in `say`; `say` in turn starts `clearToast` under a fresh
 * stop source. The member coroutines watch the model through a QPointer, because it may be gone
 * when they resume.
 */
#include "Shell/AgentFiles/FilesModel.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"
#include "Cloud/CloudWords.h"
#include "Files/FilesClient.h"
#include "Files/FilesDownload.h"
#include "Files/FilesRefusingReader.h"
#include "Files/FilesWords.h"
#include "Files/PlatformFiles.h"
#include "Shell/Models/PlatformModel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLoggingCategory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

Q_LOGGING_CATEGORY(lcFilesModel, "files.model")

FilesModel::FilesModel(
    QString agent, std::shared_ptr<FilesReading> reader, Now now, FilesSession::Sleep sleep, QObject *parent)
    : QObject(parent)
    , m_agent(std::move(agent))
    , m_now(std::move(now))
    , m_reader(std::move(reader))
    , m_sleep(std::move(sleep))
    , m_session(std::make_unique<FilesSession>(m_reader, FilesSession::searchDelay, m_sleep))
{ }

FilesModel::~FilesModel()
{
    // The pending clear holds a token of this source, so a sleep that heeds the token can end now
    // instead of running out its four seconds.
    m_toastClear.request_stop();
}

QDateTime FilesModel::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTimeUtc();
}

void FilesModel::say(QString text)
{
    m_toastClear.request_stop();
    // A stop source cannot be reset once stopped, so each toast gets its own. The old one is
    // stopped first, since this assignment drops the handle it is stopped through.
    m_toastClear = std::stop_source();
    // The same text again emits nothing but still restarts the time: said at 0 s and again at 3 s,
    // it stays until 7 s.
    if (m_toast != text) {
        m_toast = std::move(text);
        Q_EMIT toastChanged();
    }
    // A QCoro task starts at once and runs on after its handle is dropped, so leaving this scope
    // does not end the wait.
    QCoro::Task<void> clearing = clearToast(m_toastClear.get_token());
}

QCoro::Task<void> FilesModel::clearToast(std::stop_token stop)
{
    const QPointer<FilesModel> self(this);
    // Copied into the coroutine, so the callable outlasts the model while the wait is under way.
    const Sleep sleep = m_sleep ? m_sleep : Sleep(pauseFor);
    try {
        QCoro::Task<void> waiting = sleep(std::chrono::milliseconds(toastTime), stop);
        co_await std::move(waiting);
    } catch (...) {
        // A newer toast, or the model went.
        co_return;
    }
    // A sleep may also return normally after a stop; without that check an old wait could clear a
    // newer toast.
    if (!self || stop.stop_requested() || !self->m_toast)
        co_return;
    self->m_toast.reset();
    Q_EMIT self->toastChanged();
}

void FilesModel::setDownloading(bool downloading)
{
    if (m_downloading == downloading)
        return;
    m_downloading = downloading;
    Q_EMIT downloadingChanged();
}

void FilesModel::setRangeOpen(bool open)
{
    if (m_rangeOpen == open)
        return;
    m_rangeOpen = open;
    Q_EMIT rangeOpenChanged();
}

void FilesModel::setAllVersions(bool all)
{
    if (m_allVersions == all)
        return;
    m_allVersions = all;
    Q_EMIT allVersionsChanged();
}

void FilesModel::download(std::optional<QString> path, bool zip, const QString &agentName)
{
    const QString suggested = PlatformFiles::suggestedName(path, zip, agentName);
    std::optional<QUrl> where;
    if (m_askWhere) {
        where = m_askWhere(suggested);
    } else {
        const QUrl chosen
            = QFileDialog::getSaveFileUrl(nullptr, QString(), QUrl::fromLocalFile(QDir::home().filePath(suggested)));
        if (!chosen.isEmpty())
            where = chosen;
    }
    if (!where || where->isEmpty())
        return;
    // Set before the coroutine starts: a download that fails without waiting has already set the
    // flag back to false when the call below returns.
    setDownloading(true);
    QCoro::Task<void> saving = downloading(std::move(path), zip, *where);
}

QCoro::Task<void> FilesModel::downloading(std::optional<QString> path, bool zip, QUrl destination)
{
    // Held to the end: a download reports even when the tab closed meanwhile.
    const std::shared_ptr<FilesReading> reader = m_reader;
    const QPointer<FilesModel> self(this);
    QString said;
    try {
        QCoro::Task<FilesDownload> saving = reader->download(std::move(path), zip, std::move(destination));
        const FilesDownload saved = co_await std::move(saving);
        // The toast names the file as it was saved, not as it was suggested: a URL ending in
        // `/docs/notes.txt` gives `notes.txt`.
        said = FilesWords::downloaded(QFileInfo(saved.url.toLocalFile()).fileName());
    } catch (...) {
        // The sentence of the code alone: a failure's detail is not for this toast.
        const QString code = FilesSession::failureText(std::current_exception());
        said = CloudWords::ownSentence(code).value_or(FilesWords::failedTitle.toString());
    }
    if (!self)
        co_return;
    self->say(said);
    self->setDownloading(false);
}

QHash<QString, std::shared_ptr<FilesModel>> &FilesModel::samples()
{
    // One table for the whole process, made on first use; its shared pointers keep a sample alive
    // between the tabs that show it.
    static QHash<QString, std::shared_ptr<FilesModel>> table;
    return table;
}

std::shared_ptr<FilesModel> FilesModel::make(const QString &agent, PlatformModel &platform, FilesSession::Sleep sleep)
{
    const auto refusing = [&](QString code) {
        return std::make_shared<FilesModel>(
            agent, std::make_shared<FilesRefusingReader>(std::move(code)), Now(), sleep);
    };
    if (platform.seeded()) {
        // `value` gives null for an unknown agent and inserts nothing. `operator[]` would leave an
        // empty entry behind, and `supported`, which only asks `contains`, would then answer true.
        if (const std::shared_ptr<FilesModel> sample = samples().value(agent))
            return sample;
        return refusing(u"unavailable"_s);
    }
    try {
        return std::make_shared<FilesModel>(
            agent, std::make_shared<FilesClient>(platform.client(), agent), Now(), sleep);
    } catch (const CloudFailure &failure) {
        // Signed out, nowhere to read from, or an id the files client refuses: every read of
        // the tab is refused with that reason, and the tab says which.
        qCInfo(lcFilesModel) << "No files client for an agent:" << failure.code();
        return refusing(failure.code());
    } catch (const std::exception &failure) {
        qCInfo(lcFilesModel) << "No files client for an agent:" << PlatformModel::sentence(failure);
    }
    return refusing(u"unavailable"_s);
}

QCoro::Task<std::optional<bool>> FilesModel::supported(QString agent, QPointer<PlatformModel> platform)
{
    if (!platform)
        co_return std::nullopt;
    if (platform->seeded())
        co_return samples().contains(agent);
    // Optional so that the client made inside the `try` can be used after it. From there on the
    // platform is not touched, so it may go during the wait.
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
