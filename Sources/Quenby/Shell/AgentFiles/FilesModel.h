#pragma once

#include "Files/FilesSession.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class FilesReading;
class PlatformModel;

// What one agent's Files tab stands on: the agent's files session over the reader chosen for
// it, and the clock every relative time of the tab is read from. One model per mounted tab;
// it lives as long as the tab that holds it.
class FilesModel final : public QObject
{
    Q_OBJECT

public:
    using Now = std::function<QDateTime()>;

    // Without `now`, the current time; without `sleep`, the session pauses on timers.
    FilesModel(QString agent, std::shared_ptr<FilesReading> reader, Now now = {}, FilesSession::Sleep sleep = {},
        QObject *parent = nullptr);
    ~FilesModel() override;

    [[nodiscard]] const QString &agent() const { return m_agent; }
    [[nodiscard]] FilesSession &session() const { return *m_session; }
    [[nodiscard]] QDateTime now() const;

    // Prepared models by agent id, for renders over a seeded platform; empty in a normal run.
    [[nodiscard]] static QHash<QString, std::shared_ptr<FilesModel>> &samples();

    // The model for an agent: on a seeded platform its sample (the same one each time) or a
    // refusing one; else one over the platform's files client, or a refusing one when no
    // client can be made. Never fails.
    [[nodiscard]] static std::shared_ptr<FilesModel> make(const QString &agent, PlatformModel &platform);

    // Whether the agent's files can be browsed: on a seeded platform whether it has a sample;
    // else the platform's answer. None when that cannot be told, also when no client can be
    // made.
    [[nodiscard]] static QCoro::Task<std::optional<bool>> supported(QString agent, QPointer<PlatformModel> platform);

private:
    QString m_agent;
    Now m_now;
    std::unique_ptr<FilesSession> m_session;
};

} // namespace quenby
