#pragma once

#include "Agentd/AgentdCredentialItem.h"
#include "Agentd/AgentdCredentialSaved.h"
#include "Agentd/AgentdCredentialStore.h"
#include "Agentd/AgentdPeer.h"
#include "Support/JSONValue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

class AgentdCredentialRequest;

// The application's client of the daemon's credential store: each operation one request
// (AgentdCredentialRequest) over one verified exchange (AgentdSocket), its answer read
// strictly. An immutable value; the tasks it hands out copy what they need before they first
// wait, so the client need not outlive them.
//
// Every operation fails with AgentdCredentialFailure: "bad_request" before connecting when an
// argument fails its check, the exchange's own codes ("agentd_read_only" for the
// command-line tool, which may not use any of them), the daemon's refusal with its code, and
// "agentd_invalid_answer" for an answer that breaks any rule: no partial result is ever
// given. A failure of any other kind passes through unchanged.
class AgentdCredentialsClient final : public AgentdCredentialStore
{
public:
    // What the daemon keeps, and whether it offers to read values back.
    struct Listing
    {
        QList<AgentdCredentialItem> items;
        bool exports = false;

        friend bool operator==(const Listing &, const Listing &) = default;
    };

    AgentdCredentialsClient(QString socketPath, double timeout, AgentdPeer::Rule peer);

    [[nodiscard]] const QString &socketPath() const { return m_socketPath; }
    [[nodiscard]] double timeout() const { return m_timeout; }
    [[nodiscard]] const AgentdPeer::Rule &peer() const { return m_peer; }

    [[nodiscard]] QCoro::Task<AgentdCredentialSaved> put(QString entry, PlatformCredentialKind kind, QString label,
        QByteArray value, std::optional<QString> item) override;
    // The daemon's word on whether there was such an item.
    [[nodiscard]] QCoro::Task<bool> deleteItem(QString item) override;
    [[nodiscard]] QCoro::Task<QList<AgentdCredentialItem>> list();
    [[nodiscard]] QCoro::Task<Listing> listing();
    [[nodiscard]] QCoro::Task<bool> exportOffered() override;
    [[nodiscard]] QCoro::Task<QByteArray> exportItem(QString item) override;
    // Gives the item the daemon now answers for.
    [[nodiscard]] QCoro::Task<QString> adopt(QString item);

    // The answer line's "result" object, or the failure it stands for.
    [[nodiscard]] static JSONValue::Object readResult(const QByteArray &line);
    // The results of each operation; any deviation gives "agentd_invalid_answer".
    [[nodiscard]] static AgentdCredentialSaved readSaved(const JSONValue::Object &result);
    [[nodiscard]] static bool readDeleted(const JSONValue::Object &result);
    [[nodiscard]] static Listing readListing(const JSONValue::Object &result);
    [[nodiscard]] static QString readAdopted(const JSONValue::Object &result);
    [[nodiscard]] static QByteArray readExported(const JSONValue::Object &result);

private:
    [[nodiscard]] static QCoro::Task<JSONValue::Object> send(
        AgentdCredentialsClient client, AgentdCredentialRequest request);

    QString m_socketPath;
    double m_timeout;
    AgentdPeer::Rule m_peer;
};

} // namespace quenby
