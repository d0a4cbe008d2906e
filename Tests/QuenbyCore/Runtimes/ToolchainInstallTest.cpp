/*
 * These tests take Toolchain through install, probe and reconcile inside temporary folders, with a
 * fake npm steered by FAKE_NPM_ variables in the environment it is given. A test bench holds the
 * root, that environment and a clock, and its helpers start an install, run the resulting launcher
 * and list what the tools folder holds. Where timing matters, named pipes hold npm at a known
 * point while the test cancels it or starts a second task. The install lock is observed from
 * outside through flock and /proc/locks. Failures are compared by their code, and the disk is
 * checked afterwards for leftovers.
 */
#include "Runtimes/ToolchainInstall.h"

#include "Agentd/NativeCommand.h"
#include "Cloud/CloudFailure.h"
#include "Fakes/Npm/FakeNpmProgram.h"
#include "Runtimes/AgentAdapter.h"
#include "Runtimes/Toolchain.h"
#include "Runtimes/ToolchainFailure.h"
#include "Support/AdapterFixtures.h"
#include "Support/LogCapture.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"
#include "Support/TestClock.h"
#include "Support/UntilDone.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

AgentAdapter installAdapter()
{
    AgentAdapter adapter = AgentAdapter::decode(test::adapterEntry(u"tool"_s));
    adapter.install.package = u"@acme/tool"_s;
    // The group takes the text after "tool " up to a space or line end, so "tool 1.0.0 first"
    // gives 1.0.0 and the stamp stays out of the version.
    adapter.version.pattern = u"tool ([^ \\n]+)"_s;
    return adapter;
}

// A tools root, a fake npm and the environment npm gets.
struct InstallBench
{
    // Members are initialised in the order they are declared, so the folder has to come before the
    // paths built from it.
    test::TempDir dir;
    QString root = dir.filePath(u"Larkwell"_s);
    QString npmFolder = dir.filePath(u"npm-bin"_s);
    QMap<QString, QString> environment;
    // The clock is shared with the installs, so a test can advance it between two of them and see
    // whether a manifest was written again.
    std::shared_ptr<test::TestClock> clock = std::make_shared<test::TestClock>();

    InstallBench()
    {
        test::writeFakeNpm(dir, u"npm-bin/npm"_s);
        // The fake's folder comes first on PATH, so it is found ahead of an npm installed on the
        // machine.
        environment = { { u"PATH"_s, npmFolder + u":/usr/bin:/bin"_s }, { u"FAKE_NPM_LOG"_s, log() } };
    }

    [[nodiscard]] QString log() const { return dir.filePath(u"npm.log"_s); }

    QMap<QString, QString> with(std::initializer_list<std::pair<QString, QString>> settings) const
    {
        // Works on a copy, so settings for one install do not leak into the next. A key already in
        // the environment is replaced.
        QMap<QString, QString> result = environment;
        for (const auto &[key, value] : settings)
            result.insert(key, value);
        return result;
    }

    QCoro::Task<Toolchain::Manifest> start(
        const QString &version, const QMap<QString, QString> &env, std::stop_token stop = {}) const
    {
        // The list of further npm locations is empty, so PATH alone decides which npm is found.
        // The task is handed back unfinished, which lets a test act while the install is running.
        return Toolchain::install(installAdapter(), version, root, env, {}, 60, std::move(stop), clock);
    }

    Toolchain::Manifest install(const QString &version, const QMap<QString, QString> &env) const
    {
        return test::runTask(start(version, env));
    }

    // What the launcher's program prints, or the exit status when it fails.
    [[nodiscard]] QByteArray runLauncher() const
    {
        const NativeCommand::Result result
            = NativeCommand::runBlocking(Toolchain::shim(installAdapter(), root), {}, std::nullopt, 20, true);
        // A failing launcher gives text such as "exit 1", so a comparison with the expected output
        // shows the status in the test report.
        return result.status == 0 ? result.output : "exit " + QByteArray::number(result.status);
    }

    [[nodiscard]] QStringList toolsEntries() const
    {
        // Hidden and system entries are included so that build folders with a leading dot and
        // broken links are seen as well. Sorting by name keeps the lists comparable.
        return QDir(Toolchain::tools(installAdapter(), root))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
};

QString installFailureCode(const std::function<void()> &work)
{
    try {
        work();
    } catch (const Failure &failure) {
        // Catching the base class covers the toolchain's own codes and other failures alike.
        // Exceptions of unrelated types pass through and fail the test.
        return failure.code();
    }
    return u"none"_s;
}

QByteArray readInstallFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so callers that need to tell missing from empty
    // check for existence themselves.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits, for a bounded time, for one line on a named pipe; false when none came.
bool awaitPipeLine(const QString &path)
{
    // Without O_NONBLOCK, opening the read end would block until a writer came, and an npm that
    // never started would hang the test.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    pollfd entry { descriptor, POLLIN, 0 };
    // The wait ends after 30 seconds. A writer that closes without sending anything raises POLLHUP
    // and not POLLIN, which counts as no line. The bytes are not read, as their arrival is the
    // whole signal.
    const bool ready = ::poll(&entry, 1, 30'000) == 1 && (entry.revents & POLLIN);
    ::close(descriptor);
    return ready;
}

void releasePipe(const QString &path)
{
    QFile pipe(path);
    // Opening a pipe for writing blocks until something has it open for reading, so this also
    // waits for npm to reach its read.
    ASSERT_TRUE(pipe.open(QIODevice::WriteOnly));
    pipe.write("go\n");
}

int tryInstallLock(const QString &lockFile)
{
    // A fresh open gives its own open file description, and flock treats that as a separate
    // holder. The lock therefore conflicts even when the install runs in this same process.
    const int descriptor = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    // The error is saved before close, which may change errno. Closing then drops the lock if it
    // was obtained, so the check leaves nothing held.
    const int result = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    ::close(descriptor);
    return result;
}

// True once the kernel lists a process waiting for the lock on `lockFile`.
bool someoneWaitsFor(const QString &lockFile)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(lockFile).constData(), &status) != 0)
        return false;
    // A line in /proc/locks names the file as major:minor:inode followed by a space. With the
    // colon and the space included, inode 12 matches ":12 " but neither ":112 " nor ":123 ".
    const QByteArray inode = ':' + QByteArray::number(qulonglong(status.st_ino)) + ' ';
    const QDeadlineTimer deadline(test::untilDoneMs);
    while (!deadline.hasExpired()) {
        const QList<QByteArray> lines = readInstallFile(u"/proc/locks"_s).split('\n');
        for (const QByteArray &line : lines) {
            // The kernel marks a blocked request with "->", so the line of the process holding the
            // lock does not count.
            if (line.contains("->") && line.contains(inode))
                return true;
        }
        QThread::yieldCurrentThread();
    }
    return false;
}

TEST(ToolchainInstallTest, NpmIsTheFirstExecutableOnTheGivenPathThenInTheLocations)
{
    const test::TempDir dir;
    // Returns the path in both cases, and leaves the execute bit off when asked, so that being
    // found depends on the permission and not on the name.
    const auto plant = [&](const QString &folder, bool executable) {
        const QString path = dir.write(folder + u"/npm"_s, "#!/bin/sh\n");
        QFile::setPermissions(path, executable ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
        return path;
    };
    const QString first = plant(u"a"_s, true);
    const QString plain = plant(u"b"_s, false);
    const QString located = plant(u"c"_s, true);
    // A folder normally carries execute bits, so a search that looked at permissions alone would
    // take this one.
    QDir().mkpath(dir.filePath(u"d/npm"_s));
    const QString a = dir.filePath(u"a"_s), b = dir.filePath(u"b"_s), c = dir.filePath(u"c"_s),
                  d = dir.filePath(u"d"_s), none = dir.filePath(u"none"_s);
    Q_UNUSED(plain)

    const struct
    {
        const char *name;
        std::optional<QString> path;
        QStringList locations;
        std::optional<QString> expected;
    } cases[] = {
        { "no PATH and no locations", std::nullopt, {}, std::nullopt },
        { "PATH wins over locations", a, { c }, first },
        { "empty entries are skipped", u"::"_s + none + u"::"_s + a, {}, first },
        { "not executable and folders named npm are skipped", b + u':' + d, { c }, located },
        { "locations after PATH", none, { none, c }, located },
        { "relative empty PATH entry is not the working folder", u":"_s, {}, std::nullopt },
    };
    // In the third row "::", the missing folder, "::" and a split into two empty entries, the
    // missing folder, another empty entry and a, so the search has to get past four entries to
    // reach the program in a. In the fourth, b holds a plain file and d a folder, so the search
    // falls through to the location c.
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        QMap<QString, QString> environment;
        // Without a value the key stays absent, which is a different case from an empty PATH.
        if (entry.path)
            environment.insert(u"PATH"_s, *entry.path);
        EXPECT_EQ(Toolchain::npm(environment, entry.locations), entry.expected);
    }
}

TEST(ToolchainInstallTest, VersionManagerFoldersComeInOrderWithNodeVersionsNewestFirst)
{
    const test::TempDir dir;
    // The .cache folder sits among the Node versions and must not turn up in the result, since its
    // name starts with a dot.
    for (const QString &folder : { u".nvm/versions/node/v10.0.0"_s, u".nvm/versions/node/v9.11.2"_s,
             u".nvm/versions/node/.cache"_s, u".local/share/fnm/node-versions/v20.1.0"_s })
        QDir().mkpath(dir.filePath(folder));
    const QString home = dir.path();
    const QString nvm = home + u"/.nvm/versions/node/"_s;
    const QString fnm = home + u"/.local/share/fnm/node-versions/"_s;
    // The fixed folders are listed although none was created under this home, so a caller has to
    // cope with paths that do not exist. Within one manager's folder, the installation/bin paths
    // of the versions come before their plain bin paths.
    EXPECT_EQ(Toolchain::versionManagerDirectories(home),
        (QStringList { u"/usr/local/bin"_s, u"/usr/bin"_s, home + u"/.volta/bin"_s, home + u"/.asdf/shims"_s,
            home + u"/.bun/bin"_s, home + u"/.local/share/pnpm"_s, home + u"/.n/bin"_s,
            nvm + u"v9.11.2/installation/bin"_s, nvm + u"v10.0.0/installation/bin"_s, nvm + u"v9.11.2/bin"_s,
            nvm + u"v10.0.0/bin"_s, fnm + u"v20.1.0/installation/bin"_s, fnm + u"v20.1.0/bin"_s }));
}

TEST(ToolchainInstallTest, InstallRunsNpmIntoItsOwnPrefixAndPutsTheVersionInUse)
{
    const InstallBench bench;
    // What an install cut short left behind.
    QDir().mkpath(Toolchain::tools(installAdapter(), bench.root) + u"/.install-0.9.0/bin"_s);
    // The fake writes the environment it received to this file.
    const QString envDump = bench.dir.filePath(u"npm.env"_s);

    const Toolchain::Manifest manifest = bench.install(
        u"1.2.0"_s, bench.with({ { u"FAKE_NPM_STAMP"_s, u"first"_s }, { u"FAKE_NPM_ENV"_s, envDump } }));

    // The time is the test clock's, so it can be compared as exact text.
    const Toolchain::Manifest expected { u"1.2.0"_s, u"npm"_s, u"2026-01-01T12:00:00Z"_s };
    EXPECT_EQ(manifest, expected);
    EXPECT_EQ(Toolchain::manifest(installAdapter(), bench.root), expected);
    const QString prefix = Toolchain::directory(installAdapter(), u"1.2.0"_s, bench.root);
    const QString staging = Toolchain::tools(installAdapter(), bench.root) + u"/.install-1.2.0"_s;
    const QList<QByteArray> arguments = readInstallFile(bench.log()).split('\n');
    // The log holds one argument per line and a "--" line after each run, and splitting after the
    // last line end leaves the final empty text. The prefix is the build folder and not the
    // version's own folder, so a run that fails cannot touch an install in use.
    EXPECT_EQ(arguments,
        (QList<QByteArray> { "install", "-g", "--prefix", QFile::encodeName(staging), "--allow-scripts=@acme/tool",
            "--no-audit", "--no-fund", "--cache", QFile::encodeName(Toolchain::cache(bench.root)), "@acme/tool@1.2.0",
            "--", "" }));
    // npm gets the environment it was given and nothing of the application's own.
    const QByteArray environment = readInstallFile(envDump);
    EXPECT_TRUE(environment.contains("FAKE_NPM_STAMP=first\n"));
    EXPECT_FALSE(environment.contains("\nHOME="));

    // The old .install-0.9.0 folder must be gone as well as this run's build folder. The lock file
    // stays.
    EXPECT_EQ(bench.toolsEntries(), (QStringList { u".lock"_s, u"1.2.0"_s }));
    EXPECT_EQ(Toolchain::installed(installAdapter(), bench.root), QStringList { u"1.2.0"_s });
    EXPECT_EQ(Toolchain::current(installAdapter(), bench.root), u"1.2.0"_s);
    // The program runs from its final folder here, although npm put it in the build folder.
    EXPECT_EQ(bench.runLauncher(), QByteArray("tool 1.2.0 first\n"));
    EXPECT_TRUE(QFileInfo(prefix + u"/bin/tool"_s).isSymLink());
    EXPECT_TRUE(QFileInfo(Toolchain::cache(bench.root)).isDir());
}

TEST(ToolchainInstallTest, AProgramReportingAnotherVersionIsKeptUnderTheVersionAskedFor)
{
    const InstallBench bench;
    const test::LogCapture log;
    const Toolchain::Manifest manifest
        = bench.install(u"2.0.0"_s, bench.with({ { u"FAKE_NPM_REPORTS"_s, u"2.0.0-build.7"_s } }));
    // The manifest records what the program says, while the folder and the launcher keep the
    // version asked for. Mixing the two would make the launcher point at a folder named
    // 2.0.0-build.7, which does not exist.
    EXPECT_EQ(manifest.version, u"2.0.0-build.7"_s);
    EXPECT_EQ(Toolchain::current(installAdapter(), bench.root), u"2.0.0"_s);
    EXPECT_EQ(Toolchain::installed(installAdapter(), bench.root), QStringList { u"2.0.0"_s });
    EXPECT_TRUE(log.tagged().contains(u"cloud: toolchain tool installed 2.0.0 which reports 2.0.0-build.7"_s));
}

TEST(ToolchainInstallTest, AnAbsoluteLinkIntoTheBuildFolderIsMadeRelative)
{
    const InstallBench bench;
    bench.install(u"1.0.0"_s, bench.with({ { u"FAKE_NPM_MODE"_s, u"absolute"_s }, { u"FAKE_NPM_STAMP"_s, u"s"_s } }));
    const QString link = Toolchain::target(installAdapter(), u"1.0.0"_s, bench.root);
    EXPECT_EQ(QFile::decodeName(QFileInfo(link).symLinkTarget().toUtf8()),
        Toolchain::directory(installAdapter(), u"1.0.0"_s, bench.root) + u"/lib/node_modules/tool/cli"_s);
    // readlink adds no terminating zero. The array starts zeroed and one byte is held back, so the
    // text always ends inside it.
    char text[512] = {};
    ASSERT_GT(::readlink(QFile::encodeName(link).constData(), text, sizeof text - 1), 0);
    // An absolute link would still name .install-1.0.0 and break once that folder is gone. A
    // relative one works from wherever the version folder ends up.
    EXPECT_EQ(QByteArray(text), QByteArray("../lib/node_modules/tool/cli"));
    EXPECT_EQ(bench.runLauncher(), QByteArray("tool 1.0.0 s\n"));
}

TEST(ToolchainInstallTest, AFailedReinstallLeavesTheWorkingInstallInPlace)
{
    const struct
    {
        const char *name;
        QString mode;
        QString code;
    } cases[] = {
        { "npm exits with a failure", u"fail"_s, Toolchain::Failure::installFailed.toString() },
        { "the program names no version", u"silent"_s, Toolchain::Failure::unverified.toString() },
        { "the program fails", u"broken"_s, Toolchain::Failure::unverified.toString() },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        // Each case gets its own bench, as leftovers from an earlier case would spoil the folder
        // lists.
        const InstallBench bench;
        const Toolchain::Manifest first
            = bench.install(u"1.0.0"_s, bench.with({ { u"FAKE_NPM_STAMP"_s, u"first"_s } }));
        // An hour passes so that a manifest rewritten by the failed install would carry another
        // time. Without this step both would be equal and the comparison below would prove
        // nothing.
        bench.clock->advance(std::chrono::hours(1));

        EXPECT_EQ(installFailureCode([&] {
            bench.install(
                u"1.0.0"_s, bench.with({ { u"FAKE_NPM_STAMP"_s, u"second"_s }, { u"FAKE_NPM_MODE"_s, entry.mode } }));
        }),
            entry.code);
        // The stamp tells the two programs apart, since both report version 1.0.0.
        EXPECT_EQ(bench.runLauncher(), QByteArray("tool 1.0.0 first\n"));
        EXPECT_EQ(Toolchain::manifest(installAdapter(), bench.root), first);
        EXPECT_EQ(bench.toolsEntries(), (QStringList { u".lock"_s, u"1.0.0"_s }));

        // A first install that fails leaves no folder for its version.
        EXPECT_EQ(installFailureCode([&] {
            bench.install(u"1.1.0"_s, bench.with({ { u"FAKE_NPM_MODE"_s, entry.mode } }));
        }),
            entry.code);
        // The failed 1.1.0 leaves neither its own folder nor a build folder, and 1.0.0 remains in
        // use.
        EXPECT_EQ(bench.toolsEntries(), (QStringList { u".lock"_s, u"1.0.0"_s }));
        EXPECT_EQ(Toolchain::current(installAdapter(), bench.root), u"1.0.0"_s);
    }
}

TEST(ToolchainInstallTest, AGoodReinstallReplacesTheVersionInOneStep)
{
    const InstallBench bench;
    bench.install(u"1.0.0"_s, bench.with({ { u"FAKE_NPM_STAMP"_s, u"first"_s } }));
    bench.install(u"1.0.0"_s, bench.with({ { u"FAKE_NPM_STAMP"_s, u"second"_s } }));
    EXPECT_EQ(bench.runLauncher(), QByteArray("tool 1.0.0 second\n"));
    // The replaced copy of 1.0.0 must not stay behind under another name.
    EXPECT_EQ(bench.toolsEntries(), (QStringList { u".lock"_s, u"1.0.0"_s }));
}

TEST(ToolchainInstallTest, CancellingWhileNpmRunsStopsItAndKeepsTheWorkingInstall)
{
    const InstallBench bench;
    bench.install(u"1.0.0"_s, bench.with({ { u"FAKE_NPM_STAMP"_s, u"first"_s } }));
    const QString started = bench.dir.filePath(u"started"_s);
    // Nothing is ever written to this pipe, so npm cannot finish by itself and the stop request
    // has to end it.
    const QString go = bench.dir.filePath(u"go"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(started).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(go).constData(), 0600), 0);

    std::stop_source stop;
    auto task = bench.start(u"1.0.0"_s,
        bench.with(
            { { u"FAKE_NPM_STAMP"_s, u"second"_s }, { u"FAKE_NPM_STARTED"_s, started }, { u"FAKE_NPM_GO"_s, go } }),
        stop.get_token());
    // The stop has to arrive while npm is running. Sent earlier, it could end the install before
    // npm started and test a different path.
    ASSERT_TRUE(awaitPipeLine(started));
    stop.request_stop();

    // Cancelling reaches the caller as the same code as a failed npm run.
    EXPECT_EQ(
        installFailureCode([&] { test::runTask(std::move(task)); }), Toolchain::Failure::installFailed.toString());
    EXPECT_EQ(bench.runLauncher(), QByteArray("tool 1.0.0 first\n"));
    EXPECT_EQ(bench.toolsEntries(), (QStringList { u".lock"_s, u"1.0.0"_s }));
}

// Gives an install the same result type as a reconcile, so that one variable can hold either task.
// The install is taken by value and so lives in this coroutine's frame for as long as it is
// awaited.
QCoro::Task<std::optional<QString>> reportedVersionOf(QCoro::Task<Toolchain::Manifest> install)
{
    const Toolchain::Manifest manifest = co_await std::move(install);
    co_return manifest.version;
}

TEST(ToolchainInstallTest, InstallsAndReconcilesWaitForARunningInstall)
{
    const struct
    {
        const char *name;
        bool reconcile;
        std::optional<QString> result;
        const char *launcher;
        int npmRuns;
    } cases[] = {
        { "another install", false, u"1.0.0"_s, "tool 1.0.0 second\n", 3 },
        // Probing before the install ends would find the old program and keep its version.
        { "a reconcile", true, u"1.0.0-new"_s, "tool 1.0.0-new first\n", 2 },
    };
    // Run counts include the first setup install. Another install adds the held run and its own,
    // giving 3, and its stamp "second" wins. A reconcile runs no npm, giving 2, and finds the
    // 1.0.0-new that the held install put in place.
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        const InstallBench bench;
        bench.install(u"1.0.0"_s, bench.with({ { u"FAKE_NPM_STAMP"_s, u"zero"_s } }));
        const QString started = bench.dir.filePath(u"started"_s);
        const QString go = bench.dir.filePath(u"go"_s);
        ASSERT_EQ(::mkfifo(QFile::encodeName(started).constData(), 0600), 0);
        ASSERT_EQ(::mkfifo(QFile::encodeName(go).constData(), 0600), 0);
        const QString lockFile = Toolchain::tools(installAdapter(), bench.root) + u"/.lock"_s;

        auto first = bench.start(u"1.0.0"_s,
            bench.with({ { u"FAKE_NPM_STAMP"_s, u"first"_s }, { u"FAKE_NPM_REPORTS"_s, u"1.0.0-new"_s },
                { u"FAKE_NPM_STARTED"_s, started }, { u"FAKE_NPM_GO"_s, go } }));
        ASSERT_TRUE(awaitPipeLine(started));
        // The lock is held for as long as npm runs, not just while folders are swapped.
        EXPECT_EQ(tryInstallLock(lockFile), EWOULDBLOCK);

        // Starting the second task has to return although the lock is taken. The wait cannot block
        // this thread, because this thread is the one that later lets npm go on.
        auto second = entry.reconcile
            ? Toolchain::reconcile(installAdapter(), bench.root, 20, {}, bench.clock)
            : reportedVersionOf(bench.start(u"1.0.0"_s, bench.with({ { u"FAKE_NPM_STAMP"_s, u"second"_s } })));
        // Npm is released once the second task is known to be waiting. Released sooner, the first
        // install might end before the second reached the lock, and the test would pass without
        // any waiting.
        ASSERT_TRUE(someoneWaitsFor(lockFile));
        // Two runs are the setup install and the one held at the pipe, so the waiting task has not
        // started npm.
        EXPECT_EQ(readInstallFile(bench.log()).count("--\n"), 2);
        releasePipe(go);

        test::runTask(std::move(first));
        EXPECT_EQ(test::runTask(std::move(second)), entry.result);
        EXPECT_EQ(readInstallFile(bench.log()).count("--\n"), entry.npmRuns);
        EXPECT_EQ(bench.runLauncher(), QByteArray(entry.launcher));
        // The lock must be free again once both tasks are done.
        EXPECT_EQ(tryInstallLock(lockFile), 0);
    }
}

TEST(ToolchainInstallTest, OnlyAVersionTextIsEverInstalled)
{
    const InstallBench bench;
    const QString canary = bench.dir.write(u"canary/keep.txt"_s, "kept");
    // The list mixes paths, a package alias, a tag, an empty text and texts with extra arguments.
    // Each has to be refused before it becomes part of a path or an npm argument.
    for (const QString &version : { u"../../../../canary"_s, u"../.."_s, u"npm:other@1.0.0"_s, u"1.0.0/../../x"_s,
             u"latest"_s, QString(), u"1.0.0 --global"_s, u"-1.0.0"_s }) {
        SCOPED_TRACE(qPrintable(version));
        EXPECT_EQ(installFailureCode([&] { bench.install(version, bench.environment); }),
            Toolchain::Failure::installFailed.toString());
    }
    // No log means npm was never run, and no root means the text was checked before any folder was
    // made.
    EXPECT_FALSE(QFileInfo::exists(bench.log()));
    EXPECT_FALSE(QFileInfo::exists(bench.root));
    EXPECT_EQ(readInstallFile(canary), QByteArray("kept"));
}

TEST(ToolchainInstallTest, WithoutNpmNothingIsMade)
{
    const InstallBench bench;
    // A PATH naming a missing folder and, further down, an environment without PATH must end the
    // same way, before the root is created.
    EXPECT_EQ(installFailureCode([&] {
        bench.install(u"1.0.0"_s, { { u"PATH"_s, bench.dir.filePath(u"none"_s) } });
    }),
        Toolchain::Failure::npmMissing.toString());
    EXPECT_EQ(installFailureCode([&] { bench.install(u"1.0.0"_s, {}); }), Toolchain::Failure::npmMissing.toString());
    EXPECT_FALSE(QFileInfo::exists(bench.root));
}

// A version folder with a program that prints `output` and exits with `status`.
void plantProbedVersion(const QString &root, const QString &version, const QByteArray &output, int status = 0)
{
    const QString path = Toolchain::target(installAdapter(), version, root);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The output becomes the format of a shell printf, so "\\n" in a test row reaches the script
    // as \n and prints as a line end, and \377 prints as one raw byte. A percent sign or a single
    // quote in a row would change the script.
    file.write("#!/bin/sh\nprintf '" + output + "'\nexit " + QByteArray::number(status) + "\n");
    // The file is closed before it is run, so the text is written out and Linux does not refuse it
    // as busy.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(ToolchainInstallTest, ProbeTakesTheVersionThePatternFinds)
{
    const struct
    {
        const char *name;
        QByteArray output;
        int status;
        QString pattern;
        std::optional<QString> expected;
    } cases[] = {
        { "first group", "tool 3.1.4 (build 9)\\n", 0, u"tool ([^ \\n]+)"_s, u"3.1.4"_s },
        { "whole match without a group", "v3.1.4\\n", 0, u"[0-9]+\\.[0-9]+"_s, u"3.1"_s },
        { "invalid bytes are replaced", "\\377 tool 1.0.0\\n", 0, u"tool ([0-9.]+)"_s, u"1.0.0"_s },
        { "a failing program", "tool 3.1.4\\n", 2, u"tool ([^ \\n]+)"_s, std::nullopt },
        { "no match", "nothing\\n", 0, u"tool ([^ \\n]+)"_s, std::nullopt },
        { "an invalid pattern", "tool 1\\n", 0, u"tool ("_s, std::nullopt },
        { "a group outside the match", "tool x\\n", 0, u"tool (\\d)?"_s, std::nullopt },
    };
    // With a group, its text is the version; without one, the whole match is, so v3.1.4 gives 3.1.
    // In the last row the pattern matches "tool " but its optional group takes no part, and that
    // counts as no version. The row with status 2 prints a version that would match, so the exit
    // status alone makes it fail.
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        const test::TempDir dir;
        plantProbedVersion(dir.path(), u"1.0.0"_s, entry.output, entry.status);
        AgentAdapter adapter = installAdapter();
        adapter.version.pattern = entry.pattern;
        const QString program = Toolchain::target(adapter, u"1.0.0"_s, dir.path());
        if (entry.expected) {
            EXPECT_EQ(test::runTask(Toolchain::probe(adapter, program, 20)), *entry.expected);
        } else {
            EXPECT_EQ(installFailureCode([&] { test::runTask(Toolchain::probe(adapter, program, 20)); }),
                Toolchain::Failure::unverified.toString());
        }
    }
}

TEST(ToolchainInstallTest, ReconcileWritesTheManifestOnlyWhenTheProgramSaysOtherwise)
{
    const struct
    {
        const char *name;
        bool launcher;
        int status;
        std::optional<Toolchain::Manifest> before;
        std::optional<QString> expected;
        std::optional<Toolchain::Manifest> after;
    } cases[] = {
        { "no launcher", false, 0, Toolchain::Manifest { u"1.0.0"_s, u"npm"_s, u"old"_s }, std::nullopt,
            Toolchain::Manifest { u"1.0.0"_s, u"npm"_s, u"old"_s } },
        { "a failing probe", true, 1, Toolchain::Manifest { u"1.0.0"_s, u"npm"_s, u"old"_s }, std::nullopt,
            Toolchain::Manifest { u"1.0.0"_s, u"npm"_s, u"old"_s } },
        { "already in line", true, 0, Toolchain::Manifest { u"1.0.1"_s, u"custom"_s, u"old"_s }, u"1.0.1"_s,
            Toolchain::Manifest { u"1.0.1"_s, u"custom"_s, u"old"_s } },
        { "another version keeps its source", true, 0, Toolchain::Manifest { u"1.0.0"_s, u"custom"_s, u"old"_s },
            u"1.0.1"_s, Toolchain::Manifest { u"1.0.1"_s, u"custom"_s, u"2026-01-01T12:00:00Z"_s } },
        { "no manifest", true, 0, std::nullopt, u"1.0.1"_s,
            Toolchain::Manifest { u"1.0.1"_s, u"npm"_s, u"2026-01-01T12:00:00Z"_s } },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        const test::TempDir dir;
        const AgentAdapter adapter = installAdapter();
        // The folder is called 1.0.0 while the program says 1.0.1, so the result shows which of
        // the two is believed.
        plantProbedVersion(dir.path(), u"1.0.0"_s, "tool 1.0.1\\n", entry.status);
        // Without a launcher no version is in use, so reconcile has nothing to ask and leaves the
        // manifest alone.
        if (entry.launcher)
            Toolchain::writeShim(adapter, u"1.0.0"_s, dir.path());
        if (entry.before)
            Toolchain::write(*entry.before, adapter, dir.path());
        const auto clock = std::make_shared<test::TestClock>();
        EXPECT_EQ(test::runTask(Toolchain::reconcile(adapter, dir.path(), 20, {}, clock)), entry.expected);
        // The time "old" shows whether the manifest was written. It survives when the versions
        // agree, and gives way to the clock's time when they differ. The source "custom" is kept
        // in both cases, and "npm" is filled in when there was no manifest.
        EXPECT_EQ(Toolchain::manifest(adapter, dir.path()), entry.after);
    }
    const test::TempDir empty;
    // On an empty root, reconcile must not even create the folder that would hold its lock.
    EXPECT_EQ(test::runTask(Toolchain::reconcile(installAdapter(), empty.path(), 20)), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(empty.filePath(u".larkwell"_s)));
}

} // namespace

TEST(ToolchainInstallTest, AnInstallLockOfAnotherUserIsRefusedNotWaitedOn)
{
    // Giving a file to another user needs root, so the test is skipped for other users.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the lock file to another user";
    const InstallBench bench;
    const QString tools = Toolchain::tools(installAdapter(), bench.root);
    ASSERT_TRUE(QDir().mkpath(tools));
    const QString lockFile = tools + u"/.lock"_s;
    {
        // The inner scope closes the file before its owner changes.
        QFile file(lockFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Someone else's file anyone may open: they could hold it for ever.
    ASSERT_EQ(::chown(QFile::encodeName(lockFile).constData(), 65534, 65534), 0);
    // Read access is enough to take a flock, so with 0644 the install could open and lock this
    // file. The refusal therefore has to come from looking at the owner.
    ASSERT_EQ(::chmod(QFile::encodeName(lockFile).constData(), 0644), 0);
    EXPECT_ANY_THROW(bench.install(u"1.0.0"_s, bench.with({ { u"FAKE_NPM_STAMP"_s, u"zero"_s } })));
    // The refusal comes before anything is put in use.
    EXPECT_FALSE(QFileInfo::exists(Toolchain::shim(installAdapter(), bench.root)));
}
