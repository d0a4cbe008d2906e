#pragma once

#include "Agentd/AgentdCredentialFailure.h"
#include "Agentd/AgentdCredentialsClient.h"
#include "Agentd/AgentdPeer.h"
#include "Cloud/CloudFailure.h"
#include "Platform/PlatformCredential.h"

#include "Fakes/Agentd/FakeAgentd.h"
#include "Fakes/Platform/FakeKeysArea.h"
#include "Fakes/Platform/FakeLibraryArea.h"
#include "Support/EndpointTest.h"
#include "Support/LogCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>

#include <memory>
#include <optional>

namespace quenby::test {

// The three places a credential save writes to, each a fake that keeps what it was given:
// the platform's credential documents (FakeLibraryArea), the vault (FakeKeysArea) and this
// computer's keyring behind the fake daemon on a real unix socket (FakeAgentd, stateful).
class CredentialStoresFixture : public EndpointTest
{
public:
    // A keyring item already kept before the save.
    struct KeptItem
    {
        QString item;
        QString entry;
        QByteArray value;
    };

protected:
    // Starts the daemon holding `items`; `ops` replaces its answers to those operations.
    void startKeyring(const QList<KeptItem> &items = {}, const QJsonObject &ops = {})
    {
        QJsonArray credentials;
        for (const KeptItem &kept : items)
            credentials.append(
                QJsonObject { { QStringLiteral("item"), kept.item }, { QStringLiteral("entry"), kept.entry },
                    { QStringLiteral("kind"), QStringLiteral("token") }, { QStringLiteral("label"), kept.entry },
                    { QStringLiteral("updatedAt"), qint64(1700000000000) }, { QStringLiteral("readable"), true },
                    { QStringLiteral("base64"), QString::fromLatin1(kept.value.toBase64()) } });
        QJsonObject script { { QStringLiteral("mode"), QStringLiteral("stateful") },
            { QStringLiteral("state"), QJsonObject { { QStringLiteral("credentials"), credentials } } } };
        if (!ops.isEmpty())
            script.insert(QStringLiteral("ops"), ops);
        daemon = std::make_unique<FakeAgentd>(script);
        ASSERT_TRUE(daemon->start());
        keychain = std::make_shared<AgentdCredentialsClient>(
            daemon->socketPath(), 10, AgentdPeer::Rule::requirement(FakeAgentd::program()));
    }

    // The daemon's answer that refuses with `code`.
    [[nodiscard]] static QJsonObject refusal(const QString &code)
    {
        const QJsonObject line { { QStringLiteral("ok"), false },
            { QStringLiteral("error"), QJsonObject { { QStringLiteral("code"), code } } } };
        return QJsonObject { { QStringLiteral("reply"),
            QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n') } };
    }

    // The keyring's items and their values, by item.
    [[nodiscard]] QMap<QString, QByteArray> keyring() const
    {
        QMap<QString, QByteArray> items;
        if (!daemon)
            return items;
        for (const QJsonValue &kept : daemon->state().value(QStringLiteral("credentials")).toArray()) {
            const QJsonObject item = kept.toObject();
            items.insert(item.value(QStringLiteral("item")).toString(),
                QByteArray::fromBase64(item.value(QStringLiteral("base64")).toString().toLatin1()));
        }
        return items;
    }

    // The vault's keys and their values, by name.
    [[nodiscard]] QMap<QString, QByteArray> vaultValues() const
    {
        QMap<QString, QByteArray> values;
        for (const QString &name : vault.names())
            values.insert(name, vault.key(name)->value);
        return values;
    }

    // The credential document the platform holds, as a record.
    [[nodiscard]] std::optional<PlatformCredential> document(const QString &id) const
    {
        const auto stored = library.credential(id);
        if (!stored)
            return std::nullopt;
        return PlatformCredential::fromJSON(JSONValue::fromJSON(QJsonDocument(stored->document).toJson()));
    }

    [[nodiscard]] std::optional<qint64> documentVersion(const QString &id) const
    {
        const auto stored = library.credential(id);
        return stored ? std::optional<qint64>(stored->version) : std::nullopt;
    }

    // Stores `credential` on the platform as it would have been saved before.
    void putDocument(const PlatformCredential &credential, qint64 version = 1)
    {
        library.putCredential(QJsonDocument::fromJson(credential.json().toJSON()).object(), version);
    }

    [[nodiscard]] static QString cloudSentence(const QString &code)
    {
        return CloudFailure(code, std::nullopt).userText();
    }

    [[nodiscard]] static QString keyringSentence(const QString &code)
    {
        return AgentdCredentialFailure(code).userText();
    }

    [[nodiscard]] qsizetype requestsTo(const QByteArray &method, const QString &prefix) const
    {
        qsizetype count = 0;
        for (const RecordedRequest &request : fake.requests())
            count += request.method == method && request.path.startsWith(prefix) ? 1 : 0;
        return count;
    }

    FakeLibraryArea &library = fake.area<FakeLibraryArea>();
    FakeKeysArea &vault = fake.area<FakeKeysArea>();
    std::unique_ptr<FakeAgentd> daemon;
    std::shared_ptr<AgentdCredentialStore> keychain;
};

} // namespace quenby::test
