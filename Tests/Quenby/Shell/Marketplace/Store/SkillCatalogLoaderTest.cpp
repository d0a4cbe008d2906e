/*
 * Runs the skill catalog loader against a fake platform and checks both what it returns and what
 * it sends. A test fills the fake area, builds a loader over the model from make(), and drives
 * operations to their end with runTask(). The fake records requests, which catalogSent() turns
 * into readable lines for comparison. Besides the normal replies, the tests cover the two failures
 * that come before any request: CloudFailure when there is no usable client, and CancelledError
 * once the model is gone.
 */
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"

#include "Cloud/CloudFailure.h"
#include "Support/Failure.h"

#include "Fakes/Platform/FakeSkillCatalogArea.h"
#include "Quenby/Shell/PlatformModelFixture.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// The description is derived from the name, so "pdf" gives "Does pdf"; the last three fields are
// the same for each skill built here.
QJsonObject loaderSkillJson(const QString &repo, const QString &commit, const QString &path, const QString &name)
{
    return QJsonObject { { u"repo"_s, repo }, { u"commit"_s, commit }, { u"path"_s, path }, { u"name"_s, name },
        { u"description"_s, QString(u"Does "_s + name) }, { u"runsCode"_s, false }, { u"fileCount"_s, 1 },
        { u"size"_s, 10 } };
}

class SkillCatalogLoaderTest : public PlatformModelFixture
{
public:
    // "METHOD /path?query" of every catalog request, in order.
    [[nodiscard]] QStringList catalogSent() const
    {
        QStringList lines;
        for (const RecordedRequest &request : fake.requests()) {
            // Requests to other platform paths are skipped, so the counts and indexes in the tests
            // refer to catalog traffic alone.
            if (!request.path.startsWith(u"/v1/platform/catalog/skills/"_s))
                continue;
            QString line = QString::fromLatin1(request.method) + u' ' + request.path;
            if (!request.query.isEmpty())
                line += u'?' + QString::fromLatin1(request.query);
            lines.append(line);
        }
        return lines;
    }

    // Refers to the area inside the inherited `fake`, so what a test puts here is what the
    // loader's requests are answered from.
    FakeSkillCatalogArea &catalog = fake.area<FakeSkillCatalogArea>();
};

TEST_F(SkillCatalogLoaderTest, EveryOperationSendsItsOneRequestAndAnswersTheReply)
{
    // The repo, commit and path here have to match those given to putRepository() and putFiles()
    // below, since the lookup and the file request name them again.
    const QJsonObject pdf = loaderSkillJson(u"acme/tools"_s, u"c0ffee1234"_s, u"skills/pdf"_s, u"pdf"_s);
    catalog.setRecommended(QJsonArray { pdf });
    catalog.setDirectory(QJsonArray { QJsonObject { { u"repo"_s, u"acme/tools"_s }, { u"skill"_s, u"pdf"_s } } });
    catalog.putRepository(u"acme/tools"_s, u"main"_s, u"c0ffee1234"_s, QJsonArray { pdf });
    catalog.putFiles(u"acme/tools"_s, u"c0ffee1234"_s, u"skills/pdf"_s,
        QJsonArray { QJsonObject { { u"path"_s, u"SKILL.md"_s }, { u"size"_s, 12 }, { u"text"_s, u"# PDF"_s } } });
    const SkillCatalogLoader loader = SkillCatalogLoader::live(make());

    const QList<CatalogSkill> shelf = runTask(loader.recommended());
    ASSERT_EQ(shelf.size(), 1);
    // A catalog id is pinned to a commit, repo@commit/path, while the directory id checked below
    // is only repo/skill.
    EXPECT_EQ(shelf.first().id(), u"acme/tools@c0ffee1234/skills/pdf"_s);
    const QList<DirectorySkill> found = runTask(loader.search(u"pdf"_s));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().id(), u"acme/tools/pdf"_s);
    const SkillLookup lookup = runTask(loader.lookUp(u"acme/tools"_s, u"main"_s));
    EXPECT_EQ(lookup.commit, u"c0ffee1234"_s);
    ASSERT_EQ(lookup.skills.size(), 1);
    const QList<CatalogSkillFile> files = runTask(loader.files(shelf.first()));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().text, u"# PDF"_s);
    const QString id = runTask(loader.add(shelf.first(), 7));
    EXPECT_EQ(id, u"pdf"_s);

    const QStringList sent = catalogSent();
    // Stops the test here on a wrong count, because the indexes 0 to 4 below would otherwise run
    // past the end of the list.
    ASSERT_EQ(sent.size(), 5) << lines(sent);
    EXPECT_EQ(sent[0], u"GET /v1/platform/catalog/skills/recommended"_s);
    EXPECT_EQ(sent[1], u"GET /v1/platform/catalog/skills/search?q=pdf"_s);
    // The lookup has two query parameters, checked one by one so that their order does not matter.
    EXPECT_TRUE(sent[2].startsWith(u"GET /v1/platform/catalog/skills/lookup?"_s)) << sent[2].toStdString();
    EXPECT_TRUE(sent[2].contains(u"repo=acme/tools"_s) && sent[2].contains(u"ref=main"_s)) << sent[2].toStdString();
    EXPECT_TRUE(sent[3].startsWith(u"GET /v1/platform/catalog/skills/detail?"_s)) << sent[3].toStdString();
    EXPECT_EQ(sent[4], u"POST /v1/platform/catalog/skills/add"_s);
    ASSERT_EQ(catalog.added().size(), 1);
    // The 7 passed to add() arrives as "version" in the posted body, next to the path taken from
    // the skill.
    EXPECT_EQ(catalog.added().first().value(u"version"_s).toInt(), 7);
    EXPECT_EQ(catalog.added().first().value(u"path"_s).toString(), u"skills/pdf"_s);
}

TEST_F(SkillCatalogLoaderTest, ClientFailuresReachTheCallerUnchangedAndNothingIsSent)
{
    struct Case
    {
        const char *name;
        bool configured;
        bool signedIn;
        QString code;
    };
    const Case cases[] = {
        { "no platform", false, true, u"not_deployed"_s },
        { "nobody signed in", true, false, u"sign_in_required"_s },
    };
    for (const Case &one : cases) {
        SCOPED_TRACE(one.name);
        // Both fixture values are set before make(), so the model is built with the case's state
        // already in place.
        configured = one.configured;
        user = one.signedIn ? std::optional<AccountUser>(AccountUser { u"person-a"_s, std::nullopt, std::nullopt })
                            : std::nullopt;
        const SkillCatalogLoader loader = SkillCatalogLoader::live(make());
        // Drops whatever was sent while the model was made, leaving the check below to the lookup
        // alone.
        fake.clearRequests();
        try {
            runTask(loader.lookUp(u"acme/tools"_s, std::nullopt));
            // Reached only when nothing was thrown; an exception of another type passes the catch
            // and fails the test as well.
            ADD_FAILURE() << "the lookup answered without a client";
        } catch (const CloudFailure &failure) {
            EXPECT_EQ(failure.code(), one.code);
        }
        EXPECT_TRUE(catalogSent().isEmpty()) << lines(catalogSent());
    }
}

TEST_F(SkillCatalogLoaderTest, AnOperationOfAModelThatHasGoneFailsWithoutTouchingIt)
{
    const SkillCatalogLoader loader = SkillCatalogLoader::live(make());
    // The loader does not keep the model alive: it outlives this reset, and its operations then
    // have to throw instead of using the model.
    model.reset();
    EXPECT_THROW(runTask(loader.recommended()), CancelledError);
    // A default skill is enough, as the call is expected to throw before a request is sent.
    EXPECT_THROW(runTask(loader.add(CatalogSkill(), std::nullopt)), CancelledError);
    EXPECT_TRUE(catalogSent().isEmpty()) << lines(catalogSent());
}

} // namespace
} // namespace quenby::test
