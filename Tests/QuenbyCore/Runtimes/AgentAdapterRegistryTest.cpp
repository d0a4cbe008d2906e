/*
 * Checks how the catalogue of agent runtimes is found, read and refused. AgentAdapters picks a
 * file, from an environment variable or a list of candidates, and loads it; AgentAdapterRegistry
 * decodes the text, checks version and ids, and answers lookups. Two kinds of failure are kept
 * apart throughout: a DecodingError for a text of the wrong shape or a file that cannot be read,
 * and a CloudFailure with a code for a well-formed catalogue that breaks a rule. Some tests use
 * the real catalogue from the source tree, the others build small ones in memory or in a temporary
 * folder.
 */
#include "Runtimes/AgentAdapterRegistry.h"
#include "Runtimes/AgentAdapters.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"
#include "Support/SourceTree.h"

#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Support/AdapterFixtures.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Set before main runs, so SourceTree::root() cannot count on globals of other source files being
// ready.
const QString realCatalogue = SourceTree::root() + u"/Resources/AgentAdapters.json"_s;

// Entries made without a command all share the command tool, which loading allows; only ids have
// to differ.
QJsonObject entry(const QString &id, const QString &command = u"tool"_s)
{
    return test::adapterEntry(id, u"Tool"_s, command);
}

// The version is a JSON value, not a number, so that a test can also pass text such as "1" and see
// decoding fail.
QByteArray catalogueText(const QJsonArray &entries, const QJsonValue &version = 1)
{
    return QJsonDocument(QJsonObject { { u"version"_s, version }, { u"adapters"_s, entries },
                             { u"sharedNever"_s, QJsonArray { u"*.lock"_s } } })
        .toJson();
}

// The code of the CloudFailure that loading raises, or a test failure.
QString refusal(const QByteArray &data)
{
    try {
        (void)AgentAdapterRegistry::load(data);
        // This records the failure and goes on, so the function still returns the empty text
        // below, which equals none of the expected codes.
        ADD_FAILURE() << "loaded";
    } catch (const CloudFailure &failure) {
        // Checked here so that every refusal in these tests is also held to carry no detail.
        EXPECT_EQ(failure.detail(), std::nullopt);
        return failure.code();
    } catch (const std::exception &other) {
        // Recorded and not passed on, so the test that called can go on to its remaining cases.
        ADD_FAILURE() << "other failure: " << other.what();
    }
    return {};
}

TEST(AgentAdapterRegistryTest, RealCatalogueHoldsTheThreeRuntimesInOrder)
{
    const AgentAdapterRegistry registry = AgentAdapters::load(realCatalogue);
    EXPECT_EQ(registry.version(), 1);
    EXPECT_EQ(registry.ids(), (QStringList { u"claude"_s, u"codex"_s, u"opencode"_s }));
    EXPECT_FALSE(registry.sharedNever().isEmpty());

    struct Expected
    {
        QString id, displayName, command, package, homeVariable, systemHome;
    };
    const Expected expected[] = {
        { u"claude"_s, u"Claude Code"_s, u"claude"_s, u"@anthropic-ai/claude-code"_s, u"CLAUDE_CONFIG_DIR"_s,
            u"~/.claude"_s },
        { u"codex"_s, u"Codex"_s, u"codex"_s, u"@openai/codex"_s, u"CODEX_HOME"_s, u"~/.codex"_s },
        { u"opencode"_s, u"OpenCode"_s, u"opencode"_s, u"opencode-ai"_s, u"OPENCODE_CONFIG_DIR"_s,
            u"~/.config/opencode"_s },
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.id.toStdString());
        const AgentAdapter *adapter = registry.by(e.id);
        // The lines below read through the pointer, so the test has to stop here if the id is
        // unknown.
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(adapter->displayName, e.displayName);
        EXPECT_EQ(adapter->command, e.command);
        EXPECT_EQ(adapter->install.package, e.package);
        EXPECT_EQ(adapter->homeEnvironmentKey, e.homeVariable);
        EXPECT_EQ(adapter->systemHome, e.systemHome);
        // Compares addresses: both lookups must lead to the same entry in the registry, not to an
        // equal copy.
        EXPECT_EQ(registry.byCommand(e.command), adapter);
        // A resume fills the conversation id into the runtime's own arguments.
        EXPECT_TRUE(adapter->resume.arguments(u"0f1e"_s, {}).contains(u"0f1e"_s));
        // The version is picked out of the surrounding words and the line feed.
        EXPECT_EQ(adapter->version.parse(u"tool 1.2.3 (build)\n"_s), u"1.2.3"_s);
    }
}

TEST(AgentAdapterRegistryTest, SharedCatalogueIsLoadedOnceFromTheSourceTree)
{
    // With the variable set, the shared catalogue may come from another file, and comparing its
    // ids with the source tree would prove nothing.
    if (qEnvironmentVariableIsSet("LARKWELL_ADAPTERS_PATH"))
        GTEST_SKIP() << "the environment names another catalogue";
    const AgentAdapterRegistry &first = AgentAdapters::shared();
    // The same address on a second call shows that the catalogue is kept and not loaded again.
    EXPECT_EQ(&AgentAdapters::shared(), &first);
    EXPECT_EQ(first.ids(), AgentAdapters::load(realCatalogue).ids());
}

TEST(AgentAdapterRegistryTest, KeepsFileOrderAndLooksUpExactly)
{
    // The ids are out of alphabetical order on purpose of the check below: a registry that listed
    // them from a sorted map would give alpha first.
    const AgentAdapterRegistry registry = AgentAdapterRegistry::load(
        catalogueText({ entry(u"zeta"_s, u"run"_s), entry(u"alpha"_s, u"run"_s), entry(u"mid"_s, u"other"_s) }));

    EXPECT_EQ(registry.ids(), (QStringList { u"zeta"_s, u"alpha"_s, u"mid"_s }));
    ASSERT_EQ(registry.all().size(), 3);
    EXPECT_EQ(registry.all().at(1).id, u"alpha"_s);
    EXPECT_EQ(registry.sharedNever(), QStringList { u"*.lock"_s });
    EXPECT_EQ(registry.byID().size(), 3);

    ASSERT_NE(registry.by(u"alpha"_s), nullptr);
    EXPECT_EQ(registry.by(u"alpha"_s)->id, u"alpha"_s);
    // Lookups neither fold case nor trim blanks, and an id that is not found gives a null pointer
    // that callers have to test.
    EXPECT_EQ(registry.by(u"Alpha"_s), nullptr);
    EXPECT_EQ(registry.by(u"alpha "_s), nullptr);
    EXPECT_EQ(registry.by(u""_s), nullptr);

    // Two entries share a command: the earlier one wins.
    ASSERT_NE(registry.byCommand(u"run"_s), nullptr);
    EXPECT_EQ(registry.byCommand(u"run"_s)->id, u"zeta"_s);
    EXPECT_EQ(registry.byCommand(u"other"_s)->id, u"mid"_s);
    EXPECT_EQ(registry.byCommand(u"Run"_s), nullptr);
}

TEST(AgentAdapterRegistryTest, IdsMustBeLowerCaseWords)
{
    for (const QString &id : { u"a"_s, u"a-1"_s, u"abc-def-9"_s, u"z9"_s }) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_NO_THROW((void)AgentAdapterRegistry::load(catalogueText({ entry(id) })));
    }
    // An id has to start with a letter from a to z, and after that digits and hyphens may follow.
    // The accented letters show that other lower-case letters do not count, and the case with a
    // line feed shows that the match must reach the true end of the text.
    for (const QString &id :
        { u"A"_s, u"1a"_s, u"-a"_s, u"a_b"_s, u"a.b"_s, u"a b"_s, u"é"_s, u"aé"_s, u""_s, u"a\n"_s, u"aB"_s }) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(refusal(catalogueText({ entry(id) })), u"adapter_id_invalid"_s);
    }
}

TEST(AgentAdapterRegistryTest, ChecksRefuseWithTheirCodes)
{
    // Both a higher and a lower version are refused, so the check is for the exact number and not
    // for a minimum.
    EXPECT_EQ(refusal(catalogueText({ entry(u"a"_s) }, 2)), u"adapters_unsupported_version"_s);
    EXPECT_EQ(refusal(catalogueText({ entry(u"a"_s) }, 0)), u"adapters_unsupported_version"_s);
    EXPECT_EQ(refusal(catalogueText({})), u"adapters_empty"_s);
    EXPECT_EQ(refusal(catalogueText({ entry(u"a"_s), entry(u"b"_s), entry(u"a"_s) })), u"adapter_id_duplicated"_s);
    // The first failing entry decides.
    EXPECT_EQ(refusal(catalogueText({ entry(u"a"_s), entry(u"B"_s), entry(u"a"_s) })), u"adapter_id_invalid"_s);
    // The form and the repetition of an id are checked together, entry by entry. Here the second a
    // fails at index 1 before B at index 2 is reached; a first pass over the form of all ids would
    // give adapter_id_invalid instead.
    EXPECT_EQ(refusal(catalogueText({ entry(u"a"_s), entry(u"a"_s), entry(u"B"_s) })), u"adapter_id_duplicated"_s);
    // The version is checked before the entries.
    EXPECT_EQ(refusal(catalogueText({}, 2)), u"adapters_unsupported_version"_s);
}

TEST(AgentAdapterRegistryTest, DocumentsOfTheWrongShapeAreDecodingErrors)
{
    // Each broken document starts as a valid one and loses a single key, so nothing else can be
    // the cause of the error.
    QJsonObject withoutSharedNever = QJsonDocument::fromJson(catalogueText({ entry(u"a"_s) })).object();
    withoutSharedNever.remove(u"sharedNever"_s);
    QJsonObject withoutAdapters = QJsonDocument::fromJson(catalogueText({ entry(u"a"_s) })).object();
    withoutAdapters.remove(u"adapters"_s);
    QJsonObject badEntry = entry(u"b"_s);
    // This value cannot be decoded, so the entry is wrong in shape and not merely against a rule.
    badEntry.insert(u"sandbox"_s, u"vm"_s);

    const std::pair<const char *, QByteArray> cases[] = {
        { "version as text", catalogueText({ entry(u"a"_s) }, u"1"_s) },
        { "no sharedNever", QJsonDocument(withoutSharedNever).toJson() },
        { "no adapters", QJsonDocument(withoutAdapters).toJson() },
        { "entry not an object", catalogueText({ entry(u"a"_s), 3 }) },
        // Decoding comes first, so a bad entry is reported even when a check would refuse.
        { "bad entry in a refused version", catalogueText({ entry(u"a"_s), badEntry }, 2) },
        { "not JSON", "{" },
        { "not an object", "[]" },
        { "empty", "" },
    };
    for (const auto &[name, data] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW((void)AgentAdapterRegistry::load(data), DecodingError);
    }

    try {
        (void)AgentAdapterRegistry::load(catalogueText({ entry(u"a"_s), badEntry }));
        ADD_FAILURE() << "loaded";
    } catch (const DecodingError &error) {
        // The path counts entries from zero, so the second entry is adapters[1], and it goes on to
        // the key that failed.
        EXPECT_EQ(error.path(), u"adapters[1].sandbox"_s);
    }
}

TEST(AgentAdapterRegistryTest, LocatePrefersTheVariableThenTheCandidatesInOrder)
{
    TempDir dir;
    // None of these files is a valid catalogue. Finding one must depend only on whether the path
    // exists, not on what is in it.
    const QString named = dir.write(u"named.json"_s, "{}");
    const QString bundled = dir.write(u"bundle/AgentAdapters.json"_s, "{}");
    const QString tree = dir.write(u"tree/AgentAdapters.json"_s, "{}");
    const QString missing = dir.filePath(u"missing.json"_s);
    const QString variable = AgentAdapters::pathVariable.toString();

    EXPECT_EQ(AgentAdapters::locate({ { variable, named } }, { bundled, tree }), named);
    // A variable that names a missing file is passed over without an error, and the search goes on
    // with the candidates.
    EXPECT_EQ(AgentAdapters::locate({ { variable, missing } }, { bundled, tree }), bundled);
    EXPECT_EQ(AgentAdapters::locate({}, { missing, tree }), tree);
    EXPECT_EQ(AgentAdapters::locate({ { variable, missing } }, { missing }), std::nullopt);
    // A folder counts: it is found here and fails to load later.
    EXPECT_EQ(AgentAdapters::locate({ { variable, dir.path() } }, { bundled }), dir.path());
}

TEST(AgentAdapterRegistryTest, LocateTakesARelativeVariableFromTheCurrentFolder)
{
    TempDir dir;
    const QString file = dir.write(u"sub/cat.json"_s, "{}");
    const QString variable = AgentAdapters::pathVariable.toString();
    const QString previous = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back before the assertions
    // below, which could leave the test early.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const auto relative = AgentAdapters::locate({ { variable, u"sub/cat.json"_s } }, {});
    // The tilde is not expanded to a home folder. This first call finds nothing; once a folder
    // really named ~ exists in the current folder, the same text finds the file in it.
    const auto tilde = AgentAdapters::locate({ { variable, u"~/sub/cat.json"_s } }, {});
    dir.write(u"~/sub/cat.json"_s, "{}");
    const auto literalTilde = AgentAdapters::locate({ { variable, u"~/sub/cat.json"_s } }, {});
    QDir::setCurrent(previous);

    ASSERT_TRUE(relative.has_value());
    // Canonical paths are compared because the same file can be reached by different texts, for
    // instance when the temporary folder lies behind a symbolic link.
    EXPECT_EQ(QFileInfo(*relative).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    EXPECT_EQ(tilde, std::nullopt);
    ASSERT_TRUE(literalTilde.has_value());
    EXPECT_EQ(
        QFileInfo(*literalTilde).canonicalFilePath(), QFileInfo(dir.filePath(u"~/sub/cat.json"_s)).canonicalFilePath());
}

TEST(AgentAdapterRegistryTest, InstalledCandidatesEndInTheSourceTreeThenTheBuiltInCopy)
{
    const QStringList candidates = AgentAdapters::installedCandidates();
    // Has to stop the test on a shorter list, since the next line reads the second entry from the
    // end.
    ASSERT_GE(candidates.size(), 2);
    // The source tree comes before the built-in copy, so an edited catalogue in the tree is used
    // without building again.
    EXPECT_EQ(candidates.at(candidates.size() - 2), realCatalogue);
    EXPECT_EQ(candidates.last(), AgentAdapters::resourcePath.toString());
    for (const QString &candidate : candidates)
        EXPECT_TRUE(candidate.endsWith(u"/AgentAdapters.json"_s)) << candidate.toStdString();
}

TEST(AgentAdapterRegistryTest, BuiltInCopyIsFoundAndLoadedWhenNoFileExists)
{
    TempDir dir;
    const QString missing = dir.filePath(u"missing.json"_s);
    const QString builtIn = AgentAdapters::resourcePath.toString();

    const auto found = AgentAdapters::locate({ { AgentAdapters::pathVariable.toString(), missing } },
        { missing, dir.filePath(u"share/larkwell/AgentAdapters.json"_s), builtIn });
    // Also guards the use of found further down, which would be undefined if it were empty.
    ASSERT_EQ(found, builtIn);

    // The built-in copy is the source tree's file as it was built, entry for entry.
    QFile source(realCatalogue);
    QFile compiled(builtIn);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    ASSERT_TRUE(compiled.open(QIODevice::ReadOnly));
    // Compared byte for byte, so after an edit to the source file this fails until the built-in
    // copy is built again.
    EXPECT_EQ(compiled.readAll(), source.readAll());
    const AgentAdapterRegistry loaded = AgentAdapters::load(*found);
    EXPECT_EQ(loaded.all(), AgentAdapters::load(realCatalogue).all());
    EXPECT_EQ(loaded.sharedNever(), AgentAdapters::load(realCatalogue).sharedNever());

    // A file that exists still wins over the built-in copy.
    const QString named = dir.write(u"named.json"_s, "{}");
    EXPECT_EQ(AgentAdapters::locate({ { AgentAdapters::pathVariable.toString(), named } }, { builtIn }), named);
}

TEST(AgentAdapterRegistryTest, LoadReadsAFileAndRaisesWhatGoesWrong)
{
    TempDir dir;
    const QString good = dir.write(u"good.json"_s, catalogueText({ entry(u"a"_s) }));
    const QString empty = dir.write(u"empty.json"_s, catalogueText({}));
    EXPECT_EQ(AgentAdapters::load(good).ids(), QStringList { u"a"_s });
    // The empty catalogue decodes well and fails only at the rules, hence the other type of
    // failure than for the missing file and the folder below.
    EXPECT_THROW((void)AgentAdapters::load(empty), CloudFailure);
    EXPECT_THROW((void)AgentAdapters::load(dir.filePath(u"none.json"_s)), DecodingError);
    EXPECT_THROW((void)AgentAdapters::load(dir.path()), DecodingError);
}

TEST(AgentAdapterRegistryTest, LoadOrStopReturnsAGoodCatalogue)
{
    TempDir dir;
    const QString good = dir.write(u"good.json"_s, catalogueText({ entry(u"a"_s), entry(u"b"_s) }));
    // The good path only: the catalogue comes back as from load. The ways that end the process are
    // in the death test that follows.
    EXPECT_EQ(AgentAdapters::loadOrStop(good).ids(), (QStringList { u"a"_s, u"b"_s }));
}

TEST(AgentAdapterRegistryDeathTest, MissingOrBadCatalogueStopsTheProcess)
{
    // In this style each death check starts the test program afresh instead of only forking, which
    // is why the set-up below also runs in the children.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each child of a death check runs this test again from the top and dies without removing
    // what it made: it reads the catalogues the parent planted, named in the environment.
    static constexpr char planted[] = "LARKWELL_TEST_PLANTED_CATALOGUES";
    // Filled only in the parent, so a child neither makes a folder nor leaves one behind when it
    // dies.
    std::optional<TempDir> dir;
    QString folder = qEnvironmentVariable(planted);
    if (folder.isEmpty()) {
        dir.emplace();
        dir->write(u"empty.json"_s, catalogueText({}));
        dir->write(u"broken.json"_s, "{");
        folder = dir->path();
        // Has to be set before the first death check, because the children inherit the environment
        // as it is when they start.
        qputenv(planted, folder.toLocal8Bit());
    }
    const QString empty = folder + u"/empty.json"_s;
    const QString broken = folder + u"/broken.json"_s;

    // No path at all has its own message, which tells the user what to set. The expected texts are
    // regular expressions matched against the error output, hence the escaped dots.
    EXPECT_DEATH((void)AgentAdapters::loadOrStop(std::nullopt),
        "No AgentAdapters\\.json: set LARKWELL_ADAPTERS_PATH, or run from a bundle or the source tree\\.");
    // The child re-runs this test on its own temporary folder, so only file names are matched.
    EXPECT_DEATH((void)AgentAdapters::loadOrStop(empty),
        "AgentAdapters\\.json at /.*/empty\\.json could not be loaded: adapters_empty");
    // A folder passes as a path but cannot be read as a file, so it stops the process in loading
    // and not in the search.
    EXPECT_DEATH((void)AgentAdapters::loadOrStop(folder), "AgentAdapters\\.json at /.* could not be loaded: ");
    EXPECT_DEATH((void)AgentAdapters::loadOrStop(broken), "could not be loaded: ");
    // Only the process that planted the files clears the name. If it stayed set, a repeated run in
    // the same process would look for catalogues in a folder that is gone.
    if (dir)
        qunsetenv(planted);
}

} // namespace
