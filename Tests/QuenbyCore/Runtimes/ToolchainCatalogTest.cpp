/*
 * Exercises ToolchainCatalog on real folders, mostly with a fake registry, a fake npm and a test
 * clock. CatalogBench owns the tools root and plants version folders, a launcher and a manifest; a
 * catalog built from it then lists, updates, installs or switches. Outcomes are read from the
 * returned manifest, from the tree and npm's log, and by running the launcher. The bench has to be
 * filled and its environment set before the catalog is built. The last test takes the same path
 * with the machine's npm and a loopback registry.
 */
#include "Runtimes/ToolchainCatalog.h"

#include "Agentd/NativeCommand.h"
#include "Cloud/CloudFailure.h"
#include "Runtimes/AgentAdapter.h"
#include "Runtimes/Toolchain.h"
#include "Runtimes/ToolchainInstall.h"
#include "Support/Failure.h"
#include "Support/TransportError.h"

#include "Fakes/Npm/FakeNpmProgram.h"
#include "Fakes/Npm/FakeNpmRegistry.h"
#include "Support/AdapterFixtures.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"
#include "Support/TestClock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFutureInterface>
#include <QList>
#include <QMap>
#include <QUrl>

#include <QCoroFuture>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The fixture entry decides everything but the package and the version pattern. The pattern stops
// at a blank or line feed, so from "tool 2.0.0 planted" it takes 2.0.0 and leaves the word that
// tells who wrote the program.
AgentAdapter catalogAdapter()
{
    AgentAdapter adapter = AgentAdapter::decode(test::adapterEntry(u"tool"_s));
    adapter.install.package = u"@acme/tool"_s;
    adapter.version.pattern = u"tool ([^ \\n]+)"_s;
    return adapter;
}

// A registry that tags `latest` and counts the times it was asked.
Toolchain::Fetch catalogRegistry(QString latest, std::shared_ptr<QList<QUrl>> asked = {})
{
    // The body has no co_await and a QCoro task starts at once, so it runs to its end during the
    // call and reads latest and asked while the lambda still exists. With a wait before those
    // reads, a destroyed lambda would leave them dangling.
    return [latest, asked](QUrl location) -> QCoro::Task<QByteArray> {
        if (asked)
            asked->append(location);
        co_return R"({"name":"@acme/tool","dist-tags":{"latest":")" + latest.toUtf8() + R"("}})";
    };
}

Toolchain::Fetch unreachableCatalogRegistry()
{
    return [](QUrl) -> QCoro::Task<QByteArray> {
        // The co_return after this is never reached, yet it makes the lambda a coroutine: the
        // exception is kept in the task and rises where the task is awaited, not out of the call.
        throw TransportError(QNetworkReply::HostNotFoundError, u"no route"_s);
        co_return QByteArray();
    };
}

// A tools root, a fake npm, a clock and the environment npm gets.
struct CatalogBench
{
    // Declared first because root and npmFolder are built from it, and members are initialised in
    // the order of their declaration.
    test::TempDir dir;
    QString root = dir.filePath(u"Larkwell"_s);
    QString npmFolder = dir.filePath(u"npm-bin"_s);
    QMap<QString, QString> environment;
    // Shared with the catalogs built here, so moving it forward changes the time that a catalog
    // already in use writes.
    std::shared_ptr<test::TestClock> clock = std::make_shared<test::TestClock>();

    CatalogBench()
    {
        test::writeFakeNpm(dir, u"npm-bin/npm"_s);
        environment = { { u"PATH"_s, npmFolder + u":/usr/bin:/bin"_s }, { u"FAKE_NPM_LOG"_s, npmLog() } };
        QDir().mkpath(root);
    }

    [[nodiscard]] QString npmLog() const { return dir.filePath(u"npm.log"_s); }

    [[nodiscard]] ToolchainCatalog catalog(Toolchain::Fetch fetch) const
    {
        return ToolchainCatalog(catalogAdapter(), root, environment, {}, std::move(fetch), clock);
    }

    // A version folder as an install leaves it, with a program that says it was planted.
    void plant(const QString &version) const
    {
        // Toolchain::target gives the path of the program itself, so its parent folders are made
        // first. The version isn't checked here, which lets a test plant .install-9.0.0. The
        // ASSERT macros return from this function only: a failed plant marks the test as failed,
        // but the caller goes on.
        const QString path = Toolchain::target(catalogAdapter(), version, root);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho \"tool " + version.toUtf8() + " planted\"\n");
        // Closing writes out the buffer and gives up the write handle; Linux refuses to start a
        // program that is still open for writing.
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // Versions, launcher and manifest are set independently, so they may disagree: a launcher can
    // name a version that was never planted, and a manifest can record another than the launcher
    // starts. An empty optional leaves that file unwritten.
    void plantInUse(const QStringList &versions, const std::optional<QString> &launcher,
        const std::optional<Toolchain::Manifest> &manifest) const
    {
        for (const QString &version : versions)
            plant(version);
        if (launcher)
            Toolchain::writeShim(catalogAdapter(), *launcher, root);
        if (manifest)
            Toolchain::write(*manifest, catalogAdapter(), root);
    }

    // How many times npm ran.
    [[nodiscard]] int npmRuns() const { return int(dir.read(u"npm.log"_s).count("--\n")); }

    // The last package npm was asked to install.
    [[nodiscard]] QByteArray lastNpmPackage() const
    {
        // The separators and the empty piece after the last newline are dropped, so what is left
        // ends with the last line npm logged. That has to be the package for this to work. An
        // empty log gives an empty array.
        QList<QByteArray> lines = dir.read(u"npm.log"_s).split('\n');
        lines.removeAll(QByteArray());
        lines.removeAll(QByteArray("--"));
        return lines.isEmpty() ? QByteArray() : lines.last();
    }

    // What the launcher's program prints, or its exit status when it fails.
    [[nodiscard]] QByteArray runLauncher() const
    {
        const NativeCommand::Result result
            = NativeCommand::runBlocking(Toolchain::shim(catalogAdapter(), root), {}, std::nullopt, 20, true);
        return result.status == 0 ? result.output : "exit " + QByteArray::number(result.status);
    }

    // Every entry under the tools root with the bytes of its files, to tell whether anything
    // changed.
    [[nodiscard]] QMap<QString, QByteArray> snapshot() const
    {
        // Hidden entries count too, so a folder such as .install-9.0.0 left behind would show.
        // Anything that isn't a readable file gets a fixed marker, which still records its name.
        // Equal snapshots mean the same names and file bytes; times and permissions aren't
        // compared.
        QMap<QString, QByteArray> entries;
        QDirIterator walk(
            root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            QFile file(path);
            entries.insert(QDir(root).relativeFilePath(path),
                walk.fileInfo().isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<entry>"));
        }
        return entries;
    }
};

QList<ToolchainCatalog::Version> catalogList(std::initializer_list<std::pair<const char *, bool>> entries)
{
    QList<ToolchainCatalog::Version> list;
    for (const auto &[value, isCurrent] : entries)
        list.append({ QString::fromLatin1(value), isCurrent });
    return list;
}

// T can't be deduced from a lambda, so callers name it. Returning normally gives "none", a Failure
// gives its code, and an exception of another type passes through and fails the test.
template<typename T> QString catalogFailureCode(const std::function<T()> &work)
{
    try {
        work();
    } catch (const Failure &failure) {
        return failure.code();
    }
    return u"none"_s;
}

// Its time differs from kBenchNow, so a record for 2.0.0 that was left alone can be told from one
// written again.
const Toolchain::Manifest kOldRecord { u"2.0.0"_s, u"npm"_s, u"2025-06-01T08:00:00Z"_s };
// The bench clock's time, which every manifest the catalog writes carries.
const QString kBenchNow = u"2026-01-01T12:00:00Z"_s;

// A chain of folders inside `folder` whose full paths run past PATH_MAX: removal by path,
// which the store does, fails on it even for root, where permissions stop nothing.
constexpr int kChainDepth = 24;
// A name of 200 bytes is within the usual limit of 255, and each level adds 201 with its slash: 24
// levels make 4824 bytes, past Linux's PATH_MAX of 4096.
const std::string kChainName(200, 'd');

// Each level is made and opened relative to its parent's descriptor, since the full path would
// grow too long to pass to mkdir. The parent is closed once the child is open, so at most two
// descriptors are held. A false return may leave some levels behind.
bool plantUnremovableChain(const QString &folder)
{
    int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; descriptor >= 0 && level < kChainDepth; ++level) {
        if (::mkdirat(descriptor, kChainName.c_str(), 0700) != 0) {
            ::close(descriptor);
            return false;
        }
        const int next = ::openat(descriptor, kChainName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(descriptor);
        descriptor = next;
    }
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

// Removes the chain folder by folder through descriptors, where the length never matters.
void removeUnremovableChain(const QString &folder)
{
    // Index 0 is the given folder and each later entry its child, all kept open because a removal
    // needs the parent's descriptor. If the folder can't be opened, the one entry is -1 and
    // neither loop does anything.
    std::vector<int> levels { ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) };
    while (levels.back() >= 0) {
        const int next = ::openat(levels.back(), kChainName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (next < 0)
            break;
        levels.push_back(next);
    }
    // Deepest first, as a folder must be empty to be removed. With the full chain there are 25
    // entries and the loop goes from 24 down to 1; the given folder itself stays.
    for (std::size_t level = levels.size() - 1; level > 0; --level) {
        ::close(levels[level]);
        ::unlinkat(levels[level - 1], kChainName.c_str(), AT_REMOVEDIR);
    }
    if (levels.front() >= 0)
        ::close(levels.front());
}

} // namespace

// Versions compare by number: 1.10.0 comes before 1.9.3, where plain text order would put it last
// of the three. The mark follows the launcher alone, as no manifest is written in these cases.
TEST(ToolchainCatalogTest, ListsInstalledVersionsNewestFirstWithTheOneInUseMarked)
{
    const struct
    {
        const char *name;
        QStringList planted;
        std::optional<QString> launcher;
        QList<ToolchainCatalog::Version> expected;
    } cases[] = {
        { "nothing installed", {}, std::nullopt, {} },
        { "one in use among others", { u"1.10.0"_s, u"1.2.0"_s, u"1.9.3"_s }, u"1.9.3"_s,
            catalogList({ { "1.10.0", false }, { "1.9.3", true }, { "1.2.0", false } }) },
        { "no launcher marks none", { u"1.0.0"_s, u"2.0.0"_s }, std::nullopt,
            catalogList({ { "2.0.0", false }, { "1.0.0", false } }) },
        { "launcher naming a version not installed marks none", { u"1.0.0"_s }, u"3.0.0"_s,
            catalogList({ { "1.0.0", false } }) },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        const CatalogBench bench;
        bench.plantInUse(entry.planted, entry.launcher, std::nullopt);
        // An install in progress is never a version.
        bench.plant(u".install-9.0.0"_s);
        EXPECT_EQ(bench.catalog(catalogRegistry(u"1.0.0"_s)).versions(), entry.expected);
    }
}

// A manifest that can't be read in full counts as no manifest: broken JSON and a missing updatedAt
// both give an empty optional instead of a failure.
TEST(ToolchainCatalogTest, PinnedIsTheManifestOrNothing)
{
    const struct
    {
        const char *name;
        std::optional<QByteArray> file;
        std::optional<Toolchain::Manifest> expected;
    } cases[] = {
        { "missing", std::nullopt, std::nullopt },
        { "recorded", R"({"source":"npm","updatedAt":"2025-06-01T08:00:00Z","version":"2.0.0"})", kOldRecord },
        { "not JSON", "{\"version\":", std::nullopt },
        { "a member missing", R"({"source":"npm","version":"2.0.0"})", std::nullopt },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        const CatalogBench bench;
        const QString path = Toolchain::manifestURL(catalogAdapter(), bench.root);
        if (entry.file) {
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The text may sit in the QFile's buffer until the file closes at the end of this
            // block, which comes before pinned() reads it.
            file.write(*entry.file);
        }
        EXPECT_EQ(bench.catalog(catalogRegistry(u"1.0.0"_s)).pinned(), entry.expected);
    }
}

TEST(ToolchainCatalogTest, LatestAsksTheRegistryThroughTheFetchInUse)
{
    const CatalogBench bench;
    const auto asked = std::make_shared<QList<QUrl>>();
    ToolchainCatalog catalog(catalogAdapter(), bench.root, bench.environment, {}, catalogRegistry(u"3.1.4"_s, asked),
        bench.clock, QUrl(u"http://127.0.0.1:9/registry/"_s));

    EXPECT_EQ(test::runTask(catalog.latest()), u"3.1.4"_s);
    // The slash inside the scoped name is escaped, so @acme/tool stays one path segment beneath
    // the registry's address.
    EXPECT_EQ(*asked, QList<QUrl> { QUrl(u"http://127.0.0.1:9/registry/@acme%2ftool"_s) });

    catalog.setFetch(catalogRegistry(u"../../3.1.5"_s, asked));
    EXPECT_EQ(catalogFailureCode<QString>([&] { return test::runTask(catalog.latest()); }),
        u"toolchain_latest_unavailable"_s);
    catalog.setFetch(unreachableCatalogRegistry());
    EXPECT_EQ(catalogFailureCode<QString>([&] { return test::runTask(catalog.latest()); }),
        u"toolchain_latest_unavailable"_s);
    // Two, for the answers 3.1.4 and ../../3.1.5: the unreachable fetch records nothing, and each
    // of the others was asked exactly once.
    EXPECT_EQ(asked->size(), 2);
}

TEST(ToolchainCatalogTest, UpdateInstallsOnlyWhenTheLauncherAndTheRecordDoNotBothNameTheLatest)
{
    const struct
    {
        const char *name;
        QStringList planted;
        std::optional<QString> launcher;
        std::optional<Toolchain::Manifest> record;
        Toolchain::Fetch fetch;
        // Put in place of the bench's npm environment when given.
        std::optional<QMap<QString, QString>> environment;
        // The failure code, or "none".
        QString failure;
        std::optional<Toolchain::Manifest> result;
        int npmRuns;
        QList<ToolchainCatalog::Version> versionsAfter;
        // What the launcher prints afterwards.
        QByteArray launcherSays;
    } cases[] = {
        { "a newer version is installed and put in use", { u"1.0.0"_s }, u"1.0.0"_s,
            Toolchain::Manifest { u"1.0.0"_s, u"npm"_s, u"2025-06-01T08:00:00Z"_s }, catalogRegistry(u"2.0.0"_s),
            std::nullopt, u"none"_s, Toolchain::Manifest { u"2.0.0"_s, u"npm"_s, kBenchNow }, 1,
            catalogList({ { "2.0.0", true }, { "1.0.0", false } }), "tool 2.0.0 \n" },
        { "in use and recorded: nothing is done", { u"1.0.0"_s, u"2.0.0"_s }, u"2.0.0"_s, kOldRecord,
            catalogRegistry(u"2.0.0"_s), std::nullopt, u"none"_s, kOldRecord, 0,
            catalogList({ { "2.0.0", true }, { "1.0.0", false } }), "tool 2.0.0 planted\n" },
        { "in use but not recorded: installed again", { u"2.0.0"_s }, u"2.0.0"_s, std::nullopt,
            catalogRegistry(u"2.0.0"_s), std::nullopt, u"none"_s,
            Toolchain::Manifest { u"2.0.0"_s, u"npm"_s, kBenchNow }, 1, catalogList({ { "2.0.0", true } }),
            "tool 2.0.0 \n" },
        { "in use but recorded as another: installed again", { u"2.0.0"_s }, u"2.0.0"_s,
            Toolchain::Manifest { u"1.9.0"_s, u"npm"_s, u"2025-06-01T08:00:00Z"_s }, catalogRegistry(u"2.0.0"_s),
            std::nullopt, u"none"_s, Toolchain::Manifest { u"2.0.0"_s, u"npm"_s, kBenchNow }, 1,
            catalogList({ { "2.0.0", true } }), "tool 2.0.0 \n" },
        { "recorded but the launcher starts another: installed again", { u"1.0.0"_s, u"2.0.0"_s }, u"1.0.0"_s,
            kOldRecord, catalogRegistry(u"2.0.0"_s), std::nullopt, u"none"_s,
            Toolchain::Manifest { u"2.0.0"_s, u"npm"_s, kBenchNow }, 1,
            catalogList({ { "2.0.0", true }, { "1.0.0", false } }), "tool 2.0.0 \n" },
        { "registry unreachable", { u"1.0.0"_s }, u"1.0.0"_s, kOldRecord, unreachableCatalogRegistry(), std::nullopt,
            u"toolchain_latest_unavailable"_s, std::nullopt, 0, catalogList({ { "1.0.0", true } }),
            "tool 1.0.0 planted\n" },
        { "registry names no version", { u"1.0.0"_s }, u"1.0.0"_s, kOldRecord, catalogRegistry(u"latest"_s),
            std::nullopt, u"toolchain_latest_unavailable"_s, std::nullopt, 0, catalogList({ { "1.0.0", true } }),
            "tool 1.0.0 planted\n" },
        { "no npm", { u"1.0.0"_s }, u"1.0.0"_s, kOldRecord, catalogRegistry(u"2.0.0"_s),
            QMap<QString, QString> { { u"PATH"_s, u"/nonexistent"_s } }, u"npm_unavailable"_s, std::nullopt, 0,
            catalogList({ { "1.0.0", true } }), "tool 1.0.0 planted\n" },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        CatalogBench bench;
        if (entry.environment)
            bench.environment = *entry.environment;
        bench.plantInUse(entry.planted, entry.launcher, entry.record);
        const QMap<QString, QByteArray> before = bench.snapshot();
        const ToolchainCatalog catalog = bench.catalog(entry.fetch);

        std::optional<Toolchain::Manifest> result;
        EXPECT_EQ(catalogFailureCode<void>([&] { result = test::runTask(catalog.update()); }), entry.failure);
        EXPECT_EQ(result, entry.result);
        EXPECT_EQ(bench.npmRuns(), entry.npmRuns);
        EXPECT_EQ(catalog.versions(), entry.versionsAfter);
        EXPECT_EQ(bench.runLauncher(), entry.launcherSays);
        // Without an npm run nothing may change, down to the manifest's bytes; this covers both
        // the update with nothing to do and the failures.
        if (entry.npmRuns == 0)
            EXPECT_EQ(bench.snapshot(), before);
        else
            EXPECT_EQ(
                bench.lastNpmPackage(), "@acme/tool@" + entry.result.value_or(Toolchain::Manifest {}).version.toUtf8());
        // A failed update leaves the old record in place. In the unreachable case that is
        // kOldRecord, which names 2.0.0 although the launcher starts 1.0.0, and the update must
        // not touch it.
        EXPECT_EQ(catalog.pinned(), entry.result ? entry.result : entry.record);
    }
}

// The version in use is kept outside the count of two. After an update to 3.0.0 the others are
// 4.0.0, 3.5.0, 2.0.0 and 1.0.0, so 4.0.0 and 3.5.0 stay and the rest go, among them 1.0.0, which
// was in use until then.
TEST(ToolchainCatalogTest, UpdatePrunesToTheNewVersionAndTheTwoNewestOthers)
{
    const struct
    {
        const char *name;
        QStringList planted;
        QString latest;
        QList<ToolchainCatalog::Version> versionsAfter;
    } cases[] = {
        { "newest of all", { u"1.0.0"_s, u"2.0.0"_s, u"3.0.0"_s, u"4.0.0"_s }, u"5.0.0"_s,
            catalogList({ { "5.0.0", true }, { "4.0.0", false }, { "3.0.0", false } }) },
        // The registry may step back; the version it names is kept for being in use.
        { "older than the newest installed", { u"1.0.0"_s, u"2.0.0"_s, u"3.5.0"_s, u"4.0.0"_s }, u"3.0.0"_s,
            catalogList({ { "4.0.0", false }, { "3.5.0", false }, { "3.0.0", true } }) },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        const CatalogBench bench;
        bench.plantInUse(entry.planted, u"1.0.0"_s, Toolchain::Manifest { u"1.0.0"_s, u"npm"_s, u"t"_s });
        const ToolchainCatalog catalog = bench.catalog(catalogRegistry(entry.latest));
        const Toolchain::Manifest result = test::runTask(catalog.update());
        EXPECT_EQ(result, (Toolchain::Manifest { entry.latest, u"npm"_s, kBenchNow }));
        EXPECT_EQ(catalog.versions(), entry.versionsAfter);
        for (const QString &version : entry.planted) {
            const bool kept = std::any_of(entry.versionsAfter.begin(), entry.versionsAfter.end(),
                [&](const ToolchainCatalog::Version &left) { return left.value == version; });
            EXPECT_EQ(QFileInfo::exists(Toolchain::directory(catalogAdapter(), version, bench.root)), kept)
                << version.toStdString();
        }
    }
}

// The folder and the launcher take the version asked for, 2.0.0, but the record takes what the
// program reports, 2.0.0-build.7. The two therefore don't both name the latest, and update()
// installs again.
TEST(ToolchainCatalogTest, AProgramReportingAnotherVersionIsInstalledOnEveryUpdate)
{
    CatalogBench bench;
    bench.environment.insert(u"FAKE_NPM_REPORTS"_s, u"2.0.0-build.7"_s);
    const ToolchainCatalog catalog = bench.catalog(catalogRegistry(u"2.0.0"_s));
    const Toolchain::Manifest expected { u"2.0.0-build.7"_s, u"npm"_s, kBenchNow };

    EXPECT_EQ(test::runTask(catalog.update()), expected);
    // An hour on, the second record must read 13:00; with a still clock it would look the same as
    // the first.
    bench.clock->advance(std::chrono::hours(1));
    EXPECT_EQ(test::runTask(catalog.update()),
        (Toolchain::Manifest { expected.version, u"npm"_s, u"2026-01-01T13:00:00Z"_s }));
    EXPECT_EQ(bench.npmRuns(), 2);
    EXPECT_EQ(catalog.versions(), catalogList({ { "2.0.0", true } }));
}

TEST(ToolchainCatalogTest, AnOldVersionThatWillNotGoIsLeftAndTheUpdateStillSucceeds)
{
    const CatalogBench bench;
    bench.plantInUse({ u"1.0.0"_s, u"2.0.0"_s, u"3.0.0"_s, u"4.0.0"_s }, u"4.0.0"_s, std::nullopt);
    const QString stuck = Toolchain::directory(catalogAdapter(), u"1.0.0"_s, bench.root);
    ASSERT_TRUE(plantUnremovableChain(stuck));
    struct ChainCleanup
    {
        QString folder;
        // Runs when a later step leaves the test early too, and before the bench is destroyed,
        // since locals go in reverse order; by then the chain is out of the temporary folder.
        ~ChainCleanup() { removeUnremovableChain(folder); }
    } cleanup { stuck };

    const ToolchainCatalog catalog = bench.catalog(catalogRegistry(u"5.0.0"_s));
    EXPECT_EQ(test::runTask(catalog.update()), (Toolchain::Manifest { u"5.0.0"_s, u"npm"_s, kBenchNow }));
    EXPECT_EQ(Toolchain::current(catalogAdapter(), bench.root), u"5.0.0"_s);
    EXPECT_EQ(bench.runLauncher(), QByteArray("tool 5.0.0 \n"));
    EXPECT_EQ(catalog.pinned(), (Toolchain::Manifest { u"5.0.0"_s, u"npm"_s, kBenchNow }));
    EXPECT_TRUE(QFileInfo(stuck).isDir());
    EXPECT_FALSE(QFileInfo::exists(Toolchain::directory(catalogAdapter(), u"2.0.0"_s, bench.root)));
}

// install() is told its version and doesn't need the registry's latest, so the unreachable fetch
// does no harm. Five versions are left, where an update would keep three.
TEST(ToolchainCatalogTest, InstallPutsTheChosenVersionInUseWithTheCatalogsSettingsAndPrunesNothing)
{
    CatalogBench bench;
    bench.plantInUse({ u"1.0.0"_s, u"2.0.0"_s, u"3.0.0"_s, u"4.0.0"_s }, u"4.0.0"_s, std::nullopt);
    const QString envDump = bench.dir.filePath(u"npm.env"_s);
    // npm is found only through the locations, and gets the catalog's environment; its PATH
    // holds just the programs the fake npm calls, since the system's folders hold a real npm.
    const QString programs = bench.dir.filePath(u"programs"_s);
    QDir().mkpath(programs);
    for (const char *program : { "mkdir", "chmod", "ln", "env" })
        ASSERT_TRUE(
            QFile::link(u"/usr/bin/"_s + QLatin1StringView(program), programs + u'/' + QLatin1StringView(program)));
    bench.environment = { { u"PATH"_s, programs }, { u"FAKE_NPM_LOG"_s, bench.npmLog() },
        { u"FAKE_NPM_ENV"_s, envDump }, { u"FAKE_NPM_STAMP"_s, u"chosen"_s } };
    const ToolchainCatalog catalog(catalogAdapter(), bench.root, bench.environment, { bench.npmFolder },
        unreachableCatalogRegistry(), bench.clock);

    EXPECT_EQ(test::runTask(catalog.install(u"0.5.0"_s)), (Toolchain::Manifest { u"0.5.0"_s, u"npm"_s, kBenchNow }));
    EXPECT_EQ(catalog.versions(),
        catalogList(
            { { "4.0.0", false }, { "3.0.0", false }, { "2.0.0", false }, { "1.0.0", false }, { "0.5.0", true } }));
    EXPECT_EQ(bench.runLauncher(), QByteArray("tool 0.5.0 chosen\n"));
    EXPECT_EQ(bench.lastNpmPackage(), QByteArray("@acme/tool@0.5.0"));
    EXPECT_TRUE(bench.dir.read(u"npm.env"_s).contains("\nFAKE_NPM_STAMP=chosen\n"));
}

// Switching rewrites the launcher and the manifest, the latter with a new time, and needs neither
// npm nor the registry. A refused switch leaves both as they were, still naming 1.0.0.
TEST(ToolchainCatalogTest, UseSwitchesOnlyToAnInstalledVersion)
{
    const CatalogBench bench;
    bench.plantInUse({ u"1.0.0"_s, u"2.0.0"_s }, u"2.0.0"_s, kOldRecord);
    const ToolchainCatalog catalog = bench.catalog(unreachableCatalogRegistry());

    EXPECT_EQ(catalog.use(u"1.0.0"_s), (Toolchain::Manifest { u"1.0.0"_s, u"npm"_s, kBenchNow }));
    EXPECT_EQ(catalog.versions(), catalogList({ { "2.0.0", false }, { "1.0.0", true } }));
    EXPECT_EQ(bench.runLauncher(), QByteArray("tool 1.0.0 planted\n"));

    const QMap<QString, QByteArray> before = bench.snapshot();
    EXPECT_EQ(
        catalogFailureCode<Toolchain::Manifest>([&] { return catalog.use(u"3.0.0"_s); }), u"toolchain_not_installed"_s);
    EXPECT_EQ(bench.snapshot(), before);
    EXPECT_EQ(bench.npmRuns(), 0);
}

TEST(ToolchainCatalogTest, ATextThatIsNotAVersionNeverReachesTheStoreOrNpm)
{
    const QString texts[] = { u"../../outside"_s, u"npm:other@1.0.0"_s, u"1.0"_s, u""_s, u"1.0.0 "_s, u"v1.0.0"_s,
        u"1.0.0/../../x"_s, u"--global"_s };
    const CatalogBench bench;
    bench.plantInUse({ u"1.0.0"_s }, u"1.0.0"_s, kOldRecord);
    const ToolchainCatalog catalog = bench.catalog(unreachableCatalogRegistry());
    const QMap<QString, QByteArray> before = bench.snapshot();
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(catalogFailureCode<Toolchain::Manifest>([&] { return test::runTask(catalog.install(text)); }),
            u"toolchain_install_failed"_s);
        EXPECT_EQ(
            catalogFailureCode<Toolchain::Manifest>([&] { return catalog.use(text); }), u"toolchain_not_installed"_s);
    }
    EXPECT_EQ(bench.npmRuns(), 0);
    EXPECT_EQ(bench.snapshot(), before);
    // The snapshot covers only what lies under the tools root, so a folder made beside it needs
    // its own check.
    EXPECT_FALSE(QFileInfo::exists(bench.dir.filePath(u"outside"_s)));
}

TEST(ToolchainCatalogTest, AnUpdateKeepsTheSettingsItStartedWithWhenTheCatalogChangesOrGoes)
{
    const CatalogBench bench;
    QFutureInterface<void> answer;
    // Started but not finished, so the fetch waits on it and holds the update midway through.
    answer.reportStarted();
    const Toolchain::Fetch heldRegistry = [&answer](QUrl) -> QCoro::Task<QByteArray> {
        co_await answer.future();
        co_return R"({"dist-tags":{"latest":"2.0.0"}})";
    };
    auto catalog = std::make_optional(bench.catalog(heldRegistry));

    // A QCoro task starts at once, so this line already runs up to the registry wait with the
    // first settings in hand. From here the update has to live on its own copies: reading the
    // catalog later would give it the /nonexistent PATH, or an object already destroyed by
    // reset().
    QCoro::Task<Toolchain::Manifest> update = catalog->update();
    // Neither an npm nor a fetch the update could still use once it waits on the registry.
    catalog->setEnvironment({ { u"PATH"_s, u"/nonexistent"_s } });
    catalog->setFetch(unreachableCatalogRegistry());
    catalog.reset();
    answer.reportFinished();

    EXPECT_EQ(test::runTask(std::move(update)), (Toolchain::Manifest { u"2.0.0"_s, u"npm"_s, kBenchNow }));
    EXPECT_EQ(bench.npmRuns(), 1);
}

// The whole way with the machine's npm: the registry read through the network fetch, npm
// installing from the same loopback registry, and the launcher starting what was chosen.
TEST(ToolchainCatalogTest, MachineNpmUpdatesInstallsAndSwitchesThroughTheRegistry)
{
    if (!QFileInfo(u"/usr/bin/npm"_s).isExecutable())
        GTEST_SKIP() << "npm is not installed at /usr/bin/npm (Debian packages nodejs and npm)";
    test::FakeNpmRegistry fake(u"@larkwell/fixture-tool"_s, u"fixture-tool"_s, { u"1.0.0"_s, u"1.2.3"_s });
    ASSERT_TRUE(fake.isReady()) << fake.setupError().toStdString();
    const test::TempDir work;
    const QString root = work.filePath(u"Larkwell"_s);
    const auto clock = std::make_shared<test::TestClock>();

    AgentAdapter adapter = AgentAdapter::decode(test::adapterEntry(u"fixture"_s));
    adapter.command = u"fixture-tool"_s;
    adapter.install.package = fake.packageName();
    adapter.install.binary = u"bin/fixture-tool"_s;
    adapter.version.pattern = u"version ([0-9.]+)"_s;
    // Every file npm would read or write lies inside `work`, and the fake is its one registry.
    const QMap<QString, QString> environment {
        { u"PATH"_s, u"/usr/local/bin:/usr/bin:/bin"_s },
        { u"HOME"_s, work.filePath(u"home"_s) },
        { u"npm_config_registry"_s, fake.registry().toString() },
        { u"npm_config_userconfig"_s, work.filePath(u"home/.npmrc"_s) },
        { u"npm_config_globalconfig"_s, work.filePath(u"npmrc"_s) },
        { u"npm_config_update_notifier"_s, u"false"_s },
        { u"npm_config_fetch_retries"_s, u"0"_s },
        { u"npm_config_loglevel"_s, u"warn"_s },
    };
    // The registry is given twice because it is read by two routes: the catalog looks up the
    // latest version at this address through the fetch, while npm takes its own from
    // npm_config_registry.
    const ToolchainCatalog catalog(
        adapter, root, environment, {}, [](QUrl at) { return Toolchain::networkFetch(at); }, clock, fake.registry());
    // Counts archive downloads alone; requests for package metadata go to the same fake and would
    // blur the count.
    const auto tarballsFetched = [&fake] {
        int count = 0;
        for (const test::RecordedRequest &request : fake.requests())
            count += request.path.endsWith(u".tgz"_s) ? 1 : 0;
        return count;
    };
    const auto launcherSays = [&] {
        const NativeCommand::Result result
            = NativeCommand::runBlocking(Toolchain::shim(adapter, root), { u"--version"_s }, std::nullopt, 60, true);
        return QString::fromUtf8(result.output).trimmed();
    };

    const Toolchain::Manifest newest { u"1.2.3"_s, u"npm"_s, kBenchNow };
    EXPECT_EQ(test::runTask(catalog.update(), std::chrono::minutes(3)), newest);
    EXPECT_EQ(catalog.versions(), catalogList({ { "1.2.3", true } }));
    EXPECT_EQ(launcherSays(), fake.versionLine(u"1.2.3"_s));
    const int fetchedOnce = tarballsFetched();
    EXPECT_EQ(fetchedOnce, 1);

    // Already there: asked again, nothing fetched or written.
    clock->advance(std::chrono::hours(1));
    // The clock has moved to 13:00, yet the manifest must still carry 12:00, which shows that the
    // record wasn't written again.
    EXPECT_EQ(test::runTask(catalog.update(), std::chrono::minutes(3)), newest);
    EXPECT_EQ(tarballsFetched(), fetchedOnce);

    EXPECT_EQ(test::runTask(catalog.install(u"1.0.0"_s), std::chrono::minutes(3)),
        (Toolchain::Manifest { u"1.0.0"_s, u"npm"_s, u"2026-01-01T13:00:00Z"_s }));
    EXPECT_EQ(catalog.versions(), catalogList({ { "1.2.3", false }, { "1.0.0", true } }));
    EXPECT_EQ(launcherSays(), fake.versionLine(u"1.0.0"_s));

    // The folder from the first update is still there, as install() prunes nothing, so switching
    // back needs no new install.
    EXPECT_EQ(catalog.use(u"1.2.3"_s), (Toolchain::Manifest { u"1.2.3"_s, u"npm"_s, u"2026-01-01T13:00:00Z"_s }));
    EXPECT_EQ(catalog.versions(), catalogList({ { "1.2.3", true }, { "1.0.0", false } }));
    EXPECT_EQ(launcherSays(), fake.versionLine(u"1.2.3"_s));
}
