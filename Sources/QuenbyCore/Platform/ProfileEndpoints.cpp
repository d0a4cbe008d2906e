/*
 * Each call builds its path, sends one request through the client and turns the JSON reply into
 * typed values. Where an id is part of the path, the path is built before the send, so a refused
 * id ends the call with nothing sent. Entries of a list that do not read are left out and the rest
 * kept, while a single profile without its object, or a save without a usable version, fails the
 * whole call.
 */
#include "ProfileEndpoints.h"

#include "Support/JsonMembers.h"

#include "Cloud/CloudFailure.h"
#include "Platform/AgentEndpoints.h"
#include "Platform/PlatformVersion.h"
#include "Support/JSONValue.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::ProfileEndpoints {
namespace {

const QString kProfilesPath = u"/v1/platform/profiles"_s;
const QString kExportPath = u"/v1/platform/export"_s;

QString profilePath(const QString &id)
{
    return AgentEndpoints::platformPath(u"profiles"_s, id);
}

// {"profile": the sendable copy, "version": the version or null}.
QByteArray saveBody(const PlatformDocument &document, const std::optional<qint64> &version)
{
    const JSONValue::Object body {
        { u"profile"_s, document.sendable().jsonValue() },
        { u"version"_s, version ? JSONValue(*version) : JSONValue(nullptr) },
    };
    return JSONValue(body).toJSON();
}

} // namespace

QCoro::Task<QList<PlatformProfileSummary>> profiles(CloudHTTPClient client)
{
    const QByteArray reply = co_await client.send(kProfilesPath, "GET");
    QList<PlatformProfileSummary> summaries;
    for (const JSONValue &object : AgentEndpoints::objects(reply, u"profiles"_s)) {
        // An entry that does not read as a summary is passed over, so it does not hide the others.
        if (std::optional<PlatformProfileSummary> summary = PlatformProfileSummary::fromJSON(object))
            summaries.append(std::move(*summary));
    }
    co_return summaries;
}

QCoro::Task<VersionedProfile> profile(CloudHTTPClient client, QString id)
{
    const QString path = profilePath(id);
    const QByteArray reply = co_await client.send(path, "GET");
    const JSONValue answer = JSONValue::fromJSON(reply);
    const std::optional<JSONValue> document = answer.member(u"profile"_s);
    // A missing "profile" and one that is not an object both end up empty here and share one
    // failure.
    const std::optional<JSONValue::Object> object = document ? document->object() : std::nullopt;
    if (!object)
        throw CloudFailure(u"profile_invalid"_s, std::nullopt);
    // The version is read leniently: an answer without one gives 0, whereas a save's answer
    // without one throws.
    co_return VersionedProfile { PlatformDocument(*object), PlatformVersion::truncated(answer.member(u"version"_s)) };
}

QCoro::Task<qint64> saveProfile(CloudHTTPClient client, PlatformDocument document, std::optional<qint64> version)
{
    // A document without a string id gets the empty text, which the id check refuses.
    const QString path = profilePath(stringMember(document.jsonValue(), u"id"_s).value_or(QString()));
    const QByteArray body = saveBody(document, version);
    const QByteArray reply = co_await client.send(path, "PUT", body);
    // A DecodingError from here concerns only the reply: the platform has already answered the
    // request by then.
    co_return PlatformVersion::saved(JSONValue::fromJSON(reply));
}

QCoro::Task<void> deleteProfile(CloudHTTPClient client, QString id)
{
    const QString path = profilePath(id);
    co_await client.send(path, "DELETE", QByteArray("{}"));
}

QCoro::Task<QList<PlatformUnsupportedSetting>> profileUnsupported(CloudHTTPClient client, QString id)
{
    // The suffix is added after the id check, whose pattern would not accept a slash.
    const QString path = profilePath(id) + u"/resolved"_s;
    const QByteArray reply = co_await client.send(path, "GET");
    QList<PlatformUnsupportedSetting> settings;
    for (const JSONValue &object : AgentEndpoints::objects(reply, u"unsupported"_s)) {
        if (std::optional<PlatformUnsupportedSetting> setting = PlatformUnsupportedSetting::fromJSON(object))
            settings.append(std::move(*setting));
    }
    co_return settings;
}

QCoro::Task<LibraryExport> platformDocuments(CloudHTTPClient client)
{
    const QByteArray reply = co_await client.send(kExportPath, "GET");
    LibraryExport library;
    for (const JSONValue &object : AgentEndpoints::objects(reply, u"profiles"_s)) {
        const std::optional<QString> id = stringMember(object, u"id"_s);
        // A profile without an id, or with an empty one, is left out and, unlike a credential, not
        // recorded anywhere in the result.
        if (id && !id->isEmpty())
            library.profiles.append(PlatformDocument(*object.object()));
    }
    // Taken from the same reply, so profiles and credentials come from one answer of the platform.
    for (const JSONValue &object : AgentEndpoints::objects(reply, u"credentials"_s)) {
        if (std::optional<PlatformCredential> credential = PlatformCredential::fromJSON(object))
            library.credentials.append(std::move(*credential));
        else if (const std::optional<QString> id = stringMember(object, u"id"_s))
            library.unreadable.append(*id);
    }
    co_return library;
}

} // namespace quenby::ProfileEndpoints
