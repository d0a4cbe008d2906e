/*
 * Checks the fixed samples that stand in for the catalog, the skill directory and the platform
 * model. The catalog and the skill loader are asked through the same tasks a page would run, and
 * their answers are compared with the sample lists they draw on. The platform tests build a model
 * from a set of flags, check which parts each flag removes, and make sure that using a model sends
 * no request and changes no sample. Several checks depend on the order of the sample lists, so
 * moving an entry can fail a test.
 */
#include "Shell/Marketplace/Renders/MarketplaceSamples.h"

#include "Library/CatalogSkill.h"
#include "Library/Marketplace.h"
#include "Shell/Marketplace/Store/CatalogSource.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"
#include "Shell/SkillSheet/Renders/SkillCatalogRenders.h"

#include "Quenby/Shell/SeededTripwire.h"
#include "Support/FieldList.h"
#include "Support/RunTask.h"
#include "Support/SampleRecordText.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
TEST(MarketplaceSamplesTest, CatalogPagesAnswerTheCategoryTotalsOrTheirMatches)
{
    // The cases below spell the term out as "github". If the category's term changed, they would
    // no longer test a category page, so this stops the test first.
    const QString developer = Marketplace::search(Marketplace::ConnectionCategory::developer);
    ASSERT_EQ(developer, u"github"_s) << "the developer category's search term is the one the samples count on";
    struct Case
    {
        QString search;
        qint64 total;
        // Empty: the listed entries are checked by category below.
        QStringList names;
    };
    // A page's total is separate from the length of its list: the empty search reports 30,214
    // while listing just the sample entries. "github" and "GitHub" share one total, so the case of
    // the search makes no difference.
    const QList<Case> cases {
        { QString(), 30'214, fieldList(MarketplaceSamples::entries(), &McpCatalogEntry::name) },
        { u"github"_s, 2'481, {} },
        { u"GitHub"_s, 2'481, {} },
        { u"browser"_s, 2, { u"com.microsoft/playwright-mcp"_s, u"io.github.example/playwright-cloud-browsers"_s } },
        { u"no server is called this"_s, 0, {} },
    };
    const CatalogSource catalog = MarketplaceSamples::catalog();
    EXPECT_FALSE(catalog.browses());
    for (const Case &each : cases) {
        SCOPED_TRACE(each.search.toStdString());
        // A cursor is handed in and none comes back, so a caller that follows cursors stops after
        // this page.
        const CatalogSource::Slice page = runTask(catalog.page(each.search, u"c:2"_s));
        EXPECT_EQ(page.total, each.total);
        EXPECT_EQ(page.cursor, std::nullopt);
        // Empty names have two meanings, told apart by the total. With a total of 0 the list
        // itself must be empty; with 2,481 the case is a category page and goes on to the checks
        // below.
        if (!each.names.isEmpty() || each.total == 0) {
            EXPECT_EQ(fieldList(page.entries, &McpCatalogEntry::name), each.names);
            continue;
        }
        // A category page lists only that category's entries, however many the total says.
        ASSERT_FALSE(page.entries.isEmpty());
        EXPECT_TRUE(fieldList(page.entries, &McpCatalogEntry::name).contains(u"io.github.github/github-mcp-server"_s));
        for (const McpCatalogEntry &entry : page.entries)
            EXPECT_TRUE(Marketplace::categories(entry).contains(Marketplace::ConnectionCategory::developer))
                << entry.name.toStdString();
    }
    EXPECT_EQ(fieldList(runTask(catalog.shelf()), &McpCatalogEntry::name),
        QStringList({ u"io.github.github/github-mcp-server"_s, u"app.linear/linear"_s,
            u"com.microsoft/playwright-mcp"_s, u"io.sentry/sentry-mcp"_s, u"io.github.upstash/context7"_s }));
    EXPECT_EQ(runTask(catalog.bins(u"@playwright/mcp"_s, u"0.0.82"_s)), QStringList());
}

TEST(MarketplaceSamplesTest, ServerRecordsFollowEachEntrysWayToRun)
{
    const CatalogSource catalog = MarketplaceSamples::catalog();
    // The name has to be one of the sample entries, because the search result is dereferenced
    // without a look at the end. The lambda returns a copy of the entry.
    const auto entry = [](const QString &name) {
        const QList<McpCatalogEntry> &all = MarketplaceSamples::entries();
        return *std::find_if(
            all.cbegin(), all.cend(), [&name](const McpCatalogEntry &each) { return each.name == name; });
    };

    // A server reached remotely has its address and headers in the record and no packages. The
    // sizes are asserted before the indexing, so a shorter list ends the test there.
    const McpCatalogServer context7 = runTask(catalog.server(entry(u"io.github.upstash/context7"_s)));
    EXPECT_EQ(context7.name, u"io.github.upstash/context7"_s);
    EXPECT_EQ(context7.version, u"4.4.4"_s);
    ASSERT_EQ(context7.remotes.size(), 1);
    ASSERT_EQ(context7.remotes[0].headers.size(), 1);
    EXPECT_EQ(context7.remotes[0].headers[0].name, u"Authorization"_s);
    EXPECT_TRUE(context7.remotes[0].headers[0].secret);
    EXPECT_TRUE(context7.packages.isEmpty());

    // The opposite case: a server run from an npm package has no remote address, and its record
    // carries the package's identifier and version.
    const McpCatalogServer docker = runTask(catalog.server(entry(u"com.docker/docker-mcp"_s)));
    EXPECT_TRUE(docker.remotes.isEmpty());
    ASSERT_EQ(docker.packages.size(), 1);
    EXPECT_EQ(docker.packages[0].kind, McpDraft::Kind::npm);
    EXPECT_EQ(docker.packages[0].identifier, u"@example/docker"_s);
    EXPECT_EQ(docker.packages[0].version, u"1.2.0"_s);

    // The address comes from the title, lower-cased with the space taken out.
    const McpCatalogServer drive = runTask(catalog.server(entry(u"com.google/drive"_s)));
    ASSERT_EQ(drive.remotes.size(), 1);
    EXPECT_EQ(drive.remotes[0].transport, u"streamable-http"_s);
    EXPECT_TRUE(drive.remotes[0].url.contains(u"googledrive"_s)) << drive.remotes[0].url.toStdString();
    EXPECT_TRUE(drive.remote().has_value()) << "the sample address is one an agent's machine can reach";

    // The entry is found by its place at the end of the samples, not by name. A sample appended
    // after it would be the one checked here.
    const McpCatalogEntry &cloud = MarketplaceSamples::entries().constLast();
    EXPECT_FALSE(cloud.addable());
    ASSERT_EQ(cloud.notAddable.size(), 1);
    EXPECT_EQ(cloud.notAddable[0].kind, u"remote-variables"_s);
}

TEST(MarketplaceSamplesTest, SkillSearchMatchesNamesAndOwnersElseAnswersTheWholeDirectory)
{
    struct Case
    {
        QString text;
        QStringList skills;
    };
    // The directory's own order is kept, as the search that matches nothing is compared with this
    // list element by element.
    const QStringList everything = fieldList(MarketplaceSamples::directory(), &DirectorySkill::skill);
    ASSERT_EQ(everything.size(), 12);
    // "frontend" matches part of a skill's name, whereas "remotion-dev" and "acme" find skills by
    // owner. Case is ignored, and a text that matches nothing gives all twelve skills instead of
    // an empty list.
    const QList<Case> cases {
        { u"frontend"_s, { u"frontend-design"_s } },
        { u"acme"_s, { u"changelog"_s } },
        { u"ACME"_s, { u"changelog"_s } },
        { u"remotion-dev"_s, { u"remotion-best-practices"_s } },
        { u"nothing is called this"_s, everything },
    };
    const SkillCatalogLoader loader = MarketplaceSamples::skills();
    for (const Case &each : cases) {
        SCOPED_TRACE(each.text.toStdString());
        EXPECT_EQ(fieldList(runTask(loader.search(each.text)), &DirectorySkill::skill), each.skills);
    }
    // A category's search term picks the skills of that category, which may be none.
    for (const Marketplace::SkillCategory category : Marketplace::allSkillCategories) {
        // A category's term must not fall back to the whole directory when it has no skills,
        // unlike the unmatched text above. The other categories' skills would then come back and
        // fail the check below. An empty answer passes, since the loop has nothing to check.
        const QString term = Marketplace::search(category);
        SCOPED_TRACE(term.toStdString());
        for (const DirectorySkill &skill : runTask(loader.search(term)))
            EXPECT_TRUE(Marketplace::categories(skill.skill, QString()).contains(category))
                << skill.skill.toStdString();
    }
    // Adding needs no more than a name here, and the answer is that same name.
    CatalogSkill picked;
    picked.name = u"release-notes"_s;
    EXPECT_EQ(runTask(loader.add(picked, std::nullopt)), u"release-notes"_s);
    // The recommended shelf is the skill catalog renders' five.
    const QList<CatalogSkill> shelf = runTask(loader.recommended());
    EXPECT_EQ(shelf.size(), 5);
    EXPECT_EQ(fieldList(shelf, &CatalogSkill::name), fieldList(SkillCatalogRenders::shelf(), &CatalogSkill::name));
}

TEST(MarketplaceSamplesTest, ThePlatformFlagsLeaveOutOnlyWhatTheyName)
{
    // A case pairs a set of flags with what should remain. The backend connections are those of
    // the first profile document, and the last field tells whether a sign-in state for linear
    // exists.
    struct Case
    {
        const char *name;
        MarketplaceSamples::Contents contents;
        QStringList connections;
        qsizetype skills;
        qsizetype profiles;
        QStringList backendConnections;
        bool linearSignIn;
    };
    // Linear has to stay first, because the case without it expects all.mid(1), the same list from
    // its second id on.
    const QStringList all { u"linear"_s, u"sentry"_s, u"github"_s, u"postgres"_s, u"playwright"_s, u"acme-billing"_s };
    // Default flags leave everything in. Without linear, the first profile drops from four
    // connections to github and postgres, losing acme-billing too, although acme-billing remains
    // among the model's connections. Turning off all connections empties the model's list but
    // leaves the profile's ids and the sign-in states as they were.
    const QList<Case> cases {
        { "everything", {}, all, 6, 3, { u"linear"_s, u"github"_s, u"postgres"_s, u"acme-billing"_s }, true },
        { "no linear", { .linear = false }, all.mid(1), 6, 3, { u"github"_s, u"postgres"_s }, false },
        { "no frontend skill", { .frontend = false }, all, 5, 3,
            { u"linear"_s, u"github"_s, u"postgres"_s, u"acme-billing"_s }, true },
        { "no skills", { .skills = false }, all, 0, 3, { u"linear"_s, u"github"_s, u"postgres"_s, u"acme-billing"_s },
            true },
        { "no connections", { .mcps = false }, {}, 6, 3, { u"linear"_s, u"github"_s, u"postgres"_s, u"acme-billing"_s },
            true },
        { "no profiles", { .profiles = false }, all, 6, 0, {}, true },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        const std::unique_ptr<PlatformModel> model = MarketplaceSamples::platform(each.contents);
        EXPECT_TRUE(model->seeded());
        EXPECT_EQ(model->localDefaults(), nullptr);
        EXPECT_EQ(fieldList(model->mcps(), &PlatformMcp::id), each.connections);
        EXPECT_EQ(model->skills().size(), each.skills);
        EXPECT_EQ(model->profileDocuments().size(), each.profiles);
        EXPECT_EQ(model->profiles().size(), each.profiles);
        // With no profiles both lists are empty and have no first or last element to read, so the
        // case's backend connections go unchecked.
        if (each.profiles > 0) {
            EXPECT_EQ(model->profileDocuments().constFirst().mcps(), each.backendConnections);
            EXPECT_EQ(model->profiles().constLast().version, 3);
        }
        EXPECT_EQ(model->signInStates().contains(u"linear"_s), each.linearSignIn);
        // The github sign-in holds even in the case without connections: sign-in states are kept
        // apart from the connection list.
        EXPECT_EQ(model->signInStates().value(u"github"_s), McpSignInState::signedIn(u"ostwyn"_s));
        // What no flag touches.
        EXPECT_EQ(model->agents().size(), 7);
        EXPECT_EQ(model->credentials().size(), 5);
        EXPECT_EQ(model->keys().size(), 2);
        EXPECT_EQ(model->support().runtimes().size(), 3);
        EXPECT_TRUE(model->seededSkillFiles().value(u"frontend-design"_s).contains(u"SKILL.md"_s));
    }
    // The skill's files are there for the add-skill sheet even when the library lacks it.
    const std::unique_ptr<PlatformModel> noFrontend = MarketplaceSamples::platform({ .frontend = false });
    EXPECT_FALSE(fieldList(noFrontend->skills(), &PlatformSkill::id).contains(u"frontend-design"_s));
    const std::optional<QMap<QString, QString>> files = runTask(noFrontend->skillFiles(u"frontend-design"_s));
    ASSERT_TRUE(files.has_value());
    EXPECT_TRUE(files->value(u"SKILL.md"_s).startsWith(u"---\nname: frontend-design\n"_s));
}

TEST(MarketplaceSamplesTest, TheSentryConnectionLacksItsKeyAndTheOthersHaveTheirs)
{
    const std::unique_ptr<PlatformModel> model = MarketplaceSamples::platform();
    QStringList keys;
    for (const CloudKey &key : model->keys())
        keys.append(key.name);
    // Neither name belongs to sentry. This list is passed on to the state calculation below, where
    // sentry comes out as needing a key and postgres does not.
    EXPECT_EQ(keys, QStringList({ u"MCP_POSTGRES"_s, u"MCP_BILLING"_s }));
    // The id must be one of the model's connections, as the search result is dereferenced
    // directly. An id without a sign-in state gets a default one from value().
    const auto stateOf = [&model, &keys](const QString &id) {
        const auto found = std::find_if(
            model->mcps().cbegin(), model->mcps().cend(), [&id](const PlatformMcp &mcp) { return mcp.id == id; });
        return Marketplace::state(*found, model->signInStates().value(id), false, model->credentials(), keys, false);
    };
    EXPECT_EQ(stateOf(u"sentry"_s).value, Marketplace::ConnectionState::Case::needsKey);
    EXPECT_NE(stateOf(u"postgres"_s).value, Marketplace::ConnectionState::Case::needsKey);
    EXPECT_EQ(stateOf(u"github"_s), Marketplace::ConnectionState::signedIn(u"ostwyn"_s));
}

TEST(MarketplaceSamplesTest, TheSamplePlatformCallsNothingAndKeepsItsSamples)
{
    SeededTripwire tripwire;
    const std::unique_ptr<PlatformModel> model = MarketplaceSamples::platform();
    // The whole model is turned into JSON before it is used, so one comparison afterwards shows
    // whether any recorded part has changed.
    const QByteArray before = SampleRecordText::platform(*model).toJSON();
    tripwire.exercise(*model);
    EXPECT_EQ(tripwire.fake.requestCount(), 0);
    EXPECT_EQ(tripwire.written(), QStringList());
    EXPECT_EQ(SampleRecordText::platform(*model).toJSON(), before);
    EXPECT_EQ(model->failure(), std::nullopt);

    // Each call builds a model of its own.
    const std::unique_ptr<PlatformModel> other = MarketplaceSamples::platform();
    // Different objects with equal JSON: the second model has the same samples, and exercising the
    // first left no trace in it.
    EXPECT_NE(other.get(), model.get());
    EXPECT_EQ(SampleRecordText::platform(*other).toJSON(), before);
}

TEST(MarketplaceSamplesTest, TheFixedSamplesAreBuiltOnceAndAgree)
{
    ASSERT_TRUE(MarketplaceSamples::date().has_value());
    // linear() must equal the second entry, so inserting a sample ahead of it breaks this check.
    EXPECT_EQ(MarketplaceSamples::linear(), MarketplaceSamples::entries().at(1));
    EXPECT_EQ(MarketplaceSamples::trending(), MarketplaceSamples::trending());
}

} // namespace quenby::test
