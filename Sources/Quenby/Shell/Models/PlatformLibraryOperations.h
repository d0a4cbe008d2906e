#pragma once

#include "Library/McpDraft.h"
#include "Shell/Models/PlatformModel.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

struct PlatformCredential;
struct PlatformMcp;

// The platform model's operations on the account's library: connections (MCP servers) with
// the secrets they need and their sign-ins through the platform, vault key values,
// credential documents and skills.
//
// Every operation that changes the library reads the whole model again afterwards, also
// after a failure, so the lists show what the platform really holds; the model never takes
// an item out of a list itself. Secret values travel only in request bodies, which nothing
// here (or in the client) writes to the log.
class PlatformLibraryOperations final : public PlatformModel::Area
{
public:
    explicit PlatformLibraryOperations(PlatformModel::Context context);

    // Stores each secret whose entry names a vault key (the key, then the credential
    // document), then the connection at `version` (none for a new one). The first refusal
    // stops the rest; what was stored before it stays.
    [[nodiscard]] QCoro::Task<std::optional<QString>> saveMcp(
        PlatformMcp server, std::optional<qint64> version, QList<McpDraft::SecretCredential> secrets);
    // Signs the connection in through the platform in the person's browser and follows the
    // sign-in every McpSignIn::pollEvery for at most McpSignIn::pollFor, through the model's
    // Sleep, until it ends, is cancelled, or the person changes. A stopped `stop` ends it at
    // its next wake with no sentence: its own mark goes and a pending state becomes needs
    // sign-in, as cancelSignIn does, while a newer sign-in's mark stays.
    [[nodiscard]] QCoro::Task<std::optional<QString>> signIn(PlatformMcp connection, std::stop_token stop = {});
    [[nodiscard]] QCoro::Task<std::optional<QString>> signOut(PlatformMcp connection);
    // Ends a sign-in under way at its next check; a pending state becomes needs sign-in.
    void cancelSignIn(const QString &id);
    // Stores a pasted token as the connection's "Authorization" header in place of a sign-in.
    [[nodiscard]] QCoro::Task<std::optional<QString>> useToken(PlatformMcp connection, QString token);

    [[nodiscard]] QCoro::Task<std::optional<QString>> deleteCredential(QString id);
    // Whether the platform says it deleted anything does not matter: the refresh shows it.
    [[nodiscard]] QCoro::Task<std::optional<QString>> deleteValue(QString name);
    // Replaces the value behind the credential's vault key: the file when one is given,
    // else the text. A credential kept on this computer sends nothing.
    [[nodiscard]] QCoro::Task<std::optional<QString>> setValue(
        PlatformCredential credential, QString value, std::optional<QByteArray> file);
    [[nodiscard]] QCoro::Task<std::optional<QString>> deleteMcp(QString id);
    [[nodiscard]] QCoro::Task<std::optional<QString>> deleteSkill(QString id);
    // The skill's file texts by path; none when they cannot be read. A seeded model, or one
    // without a client, answers from its sample files.
    [[nodiscard]] QCoro::Task<std::optional<QMap<QString, QString>>> skillFiles(QString id);

private:
    PlatformModel::Context m_context;
};

} // namespace quenby
