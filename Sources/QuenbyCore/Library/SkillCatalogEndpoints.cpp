/*
 * Turns catalog calls into HTTP requests through CloudHTTPClient and their JSON answers into typed
 * records. The GET calls build their query with catalogQuery, go through catalogJSON, which
 * insists on an object, and hand a list member to catalogRecords, which keeps the entries that
 * read. skillsAbout may send a second request to fill gaps, and addCatalogSkill posts without
 * going through catalogJSON. No state is kept between calls; the coroutines take their arguments
 * by value, so these stay with the coroutine while a request is awaited.
 */
#include "SkillCatalogEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"
#include "Support/TransportError.h"

#include <QSet>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace quenby::SkillCatalogEndpoints {
namespace {

const QString kCatalogSkillsPath = u"/v1/platform/catalog/skills"_s;
// Facts are asked for at most this many directory skills at once.
constexpr qsizetype kMostAskedAbout = 20;

// The leaf is added as it stands, without encoding; the callers here pass fixed literals.
QString catalogPath(QStringView leaf)
{
    return kCatalogSkillsPath + u'/' + leaf;
}

// One GET; the answer must be a JSON object.
QCoro::Task<JSONValue> catalogJSON(CloudHTTPClient client, QString path, QueryPairs pairs, std::stop_token stop)
{
    // No pairs means no query at all rather than an empty one, as for the recommended and trending
    // lists.
    const std::optional<QString> query = pairs.isEmpty() ? std::nullopt : std::optional(catalogQuery(pairs));
    const QByteArray reply = co_await client.send(path, "GET", std::nullopt, query, {}, false, stop);
    JSONValue answer = JSONValue::fromJSON(reply);
    if (answer.kind() != JSONValue::Kind::Object)
        throw CloudFailure(u"unavailable"_s, std::nullopt);
    co_return answer;
}

// The records `read` makes of the object elements of `list`, in order; anything that is not
// an array reads as an empty list.
template<typename Record, typename Reader>
QList<Record> catalogRecords(const std::optional<JSONValue> &list, Reader read)
{
    QList<Record> records;
    const std::optional<JSONValue::Array> elements = list ? list->array() : std::nullopt;
    if (!elements)
        return records;
    for (const JSONValue &element : *elements) {
        if (element.kind() != JSONValue::Kind::Object)
            continue;
        // A reader that gives nothing drops only its own entry: if the second of three objects
        // does not read, the first and third come back in that order.
        if (std::optional<Record> record = read(element))
            records.append(std::move(*record));
    }
    return records;
}

QList<CatalogSkill> catalogSkillsUnder(const JSONValue &answer, const QString &key)
{
    return catalogRecords<CatalogSkill>(answer.member(key), [](const JSONValue &e) { return CatalogSkill::fromJSON(e); });
}

QList<DirectorySkill> directorySkillsIn(const std::optional<JSONValue> &list)
{
    return catalogRecords<DirectorySkill>(list, [](const JSONValue &e) { return DirectorySkill::fromJSON(e); });
}

QCoro::Task<QList<DirectorySkill>> askAbout(CloudHTTPClient client, QStringList ids, std::stop_token stop)
{
    // The ids travel as one comma-joined value, and catalogQuery leaves commas unencoded: x and y
    // go out as "ids=x,y".
    QueryPairs pairs { { u"ids"_s, ids.join(u',') } };
    const JSONValue answer = co_await catalogJSON(client, catalogPath(u"about"), std::move(pairs), stop);
    co_return directorySkillsIn(answer.member(u"skills"_s));
}

} // namespace

QString catalogQuery(const QueryPairs &pairs)
{
    // The URL-query-allowed characters beyond the unreserved ones that QUrl never encodes,
    // less "&", "+", "=" and "?", which would let a value end its item or start another.
    static const QByteArray kLeftAsTheyAre = QByteArrayLiteral("!$'()*,/:;@");
    QStringList items;
    for (const auto &[key, value] : pairs) {
        // Only an absent value is dropped; one that is present but empty is still written, as
        // "ref=".
        if (!value)
            continue;
        // The encoded bytes are plain ASCII, so Latin-1 loses nothing. The pair q and "a&b c"
        // becomes "q=a%26b%20c".
        items.append(key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(*value, kLeftAsTheyAre)));
    }
    return items.join(u'&');
}

QCoro::Task<QList<CatalogSkill>> recommendedSkills(CloudHTTPClient client, std::stop_token stop)
{
    const JSONValue answer = co_await catalogJSON(client, catalogPath(u"recommended"), QueryPairs(), stop);
    co_return catalogSkillsUnder(answer, u"skills"_s);
}

QCoro::Task<QList<DirectorySkill>> searchSkillDirectory(CloudHTTPClient client, QString text, std::stop_token stop)
{
    QueryPairs pairs { { u"q"_s, text } };
    const JSONValue answer = co_await catalogJSON(client, catalogPath(u"search"), std::move(pairs), stop);
    co_return directorySkillsIn(answer.member(u"results"_s));
}

QCoro::Task<std::optional<QList<DirectorySkill>>> trendingSkills(CloudHTTPClient client, std::stop_token stop)
{
    // Stays empty only when one of the two codes below was caught; any other failure leaves the
    // function. An empty result thus means there is no trending list, while an empty list means
    // there is one with nothing readable in it.
    std::optional<JSONValue> answer;
    try {
        answer = co_await catalogJSON(client, catalogPath(u"trending"), QueryPairs(), stop);
    } catch (const CloudFailure &failure) {
        if (failure.code() != u"not_deployed"_s && failure.code() != u"Not Found"_s)
            throw;
    }
    if (!answer)
        co_return std::nullopt;
    // "results" is consulted only when there is no "skills" member, so an empty "skills" array is
    // final.
    std::optional<JSONValue> list = answer->member(u"skills"_s);
    if (!list)
        list = answer->member(u"results"_s);
    co_return directorySkillsIn(list);
}

QCoro::Task<QList<DirectorySkill>> skillsAbout(CloudHTTPClient client, QStringList ids, std::stop_token stop)
{
    // With 25 ids, the last five are dropped here and never asked about. No ids at all means no
    // request.
    const QStringList asked = ids.mid(0, kMostAskedAbout);
    if (asked.isEmpty())
        co_return QList<DirectorySkill>();
    // A failure of this first ask is passed on; only the second one is forgiven.
    QList<DirectorySkill> first = co_await askAbout(client, asked, stop);
    QSet<QString> answered;
    for (const DirectorySkill &skill : first)
        answered.insert(skill.id());
    // Asked for a, b and c, a first answer of c and a leaves b missing; once the second ask yields
    // b, the result is c, a, b. The order is that of the answers, not of the ids.
    QStringList missing;
    for (const QString &id : asked) {
        if (!answered.contains(id))
            missing.append(id);
    }
    if (missing.isEmpty())
        co_return first;
    // Declared outside the try block so the merge below can use it. Failures of other types than
    // the three caught here still leave the function.
    QList<DirectorySkill> second;
    try {
        second = co_await askAbout(client, missing, stop);
    } catch (const CloudFailure &) {
        co_return first;
    } catch (const TransportError &) {
        co_return first;
    } catch (const DecodingError &) {
        co_return first;
    }
    // `answered` holds the ids of the first answer, so a skill the platform repeats in the second
    // is not added again.
    for (DirectorySkill &skill : second) {
        if (!answered.contains(skill.id()))
            first.append(std::move(skill));
    }
    co_return first;
}

QCoro::Task<SkillLookup> lookUpSkills(CloudHTTPClient client, QString repo, std::optional<QString> ref,
    std::stop_token stop)
{
    QueryPairs pairs { { u"repo"_s, repo }, { u"ref"_s, ref } };
    const JSONValue answer = co_await catalogJSON(client, catalogPath(u"lookup"), std::move(pairs), stop);
    std::optional<QString> commit = stringMember(answer, u"commit"_s);
    if (!commit)
        throw CloudFailure(u"catalog_skills_unavailable"_s, std::nullopt);
    // `repo` is the one asked for, not one read from the answer. It can be moved here because the
    // query pairs took their own copy earlier.
    co_return SkillLookup { std::move(repo), stringMember(answer, u"ref"_s), std::move(*commit),
        catalogSkillsUnder(answer, u"skills"_s) };
}

QCoro::Task<QList<CatalogSkillFile>> catalogSkillFiles(CloudHTTPClient client, CatalogSkill skill, std::stop_token stop)
{
    QueryPairs pairs { { u"repo"_s, skill.repo }, { u"commit"_s, skill.commit }, { u"path"_s, skill.path } };
    const JSONValue answer = co_await catalogJSON(client, catalogPath(u"detail"), std::move(pairs), stop);
    co_return catalogRecords<CatalogSkillFile>(
        answer.member(u"files"_s), [](const JSONValue &e) { return CatalogSkillFile::fromJSON(e); });
}

QCoro::Task<QString> addCatalogSkill(CloudHTTPClient client, CatalogSkill skill, std::optional<qint64> version,
    std::stop_token stop)
{
    // Unlike an absent query value, which is left out, an absent version is sent as an explicit
    // JSON null.
    const JSONValue::Object body {
        { u"repo"_s, JSONValue(skill.repo) },
        { u"commit"_s, JSONValue(skill.commit) },
        { u"path"_s, JSONValue(skill.path) },
        { u"version"_s, version ? JSONValue(*version) : JSONValue(nullptr) },
    };
    const QByteArray reply
        = co_await client.send(catalogPath(u"add"), "POST", JSONValue(body).toJSON(), std::nullopt, {}, false, stop);
    // An answer that does not parse throws here, after the request has already been sent.
    const JSONValue answer = JSONValue::fromJSON(reply);
    co_return stringMember(answer, u"id"_s).value_or(skill.name);
}

} // namespace quenby::SkillCatalogEndpoints
