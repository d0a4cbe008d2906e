/*
 * Pins how a path in a runtime's settings folder is sorted into setup, conversation, history,
 * projection or never. The tests build up in layers: the text forms of a class, the match of one
 * path against one pattern, classify for paths relative to the folder, and profile for paths that
 * begin with the folder's name. AgentProfilePolicy::includes rests on the same classes and admits
 * setup, conversation and history. A made-up adapter reaches the rules one by one, and the last
 * test repeats the key cases with the real catalogue.
 */
#include "Runtimes/AgentProfileClass.h"

#include "Runtimes/AgentAdapter.h"
#include "Runtimes/AgentAdapters.h"
#include "Runtimes/AgentProfilePolicy.h"
#include "Support/DecodingError.h"
#include "Support/SourceTree.h"

#include "Support/AdapterFixtures.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// A runtime with every field the classes read, so each rule can be reached.
AgentAdapter profileClassAdapter()
{
    // The inserts replace or add fields on a base entry. The values mix patterns with and without
    // "/", and "Settings.cfg" has a capital so that matching in any letter case is put to the
    // test.
    QJsonObject object = test::adapterEntry(u"agentx"_s);
    object.insert(u"systemHome"_s, u"~/.agentx"_s);
    object.insert(u"credentials"_s,
        QJsonObject { { u"files"_s, QJsonArray { u".credentials.json"_s, u"keys/*.pem"_s } },
            { u"environment"_s, QJsonArray {} }, { u"macKeychain"_s, false } });
    object.insert(u"classes"_s,
        QJsonObject { { u"conversation"_s, QJsonArray { u"projects/**"_s, u"todos/*.json"_s } },
            { u"never"_s, QJsonArray { u"statsig/**"_s, u"a/**/b"_s } } });
    object.insert(u"configProjection"_s, u"Settings.cfg"_s);
    object.insert(u"history"_s, u"history.jsonl"_s);
    return AgentAdapter::decode(object);
}

// One plain name, one wildcard and one pattern with a slash. The first two are tried on the
// components of a path, the third on the whole path.
const QStringList profileSharedNever { u".DS_Store"_s, u"*.log"_s, u"logs/*.lock"_s };

} // namespace

TEST(AgentProfileClassTest, RawTextsRoundTripAndUnknownTextsAreRefused)
{
    const QStringList raws { u"setup"_s, u"conversation"_s, u"history"_s, u"projection"_s, u"never"_s };
    // The order of the texts must follow allCases, since both are read with the same index; a
    // differing size stops the test before an index can run past the end.
    ASSERT_EQ(AgentProfileClass::allCases.size(), size_t(raws.size()));
    QSet<size_t> hashes;
    for (size_t i = 0; i < AgentProfileClass::allCases.size(); ++i) {
        const AgentProfileClass value = AgentProfileClass::allCases[i];
        SCOPED_TRACE(raws.at(qsizetype(i)).toStdString());
        EXPECT_EQ(value.raw(), raws.at(qsizetype(i)));
        EXPECT_EQ(AgentProfileClass::fromRaw(value.raw()), value);
        EXPECT_EQ(value.encode(), QJsonValue(raws.at(qsizetype(i))));
        EXPECT_EQ(AgentProfileClass::decode(value.encode()), value);
        hashes.insert(qHash(value));
    }
    // Equal sizes mean that no two classes share a hash.
    EXPECT_EQ(hashes.size(), raws.size());
    // Raw texts are matched by exact case, unlike the path rules, and an empty text names no
    // class.
    EXPECT_EQ(AgentProfileClass::fromRaw(u"Setup"_s), std::nullopt);
    EXPECT_EQ(AgentProfileClass::fromRaw(QString()), std::nullopt);
    EXPECT_THROW((void)AgentProfileClass::decode(QJsonValue(u"secret"_s)), DecodingError);
    EXPECT_THROW((void)AgentProfileClass::decode(QJsonValue(1)), DecodingError);
}

TEST(AgentProfileClassTest, PatternsMatchWholePathsByComponent)
{
    const struct
    {
        QString path;
        QString pattern;
        bool matches;
    } cases[] = {
        { u"settings.json"_s, u"*.json"_s, true },
        { u"a/settings.json"_s, u"*.json"_s, false },
        { u"agents"_s, u"agents/**"_s, true },
        { u"agents/x.md"_s, u"agents/**"_s, true },
        { u"agents/a/b.md"_s, u"agents/**"_s, true },
        { u"agentsx"_s, u"agents/**"_s, false },
        { u"a/x/b"_s, u"a/**/b"_s, true },
        { u"a/b"_s, u"a/**/b"_s, false },
        { u"plugins/cache"_s, u"plugins/cache/**"_s, true },
        // The pattern is lower-cased; the path is taken as given.
        { u"history.jsonl"_s, u"HISTORY.jsonl"_s, true },
        { u"History.jsonl"_s, u"history.jsonl"_s, false },
        // Pattern text is literal apart from "*".
        { u"axjson"_s, u"a.json"_s, false },
        { u"a(b)+.md"_s, u"a(b)+.md"_s, true },
        { u"notes.md"_s, u"notes"_s, false },
        { u"x/notes"_s, u"notes"_s, false },
        // A line break in a name neither ends the match early nor escapes "**".
        { u"statsig/a\nb"_s, u"statsig/**"_s, true },
        { u"history.jsonl\n"_s, u"history.jsonl"_s, false },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(QString(row.path + u" ~ "_s + row.pattern).toStdString());
        EXPECT_EQ(AgentProfileClass::matches(row.path, row.pattern), row.matches);
        // Asked again, the answer comes from the compiled pattern kept for the process.
        EXPECT_EQ(AgentProfileClass::matches(row.path, row.pattern), row.matches);
    }
}

TEST(AgentProfileClassTest, ClassifyAppliesTheFirstRuleThatFits)
{
    const AgentAdapter adapter = profileClassAdapter();
    using C = AgentProfileClass;
    const struct
    {
        QString path;
        C::Case expected;
    } cases[] = {
        { QString(), C::setup },
        { u"settings.json"_s, C::setup },
        { u"Settings.JSON"_s, C::setup },
        { u"agents/reviewer.md"_s, C::setup },
        { u"db/notes.md"_s, C::setup },
        // Paths that could leave the folder.
        { u"../x"_s, C::never },
        { u"./x"_s, C::never },
        { u"agents/../../x"_s, C::never },
        { u"/etc/passwd"_s, C::never },
        { u"agents\\x.md"_s, C::never },
        // Build, dependency and cache names, in any letter case.
        { u"NODE_MODULES/x.js"_s, C::never },
        { u"skills/tool/node_modules/a/b.js"_s, C::never },
        { u"skills/tool/vendor/bundle/x.rb"_s, C::never },
        { u"pods/x"_s, C::never },
        { u"skills/x/y.pyc"_s, C::never },
        { u"local"_s, C::never },
        { u"local/share/x"_s, C::never },
        { u"locals/x"_s, C::setup },
        { u"cache/x.sqlite-wal"_s, C::never },
        { u"data.db"_s, C::never },
        { u"DATA.DB"_s, C::never },
        // Git data: only a plugin marketplace's own.
        { u"plugins/marketplaces/acme/.git/HEAD"_s, C::setup },
        { u"plugins/marketplaces/.git/HEAD"_s, C::never },
        { u".git/config"_s, C::never },
        { u"skills/x/.git/config"_s, C::never },
        // sharedNever, then the sign-in files: per component without "/", whole path with it.
        { u".DS_Store"_s, C::never },
        { u"agents/.ds_store"_s, C::never },
        { u"logs/today.log"_s, C::never },
        { u"logs/today.lock"_s, C::never },
        { u"a/logs/today.lock"_s, C::setup },
        { u".credentials.json"_s, C::never },
        { u"backup/.Credentials.json"_s, C::never },
        { u"keys/id.pem"_s, C::never },
        { u"other/keys/id.pem"_s, C::setup },
        // The runtime's own never patterns beat every later class.
        { u"statsig"_s, C::never },
        { u"statsig/x/y"_s, C::never },
        { u"a/x/b"_s, C::never },
        // Projection and history: the whole path, any letter case.
        { u"settings.cfg"_s, C::projection },
        { u"SETTINGS.CFG"_s, C::projection },
        { u"x/settings.cfg"_s, C::setup },
        { u"history.jsonl"_s, C::history },
        { u"old/history.jsonl"_s, C::setup },
        // Conversations.
        { u"projects"_s, C::conversation },
        { u"projects/-home-me/abc.jsonl"_s, C::conversation },
        { u"todos/a.json"_s, C::conversation },
        { u"todos/a/b.json"_s, C::setup },
        { u"projects/x/cache.db"_s, C::never },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.path.toStdString());
        // Both sides are compared as raw texts, so a failure prints the names of the classes.
        EXPECT_EQ(AgentProfileClass::classify(row.path, adapter, profileSharedNever).raw(), C(row.expected).raw());
    }
}

TEST(AgentProfileClassTest, AdapterWithoutOptionalFieldsNeverProjectsOrKeepsHistory)
{
    AgentAdapter adapter = profileClassAdapter();
    // With the two fields unset, the same paths that were projection and history fall through to
    // setup.
    adapter.configProjection.reset();
    adapter.history.reset();
    EXPECT_EQ(AgentProfileClass::classify(u"settings.cfg"_s, adapter, {}), AgentProfileClass::setup);
    EXPECT_EQ(AgentProfileClass::classify(u"history.jsonl"_s, adapter, {}), AgentProfileClass::setup);
    // Without a sharedNever list, logs are only never when the runtime says so.
    EXPECT_EQ(AgentProfileClass::classify(u"logs/today.log"_s, adapter, {}), AgentProfileClass::setup);
}

TEST(AgentProfileClassTest, ProfilePathsStartWithTheSettingsFolderName)
{
    const AgentAdapter adapter = profileClassAdapter();
    using C = AgentProfileClass;
    // The folder name comes from the end of "~/.agentx" and is compared by exact case as a whole
    // component, so ".AGENTX" and ".agentxy" are refused. ".agentx" alone leaves an empty
    // remainder, which is setup, while an entirely empty path lacks the folder name and is never.
    const struct
    {
        QString path;
        C::Case expected;
    } cases[] = {
        { u".agentx"_s, C::setup },
        { u".agentx/agents/x.md"_s, C::setup },
        { u".agentx/history.jsonl"_s, C::history },
        { u".agentx/projects/a.jsonl"_s, C::conversation },
        { u".agentx/.credentials.json"_s, C::never },
        { u".agentx/../x"_s, C::never },
        { u".agentxy/agents/x.md"_s, C::never },
        { u".AGENTX/agents/x.md"_s, C::never },
        { u"agents/x.md"_s, C::never },
        { QString(), C::never },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.path.toStdString());
        EXPECT_EQ(AgentProfileClass::profile(row.path, adapter, profileSharedNever).raw(), C(row.expected).raw());
        // Ties the policy to the class row by row, so a change in one without the other fails
        // here.
        EXPECT_EQ(AgentProfilePolicy::includes(row.path, adapter, profileSharedNever),
            row.expected == C::setup || row.expected == C::conversation || row.expected == C::history);
    }
    EXPECT_EQ(AgentProfilePolicy::roots(adapter), QStringList { u".agentx"_s });
    // The table above has no projection row, so this covers that class: the file is recognised but
    // not included.
    EXPECT_FALSE(AgentProfilePolicy::includes(u".agentx/settings.cfg"_s, adapter, profileSharedNever));
}

TEST(AgentProfileClassTest, RealCatalogueKeepsSignInConversationsAndTelemetryOut)
{
    // Loads the shipped catalogue, so an edit to its patterns that lets a sign-in file through
    // fails here even though the rules themselves still work.
    const AgentAdapterRegistry registry = AgentAdapters::load(SourceTree::root() + u"/Resources/AgentAdapters.json"_s);
    const struct
    {
        QString runtime;
        QString path;
        AgentProfileClass::Case expected;
    } cases[] = {
        { u"claude"_s, u".claude/.credentials.json"_s, AgentProfileClass::never },
        { u"claude"_s, u".claude/statsig/x"_s, AgentProfileClass::never },
        { u"claude"_s, u".claude/projects/-x/a.jsonl"_s, AgentProfileClass::conversation },
        { u"claude"_s, u".claude/history.jsonl"_s, AgentProfileClass::history },
        { u"claude"_s, u".claude/agents/reviewer.md"_s, AgentProfileClass::setup },
        { u"claude"_s, u".claude/.env.local"_s, AgentProfileClass::never },
        { u"codex"_s, u".codex/auth.json"_s, AgentProfileClass::never },
        { u"codex"_s, u".codex/sessions/2024/x.jsonl"_s, AgentProfileClass::conversation },
        { u"codex"_s, u".codex/config.toml"_s, AgentProfileClass::setup },
        { u"opencode"_s, u"opencode/auth.json"_s, AgentProfileClass::never },
        { u"opencode"_s, u"opencode/storage/a"_s, AgentProfileClass::conversation },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.path.toStdString());
        const AgentAdapter *adapter = registry.by(row.runtime);
        // A runtime missing from the catalogue gives a null pointer, and the test must stop before
        // it is dereferenced.
        ASSERT_NE(adapter, nullptr);
        // The shared list comes from the registry as well, so the result reflects the catalogue's
        // own patterns together with the built-in rules.
        EXPECT_EQ(AgentProfileClass::profile(row.path, *adapter, registry.sharedNever()).raw(),
            AgentProfileClass(row.expected).raw());
    }
}
