#include "ConnectSession.h"

#include "Cloud/CloudFailure.h"
#include "Credentials/ConnectOutput.h"
#include "Support/JSONValue.h"
#include "Support/WordTable.h"

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct ConnectStateWord
{
    ConnectSession::State::Case value;
    QStringView raw;
};

constexpr std::array<ConnectStateWord, 6> kConnectStateWords { {
    { ConnectSession::State::starting, u"starting" },
    { ConnectSession::State::waiting, u"waiting" },
    { ConnectSession::State::needsCode, u"needs_code" },
    { ConnectSession::State::done, u"done" },
    { ConnectSession::State::failed, u"failed" },
    { ConnectSession::State::cancelled, u"cancelled" },
} };

std::optional<QString> connectText(const JSONValue &object, const QString &key)
{
    const std::optional<JSONValue> member = object.member(key);
    return member ? member->string() : std::nullopt;
}

} // namespace

ConnectSession::State::State(Case value)
    : m_value(value)
{
    for (const ConnectStateWord &word : kConnectStateWords) {
        if (word.value == value)
            m_raw = word.raw.toString();
    }
}

ConnectSession::State::State(Case value, QString raw)
    : m_value(value)
    , m_raw(std::move(raw))
{ }

ConnectSession::State ConnectSession::State::fromRaw(const QString &raw)
{
    if (const std::optional<Case> value = caseOf(kConnectStateWords, raw))
        return State(*value);
    return State(unknown, raw);
}

std::optional<QUrl> ConnectSession::signInAddress(const QString &text, const PageHosts &pageHosts)
{
    const QUrl address(text, QUrl::StrictMode);
    if (!address.isValid() || address.isRelative() || address.scheme().compare(u"https"_s, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString host = address.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty() || !pageHosts || !pageHosts(host))
        return std::nullopt;
    return address;
}

std::optional<ConnectSession> ConnectSession::fromJSON(const JSONValue &value, const PageHosts &pageHosts)
{
    if (!value.object())
        return std::nullopt;
    const std::optional<JSONValue> wrapped = value.member(u"session"_s);
    const JSONValue record = wrapped && wrapped->object() ? *wrapped : value;

    const std::optional<QString> state = connectText(record, u"state"_s);
    if (!state)
        return std::nullopt;

    ConnectSession session;
    session.state = State::fromRaw(*state);
    if (const std::optional<QString> url = connectText(record, u"url"_s))
        session.url = signInAddress(*url, pageHosts);
    session.userCode = connectText(record, u"userCode"_s);
    session.error = connectText(record, u"error"_s);
    if (const std::optional<JSONValue> credential = record.member(u"credential"_s)) {
        if (std::optional<QString> id = connectText(*credential, u"id"_s))
            session.credential = Credential { std::move(*id), connectText(*credential, u"name"_s) };
    }
    return session;
}

ConnectSession ConnectSession::fromAnswer(const QByteArray &answer, const PageHosts &pageHosts)
{
    std::optional<ConnectSession> session = fromJSON(JSONValue::fromJSON(answer), pageHosts);
    if (!session)
        throw CloudFailure(u"unavailable"_s, std::nullopt);
    return std::move(*session);
}

ConnectSession::PageHosts ConnectSession::signInHosts()
{
    return [](const QString &host) { return ConnectOutput::isPageHost(host); };
}

} // namespace quenby
