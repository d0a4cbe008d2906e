/*
 * Pins the sample data that LibrarySamples hands out to literal values: the catalog and its server
 * records, the skill texts, the computed skills, servers and settings, and the seeded
 * PlatformModel. The tests share no state; they call the static functions directly and run the
 * asynchronous answers to their end through runTask. Names, counts, order and even text lengths
 * are compared exactly, so a change to a sample has to be matched here.
 */
#include "Shell/Library/Renders/LibrarySamples.h"

#include "Platform/PlatformAgentSettings.h"
#include "Shell/Marketplace/Store/CatalogSource.h"

#include "Quenby/Shell/SeededTripwire.h"
#include "Support/FieldList.h"
#include "Support/RunTask.h"
#include "Support/SampleRecordText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Fills in only the name, the version and the active status. Whatever else a server record shows
// in these tests, such as packages or remotes, therefore cannot have been copied from the entry.
McpCatalogEntry libraryCatalogEntry(const QString &name, const QString &version)
{
    return McpCatalogEntry(name, std::nullopt, std::nullopt, version, u"active"_s, std::nullopt, {}, {}, std::nullopt);
}

} // namespace

TEST(LibrarySamplesTest, CatalogPagesSearchOnlyTheMoreListByNameOrTitle)
{
    struct Case
    {
        QString search;
        QStringList names;
        // Kept apart from the number of names, because the two differ for the blank search: its
        // page holds 5 + 3 = 8 entries while the total says 2141.
        qint64 total;
    };
    const QStringList front { u"io.github.github/github-mcp-server"_s, u"app.linear/linear"_s,
        u"io.github.getsentry/sentry-mcp"_s, u"io.github.upstash/context7"_s, u"io.github.microsoft/playwright-mcp"_s };
    // The order matters: more.mid(0, 2) below takes the two postgres names and leaves out
    // pg-insights.
    const QStringList more { u"io.example/postgres"_s, u"io.example/postgres-container"_s, u"com.acme/pg-insights"_s };
    // PG in capitals finds com.acme/pg-insights, so case is ignored. It does not find the postgres
    // names, since no p in them is directly followed by a g.
    const QList<Case> cases {
        { QString(), front + more, 2141 },
        { u"PG"_s, { u"com.acme/pg-insights"_s }, 1 },
        { u"postgres"_s, more.mid(0, 2), 2 },
        { u"container"_s, { u"io.example/postgres-container"_s }, 1 },
        // The front list is never searched.
        { u"github"_s, {}, 0 },
        { u"no server is called this"_s, {}, 0 },
    };
    const CatalogSource catalog = LibrarySamples::catalog();
    EXPECT_FALSE(catalog.browses());
    for (const Case &each : cases) {
        SCOPED_TRACE(each.search.toStdString());
        // A cursor is passed in every case, yet the blank search still starts with the front list
        // and no slice offers a further cursor: the samples are one page.
        const CatalogSource::Slice page = runTask(catalog.page(each.search, u"c:1"_s));
        EXPECT_EQ(fieldList(page.entries, &McpCatalogEntry::name), each.names);
        EXPECT_EQ(page.total, each.total);
        EXPECT_EQ(page.cursor, std::nullopt);
    }
    // The shelf is the front list alone, in the same order in which it leads the blank search.
    EXPECT_EQ(fieldList(runTask(catalog.shelf()), &McpCatalogEntry::name), front);
    // The lookup takes the package identifier, not the catalog name io.example/postgres, and the
    // answer drops the scope before the slash.
    EXPECT_EQ(runTask(catalog.bins(u"@example/postgres-mcp"_s, u"0.6.2"_s)), QStringList({ u"postgres-mcp"_s }));
}

TEST(LibrarySamplesTest, ServerRecordsComeFromTheRegistryTextsElseAreBuiltFromTheEntry)
{
    const CatalogSource catalog = LibrarySamples::catalog();

    const McpCatalogServer sentry
        = runTask(catalog.server(libraryCatalogEntry(u"io.github.getsentry/sentry-mcp"_s, u"0.42.0"_s)));
    // The size checks are ASSERTs because the lines after them index the list; going on with an
    // empty list would read out of range.
    ASSERT_EQ(sentry.remotes.size(), 1);
    EXPECT_EQ(sentry.remotes[0].transport, u"streamable-http"_s);
    ASSERT_EQ(sentry.packages.size(), 1);
    EXPECT_EQ(sentry.packages[0].identifier, u"@sentry/mcp-server"_s);
    ASSERT_EQ(sentry.packages[0].env.size(), 1);
    EXPECT_EQ(sentry.packages[0].env[0].name, u"SENTRY_ACCESS_TOKEN"_s);
    EXPECT_TRUE(sentry.packages[0].env[0].required);
    EXPECT_TRUE(sentry.packages[0].env[0].secret);

    const McpCatalogServer postgres
        = runTask(catalog.server(libraryCatalogEntry(u"io.example/postgres"_s, u"0.6.2"_s)));
    EXPECT_TRUE(postgres.remotes.isEmpty());
    ASSERT_EQ(postgres.packages.size(), 1);
    const QList<McpCatalogField> &env = postgres.packages[0].env;
    ASSERT_EQ(env.size(), 3);
    EXPECT_TRUE(env[0].secret);
    EXPECT_EQ(env[1].defaultValue, u"public"_s);
    // The choices keep their given order. Sorted, debug would come before info and this would
    // fail.
    EXPECT_EQ(env[2].choices, QStringList({ u"info"_s, u"debug"_s, u"warn"_s }));

    // A container image is no package an agent's machine runs: it is only named.
    const McpCatalogServer container
        = runTask(catalog.server(libraryCatalogEntry(u"io.example/postgres-container"_s, u"0.6.2"_s)));
    EXPECT_TRUE(container.packages.isEmpty());
    EXPECT_EQ(container.otherPackages.size(), 1);

    const McpCatalogServer linear = runTask(catalog.server(libraryCatalogEntry(u"app.linear/linear"_s, u"1.0.2"_s)));
    // Name and version must come back just as the entry passed them in.
    EXPECT_EQ(linear.name, u"app.linear/linear"_s);
    EXPECT_EQ(linear.version, u"1.0.2"_s);
    ASSERT_EQ(linear.remotes.size(), 1);
    EXPECT_EQ(linear.remotes[0].transport, u"streamable-http"_s);
    EXPECT_TRUE(linear.packages.isEmpty());
}

TEST(LibrarySamplesTest, SkillFilesAreTheirExactTexts)
{
    struct Case
    {
        QString skill;
        // Counted as QString::size does, in UTF-16 units, which is not the byte count once a text
        // holds non-ASCII characters.
        qsizetype characters;
        QString lastLine;
    };
    const QList<Case> cases {
        { u"house-style"_s, 218, u"Name things by what people understand.\n"_s },
        { u"changelog-lint"_s, 159, u"Run `scripts/lint.sh` on the entry.\n"_s },
        { u"db-migrations"_s, 147, u"One change per migration.\n"_s },
    };
    // Together with the lookups in the loop, this rules out a sample skill that the table lacks:
    // three distinct names are found and there are three in all.
    ASSERT_EQ(LibrarySamples::files().size(), cases.size());
    for (const Case &each : cases) {
        SCOPED_TRACE(each.skill.toStdString());
        const QMap<QString, QString> files = LibrarySamples::files().value(each.skill);
        // value() gives an empty map for an unknown skill, so a renamed skill stops here with no
        // keys instead of failing later on an empty text.
        ASSERT_EQ(files.keys(), QStringList({ u"SKILL.md"_s }));
        const QString text = files.value(u"SKILL.md"_s);
        EXPECT_EQ(text.size(), each.characters);
        // The name inside the text must equal the map key. The closing line break matters: without
        // it, a longer name that merely begins with house-style would pass too.
        EXPECT_TRUE(text.startsWith(u"---\nname: "_s + each.skill + u'\n'));
        EXPECT_TRUE(text.endsWith(each.lastLine));
    }
    EXPECT_TRUE(LibrarySamples::files()
                    .value(u"house-style"_s)
                    .value(u"SKILL.md"_s)
                    .contains(u"description: \"How we name things, write errors and phrase UI copy.\"\n"_s));
}

TEST(LibrarySamplesTest, ComputedSamplesAreBuiltAnewAndEqual)
{
    // Two separate calls are compared, so a sample that took in the current time or a random id
    // would fail here.
    EXPECT_EQ(LibrarySamples::skills(), LibrarySamples::skills());
    EXPECT_EQ(LibrarySamples::mcps(), LibrarySamples::mcps());
    const QList<PlatformSkill> skills = LibrarySamples::skills();
    ASSERT_EQ(skills.size(), 3);
    EXPECT_EQ(skills[0].sourceKind(), u"own"_s);
    EXPECT_EQ(skills[1].sourceKind(), u"upload"_s);
    EXPECT_TRUE(skills[1].runsCode);
    EXPECT_EQ(skills[2].license, u"MIT"_s);
    EXPECT_EQ(skills[2].files.size(), 2);

    const PlatformAgentSettings settings = LibrarySamples::agentSettings();
    EXPECT_EQ(settings.revision, 3);
    ASSERT_EQ(settings.chain.size(), 1);
    EXPECT_EQ(settings.chain[0].id(), u"backend"_s);
    // The leading hyphen is part of the stored entry, and the order of the list counts.
    EXPECT_EQ(settings.overrides.skills(), QStringList({ u"-house-style"_s, u"changelog-lint"_s }));
    EXPECT_EQ(settings.overrides.mcps(), QStringList({ u"linear"_s }));
    EXPECT_FALSE(settings.restartToApply);
    EXPECT_TRUE(LibrarySamples::lead().hasOwnSettings);
    // The lead is the last of the agents, so an agent appended after it breaks this line.
    // constLast also needs a list that is not empty.
    EXPECT_EQ(LibrarySamples::lead(), LibrarySamples::agents().constLast());
}

TEST(LibrarySamplesTest, EachPlatformIsItsOwnSeededModelThatCallsNothing)
{
    SeededTripwire tripwire;
    const std::unique_ptr<PlatformModel> first = LibrarySamples::platform();
    const std::unique_ptr<PlatformModel> second = LibrarySamples::platform();
    EXPECT_TRUE(first->seeded());
    EXPECT_EQ(first->localDefaults(), nullptr);
    // Taken before the model is exercised and compared as JSON bytes at the end, so that a change
    // to any recorded part shows up.
    const QByteArray before = SampleRecordText::platform(*first).toJSON();
    tripwire.exercise(*first);
    // A page reading a skill's files gets the sample texts, not the platform's.
    EXPECT_EQ(runTask(first->skillFiles(u"house-style"_s)), LibrarySamples::files().value(u"house-style"_s));
    // An unknown skill gives no value at all, which is different from a skill with an empty set of
    // files.
    EXPECT_EQ(runTask(first->skillFiles(u"no-such-skill"_s)), std::nullopt);
    // Checked only after the exercise and both skillFiles calls, so the count of zero covers the
    // file reads as well.
    EXPECT_EQ(tripwire.fake.requestCount(), 0);
    EXPECT_EQ(tripwire.written(), QStringList());
    EXPECT_EQ(SampleRecordText::platform(*first).toJSON(), before);

    // Only the first model is emptied and only the second is examined from here on. Shared state
    // would show as 0 skills instead of 3.
    PlatformModel::Context(*first).setSkills({});
    EXPECT_EQ(second->skills().size(), 3) << "the models share nothing";
    // The settings are looked up by agent id, and what is stored under it is the overrides part of
    // agentSettings, not the whole record.
    EXPECT_EQ(second->ownSettings().value(u"agt-0000000000a4"_s), LibrarySamples::agentSettings().overrides);
    ASSERT_EQ(second->profiles().size(), 2);
    EXPECT_EQ(second->profiles()[1].version, 2);
    ASSERT_EQ(second->keys().size(), 1);
    EXPECT_EQ(second->keys()[0].name, u"MCP_POSTGRES_DATABASE_URL"_s);
    // The credential must carry the same name as the key above; renaming one means renaming both.
    EXPECT_EQ(second->credentials().constFirst().key, u"MCP_POSTGRES_DATABASE_URL"_s);
}

} // namespace quenby::test
