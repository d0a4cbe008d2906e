#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>

#include <optional>

namespace quenby::test {

// The platform's library: runtimes, versioned profile and credential documents, the export,
// and agents' own settings with their revision, over in-memory documents kept exactly as
// stored:
//
//   GET    /v1/platform/runtimes                   {"runtimes": [...], "newProfile"?: ...}
//   GET    /v1/platform/profiles                   {"profiles": [{"id", "name", "extends"?, "version"}]}
//   GET    /v1/platform/profiles/<id>              {"profile": ..., "version": n}
//   PUT    /v1/platform/profiles/<id>              {"profile", "version"} -> {"version": n + 1}
//   DELETE /v1/platform/profiles/<id>              {"deleted": true}
//   GET    /v1/platform/profiles/<id>/resolved     {"unsupported": [...]}
//   GET    /v1/platform/export                     {"profiles": [...], "credentials": [...]}
//   GET    /v1/platform/credentials                {"credentials": [{"id", "kind"?, "provider"?}, ...]}
//   GET    /v1/platform/credentials/<id>           {"credential": ..., "version": n}
//   PUT    /v1/platform/credentials/<id>           {"credential", "version"} -> {"version": n + 1}
//   DELETE /v1/platform/credentials/<id>           {"deleted": true}
//   GET    /v1/platform/agents/<id>/settings       the settings answer (overrides, revision, ...)
//   PUT    /v1/platform/agents/<id>/settings       {"overrides", "revision"} ->
//                                                  {"agent"?, "revision", "restartToApply"}
//
// A save whose version is not the stored one (null for a document that exists, a number for
// one that does not) answers 409 "profile_conflict" or "credential_conflict"; a settings save
// with a revision other than the stored one answers 409 "agent_settings_conflict". A document that
// is not there answers 404 "not_found"; a save whose body does not hold the document answers
// 400 "invalid_request". A settings save answers the agent as FakeAgentsArea holds it (marked
// as having its own settings), and no "agent" when that area does not know it. Every route
// can be made to answer something else (a refusal, a malformed body) with force().
class FakeLibraryArea final : public FakePlatform::Area
{
public:
    enum class Route {
        runtimes,
        profileList,
        profile,
        saveProfile,
        deleteProfile,
        resolved,
        exportLibrary,
        credentialList,
        credential,
        saveCredential,
        deleteCredential,
        agentSettings,
        saveAgentSettings,
    };

    struct Versioned
    {
        QJsonObject document;
        qint64 version = 1;
    };

    struct AgentSettings
    {
        QJsonObject overrides;
        qint64 revision = 0;
        // Further members of the read answer ("profile", "installed", "effective", ...).
        QJsonObject extra;
        // The "restartToApply" of save answers.
        bool restartToApply = false;
    };

    explicit FakeLibraryArea(FakePlatform &fake);

    // The runtime list; `newProfile` is left out of the answer when undefined.
    void setRuntimes(QJsonArray runtimes, QJsonValue newProfile = QJsonValue::Undefined);

    // Adds or replaces a profile (by its "id") at a version.
    void putProfile(QJsonObject document, qint64 version = 1);
    [[nodiscard]] std::optional<Versioned> profile(const QString &id) const;
    // The "unsupported" list of the profile's resolved settings (empty at first).
    void setUnsupported(const QString &id, QJsonArray unsupported);

    // Adds or replaces a credential (by its "id", which may be any text) at a version.
    void putCredential(QJsonObject document, qint64 version = 1);
    [[nodiscard]] std::optional<Versioned> credential(const QString &id) const;
    // Entries listed after the stored credentials, exactly as given (for odd list entries).
    void listExtra(QJsonValue entry);
    // The credential's own route answers `answer` instead; none restores normal service.
    void forceCredential(const QString &id, std::optional<FakeResponse> answer);

    // Gives an agent its settings routes and stored settings.
    void putAgentSettings(const QString &agent, AgentSettings settings);
    [[nodiscard]] std::optional<AgentSettings> agentSettings(const QString &agent) const;

    // The route answers `answer` instead of doing its work; none restores normal service.
    void force(Route route, std::optional<FakeResponse> answer);
    void refuse(Route route, int status, const QString &code);
    void malform(Route route, QByteArray body);

private:
    FakeResponse runtimes() const;
    FakeResponse profileList() const;
    FakeResponse readProfile(const QString &id) const;
    FakeResponse saveProfile(const QString &id, const RecordedRequest &request);
    FakeResponse deleteProfile(const QString &id);
    FakeResponse resolved(const QString &id) const;
    FakeResponse exportLibrary() const;
    FakeResponse credentialList() const;
    FakeResponse readCredential(const QString &id) const;
    FakeResponse saveCredential(const QString &id, const RecordedRequest &request);
    FakeResponse deleteCredential(const QString &id);
    FakeResponse readSettings(const QString &agent) const;
    FakeResponse saveSettings(const QString &agent, const RecordedRequest &request);

    // Routes under a collection: "<id>" and, for profiles, "<id>/resolved".
    FakeResponse profileRoute(const RecordedRequest &request);
    FakeResponse credentialRoute(const RecordedRequest &request);

    // The caller holds the lock.
    [[nodiscard]] std::optional<FakeResponse> forced(Route route) const;

    FakePlatform &m_fake;
    mutable QMutex m_lock;
    QJsonArray m_runtimes;
    QJsonValue m_newProfile = QJsonValue::Undefined;
    QList<QString> m_profileOrder;
    QMap<QString, Versioned> m_profiles;
    QMap<QString, QJsonArray> m_unsupported;
    QList<QString> m_credentialOrder;
    QMap<QString, Versioned> m_credentials;
    QJsonArray m_extraListed;
    QMap<QString, FakeResponse> m_forcedCredentials;
    QMap<QString, AgentSettings> m_settings;
    QSet<QString> m_settingsRouted;
    QMap<Route, FakeResponse> m_forced;
};

} // namespace quenby::test
