/*
 * Runs the library endpoints for skills and connections against a fake platform and checks both
 * sides: what was sent and what the caller gets back. Each test first puts records into the fake,
 * or forces an answer for a route, then runs the endpoint's task to its end and looks at the
 * recorded requests. Failures come in different kinds that the tests keep apart: codes refused by
 * the client, codes sent by the server, and DecodingError for answers that can't be read. Saves
 * carry the version last read, and the fake raises it by one with each success.
 */
#include "Library/LibraryEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakeSkillsArea.h"
#include "Support/EndpointTest.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Name and description are derived from the id, so a test can tell which record it got back: id b
// gives the description "Does b".
QJsonObject skillObject(const QString &id)
{
    return QJsonObject { { u"schema"_s, 1 }, { u"id"_s, id }, { u"name"_s, id.toUpper() },
        { u"description"_s, QString(u"Does "_s + id) }, { u"runsCode"_s, false }, { u"files"_s, QJsonArray() } };
}

// The text holds a full remote connection apart from its id, which is inserted afterwards so that
// one text serves many records.
QJsonObject mcpObject(const QString &id)
{
    QJsonObject object = jsonObject(R"({"schema":1,"source":{"kind":"own"},"title":"Server",
        "run":{"kind":"remote","url":"https://mcp.example.dev","transport":"http"},
        "inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})");
    object.insert(u"id"_s, id);
    return object;
}

// Works for skills and connections alike, as both have an id member. The order of the records is
// kept, because the list tests compare order too.
template<typename Record> QStringList libraryIdsOf(const QList<Record> &records)
{
    QStringList ids;
    for (const Record &record : records)
        ids.append(record.id);
    return ids;
}

class LibraryEndpointsTest : public EndpointTest
{
protected:
    // Paths come in the order the requests were made, which lets a test prove both the sequence of
    // reads and where it stopped.
    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const RecordedRequest &request : fake.requests())
            paths.append(request.path);
        return paths;
    }

    // This refers into the fake itself, so records and forced answers set here are what the next
    // request meets.
    FakeSkillsArea &library = fake.area<FakeSkillsArea>();
};

} // namespace

TEST_F(LibraryEndpointsTest, ReadsASkillWithItsVersionExactly)
{
    // The record is richer than the client needs for display, so that the test can show that
    // members such as schema 2, the file entry and reviewed come back unchanged.
    const QByteArray stored = R"({"schema":2,"source":{"kind":"github","repo":"acme/skills","path":"pdf","commit":"c0ffee"},
        "id":"pdf","name":"PDF","description":"Reads PDFs","runsCode":true,"license":"MIT",
        "files":[{"path":"SKILL.md","sha256":"ab","size":10}],"reviewed":false})";
    library.putSkill(jsonObject(stored), 7);

    const LibraryEndpoints::VersionedSkill read = runTask(LibraryEndpoints::skill(client(), u"pdf"_s));

    EXPECT_EQ(read.version, 7);
    EXPECT_EQ(read.skill.sourceWords(), u"acme/skills \u00B7 c0ffee"_s);
    // Both sides are brought to one canonical text, so member order and spacing in the stored text
    // don't matter, only content.
    EXPECT_EQ(JSONValue(read.skill.json()).toJSON(), canonicalJSON(stored));
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, u"/v1/platform/skills/pdf"_s);
    EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok"));
}

TEST_F(LibraryEndpointsTest, ReadAnswersWithoutARecordAreInvalidAndWithoutAVersionAreVersionZero)
{
    // These bodies are valid JSON but hold no usable skill: a string in its place, no skill at
    // all, a skill without a description, and an array as the root. They end in a code rather than
    // in a DecodingError.
    for (const QByteArray &body : { QByteArray(R"({"skill":"pdf","version":1})"), QByteArray(R"({"version":1})"),
             QByteArray(R"({"skill":{"id":"pdf","name":"PDF"},"version":1})"), QByteArray(R"([])") }) {
        SCOPED_TRACE(body.toStdString());
        library.malform(FakeSkillsArea::Route::skill, body);
        EXPECT_EQ(refusedCode(LibraryEndpoints::skill(client(), u"pdf"_s)), u"skill_invalid"_s);
    }
    // A run kind of "ftp" is not readable and makes the whole connection invalid, even though id
    // and title are there.
    for (const QByteArray &body : { QByteArray(R"({"mcp":{"id":"m","title":"M","run":{"kind":"ftp"}},"version":1})"),
             QByteArray(R"({"server":{}})") }) {
        SCOPED_TRACE(body.toStdString());
        library.malform(FakeSkillsArea::Route::mcp, body);
        EXPECT_EQ(refusedCode(LibraryEndpoints::mcp(client(), u"m"_s)), u"mcp_invalid"_s);
    }

    // The version is read leniently, unlike the record. Absent, too large or of the wrong kind
    // gives 0, and 4.9 is cut to 4.
    library.malform(FakeSkillsArea::Route::skill, R"({"skill":{"id":"pdf","name":"PDF","description":"d"}})");
    EXPECT_EQ(runTask(LibraryEndpoints::skill(client(), u"pdf"_s)).version, 0);
    library.malform(FakeSkillsArea::Route::skill, R"({"skill":{"id":"pdf","name":"PDF","description":"d"},"version":4.9})");
    EXPECT_EQ(runTask(LibraryEndpoints::skill(client(), u"pdf"_s)).version, 4);
    library.malform(FakeSkillsArea::Route::skill, R"({"skill":{"id":"pdf","name":"PDF","description":"d"},"version":1e300})");
    EXPECT_EQ(runTask(LibraryEndpoints::skill(client(), u"pdf"_s)).version, 0);
    library.malform(FakeSkillsArea::Route::mcp,
        R"({"mcp":{"id":"m","title":"M","run":{"kind":"remote","url":"u","transport":"t"}},"version":"3"})");
    EXPECT_EQ(runTask(LibraryEndpoints::mcp(client(), u"m"_s)).version, 0);

    // Text that isn't JSON, an empty body included, is a DecodingError and not one of the invalid
    // codes above.
    library.malform(FakeSkillsArea::Route::skill, "<html>");
    EXPECT_THROW(runTask(LibraryEndpoints::skill(client(), u"pdf"_s)), DecodingError);
    library.malform(FakeSkillsArea::Route::mcp, "");
    EXPECT_THROW(runTask(LibraryEndpoints::mcp(client(), u"m"_s)), DecodingError);
}

TEST_F(LibraryEndpointsTest, SkillFilesKeepOnlyTexts)
{
    // The value of bin/tool is a number, so that entry is dropped while its neighbours on both
    // sides are kept.
    library.putSkill(skillObject(u"pdf"_s), 1,
        { { u"SKILL.md"_s, QJsonValue(u"---\nname: pdf\n---\n"_s) }, { u"bin/tool"_s, QJsonValue(12) },
            { u"run.py"_s, QJsonValue(u"print(1)"_s) } });

    const QMap<QString, QString> files = runTask(LibraryEndpoints::skillFiles(client(), u"pdf"_s));

    EXPECT_EQ(files, (QMap<QString, QString> { { u"SKILL.md"_s, u"---\nname: pdf\n---\n"_s }, { u"run.py"_s, u"print(1)"_s } }));
    EXPECT_EQ(fake.lastRequest().path, u"/v1/platform/skills/pdf/files"_s);

    // A missing or oddly shaped files member counts as no files, so a caller can't tell it from a
    // skill that is really empty. Only a body that isn't JSON, or a refusal, makes the call fail.
    for (const QByteArray &body : { QByteArray(R"({})"), QByteArray(R"({"files":["a"]})"), QByteArray(R"("x")") }) {
        library.malform(FakeSkillsArea::Route::skillFiles, body);
        EXPECT_TRUE(runTask(LibraryEndpoints::skillFiles(client(), u"pdf"_s)).isEmpty()) << body.toStdString();
    }
    library.malform(FakeSkillsArea::Route::skillFiles, "nope");
    EXPECT_THROW(runTask(LibraryEndpoints::skillFiles(client(), u"pdf"_s)), DecodingError);
    library.refuse(FakeSkillsArea::Route::skillFiles, 404, u"skill_not_found"_s);
    EXPECT_EQ(failureCode(LibraryEndpoints::skillFiles(client(), u"pdf"_s)), u"skill_not_found"_s);
}

TEST_F(LibraryEndpointsTest, SavingASkillSendsItsFilesVersionAndSourceAndMeetsConflicts)
{
    // The text holds line breaks, quotes and a colon, so it shows that file contents are escaped
    // in the body and arrive unchanged.
    const QMap<QString, QString> files { { u"SKILL.md"_s, u"---\nname: notes\ndescription: \"Takes: notes\"\n---\n"_s } };

    // No version means the skill is expected to be new. The answer is the version now stored,
    // which the next save has to name.
    EXPECT_EQ(runTask(LibraryEndpoints::saveSkill(client(), u"notes"_s, files, std::nullopt, std::nullopt)), 1);
    RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.path, u"/v1/platform/skills/notes"_s);
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    // A new skill sends null, and no source when none is given.
    EXPECT_EQ(canonicalJSON(sent.body),
        canonicalJSON(R"({"files":{"SKILL.md":"---\nname: notes\ndescription: \"Takes: notes\"\n---\n"},"version":null})"));
    EXPECT_EQ(library.skillFiles(u"notes"_s).value(u"SKILL.md"_s), QJsonValue(files.first()));

    // Version 1 matches what is stored, so the save passes and gives 2.
    EXPECT_EQ(runTask(LibraryEndpoints::saveSkill(client(), u"notes"_s, files, 1, PlatformSkill::Source::upload)), 2);
    EXPECT_EQ(bodyOf(fake.lastRequest()).value(u"source"_s), QJsonValue(u"upload"_s));
    EXPECT_EQ(bodyOf(fake.lastRequest()).value(u"version"_s), QJsonValue(1));
    // The request names the source as a plain string, while the stored record has it as an object
    // with a kind.
    EXPECT_EQ(library.skill(u"notes"_s)->document.value(u"source"_s).toObject().value(u"kind"_s), QJsonValue(u"upload"_s));
    EXPECT_EQ(runTask(LibraryEndpoints::saveSkill(client(), u"notes"_s, files, 2, PlatformSkill::Source::own)), 3);
    EXPECT_EQ(bodyOf(fake.lastRequest()).value(u"source"_s), QJsonValue(u"own"_s));

    // A version read before another device saved, and a "new" skill that exists, clash.
    EXPECT_EQ(failureCode(LibraryEndpoints::saveSkill(client(), u"notes"_s, files, 2, std::nullopt)), u"skill_conflict"_s);
    EXPECT_EQ(failureCode(LibraryEndpoints::saveSkill(client(), u"notes"_s, files, std::nullopt, std::nullopt)),
        u"skill_conflict"_s);
    // Nothing is stored under other, so a save that claims to replace its version 4 clashes too.
    EXPECT_EQ(failureCode(LibraryEndpoints::saveSkill(client(), u"other"_s, files, 4, std::nullopt)), u"skill_conflict"_s);
    // The three clashes above changed nothing: the version is still the 3 of the last good save.
    EXPECT_EQ(library.skill(u"notes"_s)->version, 3);

    // The server's code has to reach the caller as it is, since the same status 422 stands for
    // different reasons.
    for (const QString &code : { u"skill_too_large"_s, u"skill_count_limit"_s, u"skill_invalid"_s }) {
        library.refuse(FakeSkillsArea::Route::saveSkill, 422, code);
        EXPECT_EQ(failureCode(LibraryEndpoints::saveSkill(client(), u"notes"_s, files, 3, std::nullopt)), code);
    }
    // An answer without a whole "version" fails the save, even though the item may be stored.
    for (const QByteArray &body : { QByteArray(R"({})"), QByteArray(R"({"version":"4"})"),
             QByteArray(R"({"version":4.5})"), QByteArray("{") }) {
        // A save is stricter here than a read. A version of 4.5 fails it, where a read cuts 4.9 to
        // 4, because a wrong number would be sent with the next save.
        SCOPED_TRACE(body.toStdString());
        library.malform(FakeSkillsArea::Route::saveSkill, body);
        EXPECT_THROW(runTask(LibraryEndpoints::saveSkill(client(), u"notes"_s, files, 3, std::nullopt)), DecodingError);
    }
}

TEST_F(LibraryEndpointsTest, SavingAConnectionSendsItsJSONAndReadsBackTheSame)
{
    // The Authorization header holds the name of a credential, not its value, and the JSON below
    // carries that name alone.
    PlatformMcp server(u"linear"_s, u"Linear"_s, PlatformMcp::Run::remote(u"https://mcp.linear.app/mcp"_s, u"http"_s),
        {}, { { u"Authorization"_s, PlatformMcp::Input::credential(u"linear-key"_s) } }, { u"mcp.linear.app"_s },
        QStringList { u"list_issues"_s }, std::nullopt);
    // The sign-in is not a member of its own in the JSON. It becomes the auth object inside run,
    // with kind oauth and this name as its credential.
    server.signIn = u"linear-login"_s;

    EXPECT_EQ(runTask(LibraryEndpoints::saveMcp(client(), server, std::nullopt)), 1);
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.path, u"/v1/platform/mcps/linear"_s);
    EXPECT_EQ(canonicalJSON(sent.body), canonicalJSON(R"({"version":null,"mcp":{"schema":1,"source":{"kind":"own"},
        "id":"linear","title":"Linear","run":{"kind":"remote","transport":"http","url":"https://mcp.linear.app/mcp",
        "auth":{"kind":"oauth","credential":"linear-login"}},
        "inputs":{"env":{},"headers":{"Authorization":{"credential":"linear-key"}}},
        "allow":["mcp.linear.app"],"tools":{"include":["list_issues"]}}})"));

    // Reading back what was just saved closes the circle: if writing and reading disagreed on a
    // member, the two JSON forms would differ.
    const LibraryEndpoints::VersionedMcp read = runTask(LibraryEndpoints::mcp(client(), u"linear"_s));
    EXPECT_EQ(read.version, 1);
    EXPECT_EQ(read.server.json(), server.json());
    EXPECT_EQ(read.server.signIn, u"linear-login"_s);

    server.title = u"Linear (work)"_s;
    EXPECT_EQ(runTask(LibraryEndpoints::saveMcp(client(), server, read.version)), 2);
    // The version in read is still 1, but the save above moved the stored one to 2, so using it a
    // second time clashes. A caller has to carry on with the version the save returned.
    EXPECT_EQ(failureCode(LibraryEndpoints::saveMcp(client(), server, read.version)), u"mcp_conflict"_s);
    EXPECT_EQ(library.mcp(u"linear"_s)->document.value(u"title"_s), QJsonValue(u"Linear (work)"_s));

    // The failure follows the code in the answer and not the status alone, so a 409 can mean
    // something other than a conflict.
    library.refuse(FakeSkillsArea::Route::saveMcp, 409, u"mcp_count_limit"_s);
    EXPECT_EQ(failureCode(LibraryEndpoints::saveMcp(client(), server, 2)), u"mcp_count_limit"_s);
    // A successful answer without a version still fails the save, as it does for skills.
    library.malform(FakeSkillsArea::Route::saveMcp, R"({"saved":true})");
    EXPECT_THROW(runTask(LibraryEndpoints::saveMcp(client(), server, 2)), DecodingError);
}

TEST_F(LibraryEndpointsTest, DeletingSendsAnEmptyObjectAndPassesRefusalsOn)
{
    library.putSkill(skillObject(u"pdf"_s));
    library.putMcp(mcpObject(u"linear"_s));

    // The delete passes no version, so it has no conflict check of the kind a save has.
    runTask(LibraryEndpoints::deleteSkill(client(), u"pdf"_s));
    EXPECT_EQ(fake.lastRequest().method, "DELETE");
    EXPECT_EQ(fake.lastRequest().path, u"/v1/platform/skills/pdf"_s);
    EXPECT_EQ(fake.lastRequest().body, QByteArray("{}"));
    EXPECT_EQ(library.skill(u"pdf"_s), std::nullopt);
    // Deleting the same skill twice is not quietly accepted: the second call reports that it is
    // gone.
    EXPECT_EQ(failureCode(LibraryEndpoints::deleteSkill(client(), u"pdf"_s)), u"skill_not_found"_s);

    library.refuse(FakeSkillsArea::Route::deleteMcp, 409, u"mcp_in_use"_s);
    EXPECT_EQ(failureCode(LibraryEndpoints::deleteMcp(client(), u"linear"_s)), u"mcp_in_use"_s);
    // A refused delete leaves the connection stored, which the last delete in this test relies on.
    EXPECT_TRUE(library.mcp(u"linear"_s));
    library.force(FakeSkillsArea::Route::deleteMcp, std::nullopt);
    // The answer body is not read: any successful answer will do.
    library.force(FakeSkillsArea::Route::deleteMcp, FakeResponse::ok("not json"));
    runTask(LibraryEndpoints::deleteMcp(client(), u"linear"_s));
    EXPECT_EQ(fake.lastRequest().path, u"/v1/platform/mcps/linear"_s);
    EXPECT_EQ(fake.lastRequest().body, QByteArray("{}"));
}

TEST_F(LibraryEndpointsTest, RefusedIDsSendNothing)
{
    const PlatformMcp bad(u"x"_s, u"X"_s, PlatformMcp::Run::remote(u"u"_s, u"t"_s), {}, {}, {}, std::nullopt, std::nullopt);
    // The ids are empty, start with a capital or a digit, hold an underscore, or are 41 characters
    // long, one over the limit. The one with a final line break guards against a pattern whose end
    // anchor would let it through. The last two hold a slash and would change the path of the
    // request.
    for (const QString &id : QStringList { QString(), u"Pdf"_s, u"9pdf"_s, u"p_df"_s, u"p"_s + QString(40, u'd'),
             u"pdf\n"_s, u"pdf/files"_s, u"../x"_s }) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(refusedCode(LibraryEndpoints::skill(client(), id)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(LibraryEndpoints::skillFiles(client(), id)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(LibraryEndpoints::saveSkill(client(), id, {}, std::nullopt, std::nullopt)),
            u"invalid_request"_s);
        EXPECT_EQ(refusedCode(LibraryEndpoints::deleteSkill(client(), id)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(LibraryEndpoints::mcp(client(), id)), u"invalid_request"_s);
        // Only the id varies between rounds. The rest of the connection stays the same, so the id
        // is what gets it refused.
        PlatformMcp server = bad;
        server.id = id;
        EXPECT_EQ(refusedCode(LibraryEndpoints::saveMcp(client(), server, std::nullopt)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(LibraryEndpoints::deleteMcp(client(), id)), u"invalid_request"_s);
    }
    // The id is checked before anything else happens: no request goes out, and not even a token is
    // asked for.
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);

    // The shortest id and one that ends with a hyphen pass; so does one of exactly 40.
    for (const QString &id : QStringList { u"a"_s, u"pdf-"_s, u"p"_s + QString(39, u'd') }) {
        library.putSkill(skillObject(id));
        EXPECT_EQ(runTask(LibraryEndpoints::skill(client(), id)).skill.id, id);
    }
}

TEST_F(LibraryEndpointsTest, ListsReadEachItemInTurn)
{
    for (const QString &id : { u"a"_s, u"b"_s, u"c"_s })
        library.putSkill(skillObject(id), 3);
    // Four entries that can't be read as items: an id that is a number, no id, a bare string, and
    // an id that breaks the id rules. They are skipped and don't fail the list.
    library.listExtraSkill(QJsonObject { { u"id"_s, 7 } });
    library.listExtraSkill(QJsonObject { { u"name"_s, u"nameless"_s } });
    library.listExtraSkill(u"d"_s);
    library.listExtraSkill(QJsonObject { { u"id"_s, u"Bad_ID"_s } });

    const QList<PlatformSkill> skills = runTask(LibraryEndpoints::skills(client()));

    EXPECT_EQ(libraryIdsOf(skills), (QStringList { u"a"_s, u"b"_s, u"c"_s }));
    EXPECT_EQ(skills[1].description, u"Does b"_s);
    // The refused id is never asked for.
    EXPECT_EQ(requestedPaths(), (QStringList { u"/v1/platform/skills"_s, u"/v1/platform/skills/a"_s,
                                    u"/v1/platform/skills/b"_s, u"/v1/platform/skills/c"_s }));

    for (const QString &id : { u"x"_s, u"y"_s })
        library.putMcp(mcpObject(id));
    // Forgets the skill requests, so that the paths compared below belong to the connections
    // alone.
    fake.clearRequests();
    EXPECT_EQ(libraryIdsOf(runTask(LibraryEndpoints::mcps(client()))), (QStringList { u"x"_s, u"y"_s }));
    EXPECT_EQ(requestedPaths(),
        (QStringList { u"/v1/platform/mcps"_s, u"/v1/platform/mcps/x"_s, u"/v1/platform/mcps/y"_s }));

    // A list of the wrong kind, or one under the wrong name such as mcps, counts as an empty
    // library and not as an error.
    for (const QByteArray &body : { QByteArray(R"({"skills":{}})"), QByteArray(R"({})"), QByteArray(R"([])"),
             QByteArray(R"({"mcps":[{"id":"a"}]})") }) {
        SCOPED_TRACE(body.toStdString());
        library.malform(FakeSkillsArea::Route::skillList, body);
        EXPECT_TRUE(runTask(LibraryEndpoints::skills(client())).isEmpty());
    }
    library.malform(FakeSkillsArea::Route::skillList, "not json");
    EXPECT_THROW(runTask(LibraryEndpoints::skills(client())), DecodingError);
    library.refuse(FakeSkillsArea::Route::mcpList, 500, u"internal"_s);
    EXPECT_EQ(failureCode(LibraryEndpoints::mcps(client())), u"internal"_s);
}

// Only a failure that speaks of the one item leaves it out; any other would pass off a short
// list as the library, so an expired sign-in or a server failure would look like deletions.
TEST_F(LibraryEndpointsTest, ListsLeaveOutOnlyItemsWhoseOwnReadFails)
{
    // One row drives both lists. A failure field is empty when the item is skipped, holds the
    // expected code when the list fails, or holds * when any exception will do.
    struct ListCase
    {
        const char *name;
        FakeResponse answer;
        QString skillFailure; // empty: the item is left out and the list goes on
        QString mcpFailure;
    };
    // A code excuses only an item of its own kind. For example, skill_not_found leaves out a skill
    // but fails the list of connections, and mcp_not_found does the reverse. A 404 without a code
    // is no statement about the item either and fails both lists.
    const QList<ListCase> cases {
        { "the skill is gone", FakeResponse::error(404, u"skill_not_found"_s), {}, u"skill_not_found"_s },
        { "the connection is gone", FakeResponse::error(404, u"mcp_not_found"_s), u"mcp_not_found"_s, {} },
        { "refused as invalid (skill)", FakeResponse::error(422, u"skill_invalid"_s), {}, u"skill_invalid"_s },
        { "refused as invalid (connection)", FakeResponse::error(422, u"mcp_invalid"_s), u"mcp_invalid"_s, {} },
        { "refused as a bad request", FakeResponse::error(400, u"invalid_request"_s), {}, {} },
        { "no record in the answer", FakeResponse::ok(R"({"skill":1,"mcp":1,"version":1})"), {}, {} },
        { "a record that does not read", FakeResponse::ok(R"({"skill":{"id":"b"},"mcp":{"id":"b"}})"), {}, {} },
        { "an answer that is not JSON", FakeResponse::ok("<html>"), {}, {} },
        { "sign-in expired", FakeResponse::error(401, u"sign_in_required"_s), u"sign_in_required"_s,
            u"sign_in_required"_s },
        { "another refusal", FakeResponse::error(403, u"forbidden"_s), u"forbidden"_s, u"forbidden"_s },
        { "server failure without a body", FakeResponse::empty(502), u"unavailable"_s, u"unavailable"_s },
        { "a bare not found", FakeResponse::empty(404), u"not_deployed"_s, u"not_deployed"_s },
        { "a dropped connection", FakeResponse::close(), u"*"_s, u"*"_s },
    };
    // The troubled item b sits in the middle: a shows that earlier items are kept, and c that the
    // reading goes on after it.
    for (const QString &id : { u"a"_s, u"b"_s, u"c"_s }) {
        library.putSkill(skillObject(id));
        library.putMcp(mcpObject(id));
    }
    for (const ListCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Both kinds get the same answer, which is why the successful bodies in the rows carry a
        // skill and an mcp member side by side.
        library.forceSkill(u"b"_s, row.answer);
        library.forceMcp(u"b"_s, row.answer);

        fake.clearRequests();
        if (row.skillFailure.isEmpty()) {
            EXPECT_EQ(libraryIdsOf(runTask(LibraryEndpoints::skills(client()))), (QStringList { u"a"_s, u"c"_s }));
            // Four requests are the list itself and the reads of a, b and c, so b was asked for
            // and then left out.
            EXPECT_EQ(fake.requestCount(), 4);
        } else {
            // A dropped connection has no platform code to compare, so any exception is accepted.
            if (row.skillFailure == u"*"_s)
                EXPECT_ANY_THROW(runTask(LibraryEndpoints::skills(client())));
            else
                EXPECT_EQ(failureCode(LibraryEndpoints::skills(client())), row.skillFailure);
            // Nothing is asked after the failure.
            EXPECT_EQ(requestedPaths().last(), u"/v1/platform/skills/b"_s);
        }

        // The same row is now run for connections. Without this reset the skill requests would be
        // counted too.
        fake.clearRequests();
        if (row.mcpFailure.isEmpty()) {
            EXPECT_EQ(libraryIdsOf(runTask(LibraryEndpoints::mcps(client()))), (QStringList { u"a"_s, u"c"_s }));
            EXPECT_EQ(fake.requestCount(), 4);
        } else {
            if (row.mcpFailure == u"*"_s)
                EXPECT_ANY_THROW(runTask(LibraryEndpoints::mcps(client())));
            else
                EXPECT_EQ(failureCode(LibraryEndpoints::mcps(client())), row.mcpFailure);
            EXPECT_EQ(requestedPaths().last(), u"/v1/platform/mcps/b"_s);
        }
    }
}

TEST_F(LibraryEndpointsTest, SkillDatesReadBothInternetFormsAndSkipOddEntries)
{
    // The first two entries are good, one with a fraction and Z, one with an offset. Then come
    // entries to skip: an id that is a number, no date, a number as date, a space in place of the
    // T, no zone, and a bare string. When an id appears twice, as with twice, the later entry
    // wins.
    library.malform(FakeSkillsArea::Route::skillList, R"({"skills":[
        {"id":"pdf","updatedAt":"2026-03-04T05:06:07.250Z"},
        {"id":"docs","updatedAt":"2026-03-04T05:06:07+02:00"},
        {"id":7,"updatedAt":"2026-01-01T00:00:00Z"},
        {"id":"nodate"},
        {"id":"badnumber","updatedAt":1700000000},
        {"id":"blank","updatedAt":"2026-03-04 05:06:07Z"},
        {"id":"nozone","updatedAt":"2026-03-04T05:06:07"},
        "pdf",
        {"id":"twice","updatedAt":"2026-01-01T00:00:00Z"},
        {"id":"twice","updatedAt":"2026-02-01T00:00:00Z"}]})");

    const QMap<QString, QDateTime> dates = runTask(LibraryEndpoints::skillDates(client()));

    // The offset is taken off to reach UTC: 05:06:07+02:00 is 03:06:07.
    const QMap<QString, QDateTime> expected {
        { u"pdf"_s, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 250), Qt::UTC) },
        { u"docs"_s, QDateTime(QDate(2026, 3, 4), QTime(3, 6, 7), Qt::UTC) },
        { u"twice"_s, QDateTime(QDate(2026, 2, 1), QTime(0, 0), Qt::UTC) },
    };
    // The keys are compared first and stop the test if they differ, since the loop below walks
    // only the expected ones and would not notice an extra entry.
    ASSERT_EQ(dates.keys(), expected.keys());
    // Dates are compared as milliseconds since the epoch, so it doesn't matter in which zone or
    // offset a parsed date is kept.
    for (auto entry = expected.constBegin(); entry != expected.constEnd(); ++entry)
        EXPECT_EQ(dates.value(entry.key()).toMSecsSinceEpoch(), entry.value().toMSecsSinceEpoch()) << entry.key().toStdString();
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, u"/v1/platform/skills"_s);
    EXPECT_TRUE(sent.body.isEmpty());
    // The dates come from the list answer alone; no item is read on its own, unlike in the full
    // lists.
    EXPECT_EQ(fake.requestCount(), 1);
}

TEST_F(LibraryEndpointsTest, SkillDatesOfOtherShapesAreEmptyAndFailuresPassOn)
{
    // The last body is a proper list whose entries are not objects. They are skipped one by one,
    // which also ends in an empty map.
    for (const QByteArray &body : { QByteArray(R"({"skills":{}})"), QByteArray(R"({})"), QByteArray(R"([])"),
             QByteArray(R"("skills")"), QByteArray(R"({"skills":[1,null,[]]})") }) {
        SCOPED_TRACE(body.toStdString());
        library.malform(FakeSkillsArea::Route::skillList, body);
        EXPECT_TRUE(runTask(LibraryEndpoints::skillDates(client())).isEmpty());
    }
    library.malform(FakeSkillsArea::Route::skillList, "not json");
    EXPECT_THROW(runTask(LibraryEndpoints::skillDates(client())), DecodingError);
    // An expired sign-in must not look like a library without dates, so the code is passed on.
    library.refuse(FakeSkillsArea::Route::skillList, 401, u"sign_in_required"_s);
    EXPECT_EQ(failureCode(LibraryEndpoints::skillDates(client())), u"sign_in_required"_s);
}
