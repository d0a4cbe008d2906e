#pragma once

#include "Credentials/CloudKey.h"
#include "Library/DirectorySkill.h"
#include "Library/McpCatalogEntry.h"
#include "Library/McpCatalogField.h"
#include "Library/McpCatalogServer.h"
#include "Library/McpSignInState.h"
#include "Library/McpToolList.h"
#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformProfileSummary.h"
#include "Platform/PlatformRuntime.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/JSONValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby::test {

// Sample records written as one JSON object a line, keys sorted, for the approval texts of the
// sample sets: every field a page reads is in the text, so a sample that changes shows in the
// kept copy's diff. Records without a JSON form of their own are written field by field.
namespace SampleRecordText {

using namespace Qt::Literals::StringLiterals;

[[nodiscard]] inline JSONValue text(const std::optional<QString> &value)
{
    return value ? JSONValue(*value) : JSONValue(nullptr);
}

[[nodiscard]] inline JSONValue texts(const QStringList &values)
{
    JSONValue::Array array;
    for (const QString &value : values)
        array.append(JSONValue(value));
    return JSONValue(array);
}

[[nodiscard]] inline JSONValue instant(const std::optional<QDateTime> &value)
{
    return value ? JSONValue(value->toUTC().toString(Qt::ISODateWithMs)) : JSONValue(nullptr);
}

[[nodiscard]] inline JSONValue flag(const std::optional<bool> &value)
{
    return value ? JSONValue(*value) : JSONValue(nullptr);
}

[[nodiscard]] inline JSONValue of(const PlatformAgent &agent)
{
    return JSONValue(JSONValue::Object {
        { u"id"_s, JSONValue(agent.id) },
        { u"name"_s, JSONValue(agent.name) },
        { u"profileID"_s, JSONValue(agent.profileID) },
        { u"runtimeType"_s, JSONValue(agent.runtimeType) },
        { u"runtimeVersion"_s, JSONValue(agent.runtimeVersion) },
        { u"state"_s, JSONValue(agent.state.raw()) },
        { u"reason"_s, text(agent.reason) },
        { u"updatedAt"_s, instant(agent.updatedAt) },
        { u"waiting"_s, JSONValue(agent.waiting.has_value()) },
        { u"forkOf"_s, text(agent.forkOf) },
        { u"unresolvedMerge"_s, text(agent.unresolvedMerge) },
        { u"placement"_s, JSONValue(agent.placement.target()) },
        { u"device"_s, text(agent.placement.device()) },
        { u"notices"_s, JSONValue(qint64(agent.notices.size())) },
        { u"move"_s, JSONValue(agent.move.has_value()) },
        { u"localBase"_s, JSONValue(agent.localBase.has_value()) },
        { u"presync"_s, JSONValue(agent.presync.has_value()) },
        { u"presyncOffered"_s, JSONValue(agent.presyncOffered) },
        { u"board"_s, text(agent.board) },
        { u"lostAt"_s, instant(agent.lostAt) },
        { u"createdAt"_s, instant(agent.createdAt) },
        { u"hasOwnSettings"_s, JSONValue(agent.hasOwnSettings) },
        { u"restartToApply"_s, JSONValue(agent.restartToApply) },
        { u"environmentIssues"_s, JSONValue(qint64(agent.environmentIssues.size())) },
        { u"teamRun"_s, text(agent.teamRun) },
    });
}

[[nodiscard]] inline JSONValue of(const McpCatalogEntry &entry)
{
    QStringList ways;
    for (const McpDraft::Kind way : entry.ways)
        ways.append(McpDraft::rawValue(way));
    JSONValue::Array notAddable;
    for (const McpCatalogEntry::NotAddable &reason : entry.notAddable) {
        notAddable.append(JSONValue(
            JSONValue::Object { { u"kind"_s, JSONValue(reason.kind) }, { u"reason"_s, JSONValue(reason.reason) } }));
    }
    return JSONValue(JSONValue::Object {
        { u"name"_s, JSONValue(entry.name) },
        { u"title"_s, text(entry.title) },
        { u"description"_s, text(entry.description) },
        { u"version"_s, JSONValue(entry.version) },
        { u"status"_s, JSONValue(entry.status) },
        { u"publishedAt"_s, instant(entry.publishedAt) },
        { u"namespace"_s, JSONValue(entry.namespace_) },
        { u"verified"_s, JSONValue(entry.verified) },
        { u"repository"_s, text(entry.repository) },
        { u"ways"_s, texts(ways) },
        { u"notAddable"_s, JSONValue(notAddable) },
        { u"categories"_s, texts(entry.categories) },
        { u"signInKind"_s, text(entry.signInKind) },
        { u"known"_s, flag(entry.known) },
    });
}

[[nodiscard]] inline JSONValue of(const McpCatalogField &field)
{
    return JSONValue(JSONValue::Object {
        { u"kind"_s, JSONValue(McpCatalogField::rawValue(field.kind)) },
        { u"name"_s, JSONValue(field.name) },
        { u"description"_s, text(field.description) },
        { u"required"_s, JSONValue(field.required) },
        { u"secret"_s, JSONValue(field.secret) },
        { u"default"_s, text(field.defaultValue) },
        { u"choices"_s, texts(field.choices) },
    });
}

[[nodiscard]] inline JSONValue of(const McpCatalogServer &server)
{
    JSONValue::Array remotes;
    for (const McpCatalogServer::Remote &remote : server.remotes) {
        JSONValue::Array headers;
        for (const McpCatalogField &header : remote.headers)
            headers.append(of(header));
        remotes.append(JSONValue(JSONValue::Object { { u"transport"_s, JSONValue(remote.transport) },
            { u"url"_s, JSONValue(remote.url) }, { u"headers"_s, JSONValue(headers) } }));
    }
    JSONValue::Array packages;
    for (const McpCatalogServer::Package &package : server.packages) {
        JSONValue::Array env;
        for (const McpCatalogField &field : package.env)
            env.append(of(field));
        packages.append(JSONValue(JSONValue::Object { { u"kind"_s, JSONValue(McpDraft::rawValue(package.kind)) },
            { u"identifier"_s, JSONValue(package.identifier) }, { u"version"_s, JSONValue(package.version) },
            { u"env"_s, JSONValue(env) }, { u"arguments"_s, JSONValue(qint64(package.arguments.size())) } }));
    }
    return JSONValue(JSONValue::Object { { u"name"_s, JSONValue(server.name) },
        { u"version"_s, JSONValue(server.version) }, { u"remotes"_s, JSONValue(remotes) },
        { u"packages"_s, JSONValue(packages) }, { u"otherPackages"_s, texts(server.otherPackages) } });
}

[[nodiscard]] inline JSONValue of(const McpToolList &list)
{
    JSONValue::Array tools;
    for (const McpTool &tool : list.tools) {
        tools.append(JSONValue(
            JSONValue::Object { { u"name"_s, JSONValue(tool.name) }, { u"description"_s, JSONValue(tool.description) },
                { u"annotations"_s, JSONValue(tool.annotations.has_value()) } }));
    }
    // The stamp is the moment of first use, so only whether it is there goes in the text.
    return JSONValue(
        JSONValue::Object { { u"version"_s, JSONValue(list.version) }, { u"stamped"_s, JSONValue(list.at.isValid()) },
            { u"error"_s, text(list.error) }, { u"tools"_s, JSONValue(tools) } });
}

[[nodiscard]] inline JSONValue of(const DirectorySkill &skill)
{
    return JSONValue(JSONValue::Object { { u"repo"_s, JSONValue(skill.repo) }, { u"skill"_s, JSONValue(skill.skill) },
        { u"installs"_s, JSONValue(skill.installs) }, { u"description"_s, text(skill.description) },
        { u"runsCode"_s, flag(skill.runsCode) },
        { u"weekly"_s, skill.weekly ? JSONValue(*skill.weekly) : JSONValue(nullptr) } });
}

[[nodiscard]] inline JSONValue of(const PlatformRuntime &runtime)
{
    return JSONValue(JSONValue::Object { { u"type"_s, JSONValue(runtime.type) }, { u"name"_s, JSONValue(runtime.name) },
        { u"defaultVersion"_s, text(runtime.defaultVersion) }, { u"latestVersion"_s, text(runtime.latestVersion) },
        { u"autoReview"_s, JSONValue(runtime.autoReview) }, { u"sandboxReview"_s, JSONValue(runtime.sandboxReview) } });
}

[[nodiscard]] inline JSONValue of(const PlatformProfileSummary &summary)
{
    return JSONValue(JSONValue::Object { { u"id"_s, JSONValue(summary.id) }, { u"name"_s, JSONValue(summary.name) },
        { u"extends"_s, text(summary.extends) }, { u"version"_s, JSONValue(summary.version) } });
}

[[nodiscard]] inline JSONValue of(const McpSignInState &state)
{
    const char16_t *name = state.value == McpSignInState::Case::signedIn ? u"signedIn"
        : state.value == McpSignInState::Case::pending                   ? u"pending"
                                                                         : u"needsSignIn";
    return JSONValue(JSONValue::Object { { u"state"_s, JSONValue(name) }, { u"who"_s, text(state.who) } });
}

[[nodiscard]] inline JSONValue of(const PlatformCredential &credential)
{
    return credential.json();
}
[[nodiscard]] inline JSONValue of(const PlatformMcp &mcp)
{
    return JSONValue(mcp.json());
}
[[nodiscard]] inline JSONValue of(const PlatformSkill &skill)
{
    return JSONValue(skill.json());
}
[[nodiscard]] inline JSONValue of(const PlatformDocument &document)
{
    return document.jsonValue();
}
[[nodiscard]] inline JSONValue of(const CloudKey &key)
{
    return JSONValue::fromJSON(QJsonDocument(key.encode()).toJson(QJsonDocument::Compact));
}

// A titled section of one record a line.
template<typename T> [[nodiscard]] QByteArray section(const QByteArray &title, const QList<T> &records)
{
    QByteArray out = "## " + title + '\n';
    for (const T &record : records)
        out += of(record).toJSON() + '\n';
    return out;
}

// A titled section of keyed records, in key order.
template<typename T> [[nodiscard]] QByteArray keyed(const QByteArray &title, const QMap<QString, T> &records)
{
    QByteArray out = "## " + title + '\n';
    for (auto each = records.cbegin(); each != records.cend(); ++each)
        out += each.key().toUtf8() + ' ' + of(each.value()).toJSON() + '\n';
    return out;
}

// Lines taken as they are: their bytes are the sample.
[[nodiscard]] inline QByteArray lines(const QByteArray &title, const QList<QByteArray> &lines)
{
    QByteArray out = "## " + title + '\n';
    for (const QByteArray &line : lines)
        out += line + '\n';
    return out;
}

// Files by owner then path, each text as one JSON string so line feeds stay visible.
[[nodiscard]] inline QByteArray files(const QByteArray &title, const QMap<QString, QMap<QString, QString>> &files)
{
    QByteArray out = "## " + title + '\n';
    for (auto owner = files.cbegin(); owner != files.cend(); ++owner) {
        for (auto file = owner->cbegin(); file != owner->cend(); ++file)
            out += owner.key().toUtf8() + ' ' + file.key().toUtf8() + ' ' + JSONValue(file.value()).toJSON() + '\n';
    }
    return out;
}

// Everything a seeded platform model publishes that the sample sets fill.
[[nodiscard]] inline QByteArray published(const PlatformModel &model)
{
    QByteArray out;
    const PlatformSupport::Case support = model.support().value();
    out += QByteArray("## support ")
        + (support == PlatformSupport::Case::present       ? "present"
                : support == PlatformSupport::Case::absent ? "absent"
                                                           : "unknown")
        + '\n';
    out += section("runtimes", model.support().runtimes());
    out += section("agents", model.agents());
    out += section("credentials", model.credentials());
    out += section("keys", model.keys());
    out += section("skills", model.skills());
    out += files("seeded skill files", model.seededSkillFiles());
    out += section("connections", model.mcps());
    out += keyed("own settings", model.ownSettings());
    out += section("profile documents", model.profileDocuments());
    out += section("profiles", model.profiles());
    out += keyed("sign-in states", model.signInStates());
    out += "## devices " + QByteArray::number(model.devices().size()) + ", teams "
        + QByteArray::number(model.teams().size()) + ", github " + (model.github() ? "set" : "none") + ", moves "
        + (model.moves() ? "set" : "none") + ", following " + QByteArray::number(model.following().size())
        + ", refusals " + QByteArray::number(model.moveRefusals().size()) + '\n';
    return out;
}

} // namespace SampleRecordText
} // namespace quenby::test
