#pragma once

#include "Files/FilesSession.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class FilesReading;
class PlatformModel;

// What one agent's Files tab stands on: the agent's files session over the reader chosen for
// it, the clock every relative time of the tab is read from, downloads with the toast that
// reports them, and the range popover's two flags, which the bar and its popover share. One
// model per mounted tab; it lives as long as the tab that holds it.
class FilesModel final : public QObject
{
    Q_OBJECT

public:
    using Now = std::function<QDateTime()>;
    // Asks where to save a download, offering the name given; none when the person cancels.
    using AskWhere = std::function<std::optional<QUrl>(const QString &suggested)>;

    // How long a toast stays.
    static constexpr std::chrono::seconds toastTime { 4 };

    // Without `now`, the current time; without `sleep`, the session and the toast pause on
    // timers.
    FilesModel(QString agent, std::shared_ptr<FilesReading> reader, Now now = {}, FilesSession::Sleep sleep = {},
        QObject *parent = nullptr);
    ~FilesModel() override;

    [[nodiscard]] const QString &agent() const { return m_agent; }
    [[nodiscard]] FilesSession &session() const { return *m_session; }
    [[nodiscard]] QDateTime now() const;

    // The toast at the bottom of the tab.
    [[nodiscard]] const std::optional<QString> &toast() const { return m_toast; }
    // A download started here is under way.
    [[nodiscard]] bool downloading() const { return m_downloading; }
    // The bar's range popover is open.
    [[nodiscard]] bool rangeOpen() const { return m_rangeOpen; }
    void setRangeOpen(bool open);
    // The range popover lists every saved version, not only the first few.
    [[nodiscard]] bool allVersions() const { return m_allVersions; }
    void setAllVersions(bool all);
    // Where downloads are saved; none asks with the desktop's save dialog.
    void setAskWhere(AskWhere ask) { m_askWhere = std::move(ask); }

    // Shows `text` as the toast for `toastTime`; a newer one replaces it and its time.
    void say(QString text);
    // Saves one file (a path, no zip), a folder as an archive (a path, zip) or the whole
    // workspace as an archive (no path, zip), where the person chooses; reported in the toast.
    // Cancelling the choice does nothing.
    void download(std::optional<QString> path, bool zip, const QString &agentName);

    // Prepared models by agent id, for renders over a seeded platform; empty in a normal run.
    [[nodiscard]] static QHash<QString, std::shared_ptr<FilesModel>> &samples();

    // The model for an agent: on a seeded platform its sample (the same one each time) or one
    // refusing with "unavailable"; else one over the platform's files client, or, when no
    // client can be made, one refusing with the failure's code ("unavailable" for a failure
    // without one). Never fails. A new model pauses with `sleep` (timers without one).
    [[nodiscard]] static std::shared_ptr<FilesModel> make(
        const QString &agent, PlatformModel &platform, FilesSession::Sleep sleep = {});

    // Whether the agent's files can be browsed: on a seeded platform whether it has a sample;
    // else the platform's answer. None when that cannot be told, also when no client can be
    // made.
    [[nodiscard]] static QCoro::Task<std::optional<bool>> supported(QString agent, QPointer<PlatformModel> platform);

Q_SIGNALS:
    void toastChanged();
    void downloadingChanged();
    void rangeOpenChanged();
    void allVersionsChanged();

private:
    void setDownloading(bool downloading);
    QCoro::Task<void> downloading(std::optional<QString> path, bool zip, QUrl destination);
    QCoro::Task<void> clearToast(std::stop_token stop);

    QString m_agent;
    Now m_now;
    std::shared_ptr<FilesReading> m_reader;
    FilesSession::Sleep m_sleep;
    std::unique_ptr<FilesSession> m_session;
    AskWhere m_askWhere;
    std::optional<QString> m_toast;
    bool m_downloading = false;
    bool m_rangeOpen = false;
    bool m_allVersions = false;
    // Stopped by the next toast: the pending clear.
    std::stop_source m_toastClear;
};

} // namespace quenby
