#pragma once

#include "Pods/CloudBuildStatus.h"
#include "Pods/CloudLifecycle.h"
#include "Pods/CloudListeningPort.h"
#include "Pods/CloudLoginOffer.h"
#include "Pods/CloudLoginRequest.h"
#include "Pods/CloudLoginResult.h"
#include "Pods/CloudMachine.h"
#include "Pods/CloudPhase.h"
#include "Pods/CloudProgress.h"
#include "Pods/CloudRepository.h"
#include "Pods/CloudUnsavedWork.h"
#include "Runtimes/CLIProvider.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace quenby {

// One pod session of the older pod model as the pods API describes it. The core fields are
// read strictly; most nested parts are read leniently, so a part this copy cannot read is
// absent instead of hiding the whole pod. Timestamps stay text as received; readers parse
// them with CloudTimestamp::parse.
struct CloudSessionRecord
{
    QUuid id;
    // The computer that owns the session; other computers only show it.
    QUuid device;
    // The runtime id as the platform sent it, known to this copy or not.
    QString agentID;
    QString agentVersion;
    std::optional<QUuid> resumeID;
    QString project;
    std::optional<QString> folder;
    std::optional<QString> homePath;
    // Without it the session is a cloud workspace rather than a folder on a computer.
    std::optional<QString> localPath;
    std::optional<QString> driveRevision;
    std::optional<QString> profileRevision;
    std::optional<CloudRepository> repository;
    std::optional<CloudLifecycle> lifecycle;
    std::optional<QString> idleSince;
    CloudMachine machine;
    CloudMachine maxMachine;
    CloudPhase phase;
    qint64 generation = 0;
    // The record's version; operations quote it.
    qint64 revision = 0;
    std::optional<QString> error;
    std::optional<QString> returnDriveRevision;
    std::optional<QString> returnProfileRevision;
    std::optional<QList<CloudListeningPort>> ports;
    std::optional<bool> agentRunning;
    // "shell" marks a shell session.
    std::optional<QString> launch;
    // When the session reached the cloud; running time counts from it.
    std::optional<QString> activatedAt;
    std::optional<QString> createdAt;
    std::optional<QString> lifecycleAt;
    // When the disk is replaced by a snapshot.
    std::optional<QString> archivesAt;
    // When the pod is deleted with everything on it.
    std::optional<QString> expiresAt;
    std::optional<CloudProgress> progress;
    std::optional<CloudUnsavedWork> unsaved;
    std::optional<QString> suspendReason;
    // The pod type the pod was made from, and the hash and state of the build it runs.
    std::optional<QString> definition;
    std::optional<QString> buildHash;
    std::optional<CloudBuildStatus> build;
    std::optional<QStringList> keyWarnings;
    std::optional<QList<CloudLoginOffer>> logins;
    std::optional<QList<CloudLoginRequest>> loginRequests;
    std::optional<CloudLoginResult> loginResult;
    std::optional<QStringList> sharedLogins;
    std::optional<bool> behind;
    std::optional<QUuid> workspace;
    std::optional<QString> launchedAt;
    std::optional<QString> updatedAt;

    // A record built in code; every field not named here starts absent.
    CloudSessionRecord(QUuid id, QUuid device, const CLIProvider &agent, QString agentVersion,
        std::optional<QUuid> resumeID, QString project, std::optional<QString> localPath,
        std::optional<QString> driveRevision, std::optional<QString> profileRevision, CloudMachine machine,
        CloudMachine maxMachine, CloudPhase phase, qint64 generation, qint64 revision, std::optional<QString> error,
        std::optional<QString> returnDriveRevision, std::optional<QString> returnProfileRevision,
        std::optional<QList<CloudListeningPort>> ports, std::optional<QString> homePath,
        std::optional<bool> agentRunning, std::optional<QString> activatedAt, std::optional<QString> createdAt,
        std::optional<CloudLifecycle> lifecycle, std::optional<QString> idleSince, std::optional<QString> lifecycleAt,
        std::optional<QString> archivesAt, std::optional<QString> expiresAt, std::optional<QString> folder);

    // The runtime, when the catalogue knows `agentID`.
    [[nodiscard]] std::optional<CLIProvider> agent() const;
    // The runtime's display name, or `agentID` itself for a runtime the catalogue lacks.
    [[nodiscard]] QString agentName() const;
    // Exactly "shell", case included.
    [[nodiscard]] bool isShell() const;

    // Throws DecodingError naming the first offending key. "name", when present, stands in
    // for "project" (which is then not read at all); unknown keys are dropped.
    [[nodiscard]] static CloudSessionRecord decode(const QJsonObject &object);
    // Always writes the core keys and the defaults filled in on read; other keys only when
    // present, never as null; "project", never "name"; UUIDs in upper case.
    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const CloudSessionRecord &, const CloudSessionRecord &) = default;

private:
    // Decoding starts here and fills every field in the order the keys are read, so the
    // first offending key is the one reported; these placeholders never survive a read.
    CloudSessionRecord();
};

} // namespace quenby
