/*
 * Builds the credential requests that the client sends to the daemon. Each static builder checks
 * its arguments, gathers the fields and a summary, and hands them to the private constructor,
 * which adds the operation and encodes the line. A finished request has therefore passed its
 * checks and already holds its bytes. The summary is put together apart from the fields, so
 * descriptions can name a request without reading its value.
 */
#include "AgentdCredentialRequest.h"

#include "Agentd/AgentdCredentialFailure.h"
#include "Agentd/AgentdCredentials.h"
#include "Support/CompactJSON.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

void credentialRequestCheck(bool passed)
{
    if (!passed)
        throw AgentdCredentialFailure(u"bad_request"_s);
}

bool credentialRequestKindKept(const PlatformCredentialKind &kind)
{
    // Sign-ins through a provider are renewed by the platform and never kept here; a kind
    // this copy does not know cannot be promised to the daemon either.
    switch (kind.value()) {
    case PlatformCredentialKind::apiKey:
    case PlatformCredentialKind::subscriptionToken:
    case PlatformCredentialKind::loginFile:
    case PlatformCredentialKind::token:
        return true;
    case PlatformCredentialKind::oauth:
    case PlatformCredentialKind::unknown:
        return false;
    }
    // Reached only if the kind holds something outside the listed enumerators; it is then refused
    // like an unknown one.
    return false;
}

} // namespace

// The parameters are moved into the members first, so the body must read m_op and m_fields, not op
// and fields.
AgentdCredentialRequest::AgentdCredentialRequest(QString op, JSONValue::Object fields, QString summary)
    : m_op(std::move(op))
    , m_fields(std::move(fields))
    , m_summary(std::move(summary))
{
    // Inserted before encoding, so that the line carries the operation and fields() matches what
    // is sent.
    m_fields.insert(u"op"_s, JSONValue(m_op));
    const std::optional<QByteArray> line = CompactJSON::encode(JSONValue(m_fields));
    // Sending a stand-in for a request that cannot be written would have the daemon act on
    // something other than what was asked; it is refused here, before any connection.
    credentialRequestCheck(line.has_value());
    // Compact JSON has no raw line breaks, even inside strings, so this line feed is the only one
    // and marks the end of the request.
    m_line = *line + '\n';
}

AgentdCredentialRequest AgentdCredentialRequest::put(const QString &entry, const PlatformCredentialKind &kind,
    const QString &label, const QByteArray &value, const std::optional<QString> &item)
{
    credentialRequestCheck(credentialRequestKindKept(kind));
    credentialRequestCheck(AgentdCredentials::isEntry(entry));
    credentialRequestCheck(AgentdCredentials::isLabel(label));
    // The limit counts the raw bytes, not the longer Base64 text: 65536 bytes become 87384
    // characters in the line.
    credentialRequestCheck(!value.isEmpty() && value.size() <= AgentdCredentials::maxValueBytes);
    // No item passes, but an empty string does not: it is refused rather than read as "no item".
    credentialRequestCheck(!item || AgentdCredentials::isItem(*item));

    // Base64 lets arbitrary bytes travel in a JSON string. The value sits in an object with the
    // single key "base64", the same shape the client's readExported() accepts.
    JSONValue::Object fields {
        { u"entry"_s, JSONValue(entry) },
        { u"kind"_s, JSONValue(kind.raw()) },
        { u"label"_s, JSONValue(label) },
        { u"value"_s,
            JSONValue(JSONValue::Object { { u"base64"_s, JSONValue(QString::fromLatin1(value.toBase64())) } }) },
    };
    QString summary = entry + u" ("_s + kind.raw() + u')';
    if (item) {
        fields.insert(u"item"_s, JSONValue(*item));
        summary += u" over "_s + *item;
    }
    // Neither the label nor the value goes into the summary.
    summary += u", value withheld"_s;
    return AgentdCredentialRequest(u"credentialPut"_s, std::move(fields), std::move(summary));
}

AgentdCredentialRequest AgentdCredentialRequest::deleteItem(const QString &item)
{
    credentialRequestCheck(AgentdCredentials::isItem(item));
    return AgentdCredentialRequest(u"credentialDelete"_s, { { u"item"_s, JSONValue(item) } }, item);
}

AgentdCredentialRequest AgentdCredentialRequest::adopt(const QString &item)
{
    credentialRequestCheck(AgentdCredentials::isItem(item));
    return AgentdCredentialRequest(u"credentialAdopt"_s, { { u"item"_s, JSONValue(item) } }, item);
}

AgentdCredentialRequest AgentdCredentialRequest::exportItem(const QString &item)
{
    credentialRequestCheck(AgentdCredentials::isItem(item));
    return AgentdCredentialRequest(u"credentialExport"_s, { { u"item"_s, JSONValue(item) } }, item);
}

AgentdCredentialRequest AgentdCredentialRequest::list()
{
    // With an empty summary, description() is the bare operation, "credentialList", without a
    // trailing space.
    return AgentdCredentialRequest(u"credentialList"_s, {}, QString());
}

QString AgentdCredentialRequest::description() const
{
    return m_summary.isEmpty() ? m_op : m_op + u' ' + m_summary;
}

QString AgentdCredentialRequest::debugDescription() const
{
    return u"AgentdCredentialRequest("_s + description() + u')';
}

} // namespace quenby
