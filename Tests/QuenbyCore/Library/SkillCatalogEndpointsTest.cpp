/*
 * Runs the skill catalog calls against a fake platform and checks both the request each one sends
 * and what it makes of the answer. A test sets up the fake's data, or forces a raw body or a
 * refusal for one route, then runs the call to its end and looks at the recorded requests. List
 * readers skip entries that do not read, while an answer that is wrong as a whole is treated
 * differently from route to route. The fake keeps its request record throughout a test, so counts
 * and positions in it build up from call to call.
 */
#include "Library/SkillCatalogEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakeSkillCatalogArea.h"
#include "Support/EndpointTest.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Route = FakeSkillCatalogArea::Route;

// The install count is the same for every entry, as the tests here compare only ids and list
// sizes.
QJsonObject directoryEntry(const QString &repo, const QString &skill)
{
    return QJsonObject { { u"repo"_s, repo }, { u"skill"_s, skill }, { u"installs"_s, 10 } };
}

// An id is the repo and the skill joined by a slash, such as acme/tools/pdf, so comparing ids
// checks both parts and the order.
QStringList directoryIdsOf(const QList<DirectorySkill> &skills)
{
    QStringList ids;
    for (const DirectorySkill &skill : skills)
        ids.append(skill.id());
    return ids;
}

// With an empty path this equals what the reader makes of an object holding just repo, commit and
// name, which lets tests compare whole skills.
CatalogSkill pdfSkill(const QString &path)
{
    return CatalogSkill(u"acme/tools"_s, u"c0ffee"_s, path, u"pdf"_s, QString(), std::nullopt, false, 0, 0,
        std::nullopt, std::nullopt);
}

class SkillCatalogEndpointsTest : public EndpointTest
{
protected:
    // Picks one route's requests out of the fake's record, oldest first. The record spans the
    // whole test, so a later check has to count the earlier calls too.
    QList<RecordedRequest> catalogRequests(const QString &leaf) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.path == u"/v1/platform/catalog/skills/"_s + leaf)
                found.append(request);
        }
        return found;
    }

    // Refers to the area inside the fake, so changes made through it affect the next answer. The
    // base class is constructed first, so the fake exists when this is bound.
    FakeSkillCatalogArea &catalog = fake.area<FakeSkillCatalogArea>();
};

} // namespace

TEST(SkillCatalogQueryTest, EncodesEveryValueSoItStaysOneItem)
{
    using SkillCatalogEndpoints::catalogQuery;
    struct Case
    {
        // A value of nullopt drops its item, while an empty string keeps it: the path case ends in
        // "path=", the ref case has no ref.
        SkillCatalogEndpoints::QueryPairs pairs;
        QString query;
    };
    // Characters that would split or change an item are escaped. A plus sign becomes %2B, because
    // a bare one is commonly read as a space, and é becomes its two UTF-8 bytes, %C3%A9. Slashes
    // and commas stay readable, which the id lists further down rely on. Pairs keep their order,
    // and no pairs give an empty query.
    for (const Case &c : {
             Case { { { u"q"_s, u"pdf & docs"_s } }, u"q=pdf%20%26%20docs"_s },
             Case { { { u"q"_s, u"c++"_s } }, u"q=c%2B%2B"_s },
             Case { { { u"q"_s, u"a=b?c#d%"_s } }, u"q=a%3Db%3Fc%23d%25"_s },
             Case { { { u"ids"_s, u"acme/tools/pdf,acme/tools/docx"_s } }, u"ids=acme/tools/pdf,acme/tools/docx"_s },
             Case { { { u"q"_s, u"café"_s } }, u"q=caf%C3%A9"_s },
             Case { { { u"q"_s, u"x&ids=evil"_s } }, u"q=x%26ids%3Devil"_s },
             Case { { { u"repo"_s, u"acme/tools"_s }, { u"ref"_s, std::nullopt } }, u"repo=acme/tools"_s },
             Case { { { u"repo"_s, u"a/b"_s }, { u"commit"_s, u"c"_s }, { u"path"_s, QString() } },
                 u"repo=a/b&commit=c&path="_s },
             Case { {}, QString() },
         }) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(catalogQuery(c.pairs), c.query);
    }
}

TEST_F(SkillCatalogEndpointsTest, RecommendedSkipsEntriesThatDoNotRead)
{
    // The second entry has a number for a name and the third is no object, so two of the four
    // remain.
    catalog.setRecommended(QJsonArray {
        jsonObject(R"({"repo":"acme/tools","commit":"c0ffee","name":"pdf"})"),
        jsonObject(R"({"repo":"acme/tools","commit":"c0ffee","name":7})"),
        3,
        jsonObject(R"({"repo":"acme/tools","commit":"c0ffee","path":"docx","name":"docx","fileCount":3.9})"),
    });
    const QList<CatalogSkill> skills = runTask(SkillCatalogEndpoints::recommendedSkills(client()));
    ASSERT_EQ(skills.size(), 2);
    EXPECT_EQ(skills[0], pdfSkill(QString()));
    // The id is repo, commit and path; with an empty path it ends in the slash.
    EXPECT_EQ(skills[0].id(), u"acme/tools@c0ffee/"_s);
    EXPECT_EQ(skills[1].path, u"docx"_s);
    // The fraction is cut off, so 3.9 gives 3.
    EXPECT_EQ(skills[1].fileCount, 3);
    ASSERT_EQ(catalogRequests(u"recommended"_s).size(), 1);
    EXPECT_EQ(catalogRequests(u"recommended"_s)[0].query, QByteArray());

    // An object whose "skills" is missing or not a list means no skills, not a failure.
    for (const QByteArray &body : { QByteArray(R"({"skills":"x"})"), QByteArray("{}") }) {
        SCOPED_TRACE(body.toStdString());
        catalog.malform(Route::recommended, body);
        EXPECT_TRUE(runTask(SkillCatalogEndpoints::recommendedSkills(client())).isEmpty());
    }
}

TEST_F(SkillCatalogEndpointsTest, GetAnswersThatAreNotObjectsFail)
{
    // Valid JSON that is not an object is refused as "unavailable", while text that is not JSON at
    // all ends in a DecodingError.
    catalog.malform(Route::recommended, "[1,2]");
    EXPECT_EQ(refusedCode(SkillCatalogEndpoints::recommendedSkills(client())), u"unavailable"_s);
    catalog.malform(Route::search, "\"text\"");
    EXPECT_EQ(refusedCode(SkillCatalogEndpoints::searchSkillDirectory(client(), u"pdf"_s)), u"unavailable"_s);
    catalog.malform(Route::detail, "not json");
    EXPECT_THROW(runTask(SkillCatalogEndpoints::catalogSkillFiles(client(), pdfSkill(QString()))), DecodingError);
    // When the platform itself refuses, its own code reaches the caller unchanged.
    catalog.refuse(Route::recommended, 503, u"catalog_skills_unavailable"_s);
    EXPECT_EQ(failureCode(SkillCatalogEndpoints::recommendedSkills(client())), u"catalog_skills_unavailable"_s);
    catalog.refuse(Route::search, 502, u"catalog_skills_directory_unavailable"_s);
    EXPECT_EQ(failureCode(SkillCatalogEndpoints::searchSkillDirectory(client(), u"pdf"_s)),
        u"catalog_skills_directory_unavailable"_s);
}

TEST_F(SkillCatalogEndpointsTest, SearchSendsTheTextAsOneValue)
{
    catalog.setDirectory(QJsonArray {
        directoryEntry(u"acme/tools"_s, u"pdf & docs"_s),
        directoryEntry(u"acme/tools"_s, u"pdf"_s),
        jsonObject(R"({"repo":"acme/tools"})"),
    });
    const QList<DirectorySkill> found = runTask(SkillCatalogEndpoints::searchSkillDirectory(client(), u"pdf & docs"_s));
    // Just the entry that matches the whole text comes back; the plain "pdf" skill does not.
    EXPECT_EQ(directoryIdsOf(found), QStringList { u"acme/tools/pdf & docs"_s });
    ASSERT_EQ(catalogRequests(u"search"_s).size(), 1);
    EXPECT_EQ(catalogRequests(u"search"_s)[0].query, QByteArray("q=pdf%20%26%20docs"));

    // Read back whole by the platform: no second item and no space made of a "+".
    EXPECT_TRUE(runTask(SkillCatalogEndpoints::searchSkillDirectory(client(), u"pdf&q=x"_s)).isEmpty());
    // The ampersand and the equals sign are both escaped, so "q=x" stays part of the searched
    // text.
    EXPECT_EQ(catalogRequests(u"search"_s).last().query, QByteArray("q=pdf%26q%3Dx"));
    // An entry without a repo and a bare number are skipped, and the good one is kept.
    catalog.malform(Route::search, R"({"results":[{"repo":"a/b","skill":"s"},{"skill":"t"},5]})");
    EXPECT_EQ(directoryIdsOf(runTask(SkillCatalogEndpoints::searchSkillDirectory(client(), u"s"_s))),
        QStringList { u"a/b/s"_s });
}

TEST_F(SkillCatalogEndpointsTest, TrendingReadsSkillsThenResultsAndMissingListsGiveNone)
{
    catalog.setTrending(QJsonArray { directoryEntry(u"a/b"_s, u"one"_s), directoryEntry(u"a/b"_s, u"two"_s) });
    // An unexpected nullopt turns into a list of size 0 here and fails the comparison instead of
    // being dereferenced.
    EXPECT_EQ(runTask(SkillCatalogEndpoints::trendingSkills(client())).value_or(QList<DirectorySkill>()).size(), 2);

    // With no "skills" member, "results" is read in its place.
    catalog.malform(Route::trending, R"({"results":[{"repo":"a/b","skill":"r"}]})");
    const std::optional<QList<DirectorySkill>> results = runTask(SkillCatalogEndpoints::trendingSkills(client()));
    ASSERT_TRUE(results);
    EXPECT_EQ(directoryIdsOf(*results), QStringList { u"a/b/r"_s });

    // A "skills" member of the wrong type still wins over "results". The answer is an empty list,
    // not nullopt, so callers can tell the two apart.
    catalog.malform(Route::trending, R"({"skills":5,"results":[{"repo":"a/b","skill":"r"}]})");
    const std::optional<QList<DirectorySkill>> blocked = runTask(SkillCatalogEndpoints::trendingSkills(client()));
    ASSERT_TRUE(blocked);
    EXPECT_TRUE(blocked->isEmpty());

    // Lifts the forced body first; otherwise the fake would not get to answer from its own
    // trending data.
    catalog.force(Route::trending, std::nullopt);
    catalog.setTrending(std::nullopt);
    EXPECT_EQ(runTask(SkillCatalogEndpoints::trendingSkills(client())), std::nullopt);
    // A 404 counts as having no trending list and gives nullopt. Other refusals, such as the 401
    // below, are failures.
    catalog.refuse(Route::trending, 404, u"Not Found"_s);
    EXPECT_EQ(runTask(SkillCatalogEndpoints::trendingSkills(client())), std::nullopt);
    catalog.refuse(Route::trending, 401, u"sign_in_required"_s);
    EXPECT_EQ(failureCode(SkillCatalogEndpoints::trendingSkills(client())), u"sign_in_required"_s);
}

TEST_F(SkillCatalogEndpointsTest, AboutAsksForTwentyAtMostAndAgainForTheMissing)
{
    QJsonArray directory;
    QStringList ids;
    // Makes s0 to s24, five more than one ask may carry.
    for (int n = 0; n < 25; ++n) {
        const QString skill = u"s%1"_s.arg(n);
        directory.append(directoryEntry(u"acme/tools"_s, skill));
        ids.append(u"acme/tools/"_s + skill);
    }
    catalog.setDirectory(directory);

    // With no ids there is nothing to ask, so no request goes out.
    EXPECT_TRUE(runTask(SkillCatalogEndpoints::skillsAbout(client(), {})).isEmpty());
    EXPECT_TRUE(catalogRequests(u"about"_s).isEmpty());

    // Ids past the twentieth are dropped, not asked for in a second round: s20 to s24 appear in
    // neither the answer nor the query.
    EXPECT_EQ(directoryIdsOf(runTask(SkillCatalogEndpoints::skillsAbout(client(), ids))), ids.mid(0, 20));
    ASSERT_EQ(catalogRequests(u"about"_s).size(), 1);
    EXPECT_EQ(catalogRequests(u"about"_s)[0].query, QStringList(ids.mid(0, 20)).join(u',').prepend(u"ids="_s).toUtf8());

    // The first answer covers 18 of 20: the other two are asked for on their own.
    catalog.setAboutLimit(18);
    EXPECT_EQ(directoryIdsOf(runTask(SkillCatalogEndpoints::skillsAbout(client(), ids.mid(0, 20)))), ids.mid(0, 20));
    // One request from the call before plus two from this one; index 2 is therefore the second
    // ask, for s18 and s19.
    ASSERT_EQ(catalogRequests(u"about"_s).size(), 3);
    EXPECT_EQ(catalogRequests(u"about"_s)[2].query, QByteArray("ids=acme/tools/s18,acme/tools/s19"));

    // A failure of the second ask still gives the first answer; one of the first is passed on.
    catalog.refuse(Route::about, 503, u"catalog_skills_directory_unavailable"_s, 1);
    EXPECT_EQ(directoryIdsOf(runTask(SkillCatalogEndpoints::skillsAbout(client(), ids.mid(0, 20)))), ids.mid(0, 18));
    // Without that number the refusal meets the very first ask.
    catalog.refuse(Route::about, 503, u"catalog_skills_directory_unavailable"_s);
    EXPECT_EQ(failureCode(SkillCatalogEndpoints::skillsAbout(client(), ids)), u"catalog_skills_directory_unavailable"_s);
}

TEST_F(SkillCatalogEndpointsTest, AboutAddsOnlySkillsTheFirstAnswerLacked)
{
    // The first ask is answered from the directory (x only); the second answers x again and y.
    catalog.setDirectory(QJsonArray { directoryEntry(u"a/b"_s, u"x"_s) });
    catalog.malform(Route::about, R"({"skills":[{"repo":"a/b","skill":"x"},{"repo":"a/b","skill":"y"}]})", 1);
    const QList<DirectorySkill> skills
        = runTask(SkillCatalogEndpoints::skillsAbout(client(), { u"a/b/x"_s, u"a/b/y"_s }));
    // The repeated x is not added twice, and y follows the skills of the first answer.
    EXPECT_EQ(directoryIdsOf(skills), (QStringList { u"a/b/x"_s, u"a/b/y"_s }));
    ASSERT_EQ(catalogRequests(u"about"_s).size(), 2);
    EXPECT_EQ(catalogRequests(u"about"_s)[1].query, QByteArray("ids=a/b/y"));
}

TEST_F(SkillCatalogEndpointsTest, LookupResolvesACommitOrFails)
{
    // The second skill has no commit, so it is skipped and the lookup gives pdf alone.
    catalog.putRepository(u"acme/tools"_s, u"v1"_s, u"c0ffee"_s,
        QJsonArray { jsonObject(R"({"repo":"acme/tools","commit":"c0ffee","name":"pdf"})"),
            jsonObject(R"({"repo":"acme/tools","name":"broken"})") });
    const SkillLookup found = runTask(SkillCatalogEndpoints::lookUpSkills(client(), u"acme/tools"_s, u"v1"_s));
    EXPECT_EQ(found, (SkillLookup { u"acme/tools"_s, u"v1"_s, u"c0ffee"_s, { pdfSkill(QString()) } }));
    EXPECT_EQ(catalogRequests(u"lookup"_s).last().query, QByteArray("repo=acme/tools&ref=v1"));

    // The result is dropped here and in the next call, since only the query matters. Without a ref
    // the item is left out, not sent empty.
    runTask(SkillCatalogEndpoints::lookUpSkills(client(), u"acme/tools"_s, std::nullopt));
    EXPECT_EQ(catalogRequests(u"lookup"_s).last().query, QByteArray("repo=acme/tools"));
    runTask(SkillCatalogEndpoints::lookUpSkills(client(), u"acme/tools"_s, u"feature/a&b"_s));
    // The slash of a branch name stays as it is, but its ampersand is escaped.
    EXPECT_EQ(catalogRequests(u"lookup"_s).last().query, QByteArray("repo=acme/tools&ref=feature/a%26b"));

    EXPECT_EQ(failureCode(SkillCatalogEndpoints::lookUpSkills(client(), u"acme/none"_s, std::nullopt)),
        u"catalog_skill_repo_not_found"_s);

    // A lookup is worthless without a commit string, so here a missing or wrong one fails the
    // call, even though the skills list is fine.
    for (const QByteArray &body : { QByteArray(R"({"skills":[]})"), QByteArray(R"({"commit":5,"skills":[]})") }) {
        SCOPED_TRACE(body.toStdString());
        catalog.malform(Route::lookup, body);
        EXPECT_EQ(refusedCode(SkillCatalogEndpoints::lookUpSkills(client(), u"acme/tools"_s, std::nullopt)),
            u"catalog_skills_unavailable"_s);
    }
    // The answer names no repo, so the requested one is used. A null ref stays nullopt and is not
    // replaced by the requested "main". Skills that are not a list read as none.
    catalog.malform(Route::lookup, R"({"commit":"abc","ref":null,"skills":{}})");
    EXPECT_EQ(runTask(SkillCatalogEndpoints::lookUpSkills(client(), u"x/y"_s, u"main"_s)),
        (SkillLookup { u"x/y"_s, std::nullopt, u"abc"_s, {} }));
}

TEST_F(SkillCatalogEndpointsTest, FilesOfASkillInAnswerOrder)
{
    // Entries without a path or that are no object are skipped. The size 90000.5 becomes 90000,
    // and a file marked as left out has no text.
    catalog.putFiles(u"acme/tools"_s, u"c0ffee"_s, QString(),
        QJsonArray { jsonObject(R"({"path":"SKILL.md","size":10,"text":"# PDF"})"), jsonObject(R"({"size":3})"), 7,
            jsonObject(R"({"path":"scripts/big.py","size":90000.5,"leftOut":true})") });
    const QList<CatalogSkillFile> files = runTask(SkillCatalogEndpoints::catalogSkillFiles(client(), pdfSkill(QString())));
    EXPECT_EQ(files,
        (QList<CatalogSkillFile> { CatalogSkillFile(u"SKILL.md"_s, 10, u"# PDF"_s, false),
            CatalogSkillFile(u"scripts/big.py"_s, 90000, std::nullopt, true) }));
    // The empty path is sent as "path=", which asks for the skill at the top of the repository.
    EXPECT_EQ(catalogRequests(u"detail"_s).last().query, QByteArray("repo=acme/tools&commit=c0ffee&path="));

    // No files were put under this path, so the fake refuses; the request is recorded all the
    // same.
    EXPECT_EQ(failureCode(SkillCatalogEndpoints::catalogSkillFiles(client(), pdfSkill(u"skills/pdf"_s))),
        u"catalog_skill_not_found"_s);
    EXPECT_EQ(catalogRequests(u"detail"_s).last().query, QByteArray("repo=acme/tools&commit=c0ffee&path=skills/pdf"));
    catalog.malform(Route::detail, R"({"other":[]})");
    EXPECT_TRUE(runTask(SkillCatalogEndpoints::catalogSkillFiles(client(), pdfSkill(QString()))).isEmpty());
}

TEST_F(SkillCatalogEndpointsTest, AddSendsFourKeysAndYieldsTheLibraryId)
{
    // The skill's name is "pdf", so "pdf-2" can only come from the answer.
    EXPECT_EQ(runTask(SkillCatalogEndpoints::addCatalogSkill(client(), pdfSkill(u"skills/pdf-2"_s), std::nullopt)),
        u"pdf-2"_s);
    ASSERT_EQ(catalog.added().size(), 1);
    // A missing version is sent as an explicit null, unlike a missing ref, which a query leaves
    // out.
    EXPECT_EQ(catalog.added()[0],
        jsonObject(R"({"repo":"acme/tools","commit":"c0ffee","path":"skills/pdf-2","version":null})"));
    ASSERT_EQ(catalogRequests(u"add"_s).size(), 1);
    EXPECT_EQ(catalogRequests(u"add"_s)[0].method, QByteArray("POST"));
    // Everything travels in the body and nothing in the query.
    EXPECT_EQ(catalogRequests(u"add"_s)[0].query, QByteArray());

    runTask(SkillCatalogEndpoints::addCatalogSkill(client(), pdfSkill(QString()), 4));
    EXPECT_EQ(catalog.added().last(), jsonObject(R"({"repo":"acme/tools","commit":"c0ffee","path":"","version":4})"));

    // An answer that names no id leaves the skill's name as its library id.
    for (const QByteArray &body : { QByteArray(R"({"ok":true})"), QByteArray(R"({"id":5})"), QByteArray("[1]") }) {
        // Even the list [1] falls back to the name, whereas the recommended and search calls
        // refuse an answer that is not an object.
        SCOPED_TRACE(body.toStdString());
        catalog.malform(Route::add, body);
        EXPECT_EQ(runTask(SkillCatalogEndpoints::addCatalogSkill(client(), pdfSkill(QString()), std::nullopt)), u"pdf"_s);
    }
    // The fallback needs valid JSON; a body that does not parse still throws.
    catalog.malform(Route::add, "done");
    EXPECT_THROW(runTask(SkillCatalogEndpoints::addCatalogSkill(client(), pdfSkill(QString()), std::nullopt)),
        DecodingError);
    catalog.refuse(Route::add, 422, u"catalog_skill_not_addable"_s);
    EXPECT_EQ(failureCode(SkillCatalogEndpoints::addCatalogSkill(client(), pdfSkill(QString()), 1)),
        u"catalog_skill_not_addable"_s);
}
