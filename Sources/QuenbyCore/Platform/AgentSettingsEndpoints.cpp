#include "AgentSettingsEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Platform/AgentEndpoints.h"
#include "Support/JSONValue.h"
#include "Support/Saturating.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentSettingsEndpoints {
namespace {

QString settingsPath(const QString &agent)
{
    return AgentEndpoints::agentPath(agent) + u"/settings"_s;
}

// The revision after a save whose answer names none. A caller may hand in any number, so
// the largest one stays as it is rather than overflowing.
qint64 nextRevision(qint64 sent)
{
    return saturatedSum(sent, 1);
}

} // namespace

QCoro::Task<PlatformAgentSettings> agentSettings(CloudHTTPClient client, QString agent)
{
    const QString path = settingsPath(agent);
    const QByteArray reply = co_await client.send(path, "GET");
    std::optional<PlatformAgentSettings> settings = PlatformAgentSettings::fromJSON(JSONValue::fromJSON(reply));
    if (!settings)
        throw CloudFailure(u"unavailable"_s, std::nullopt);
    co_return std::move(*settings);
}

QCoro::Task<SavedSettings> saveAgentSettings(
    CloudHTTPClient client, QString agent, PlatformDocument overrides, qint64 revision)
{
    // The runtime's version is the platform's to choose, never the agent's own setting.
    const JSONValue::Object body {
        { u"overrides"_s, overrides.sendable().jsonValue() },
        { u"revision"_s, JSONValue(revision) },
    };
    const QString path = settingsPath(agent);
    const QByteArray reply = co_await client.send(path, "PUT", JSONValue(body).toJSON());

    const JSONValue answer = JSONValue::fromJSON(reply);
    const std::optional<JSONValue> answered = answer.member(u"revision"_s);
    const std::optional<qint64> newRevision = answered ? answered->lenientInt() : std::nullopt;
    const std::optional<JSONValue> restart = answer.member(u"restartToApply"_s);
    co_return SavedSettings {
        AgentEndpoints::agent(reply),
        newRevision.value_or(nextRevision(revision)),
        restart ? restart->boolean().value_or(false) : false,
    };
}

} // namespace quenby::AgentSettingsEndpoints
