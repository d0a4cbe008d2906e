/*
 * Reads, saves and deletes library items through a CloudHTTPClient, turning JSON replies into
 * typed values. Each single-item call builds its path from the id first, then sends, then parses
 * the reply. The two full-list calls take only ids from the listing and go through the single-item
 * call for each, so both ways of reading share one set of checks. Saves send the caller's version
 * along and return the version found in the reply, which the caller needs for its next save.
 * Nothing is cached between calls.
 */
#include "LibraryEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Library/SkillDraft.h"
#include "Platform/AgentEndpoints.h"
#include "Platform/PlatformVersion.h"
#include "Pods/CloudTimestamp.h"
#include "Support/DecodingError.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

#include <QDateTime>


using namespace Qt::Literals::StringLiterals;

namespace quenby::LibraryEndpoints {
namespace {

const QString kSkillsPath = u"/v1/platform/skills"_s;
const QString kMcpsPath = u"/v1/platform/mcps"_s;

// The listed ids in order: the string "id" of every object element of the array under `key`.
QStringList libraryIds(const QByteArray &reply, const QString &key)
{
    QStringList ids;
    for (const JSONValue &object : AgentEndpoints::objects(reply, key)) {
        // An element whose "id" is missing or is not a string is skipped, so one odd entry does
        // not spoil the listing.
        if (const std::optional<JSONValue> id = object.member(u"id"_s); id && id->string())
            ids.append(*id->string());
    }
    return ids;
}

// The object under `key` of a read answer; CloudFailure `invalid` when there is none.
JSONValue::Object libraryItem(const JSONValue &answer, const QString &key, const QString &invalid)
{
    const std::optional<JSONValue> item = answer.member(key);
    std::optional<JSONValue::Object> object = item ? item->object() : std::nullopt;
    if (!object)
        throw CloudFailure(invalid, std::nullopt);
    return std::move(*object);
}

// A new item sends "version": null; the member is present in the body either way.
JSONValue versionJSON(std::optional<qint64> version)
{
    return version ? JSONValue(*version) : JSONValue(nullptr);
}

} // namespace

QCoro::Task<QList<PlatformSkill>> skills(CloudHTTPClient client)
{
    // This request stands outside the try below, so a failure of the listing itself fails the
    // whole call. With 5 listed ids the call makes 6 requests.
    const QByteArray reply = co_await client.send(kSkillsPath, "GET");
    const QStringList ids = libraryIds(reply, u"skills"_s);
    QList<PlatformSkill> read;
    for (const QString &id : ids) {
        // Each read has its own try so that one bad item can be dropped while the loop goes on to
        // the next id.
        try {
            VersionedSkill entry = co_await skill(client, id);
            read.append(std::move(entry.skill));
        } catch (const CloudFailure &failure) {
            // Rethrowing ends the loop and discards what was read so far; without it a lost
            // connection would look like a shorter library.
            if (!AgentEndpoints::leavesOnlyThatEntryOut(failure, u"skill"))
                throw;
        } catch (const DecodingError &) { }
    }
    co_return read;
}

QCoro::Task<VersionedSkill> skill(CloudHTTPClient client, QString id)
{
    // Built before the send because this is where an id of the wrong form is refused.
    const QString path = AgentEndpoints::platformPath(u"skills"_s, id);
    const QByteArray reply = co_await client.send(path, "GET");
    const JSONValue answer = JSONValue::fromJSON(reply);
    std::optional<PlatformSkill> read
        = PlatformSkill::fromJSON(libraryItem(answer, u"skill"_s, u"skill_invalid"_s));
    if (!read)
        throw CloudFailure(u"skill_invalid"_s, std::nullopt);
    // The version is taken from the top level of the answer, beside "skill" and not inside it.
    co_return VersionedSkill { std::move(*read), PlatformVersion::truncated(answer.member(u"version"_s)) };
}

QCoro::Task<QMap<QString, QString>> skillFiles(CloudHTTPClient client, QString id)
{
    const QString path = AgentEndpoints::platformPath(u"skills"_s, id) + u"/files"_s;
    const QByteArray reply = co_await client.send(path, "GET");
    const std::optional<JSONValue> files = JSONValue::fromJSON(reply).member(u"files"_s);
    // An absent "files" member and one that is not an object both become none here and lead to the
    // empty map below.
    const std::optional<JSONValue::Object> entries = files ? files->object() : std::nullopt;
    QMap<QString, QString> texts;
    if (!entries)
        co_return texts;
    for (auto entry = entries->constBegin(); entry != entries->constEnd(); ++entry) {
        if (std::optional<QString> text = entry.value().string())
            texts.insert(entry.key(), std::move(*text));
    }
    co_return texts;
}

// The arguments are taken by value: the coroutine can be suspended at the send after the caller's
// own variables are gone, and the copies live as long as it does.
QCoro::Task<qint64> saveSkill(CloudHTTPClient client, QString id, QMap<QString, QString> files,
    std::optional<qint64> version, std::optional<PlatformSkill::Source> source)
{
    JSONValue::Object fileTexts;
    for (auto file = files.constBegin(); file != files.constEnd(); ++file)
        fileTexts.insert(file.key(), JSONValue(file.value()));
    JSONValue::Object body {
        { u"files"_s, JSONValue(std::move(fileTexts)) },
        { u"version"_s, versionJSON(version) },
    };
    // Unlike the version, an absent source leaves its member out of the body altogether.
    if (source)
        body.insert(u"source"_s, JSONValue(PlatformSkill::rawValue(*source)));
    const QString path = AgentEndpoints::platformPath(u"skills"_s, id);
    const QByteArray reply = co_await client.send(path, "PUT", JSONValue(body).toJSON());
    co_return PlatformVersion::saved(JSONValue::fromJSON(reply));
}

// This overload is a plain function, not a coroutine. It hands the name and the built folder over
// as values before it returns, so the referenced draft need not outlive the returned task.
QCoro::Task<qint64> saveSkill(CloudHTTPClient client, const SkillDraft &draft, std::optional<qint64> version,
    std::optional<PlatformSkill::Source> source)
{
    return saveSkill(std::move(client), draft.name, draft.folder(), version, source);
}

QCoro::Task<void> deleteSkill(CloudHTTPClient client, QString id)
{
    const QString path = AgentEndpoints::platformPath(u"skills"_s, id);
    // The body is an empty JSON object, so a delete carries no version, unlike a save.
    co_await client.send(path, "DELETE", QByteArray("{}"));
}

QCoro::Task<QMap<QString, QDateTime>> skillDates(CloudHTTPClient client)
{
    // Dates come straight from the listing, so one request serves all skills and no item is read
    // on its own.
    const QByteArray reply = co_await client.send(kSkillsPath, "GET");
    QMap<QString, QDateTime> dates;
    for (const JSONValue &object : AgentEndpoints::objects(reply, u"skills"_s)) {
        const std::optional<QString> id = stringMember(object, u"id"_s);
        const std::optional<QDateTime> date = CloudTimestamp::member(object, u"updatedAt"_s);
        // Both parts are needed: an entry with an id but no readable date gets no key, so callers
        // must expect listed skills that the map lacks.
        if (id && date)
            dates.insert(*id, *date);
    }
    co_return dates;
}

QCoro::Task<QList<PlatformMcp>> mcps(CloudHTTPClient client)
{
    const QByteArray reply = co_await client.send(kMcpsPath, "GET");
    const QStringList ids = libraryIds(reply, u"mcps"_s);
    QList<PlatformMcp> read;
    // Works as skills() does: one read at a time, with the order of the list kept.
    for (const QString &id : ids) {
        try {
            VersionedMcp entry = co_await mcp(client, id);
            read.append(std::move(entry.server));
        } catch (const CloudFailure &failure) {
            // The item word passed here must be "mcp", as it selects which refusals count as the
            // entry's own.
            if (!AgentEndpoints::leavesOnlyThatEntryOut(failure, u"mcp"))
                throw;
        } catch (const DecodingError &) { }
    }
    co_return read;
}

QCoro::Task<VersionedMcp> mcp(CloudHTTPClient client, QString id)
{
    const QString path = AgentEndpoints::platformPath(u"mcps"_s, id);
    const QByteArray reply = co_await client.send(path, "GET");
    const JSONValue answer = JSONValue::fromJSON(reply);
    // Two checks share one failure code: libraryItem throws when "mcp" is not an object, and the
    // test below when the object does not read as a connection.
    std::optional<PlatformMcp> read = PlatformMcp::fromJSON(libraryItem(answer, u"mcp"_s, u"mcp_invalid"_s));
    if (!read)
        throw CloudFailure(u"mcp_invalid"_s, std::nullopt);
    co_return VersionedMcp { std::move(*read), PlatformVersion::truncated(answer.member(u"version"_s)) };
}

QCoro::Task<qint64> saveMcp(CloudHTTPClient client, PlatformMcp server, std::optional<qint64> version)
{
    // The path is built from the server's own id, so the address and the body cannot name
    // different connections.
    const QString path = AgentEndpoints::platformPath(u"mcps"_s, server.id);
    const JSONValue::Object body {
        { u"mcp"_s, JSONValue(server.json()) },
        { u"version"_s, versionJSON(version) },
    };
    const QByteArray reply = co_await client.send(path, "PUT", JSONValue(body).toJSON());
    co_return PlatformVersion::saved(JSONValue::fromJSON(reply));
}

QCoro::Task<void> deleteMcp(CloudHTTPClient client, QString id)
{
    const QString path = AgentEndpoints::platformPath(u"mcps"_s, id);
    co_await client.send(path, "DELETE", QByteArray("{}"));
}

} // namespace quenby::LibraryEndpoints
