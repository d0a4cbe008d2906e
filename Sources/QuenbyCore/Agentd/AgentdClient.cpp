#include "AgentdClient.h"

#include "Agentd/AgentdApp.h"
#include "Agentd/AgentdError.h"
#include "Agentd/AgentdSocket.h"
#include "Agentd/PlatformDevice.h"
#include "Support/CompactJSON.h"
#include "Support/JsonMembers.h"
#include "Support/TextRules.h"

#include <QChar>

#include <algorithm>
#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qsizetype clientTokenCharacters = 512;
constexpr qsizetype clientPathBytes = 4096;

[[noreturn]] void clientFail(QStringView code)
{
    throw AgentdError(code.toString());
}

void clientCheck(bool passed)
{
    if (!passed)
        clientFail(u"bad_request");
}

[[noreturn]] void clientInvalidAnswer()
{
    clientFail(u"agentd_invalid_answer");
}

bool clientHasControl(const QString &text)
{
    // Every control character lies in the first plane, so no surrogate pair can be one.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool clientIsToken(const QString &token)
{
    // Counted as a person sees them, so a token of emoji sequences is not refused for its
    // bytes.
    return !token.isEmpty() && TextRules::firstCharacters(token, clientTokenCharacters).size() == token.size()
        && !clientHasControl(token);
}

bool clientIsPath(const QString &path)
{
    return path.startsWith(u'/') && !path.contains(QChar(u'\0')) && path.toUtf8().size() <= clientPathBytes;
}

// The result's `key` as an object, or the invalid answer; a result that is not an object has
// no members.
JSONValue::Object clientObjectIn(const JSONValue &result, const QString &key)
{
    std::optional<JSONValue::Object> member = objectMember(result, key);
    if (!member)
        clientInvalidAnswer();
    return std::move(*member);
}

FolderGrant clientGrantIn(const JSONValue &result)
{
    std::optional<FolderGrant> grant = FolderGrant::fromJSON(result.member(u"folder"_s));
    if (!grant)
        clientInvalidAnswer();
    return std::move(*grant);
}

void clientRequireArray(const JSONValue &result, const QString &key)
{
    const std::optional<JSONValue> member = result.member(key);
    if (!member || !member->array())
        clientInvalidAnswer();
}

} // namespace

AgentdClient::AgentdClient(QString socketPath, double timeout, double askTimeout, bool readOnly, AgentdPeer::Rule peer)
    : m_socketPath(std::move(socketPath))
    , m_timeout(timeout)
    , m_askTimeout(askTimeout)
    , m_readOnly(readOnly)
    , m_peer(std::move(peer))
{ }

double AgentdClient::timeLimit(QStringView op) const
{
    return AgentdApp::asksThePersonFor(op) ? std::max(m_timeout, m_askTimeout) : m_timeout;
}

bool AgentdClient::isOrigin(const QUrl &origin)
{
    if (origin.scheme().isEmpty() || origin.host().isEmpty() || !origin.userName().isEmpty()
        || !origin.password().isEmpty())
        return false;
    const QString scheme = origin.scheme().toLower();
    if (scheme == u"https"_s)
        return true;
    if (scheme != u"http"_s)
        return false;
    const QString host = origin.host().toLower();
    return host == u"127.0.0.1"_s || host == u"localhost"_s || host == u"::1"_s || host == u"[::1]"_s;
}

QString AgentdClient::originText(const QUrl &url)
{
    QUrl origin;
    origin.setScheme(url.scheme().toLower());
    origin.setHost(url.host());
    if (url.port() != -1)
        origin.setPort(url.port());
    if (origin.scheme().isEmpty() || origin.host().isEmpty() || !origin.isValid())
        return url.toString(QUrl::FullyEncoded);
    return origin.toString(QUrl::FullyEncoded);
}

std::optional<QByteArray> AgentdClient::requestLine(const QString &op, JSONValue::Object keys)
{
    keys.insert(u"op"_s, JSONValue(op));
    std::optional<QByteArray> line = CompactJSON::encode(JSONValue(std::move(keys)));
    if (line)
        line->append('\n');
    return line;
}

JSONValue AgentdClient::readAnswer(const QByteArray &line)
{
    JSONValue answer;
    try {
        answer = JSONValue::fromJSON(line);
    } catch (const std::exception &) {
        clientInvalidAnswer();
    }
    if (!answer.object())
        clientInvalidAnswer();
    const std::optional<bool> ok = booleanMember(answer, u"ok"_s);
    if (!ok)
        clientInvalidAnswer();
    if (*ok) {
        std::optional<JSONValue> result = answer.member(u"result"_s);
        if (!result)
            clientInvalidAnswer();
        return std::move(*result);
    }
    const std::optional<JSONValue> error = answer.member(u"error"_s);
    if (!error || !error->object())
        clientInvalidAnswer();
    const std::optional<QString> code = stringMember(*error, u"code"_s);
    if (!code || code->isEmpty())
        clientInvalidAnswer();
    // A daemon older than this application does not know the request.
    const QString passed = *code == u"unknown_request"_s ? u"agentd_too_old"_s : *code;
    throw AgentdError(passed, wholeMember(*error, u"needBytes"_s));
}

QCoro::Task<JSONValue> AgentdClient::send(AgentdClient client, QString op, JSONValue::Object keys)
{
    const std::optional<QByteArray> line = requestLine(op, std::move(keys));
    // A line that cannot be written faithfully is not sent at all: a stand-in such as an
    // empty object would reach the daemon as a different request.
    if (!line)
        clientFail(u"bad_request");
    const double limit = client.timeLimit(op);
    QByteArray answer;
    try {
        answer
            = co_await AgentdSocket::exchange(op, *line, client.m_socketPath, limit, client.m_peer, client.m_readOnly);
    } catch (const AgentdSocket::Failure &failure) {
        throw AgentdError(failure.code());
    }
    co_return readAnswer(answer);
}

QCoro::Task<AgentdStatus> AgentdClient::status()
{
    const JSONValue result = co_await send(*this, u"status"_s, JSONValue::Object());
    std::optional<AgentdStatus> status = AgentdStatus::fromJSON(result);
    if (!status)
        clientFail(u"agentd_too_old");
    co_return std::move(*status);
}

QCoro::Task<AgentdStatus::Pairing> AgentdClient::pair(QUrl origin, QString device, QString token, bool replace)
{
    clientCheck(isOrigin(origin));
    clientCheck(PlatformDevice::isID(device));
    clientCheck(clientIsToken(token));
    JSONValue::Object keys {
        { u"device"_s, JSONValue(device) },
        { u"origin"_s, JSONValue(originText(origin)) },
        { u"token"_s, JSONValue(token) },
    };
    if (replace)
        keys.insert(u"replace"_s, JSONValue(true));
    const JSONValue result = co_await send(*this, u"pair"_s, std::move(keys));
    co_return AgentdStatus::Pairing::fromJSON(clientObjectIn(result, u"pairing"_s));
}

QCoro::Task<void> AgentdClient::unpair()
{
    co_await send(*this, u"unpair"_s, JSONValue::Object());
}

QCoro::Task<FolderGrant> AgentdClient::folderAdd(QString path, bool readOnlyOnly)
{
    clientCheck(clientIsPath(path));
    JSONValue::Object keys { { u"path"_s, JSONValue(path) }, { u"readOnly"_s, JSONValue(readOnlyOnly) } };
    const JSONValue result = co_await send(*this, u"folderAdd"_s, std::move(keys));
    co_return clientGrantIn(result);
}

QCoro::Task<QList<FolderGrant>> AgentdClient::folders()
{
    const JSONValue result = co_await send(*this, u"folderList"_s, JSONValue::Object());
    clientRequireArray(result, u"folders"_s);
    co_return FolderGrant::list(result);
}

QCoro::Task<void> AgentdClient::folderRemove(QString id)
{
    clientCheck(FolderGrant::isID(id));
    JSONValue::Object keys { { u"id"_s, JSONValue(id) } };
    co_await send(*this, u"folderRemove"_s, std::move(keys));
}

QCoro::Task<FolderGrant> AgentdClient::folderConfirm(QString id)
{
    clientCheck(FolderGrant::isID(id));
    JSONValue::Object keys { { u"id"_s, JSONValue(id) } };
    const JSONValue result = co_await send(*this, u"folderConfirm"_s, std::move(keys));
    co_return clientGrantIn(result);
}

QCoro::Task<AgentdStatus::Image> AgentdClient::imageInstall()
{
    const JSONValue result = co_await send(*this, u"imageInstall"_s, JSONValue::Object());
    co_return AgentdStatus::Image::fromJSON(clientObjectIn(result, u"image"_s));
}

QCoro::Task<qint64> AgentdClient::imageRemove()
{
    const JSONValue result = co_await send(*this, u"imageRemove"_s, JSONValue::Object());
    const std::optional<qint64> removed = wholeMember(result, u"removed"_s);
    if (!removed)
        clientInvalidAnswer();
    co_return *removed;
}

QCoro::Task<void> AgentdClient::restart()
{
    co_await send(*this, u"restart"_s, JSONValue::Object());
}

QCoro::Task<QList<HostAccess>> AgentdClient::hostAccess()
{
    const JSONValue result = co_await send(*this, u"hostAccessList"_s, JSONValue::Object());
    clientRequireArray(result, u"agents"_s);
    co_return HostAccess::list(result);
}

QCoro::Task<QList<HostAccess>> AgentdClient::hostAccessSet(QString agent, bool allowed)
{
    clientCheck(HostAccess::isAgent(agent));
    JSONValue::Object keys { { u"agent"_s, JSONValue(agent) }, { u"allowed"_s, JSONValue(allowed) } };
    const JSONValue result = co_await send(*this, u"hostAccessSet"_s, std::move(keys));
    clientRequireArray(result, u"agents"_s);
    co_return HostAccess::list(result);
}

} // namespace quenby
