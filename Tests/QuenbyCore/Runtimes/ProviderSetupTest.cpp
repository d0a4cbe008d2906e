/*
 * Drives ProviderSetup through its whole life against a temporary home folder, an in-memory
 * defaults store and a clock held by the test. Records are loaded from planted defaults, homes are
 * prepared, imports run or are refused, and the results are read back from the store, the disk and
 * the change signals. SetupFixture owns the shared store and clock, so a second setup made from
 * one fixture stands for a later launch. Preparing comes before importing where a test needs a
 * remembered preparation failure, and is left out where the import has to reach the disk itself.
 * The last tests compare environment variables and folder paths.
 */
#include "Runtimes/ProviderSetup.h"

#include "Runtimes/AgentAdapterRegistry.h"
#include "Runtimes/AgentAdapters.h"
#include "Runtimes/MigrationFailure.h"
#include "Runtimes/ProviderHome.h"
#include "Support/JSONValue.h"
#include "Support/PosixError.h"
#include "Support/SourceTree.h"

#include "Support/AdapterFixtures.h"
#include "Support/LogCapture.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"
#include "Support/TestClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSignalSpy>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Loaded on the first call and kept until the program ends, so the reference stays valid for every
// fixture. It reads the catalogue in the source tree, which means the ids used in these tests must
// exist there.
const AgentAdapterRegistry &setupCatalogue()
{
    static const AgentAdapterRegistry registry
        = AgentAdapters::load(SourceTree::root() + u"/Resources/AgentAdapters.json"_s);
    return registry;
}

// The result is dereferenced without a check, so the id must be one the catalogue lists.
CLIProvider setupRuntime(const QString &id)
{
    return *CLIProvider::fromRawValue(id, setupCatalogue());
}

// Uses lstat, so a link reports its own mode and not that of its target. The mask drops the file
// type bits: a folder with status 040700 comes back as 0700. A path that cannot be read gives -1,
// which no real mode can equal.
int setupMode(const QString &path)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

// Hidden entries are listed too, so a dot file left behind by an import would show up. Sorting by
// name gives the lists a fixed order to compare.
QStringList setupEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The setup of a home folder of its own, over a store and a clock the test holds.
struct SetupFixture
{
    TempDir dir;
    // Each setup from make() gets this same store, so what one saves the next one loads.
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    // The expected texts rely on this clock starting at 2026-01-01T12:00:00Z and standing still
    // until a test advances it.
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();

    // An empty name gives the home folder itself, without a trailing slash.
    [[nodiscard]] QString homePath(const QString &name = QString()) const
    {
        return name.isEmpty() ? dir.filePath(u"home"_s) : dir.filePath(u"home/"_s + name);
    }

    // Makes the home folder on disk as well as naming it. The environment passed on is empty, so
    // the data folder settings of the machine running the tests play no part.
    [[nodiscard]] ProviderSetup::Places places() const
    {
        QDir().mkpath(homePath());
        return ProviderSetup::Places::of(QUrl::fromLocalFile(homePath()), {}, u"me"_s);
    }

    [[nodiscard]] std::unique_ptr<ProviderSetup> make(std::optional<ProviderSetup::Places> given = std::nullopt,
        const AgentAdapterRegistry &registry = setupCatalogue())
    {
        // The argument of value_or is evaluated even when places are given, so the temporary home
        // folder is made in either case.
        return std::make_unique<ProviderSetup>(given.value_or(places()), defaults, registry, clock);
    }

    [[nodiscard]] std::optional<QString> stored(const QString &key) const { return defaults->string(key); }
};

// What an import raised: the MigrationFailure case, -1 for another error, -2 for none.
int setupImportOutcome(ProviderSetup &setup, const CLIProvider &provider)
{
    // The report is dropped, since only the way the import ended matters here. Handlers are tried
    // in order, so the specific one has to stand before the general one.
    try {
        (void)runTask(setup.importSetup(provider));
    } catch (const MigrationFailure &failure) {
        return int(failure.value());
    } catch (const std::exception &) {
        return -1;
    }
    return -2;
}

// The codex text has no date and so takes the clock's moment, while claude keeps the date it was
// stored with.
TEST(ProviderSetupTest, RecordsLoadFromTheDefaultsAndMistypedValuesReadAsNone)
{
    SetupFixture fixture;
    fixture.defaults->plant(u"ProviderSetup.claude"_s, JSONValue(u"imported|2025-01-31T10:00:00Z"_s));
    fixture.defaults->plant(u"ProviderSetup.codex"_s, JSONValue(u"failed"_s));
    // Not a text, and not a decision: no record.
    fixture.defaults->plant(u"ProviderSetup.opencode"_s, JSONValue(qint64(3)));
    // A valid decision under an id with no entry in the expected map: keys of unknown runtimes
    // must not produce records.
    fixture.defaults->plant(u"ProviderSetup.nobody"_s, JSONValue(u"imported"_s));
    const auto setup = fixture.make();

    const QMap<CLIProvider, ProviderSetup::Record> expected {
        { setupRuntime(u"claude"_s),
            { ProviderSetup::Decision::imported, QDateTime(QDate(2025, 1, 31), QTime(10, 0), Qt::UTC) } },
        { setupRuntime(u"codex"_s), { ProviderSetup::Decision::failed, fixture.clock->now() } },
    };
    EXPECT_EQ(setup->records(), expected);

    // Each value gets a fixture of its own, so nothing planted earlier can supply a record. The
    // text "fresh-ish" starts with a real decision, which shows that the word must match as a
    // whole.
    for (const JSONValue &mistyped : { JSONValue(true), JSONValue(u"fresh-ish"_s), JSONValue(JSONValue::Array {}) }) {
        SetupFixture other;
        other.defaults->plant(u"ProviderSetup.claude"_s, mistyped);
        EXPECT_TRUE(other.make()->records().isEmpty());
    }
}

TEST(ProviderSetupTest, RecordingSavesTheDecisionAndKeepsOrRemovesTheSentence)
{
    SetupFixture fixture;
    const CLIProvider claude = setupRuntime(u"claude"_s);
    const auto setup = fixture.make();
    // The spy is attached before the first record, so the counts below are totals since the setup
    // was made.
    QSignalSpy changes(setup.get(), &ProviderSetup::recordsChanged);

    setup->record(ProviderSetup::Decision::failed, claude, u"It went wrong."_s);
    EXPECT_EQ(fixture.stored(u"ProviderSetup.claude"_s), u"failed|2026-01-01T12:00:00Z"_s);
    EXPECT_EQ(fixture.stored(u"ProviderSetup.claude.message"_s), u"It went wrong."_s);
    EXPECT_EQ(setup->failureMessage(claude), u"It went wrong."_s);
    EXPECT_EQ(changes.count(), 1);

    // The same decision at the same moment changes nothing anyone sees.
    setup->record(ProviderSetup::Decision::failed, claude, u"It went wrong."_s);
    EXPECT_EQ(changes.count(), 1);

    // Moves the stored date from 12:00:00 to 12:02:00, which shows that a record is stamped from
    // the clock at the time of the call.
    fixture.clock->advance(std::chrono::minutes(2));
    // Passing no sentence removes the one kept from the failure. Left in place, it would sit
    // beside an imported record.
    setup->record(ProviderSetup::Decision::imported, claude, std::nullopt);
    EXPECT_EQ(fixture.stored(u"ProviderSetup.claude"_s), u"imported|2026-01-01T12:02:00Z"_s);
    EXPECT_FALSE(fixture.defaults->value(u"ProviderSetup.claude.message"_s));
    EXPECT_EQ(changes.count(), 2);

    // A later launch reads what was saved.
    const auto reloaded = fixture.make();
    EXPECT_EQ(reloaded->records(), setup->records());
}

// The sentence has its own key and can outlast the record it belongs to, so the reader must look
// at the decision first. The sentence "Old." is planted beside imported, fresh and missing
// records, and none of them may show it.
TEST(ProviderSetupTest, FailureMessageIsOnlyForAFailedRecord)
{
    const CLIProvider claude = setupRuntime(u"claude"_s);
    const struct
    {
        const char *name;
        std::optional<JSONValue> record;
        std::optional<JSONValue> message;
        std::optional<QString> expected;
    } cases[] = {
        { "failed with its sentence", JSONValue(u"failed"_s), JSONValue(u"Kept."_s), u"Kept."_s },
        { "failed without one", JSONValue(u"failed"_s), std::nullopt, std::nullopt },
        { "failed with a sentence that is no text", JSONValue(u"failed"_s), JSONValue(qint64(1)), std::nullopt },
        { "imported with a sentence left over", JSONValue(u"imported"_s), JSONValue(u"Old."_s), std::nullopt },
        { "fresh", JSONValue(u"fresh"_s), JSONValue(u"Old."_s), std::nullopt },
        { "no record", std::nullopt, JSONValue(u"Old."_s), std::nullopt },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        SetupFixture fixture;
        // A row without a value leaves the key out altogether, which is a different case from a
        // key holding the wrong type.
        if (row.record)
            fixture.defaults->plant(u"ProviderSetup.claude"_s, *row.record);
        if (row.message)
            fixture.defaults->plant(u"ProviderSetup.claude.message"_s, *row.message);
        EXPECT_EQ(fixture.make()->failureMessage(claude), row.expected);
    }
}

TEST(ProviderSetupTest, PreparingKeepsEachFailureAndClearsItOnceTheHomeIsMade)
{
    SetupFixture fixture;
    // A plain file at the home's name keeps the folder from being made and gives the ENOTDIR
    // expected in the log.
    fixture.dir.write(u"home/.codex"_s, "not a folder");
    QDir().mkpath(fixture.homePath(u".config/opencode"_s));
    // These flags add up to 0755, wider than the 0700 of a home that gets made. A preparation that
    // reset existing folders would therefore be caught below.
    ASSERT_TRUE(QFile::setPermissions(fixture.homePath(u".config/opencode"_s),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::ExeOther));
    const auto setup = fixture.make();
    QSignalSpy changes(setup.get(), &ProviderSetup::preparationErrorsChanged);
    {
        // The capture ends with this block, so it holds the messages of the first run alone. One
        // failed home must give one message, while the other homes are still prepared.
        const LogCapture log("provider");
        setup->prepareHomes();
        EXPECT_EQ(log.messages(),
            QStringList { u"provider home codex was not prepared: "_s + PosixError(ENOTDIR).userText() });
    }
    EXPECT_EQ(setup->preparationErrors(),
        (QMap<CLIProvider, QString> { { setupRuntime(u"codex"_s), ProviderSetup::preparationFailedSentence } }));
    // The wording is compared as a literal, since comparing the constant with itself would let any
    // change to the shown text pass.
    EXPECT_EQ(ProviderSetup::preparationFailedSentence,
        u"Couldn’t prepare this setup. Check folder permissions and available storage, then restart Larkwell to "
        u"retry."_s);
    EXPECT_EQ(setupMode(fixture.homePath(u".claude"_s)), 0700);
    // A home that was there keeps its own permissions.
    EXPECT_EQ(setupMode(fixture.homePath(u".config/opencode"_s)), 0755);
    EXPECT_EQ(changes.count(), 1);

    // Codex fails again in the same way, so the map of errors is unchanged and no second signal
    // may follow.
    setup->prepareHomes();
    EXPECT_EQ(changes.count(), 1);

    // With the file out of the way the next run can make the folder, which must clear the error
    // and signal once more.
    ASSERT_TRUE(QFile::remove(fixture.homePath(u".codex"_s)));
    setup->prepareHomes();
    EXPECT_TRUE(setup->preparationErrors().isEmpty());
    EXPECT_EQ(setupMode(fixture.homePath(u".codex"_s)), 0700);
    EXPECT_EQ(changes.count(), 2);
}

// The order of steps is the point here. Preparation fails while the file blocks .codex, and the
// file is removed before the import. The disk would now allow the folder, so the refusal can come
// only from the remembered failure.
TEST(ProviderSetupTest, AnImportOfAnUnpreparedRuntimeIsRefusedWithoutTouchingAFolder)
{
    SetupFixture fixture;
    fixture.dir.write(u"home/.codex"_s, "not a folder");
    fixture.dir.write(u"elsewhere/.codex/agents/a.md"_s, "a");
    ProviderSetup::Places places = fixture.places();
    // Moves the source away from the home. Otherwise source and target would be one folder, and
    // the import could be refused for that reason instead.
    places.importSource = QUrl::fromLocalFile(fixture.dir.filePath(u"elsewhere"_s));
    const auto setup = fixture.make(places);
    setup->prepareHomes();
    ASSERT_TRUE(QFile::remove(fixture.homePath(u".codex"_s)));

    const CLIProvider codex = setupRuntime(u"codex"_s);
    EXPECT_EQ(setupImportOutcome(*setup, codex), int(MigrationFailure::unavailable));
    // The folder must still be missing: a refused import may not make the home on its way out.
    EXPECT_FALSE(QFileInfo::exists(fixture.homePath(u".codex"_s)));
    // A refusal counts as a failed import, so it leaves a record and a sentence like any other
    // failure.
    EXPECT_EQ(setup->records().value(codex).decision, ProviderSetup::Decision::failed);
    EXPECT_EQ(setup->failureMessage(codex),
        u"This setup could not be prepared. Check folder permissions and available storage, then try again."_s);
}

// The import source is left at its default, the home itself, so source and target are both
// home/.claude.
TEST(ProviderSetupTest, AnImportIntoTheSetupInUseCopiesNothingAndKeepsTheNotPreparedSentence)
{
    SetupFixture fixture;
    fixture.dir.write(u"home/.claude/settings.json"_s, "{}");
    fixture.dir.write(u"home/.claude/agents/reviewer.md"_s, "review");
    // An earlier success is planted to show that the refused import replaces it: imported, dated
    // 2025, becomes failed at the clock's moment.
    fixture.defaults->plant(u"ProviderSetup.claude"_s, JSONValue(u"imported|2025-01-31T10:00:00Z"_s));
    const auto setup = fixture.make();
    setup->prepareHomes();
    const CLIProvider claude = setupRuntime(u"claude"_s);

    EXPECT_EQ(setupImportOutcome(*setup, claude), int(MigrationFailure::sameDirectory));
    // The listing includes hidden names, so these two entries also prove that no report file was
    // written.
    EXPECT_EQ(setupEntries(fixture.homePath(u".claude"_s)), (QStringList { u"agents"_s, u"settings.json"_s }));
    EXPECT_EQ(setupEntries(fixture.homePath(u".claude/agents"_s)), QStringList { u"reviewer.md"_s });
    EXPECT_TRUE(setup->lastReport().isEmpty());
    EXPECT_EQ(setup->records().value(claude),
        (ProviderSetup::Record { ProviderSetup::Decision::failed, fixture.clock->now() }));
    const QString notPrepared
        = u"This setup could not be prepared. Check folder permissions and available storage, then try again."_s;
    EXPECT_EQ(setup->failureMessage(claude), notPrepared);
    EXPECT_EQ(fixture.stored(u"ProviderSetup.claude.message"_s), notPrepared);
}

TEST(ProviderSetupTest, AnImportFromElsewhereKeepsTheReportAndRecordsImported)
{
    SetupFixture fixture;
    fixture.dir.write(u"elsewhere/.claude/agents/reviewer.md"_s, "review");
    // The copy is expected to leave this log out, so the report below counts one file and not two.
    fixture.dir.write(u"elsewhere/.claude/projects/p/log.jsonl"_s, "{}");
    fixture.dir.write(u"home/victim"_s, "victim");
    // Nothing prepares the homes in this test, so the folder is made by hand to have a place for
    // the link.
    QDir().mkpath(fixture.homePath(u".claude"_s));
    // A link left at the report's name is replaced, not written through.
    ASSERT_TRUE(
        QFile::link(fixture.homePath(u"victim"_s), fixture.homePath(u".claude/.larkwell-import-report.json"_s)));
    // A failed record with its sentence comes first, so the test can see the success replace the
    // one and remove the other.
    fixture.defaults->plant(u"ProviderSetup.claude"_s, JSONValue(u"failed"_s));
    fixture.defaults->plant(u"ProviderSetup.claude.message"_s, JSONValue(u"Before."_s));
    ProviderSetup::Places places = fixture.places();
    places.importSource = QUrl::fromLocalFile(fixture.dir.filePath(u"elsewhere"_s));
    const auto setup = fixture.make(places);
    const CLIProvider claude = setupRuntime(u"claude"_s);
    QSignalSpy reports(setup.get(), &ProviderSetup::lastReportChanged);

    // The lock lets the callback append from whichever thread the import reports on. The list is
    // read without it once runTask has returned.
    QMutex lock;
    QList<ImportProgress> progress;
    const ProviderHome::ImportReport report = runTask(setup->importSetup(claude, [&](const ImportProgress &step) {
        const QMutexLocker guard(&lock);
        progress.append(step);
    }));

    // The one file copied holds the text "review", which is 6 bytes. The progress step below
    // carries the same totals and a path relative to the runtime's home.
    EXPECT_EQ(report.files, 1);
    EXPECT_EQ(report.bytes, 6);
    EXPECT_EQ(progress, (QList<ImportProgress> { { 1, 6, u"agents/reviewer.md"_s } }));
    EXPECT_EQ(fixture.dir.read(u"home/.claude/agents/reviewer.md"_s), "review");
    EXPECT_EQ(setup->lastReport(), (QMap<CLIProvider, ProviderHome::ImportReport> { { claude, report } }));
    EXPECT_EQ(reports.count(), 1);
    const QString kept = fixture.homePath(u".claude/.larkwell-import-report.json"_s);
    EXPECT_FALSE(QFileInfo(kept).isSymLink());
    // Mode 0600 keeps the report readable by its owner alone.
    EXPECT_EQ(setupMode(kept), 0600);
    // What was written to disk must decode to the very report the caller received.
    EXPECT_EQ(
        ProviderHome::ImportReport::decode(fixture.dir.read(u"home/.claude/.larkwell-import-report.json"_s)), report);
    // The link's old target keeps its text, which a write through the link would have replaced.
    EXPECT_EQ(fixture.dir.read(u"home/victim"_s), "victim");
    EXPECT_EQ(setup->records().value(claude).decision, ProviderSetup::Decision::imported);
    EXPECT_FALSE(fixture.defaults->value(u"ProviderSetup.claude.message"_s));
    EXPECT_EQ(setup->failureMessage(claude), std::nullopt);
}

// Without a call to prepareHomes there is no remembered failure, so the import gets as far as the
// disk and fails there. That is why the outcome is -1, an error other than MigrationFailure, and
// why the sentence says copied and not prepared.
TEST(ProviderSetupTest, AnImportThatCannotCopyStoresTheCopySentence)
{
    SetupFixture fixture;
    fixture.dir.write(u"elsewhere/.claude/agents/reviewer.md"_s, "review");
    // The home cannot be made: a file stands at its name.
    fixture.dir.write(u"home/.claude"_s, "file");
    ProviderSetup::Places places = fixture.places();
    places.importSource = QUrl::fromLocalFile(fixture.dir.filePath(u"elsewhere"_s));
    const auto setup = fixture.make(places);
    const CLIProvider claude = setupRuntime(u"claude"_s);

    EXPECT_EQ(setupImportOutcome(*setup, claude), -1);
    EXPECT_EQ(setup->failureMessage(claude),
        u"This setup could not be copied. Check folder permissions and available storage, then try again."_s);
    EXPECT_TRUE(setup->lastReport().isEmpty());
}

// Builds a catalogue of four runtimes whose variables collide on purpose. The order of the entries
// matters, since a later one may overwrite what an earlier one set.
QByteArray setupEnvironmentCatalogue()
{
    const auto entry
        = [](const QString &id, const QString &homeKey, const QString &systemHome, const QJsonObject &environment) {
              QJsonObject object = adapterEntry(id);
              object.insert(u"homeEnvironmentKey"_s, homeKey);
              object.insert(u"systemHome"_s, systemHome);
              object.insert(u"environment"_s, environment);
              return object;
          };
    const QJsonArray entries {
        entry(u"first"_s, u"SHARED_HOME"_s, u"~/.first"_s,
            { { u"FIRST_FIXED"_s, u"1"_s }, { u"LATER_HOME"_s, u"from first"_s } }),
        // Its own fixed map names its home variable: the fixed value stands.
        entry(u"second"_s, u"SECOND_HOME"_s, u"/opt/second"_s, { { u"SECOND_HOME"_s, u"/fixed"_s } }),
        // Same home variable as the first: the later runtime's folder stands.
        entry(u"third"_s, u"SHARED_HOME"_s, u"~/.third"_s, { { u"USER"_s, u"agent"_s } }),
        entry(u"later"_s, u"LATER_HOME"_s, u"~/.later"_s, {}),
    };
    return QJsonDocument(
        QJsonObject { { u"version"_s, 1 }, { u"adapters"_s, entries }, { u"sharedNever"_s, QJsonArray() } })
        .toJson();
}

// Runtimes are applied in catalogue order, each setting its home variable and then its fixed ones.
// SHARED_HOME is first /home/me/.first and then /home/me/.third. SECOND_HOME is /opt/second until
// its own runtime's fixed /fixed replaces it. USER ends as agent, from the third runtime's map,
// and not as the name given to the places.
TEST(ProviderSetupTest, EnvironmentPointsEveryRuntimeHomeThenItsFixedVariablesWin)
{
    const AgentAdapterRegistry registry = AgentAdapterRegistry::load(setupEnvironmentCatalogue());
    SetupFixture fixture;
    const auto setup
        = fixture.make(ProviderSetup::Places::of(QUrl::fromLocalFile(u"/home/me"_s), {}, u"me"_s), registry);
    const QMap<QString, QString> expected {
        { u"USER"_s, u"agent"_s },
        { u"SHARED_HOME"_s, u"/home/me/.third"_s },
        { u"FIRST_FIXED"_s, u"1"_s },
        { u"SECOND_HOME"_s, u"/fixed"_s },
        // The later runtime's home variable comes after the first one's fixed value.
        { u"LATER_HOME"_s, u"/home/me/.later"_s },
    };
    EXPECT_EQ(setup->environment(), expected);
}

// The trailing slash of /data/me/ must not be doubled in the joined path. XDG_DATA_HOME moves the
// toolchain root alone: the visible Larkwell folder and the runtime homes stay under /home/me in
// all three rows.
TEST(ProviderSetupTest, PlacesFollowTheHomeAndTheDataFolder)
{
    const QUrl home = QUrl::fromLocalFile(u"/home/me"_s);
    const struct
    {
        QMap<QString, QString> environment;
        QString toolchainRoot;
    } cases[] = {
        { {}, u"/home/me/.local/share/Larkwell"_s },
        { { { u"XDG_DATA_HOME"_s, u"/data/me/"_s } }, u"/data/me/Larkwell"_s },
        // A relative value is not a data folder at all.
        { { { u"XDG_DATA_HOME"_s, u"data"_s } }, u"/home/me/.local/share/Larkwell"_s },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.toolchainRoot.toStdString());
        const ProviderSetup::Places places = ProviderSetup::Places::of(home, row.environment, u"me"_s);
        EXPECT_EQ(places.importSource, home);
        EXPECT_EQ(places.folderRoot.toLocalFile(), u"/home/me/Larkwell"_s);
        // The fixture supplies the store and the clock, while the paths under test come from the
        // places passed in.
        SetupFixture fixture;
        const auto setup = fixture.make(places);
        EXPECT_EQ(setup->toolchainRoot().toLocalFile(), row.toolchainRoot);
        EXPECT_EQ(setup->toolsBin(), row.toolchainRoot + u"/.larkwell/local/bin"_s);
        EXPECT_EQ(setup->home(setupRuntime(u"opencode"_s)).toLocalFile(), u"/home/me/.config/opencode"_s);
    }
}

} // namespace
