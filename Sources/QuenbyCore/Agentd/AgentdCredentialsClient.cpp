/*
 * Sends credential requests to the daemon and turns its answers into typed results. Each operation
 * builds an AgentdCredentialRequest, passes it to send() with a copy of the client, and gives the
 * object unwrapped by readResult() to its own reader. The helpers at the top throw
 * "agentd_invalid_answer" at the first member that is missing, of the wrong type or out of range,
 * so a reader gives a whole result or none. The readers are static and depend on the answer alone.
 */
#include "AgentdCredentialsClient.h"

#include "Agentd/AgentdCredentialFailure.h"
#include "Agentd/AgentdCredentialRequest.h"
#include "Agentd/AgentdCredentials.h"
#include "Agentd/AgentdSocket.h"

#include <cmath>
#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Being noreturn, it can end a branch or a catch block, and the code after it may rely on the
// check having passed.
[[noreturn]] void credentialsInvalidAnswer()
{
    throw AgentdCredentialFailure(u"agentd_invalid_answer"_s);
}

// Turns the empty optional of a JSON accessor into a failure. The value is returned by value, so
// callers may use it after the object it was read from is gone.
template<typename T> T credentialsRequire(std::optional<T> value)
{
    if (!value)
        credentialsInvalidAnswer();
    return std::move(*value);
}

JSONValue credentialsMember(const JSONValue::Object &object, const QString &key)
{
    // constFind() rather than value(), so that an absent key is a failure and not a default value.
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        credentialsInvalidAnswer();
    return *it;
}

QString credentialsText(const JSONValue::Object &object, const QString &key)
{
    return credentialsRequire(credentialsMember(object, key).string());
}

bool credentialsFlag(const JSONValue::Object &object, const QString &key)
{
    return credentialsRequire(credentialsMember(object, key).boolean());
}

QString credentialsItemID(const JSONValue::Object &object)
{
    QString item = credentialsText(object, u"item"_s);
    if (!AgentdCredentials::isItem(item))
        credentialsInvalidAnswer();
    return item;
}

QDateTime credentialsTime(const JSONValue::Object &object, const QString &key)
{
    // The range is tested on the double, before the cast, because converting NaN or a number too
    // large for qint64 is undefined. The bound itself is excluded: the largest qint64 is one less
    // than 2^63.
    const double milliseconds = credentialsRequire(credentialsMember(object, key).number());
    // 2^63: beyond it the count no longer fits the time's own counter.
    if (!std::isfinite(milliseconds) || milliseconds < 0 || milliseconds >= 9223372036854775808.0)
        credentialsInvalidAnswer();
    // A fraction of a millisecond is dropped: 1500.9 becomes 1500, one and a half seconds after
    // the epoch.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(milliseconds)), Qt::UTC);
    if (!time.isValid())
        credentialsInvalidAnswer();
    return time;
}

// Only the item identifier and the time are checked beyond their type; entry, kind and label need
// only be text here.
AgentdCredentialItem credentialsItem(const JSONValue &element)
{
    const JSONValue::Object object = credentialsRequire(element.object());
    AgentdCredentialItem item;
    item.item = credentialsItemID(object);
    item.entry = credentialsText(object, u"entry"_s);
    item.kind = credentialsText(object, u"kind"_s);
    item.label = credentialsText(object, u"label"_s);
    item.updatedAt = credentialsTime(object, u"updatedAt"_s);
    item.readable = credentialsFlag(object, u"readable"_s);
    return item;
}

// Standard padded Base64 and nothing else: text that decodes only once something in it is
// ignored or filled in is not the value the daemon meant to send.
QByteArray credentialsStrictBase64(const QString &text)
{
    const QByteArray encoded = text.toLatin1();
    // toLatin1() loses characters outside Latin-1, so the text must survive the way back unchanged
    // before its bytes are decoded.
    if (QString::fromLatin1(encoded) != text)
        credentialsInvalidAnswer();
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    // Encoding again catches what the decoder lets pass. "QQ" without padding and "QR==" with
    // stray low bits both decode to "A", but "A" encodes to "QQ==", so both are refused.
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok || decoded.decoded.toBase64() != encoded)
        credentialsInvalidAnswer();
    return decoded.decoded;
}

} // namespace

// Only stores the settings; connecting waits until an operation is called.
AgentdCredentialsClient::AgentdCredentialsClient(QString socketPath, double timeout, AgentdPeer::Rule peer)
    : m_socketPath(std::move(socketPath))
    , m_timeout(timeout)
    , m_peer(std::move(peer))
{ }

JSONValue::Object AgentdCredentialsClient::readResult(const QByteArray &line)
{
    JSONValue answer;
    // Only the parsing is inside the try block, so the daemon's refusal thrown further down keeps
    // its own code.
    try {
        answer = JSONValue::fromJSON(line);
    } catch (const std::exception &) {
        credentialsInvalidAnswer();
    }
    const JSONValue::Object envelope = credentialsRequire(answer.object());
    // "ok" decides which member is read: "result" when true, "error" when false. With false and an
    // error code of "busy", the failure thrown carries "busy".
    if (credentialsFlag(envelope, u"ok"_s))
        return credentialsRequire(credentialsMember(envelope, u"result"_s).object());
    const JSONValue::Object error = credentialsRequire(credentialsMember(envelope, u"error"_s).object());
    QString code = credentialsText(error, u"code"_s);
    // A refusal must say why; an empty code is treated as a malformed answer, not passed on.
    if (code.isEmpty())
        credentialsInvalidAnswer();
    throw AgentdCredentialFailure(std::move(code));
}

AgentdCredentialSaved AgentdCredentialsClient::readSaved(const JSONValue::Object &result)
{
    return AgentdCredentialSaved { credentialsItemID(result), credentialsTime(result, u"updatedAt"_s) };
}

bool AgentdCredentialsClient::readDeleted(const JSONValue::Object &result)
{
    return credentialsFlag(result, u"deleted"_s);
}

AgentdCredentialsClient::Listing AgentdCredentialsClient::readListing(const JSONValue::Object &result)
{
    Listing listing;
    // The loop can run over this temporary because credentialsRequire() returns the array itself;
    // a reference into the answer would dangle. One bad element fails the whole listing.
    for (const JSONValue &element : credentialsRequire(credentialsMember(result, u"items"_s).array()))
        listing.items.append(credentialsItem(element));
    // The one lenient member: when "exports" is missing or not a boolean it counts as false, and
    // the items are still given.
    listing.exports = result.value(u"exports"_s).boolean().value_or(false);
    return listing;
}

QString AgentdCredentialsClient::readAdopted(const JSONValue::Object &result)
{
    return credentialsItemID(result);
}

QByteArray AgentdCredentialsClient::readExported(const JSONValue::Object &result)
{
    const JSONValue::Object value = credentialsRequire(credentialsMember(result, u"value"_s).object());
    // Together with the required "base64" below, this means the object may hold that key and
    // nothing else.
    if (value.size() != 1)
        credentialsInvalidAnswer();
    QByteArray bytes = credentialsStrictBase64(credentialsText(value, u"base64"_s));
    // The same bounds put() sets for a value, again counted on the decoded bytes.
    if (bytes.isEmpty() || bytes.size() > AgentdCredentials::maxValueBytes)
        credentialsInvalidAnswer();
    return bytes;
}

// Static and with parameters by value, because the coroutine frame keeps those copies while it
// waits. A reference or a use of this could dangle once the caller's client is gone.
QCoro::Task<JSONValue::Object> AgentdCredentialsClient::send(
    AgentdCredentialsClient client, AgentdCredentialRequest request)
{
    QByteArray answer;
    try {
        // None of these requests only reads, so the exchange refuses them all to the
        // command-line tool.
        answer = co_await AgentdSocket::exchange(
            request.op(), request.line(), client.m_socketPath, client.m_timeout, client.m_peer, false);
    } catch (const AgentdSocket::Failure &failure) {
        // Keeps the exchange's code but changes the type, so callers see one failure type for both
        // the exchange and the daemon.
        throw AgentdCredentialFailure(failure.code());
    }
    co_return readResult(answer);
}

QCoro::Task<AgentdCredentialSaved> AgentdCredentialsClient::put(
    QString entry, PlatformCredentialKind kind, QString label, QByteArray value, std::optional<QString> item)
{
    // Built before anything is sent, so a failed check ends the task without a connection. *this
    // is copied when send() is called and not read after the wait.
    AgentdCredentialRequest request = AgentdCredentialRequest::put(entry, kind, label, value, item);
    co_return readSaved(co_await send(*this, std::move(request)));
}

QCoro::Task<bool> AgentdCredentialsClient::deleteItem(QString item)
{
    AgentdCredentialRequest request = AgentdCredentialRequest::deleteItem(item);
    co_return readDeleted(co_await send(*this, std::move(request)));
}

QCoro::Task<QList<AgentdCredentialItem>> AgentdCredentialsClient::list()
{
    co_return readListing(co_await send(*this, AgentdCredentialRequest::list())).items;
}

QCoro::Task<AgentdCredentialsClient::Listing> AgentdCredentialsClient::listing()
{
    co_return readListing(co_await send(*this, AgentdCredentialRequest::list()));
}

QCoro::Task<bool> AgentdCredentialsClient::exportOffered()
{
    // Sends the same request as list() and reads the whole listing, so a malformed item fails this
    // question too. listing() gives both answers for one exchange.
    co_return readListing(co_await send(*this, AgentdCredentialRequest::list())).exports;
}

QCoro::Task<QByteArray> AgentdCredentialsClient::exportItem(QString item)
{
    AgentdCredentialRequest request = AgentdCredentialRequest::exportItem(item);
    co_return readExported(co_await send(*this, std::move(request)));
}

QCoro::Task<QString> AgentdCredentialsClient::adopt(QString item)
{
    AgentdCredentialRequest request = AgentdCredentialRequest::adopt(item);
    // The identifier comes from the daemon's answer and may differ from the one asked for; only
    // its form is checked.
    co_return readAdopted(co_await send(*this, std::move(request)));
}

} // namespace quenby
