#pragma once

#include "Platform/PlatformCredentialKind.h"
#include "Support/JSONValue.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quenby {

// One credential request to the local agent daemon, checked and written out when it is
// built. The builders fail with AgentdCredentialFailure "bad_request" when an argument fails
// its check or the request cannot be written as JSON, so nothing is ever sent for it.
//
// A save carries the credential's value in `fields` and `line`; neither is ever shown or
// logged. `summary`, `description` and `debugDescription` never hold the value.
class AgentdCredentialRequest
{
public:
    // Saves `value` (1 to AgentdCredentials::maxValueBytes bytes) for the account entry
    // `entry` under `label`, over the item `item` when one is given, else in an item the
    // daemon chooses. Only the kinds a person can keep on this computer are taken: an API key,
    // a subscription token, a sign-in file or a token.
    [[nodiscard]] static AgentdCredentialRequest put(const QString &entry, const PlatformCredentialKind &kind,
        const QString &label, const QByteArray &value, const std::optional<QString> &item);
    // Deletes the item.
    [[nodiscard]] static AgentdCredentialRequest deleteItem(const QString &item);
    // Takes over an item that already exists.
    [[nodiscard]] static AgentdCredentialRequest adopt(const QString &item);
    // Reads the item's value back.
    [[nodiscard]] static AgentdCredentialRequest exportItem(const QString &item);
    // Lists the items; never fails.
    [[nodiscard]] static AgentdCredentialRequest list();

    [[nodiscard]] const QString &op() const { return m_op; }
    // Every key sent, "op" included.
    [[nodiscard]] const JSONValue::Object &fields() const { return m_fields; }
    // What the request is about, for descriptions and logs.
    [[nodiscard]] const QString &summary() const { return m_summary; }
    // The bytes sent: the fields as compact JSON with sorted keys, then a line feed.
    [[nodiscard]] const QByteArray &line() const { return m_line; }
    // The operation, then a space and the summary when there is one.
    [[nodiscard]] QString description() const;
    // "AgentdCredentialRequest(" description ")".
    [[nodiscard]] QString debugDescription() const;

private:
    AgentdCredentialRequest(QString op, JSONValue::Object fields, QString summary);

    QString m_op;
    JSONValue::Object m_fields;
    QString m_summary;
    QByteArray m_line;
};

} // namespace quenby
