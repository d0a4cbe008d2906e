/*
 * These tests cover the tool store on disk without running npm: its paths, version rules, launcher
 * script, manifest and pruning. Version folders are planted by hand with a small script that
 * prints its arguments, then Toolchain is asked to list, switch or remove them. The launcher and
 * the manifest are the state these calls share, since the version in use is read from the first
 * and what was recorded from the second. Many tests are tables of cases, with a new temporary
 * folder for each case that changes the store.
 */
#include "Runtimes/Toolchain.h"
#include "Runtimes/ToolVersion.h"

#include "Agentd/NativeCommand.h"
#include "Cloud/CloudFailure.h"
#include "Runtimes/AgentAdapter.h"
#include "Runtimes/ToolchainFailure.h"
#include "Support/AdapterFixtures.h"
#include "Support/PosixError.h"
#include "Support/TempDir.h"
#include "Support/TestClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

AgentAdapter storeAdapter()
{
    AgentAdapter adapter = AgentAdapter::decode(test::adapterEntry(u"tool"_s));
    // The command differs from the id, so a test can tell the launcher's name, toolcmd, from the
    // program's name, tool.
    adapter.command = u"toolcmd"_s;
    return adapter;
}

// A version folder whose program prints its arguments one per line, as an install leaves it.
void plantStoreVersion(const test::TempDir &dir, const QString &root, const QString &version, bool executable = true)
{
    // The path comes from Toolchain itself, so planted versions lie where the calls under test
    // look for them. The version text is not checked, which lets tests plant folders that an
    // install would refuse.
    const QString path = Toolchain::target(storeAdapter(), version, root);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n");
    // Closing writes the script out before a launcher runs it.
    file.close();
    // Without the execute bit the folder looks complete but its program cannot be started.
    ASSERT_TRUE(file.setPermissions(
        executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner : QFile::ReadOwner | QFile::WriteOwner));
    Q_UNUSED(dir)
}

mode_t storeMode(const QString &path)
{
    struct stat status
    {
    };
    // stat follows links, so the mode is that of the target. A missing path gives 0.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

QString storeFailureCode(const std::function<void()> &work)
{
    try {
        work();
    } catch (const Failure &failure) {
        return failure.code();
    }
    // This text is returned when nothing was thrown, so an expected failure that does not happen
    // shows up as a wrong code.
    return u"none"_s;
}

TEST(ToolchainTest, LayoutPathsLieUnderTheRoot)
{
    const AgentAdapter adapter = storeAdapter();
    const QString root = u"/r/Larkwell"_s;
    EXPECT_EQ(Toolchain::local(root), u"/r/Larkwell/.larkwell/local"_s);
    EXPECT_EQ(Toolchain::tools(adapter, root), u"/r/Larkwell/.larkwell/local/tools/tool"_s);
    EXPECT_EQ(Toolchain::directory(adapter, u"1.2.3"_s, root), u"/r/Larkwell/.larkwell/local/tools/tool/1.2.3"_s);
    EXPECT_EQ(Toolchain::target(adapter, u"1.2.3"_s, root), u"/r/Larkwell/.larkwell/local/tools/tool/1.2.3/bin/tool"_s);
    EXPECT_EQ(Toolchain::bin(root), u"/r/Larkwell/.larkwell/local/bin"_s);
    // Launchers of all tools share one bin folder under their command names, while programs lie in
    // a folder for each tool and version.
    EXPECT_EQ(Toolchain::shim(adapter, root), u"/r/Larkwell/.larkwell/local/bin/toolcmd"_s);
    EXPECT_EQ(Toolchain::cache(root), u"/r/Larkwell/.larkwell/local/cache/npm"_s);
    // The manifest lies under agents and not under local, apart from the programs and the cache.
    EXPECT_EQ(Toolchain::manifestURL(adapter, root), u"/r/Larkwell/.larkwell/agents/tool/larkwell.json"_s);
}

TEST(ToolchainTest, OnlyPlainSemanticVersionsAreVersionTexts)
{
    const struct
    {
        QString text;
        bool accepted;
    } cases[] = {
        { u"1.0.0"_s, true },
        { u"0.0.0"_s, true },
        { u"10.20.30"_s, true },
        { u"2.0.0-rc.1"_s, true },
        { u"1.0.0-alpha.beta.1"_s, true },
        { u"1.0.0-0.3.7"_s, true },
        { u"1.0.0-x-y-z.--"_s, true },
        { u"1.0.0-0alpha"_s, true },
        { u"1.0.0+20130313144700"_s, true },
        { u"1.0.0-beta+exp.sha.5114f85"_s, true },
        { u"1.0.0-"_s + QString(58, u'a'), true },
        { u"1.0.0-"_s + QString(59, u'a'), false },
        { QString(), false },
        { u"1"_s, false },
        { u"1.0"_s, false },
        { u"1.0.0.0"_s, false },
        { u"01.0.0"_s, false },
        { u"1.01.0"_s, false },
        { u"1.0.01"_s, false },
        { u"1.0.0-01"_s, false },
        { u"1.0.0-"_s, false },
        { u"1.0.0+"_s, false },
        { u"1.0.0-a..b"_s, false },
        { u"1.0.0-a_b"_s, false },
        { u"v1.0.0"_s, false },
        { u"latest"_s, false },
        { u"^1.0.0"_s, false },
        { u"1.0.0 || 2.0.0"_s, false },
        { u"../.."_s, false },
        { u".."_s, false },
        { u"1.0.0/../../.."_s, false },
        { u"npm:other@1.0.0"_s, false },
        { u"1.0.0\n"_s, false },
        { u" 1.0.0"_s, false },
        { u"1.0.0-ä"_s, false },
        { u"\uFF11.0.0"_s, false },
        { u"\u0661.0.0"_s, false },
    };
    // The two long rows fix the length limit: "1.0.0-" has 6 characters, so 58 more make 64 and
    // pass, and 59 make 65 and fail. Leading zeros are refused in the three numbers and in a
    // numeric part such as -01, but 0alpha is text and passes. The row with a line end catches a
    // pattern whose end anchor allows one, and the last rows catch digit checks that accept more
    // than ASCII.
    for (const auto &entry : cases) {
        SCOPED_TRACE(qPrintable(entry.text));
        EXPECT_EQ(ToolVersion::isStrict(entry.text), entry.accepted);
    }
}

TEST(ToolchainTest, VersionsOrderByLeadingNumbersThenText)
{
    const struct
    {
        QString a;
        QString b;
        int order;
    } cases[] = {
        { u"1.0"_s, u"1.0.0"_s, 0 },
        { u"1..2"_s, u"1.2"_s, 0 },
        { QString(), u"0"_s, 0 },
        { u"1.10.0"_s, u"1.9.9"_s, 1 },
        { u"2.0.0-rc.2"_s, u"2.0.0-rc.1"_s, 1 },
        { u"1.0.0-beta"_s, u"1.0.0"_s, 1 },
        { u"beta2"_s, u"1"_s, -1 },
        { u"v9.11.2"_s, u"v10.0.0"_s, 1 },
        { u"2.0.0"_s, u"10.0.0"_s, -1 },
        // Numbers past 64 bits and digits other than 0 to 9 count as 0.
        { u"99999999999999999999"_s, u"1"_s, -1 },
        { u"99999999999999999999"_s, u"0"_s, 1 },
        { u"\u0661.0"_s, u"1.0"_s, -1 },
    };
    // Missing and empty parts count for nothing, so 1.0 equals 1.0.0 and 1..2 equals 1.2. Numbers
    // compare by value, so 1.10.0 is above 1.9.9. A suffix puts a version above the same one
    // without it, so 1.0.0-beta comes after 1.0.0.
    for (const auto &entry : cases) {
        SCOPED_TRACE(qPrintable(entry.a + u" vs "_s + entry.b));
        EXPECT_EQ(Toolchain::compare(entry.a, entry.b), entry.order);
        // Swapping the two sides must flip the sign, or sorting would depend on the order of the
        // input.
        EXPECT_EQ(Toolchain::compare(entry.b, entry.a), -entry.order);
        // Equal versions have to give false, because std::sort needs a strict order.
        EXPECT_EQ(Toolchain::descending(entry.a, entry.b), entry.order == 1);
    }
}

TEST(ToolchainTest, LocationOfAFoundProgramNamesRootIdAndVersion)
{
    const struct
    {
        QString path;
        std::optional<Toolchain::Location> expected;
    } cases[] = {
        { u"/Users/a/.larkwell/local/tools/claude/2.1.0/bin/claude"_s,
            Toolchain::Location { u"/Users/a"_s, u"claude"_s, u"2.1.0"_s } },
        { u"/x/.larkwell/local/tools/codex/1.0.0"_s, Toolchain::Location { u"/x"_s, u"codex"_s, u"1.0.0"_s } },
        { u"/a/.larkwell/local/tools/a/1/.larkwell/local/tools/b/2"_s,
            Toolchain::Location { u"/a"_s, u"a"_s, u"1"_s } },
        { u"/Users/a/.larkwell/local/tools/claude"_s, std::nullopt },
        { u"/Users/a/.larkwell/local/tools/claude/"_s, std::nullopt },
        { u"/Users/a/.larkwell/local/tools//2.1.0/bin"_s, std::nullopt },
        { u"/Users/a/.larkwell/local/bin/claude"_s, std::nullopt },
        { u"/usr/bin/claude"_s, std::nullopt },
    };
    // The first tools folder in the path decides, so in the nested row the answer is a and 1, not
    // b and 2. Nothing needs to follow the version, but an id or version that is absent or empty
    // gives no location.
    for (const auto &entry : cases) {
        SCOPED_TRACE(qPrintable(entry.path));
        EXPECT_EQ(Toolchain::location(entry.path), entry.expected);
    }
}

TEST(ToolchainTest, LauncherQuotesArgumentsAndEscapesTheRoot)
{
    AgentAdapter adapter = storeAdapter();
    adapter.launchArguments = { u"--flag"_s, u"it's"_s };
    // Fixed arguments are put in single quotes. A quote inside one closes the text, adds an
    // escaped quote and opens it again, so it's becomes 'it'\''s'. The caller's arguments follow
    // through "$@", which keeps each of them whole.
    EXPECT_EQ(Toolchain::shimContent(adapter, u"1.0.0"_s, u"/r"_s),
        u"#!/bin/sh\nexec \"/r/.larkwell/local/tools/tool/1.0.0/bin/tool\" '--flag' 'it'\\''s' \"$@\"\n"_s);
    // Within double quotes the shell gives meaning to the backslash, the double quote, the dollar
    // sign and the backtick, so these four are escaped and the single quote is left as it is.
    EXPECT_EQ(Toolchain::escaped(u"a\\b\"c$d`e'f"_s), u"a\\\\b\\\"c\\$d\\`e'f"_s);
}

TEST(ToolchainTest, LauncherStartsTheProgramWithFixedThenCallerArguments)
{
    const test::TempDir dir;
    AgentAdapter adapter = storeAdapter();
    // Both arguments would change if the shell read them: the quote would end the text and $HOME
    // would be expanded.
    adapter.launchArguments = { u"it's"_s, u"$HOME"_s };
    const struct
    {
        QString root;
        bool found;
    } roots[] = {
        { dir.filePath(u"plain"_s), true },
        // Escaped in the launcher, so the raw path is not in its text.
        { dir.filePath(u"odd \"$HOME\" `x` \\ root"_s), false },
    };
    for (const auto &entry : roots) {
        SCOPED_TRACE(qPrintable(entry.root));
        plantStoreVersion(dir, entry.root, u"1.0.0"_s);
        Toolchain::writeShim(adapter, u"1.0.0"_s, entry.root);
        const QString launcher = Toolchain::shim(adapter, entry.root);
        // The launcher may be run by anyone who can reach it, but its folder is open to the owner
        // alone.
        EXPECT_EQ(storeMode(launcher), mode_t(0755));
        EXPECT_EQ(storeMode(Toolchain::bin(entry.root)), mode_t(0700));
        const NativeCommand::Result result
            = NativeCommand::runBlocking(launcher, { u"two words"_s, u"\"q\""_s }, std::nullopt, 20, true);
        EXPECT_EQ(result.status, 0);
        // The fixed arguments come first, then the caller's, each on a line of its own. "two
        // words" on one line shows that it was not split.
        EXPECT_EQ(result.output, QByteArray("it's\n$HOME\ntwo words\n\"q\"\n"));
        EXPECT_EQ(Toolchain::current(adapter, entry.root).has_value(), entry.found);
    }
}

TEST(ToolchainTest, ManifestIsWrittenCompactSortedAndPrivate)
{
    const test::TempDir dir;
    const AgentAdapter adapter = storeAdapter();
    const Toolchain::Manifest record { u"2.1.0"_s, u"npm"_s, u"2025-03-01T09:30:00Z"_s };
    // Reading before anything was written gives no manifest and does not throw.
    EXPECT_EQ(Toolchain::manifest(adapter, dir.path()), std::nullopt);
    EXPECT_EQ(Toolchain::write(record, adapter, dir.path()), record);
    const QString path = Toolchain::manifestURL(adapter, dir.path());
    EXPECT_EQ(dir.read(u".larkwell/agents/tool/larkwell.json"_s),
        QByteArray(R"({"source":"npm","updatedAt":"2025-03-01T09:30:00Z","version":"2.1.0"})"));
    // Both the file and its folder are private, whichever of them existed before the write.
    EXPECT_EQ(storeMode(path), mode_t(0600));
    EXPECT_EQ(storeMode(QFileInfo(path).path()), mode_t(0700));
    EXPECT_EQ(Toolchain::manifest(adapter, dir.path()), record);
    // Nothing but the manifest is left in its folder by the write.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { u"larkwell.json"_s });
}

TEST(ToolchainTest, InstalledVersionsAreVersionFoldersWithAnExecutableProgram)
{
    const test::TempDir dir;
    const AgentAdapter adapter = storeAdapter();
    EXPECT_TRUE(Toolchain::installed(adapter, dir.path()).isEmpty());
    EXPECT_EQ(Toolchain::current(adapter, dir.path()), std::nullopt);

    // The last two have a program that can run, so their names alone keep them off the list.
    for (const QString &version : { u"1.9.9"_s, u"1.10.0"_s, u"2.0.0-rc.1"_s, u".9.9.9"_s, u"not-a-version"_s })
        plantStoreVersion(dir, dir.path(), version);
    // This name is valid but its program cannot be executed, and the 4.0.0 folder made next has no
    // program at all.
    plantStoreVersion(dir, dir.path(), u"3.0.0"_s, false);
    QDir().mkpath(Toolchain::directory(adapter, u"4.0.0"_s, dir.path()));
    // The newest comes first, and 1.10.0 stands before 1.9.9 because parts compare as numbers.
    EXPECT_EQ(Toolchain::installed(adapter, dir.path()), (QStringList { u"2.0.0-rc.1"_s, u"1.10.0"_s, u"1.9.9"_s }));
}

TEST(ToolchainTest, CurrentIsTheInstalledVersionTheLauncherNames)
{
    const test::TempDir dir;
    const AgentAdapter adapter = storeAdapter();
    plantStoreVersion(dir, dir.path(), u"1.0.0"_s);
    plantStoreVersion(dir, dir.path(), u"1.1.0"_s);
    // The launcher names the older of the two, so current cannot be answered with the newest
    // version installed.
    Toolchain::writeShim(adapter, u"1.0.0"_s, dir.path());
    EXPECT_EQ(Toolchain::current(adapter, dir.path()), u"1.0.0"_s);

    // A launcher naming a version whose folder went names no current version.
    QDir(Toolchain::directory(adapter, u"1.0.0"_s, dir.path())).removeRecursively();
    EXPECT_EQ(Toolchain::current(adapter, dir.path()), std::nullopt);
}

TEST(ToolchainTest, UseSwitchesLauncherAndManifestOnlyToAnInstalledVersion)
{
    const test::TempDir dir;
    const AgentAdapter adapter = storeAdapter();
    const auto clock = std::make_shared<test::TestClock>();
    plantStoreVersion(dir, dir.path(), u"1.0.0"_s);
    plantStoreVersion(dir, dir.path(), u"1.1.0"_s);
    // This manifest names a version that is not installed, from another source. Switching has to
    // replace all three texts, the source included.
    Toolchain::write({ u"9.9.9"_s, u"homebrew"_s, u"x"_s }, adapter, dir.path());

    const Toolchain::Manifest used = Toolchain::use(adapter, u"1.0.0"_s, dir.path(), clock);
    const Toolchain::Manifest expected { u"1.0.0"_s, u"npm"_s, u"2026-01-01T12:00:00Z"_s };
    EXPECT_EQ(used, expected);
    EXPECT_EQ(Toolchain::manifest(adapter, dir.path()), expected);
    EXPECT_EQ(Toolchain::current(adapter, dir.path()), u"1.0.0"_s);

    // Versions that are not there, and texts that would lead out of the tools folder, change
    // nothing.
    plantStoreVersion(dir, dir.path(), u"../../../../outside"_s);
    // The second text climbs four folders from the tool's folder to the root, where a program that
    // can run was just planted, and the third leads to the installed 1.1.0. A test for an
    // executable file would accept both, so the text itself has to be checked.
    for (const QString &version : { u"2.0.0"_s, u"../../../../outside"_s, u"1.0.0/../1.1.0"_s }) {
        SCOPED_TRACE(qPrintable(version));
        EXPECT_EQ(storeFailureCode([&] { Toolchain::use(adapter, version, dir.path(), clock); }),
            Toolchain::Failure::notInstalled.toString());
        EXPECT_EQ(Toolchain::current(adapter, dir.path()), u"1.0.0"_s);
        // The manifest is compared whole, so a refused switch may not even change its time.
        EXPECT_EQ(Toolchain::manifest(adapter, dir.path()), expected);
    }
    // Writing the launcher directly refuses such a text as well, but reports it as a POSIX error
    // and not as a version that is not installed.
    EXPECT_EQ(storeFailureCode([&] { Toolchain::writeShim(adapter, u"../../x"_s, dir.path()); }), u"posix_error"_s);
}

TEST(ToolchainTest, PruneKeepsTheVersionInUseAndTheNewest)
{
    const struct
    {
        const char *name;
        QStringList versions;
        std::optional<QString> launcher;
        std::optional<QString> manifest;
        int keeping;
        QStringList removed;
    } cases[] = {
        { "oldest in use", { u"1.0.0"_s, u"2.0.0"_s, u"3.0.0"_s }, u"1.0.0"_s, std::nullopt, 2, { u"2.0.0"_s } },
        { "nothing in use", { u"1.0.0"_s, u"2.0.0"_s, u"3.0.0"_s }, std::nullopt, std::nullopt, 2, { u"1.0.0"_s } },
        { "keep none keeps one", { u"1.0.0"_s, u"2.0.0"_s, u"3.0.0"_s }, std::nullopt, std::nullopt, 0,
            { u"2.0.0"_s, u"1.0.0"_s } },
        { "negative keeps the one in use", { u"1.0.0"_s, u"2.0.0"_s }, u"1.0.0"_s, std::nullopt, -4, { u"2.0.0"_s } },
        { "manifest names the one in use", { u"1.0.0"_s, u"2.0.0"_s, u"3.0.0"_s }, std::nullopt, u"1.0.0"_s, 1,
            { u"3.0.0"_s, u"2.0.0"_s } },
        { "manifest names a missing version", { u"1.0.0"_s, u"2.0.0"_s }, std::nullopt, u"5.0.0"_s, 1, { u"1.0.0"_s } },
        { "room for all", { u"1.0.0"_s, u"2.0.0"_s }, u"1.0.0"_s, std::nullopt, 5, {} },
        { "nothing installed", {}, std::nullopt, std::nullopt, 1, {} },
    };
    // The number to keep counts the version in use. With 1.0.0 in use and 2 to keep, 1.0.0 and the
    // newest, 3.0.0, stay and 2.0.0 goes. Values below one count as one, so 0 still leaves 3.0.0.
    // Without a launcher the manifest names the version in use, but one that is not installed,
    // such as 5.0.0, protects nothing and the newest stays.
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        const test::TempDir dir;
        const AgentAdapter adapter = storeAdapter();
        for (const QString &version : entry.versions)
            plantStoreVersion(dir, dir.path(), version);
        // Never versions, so never pruned.
        plantStoreVersion(dir, dir.path(), u".install-0.1.0"_s);
        // Lower than the versions in the table, this one would go first if a folder without an
        // executable program counted as installed.
        plantStoreVersion(dir, dir.path(), u"0.0.1"_s, false);
        if (entry.launcher)
            Toolchain::writeShim(adapter, *entry.launcher, dir.path());
        if (entry.manifest)
            Toolchain::write({ *entry.manifest, u"npm"_s, u"t"_s }, adapter, dir.path());

        // Removed versions are returned newest first.
        EXPECT_EQ(Toolchain::prune(adapter, dir.path(), entry.keeping), entry.removed);
        QStringList left = entry.versions;
        for (const QString &gone : entry.removed)
            left.removeAll(gone);
        // The installed list comes newest first, so the versions left over are put in the same
        // order before comparing.
        std::sort(left.begin(), left.end(), Toolchain::descending);
        EXPECT_EQ(Toolchain::installed(adapter, dir.path()), left);
        for (const QString &gone : entry.removed)
            EXPECT_FALSE(QFileInfo::exists(Toolchain::directory(adapter, gone, dir.path())));
        // Neither folder is in the returned list, so the disk is checked to see that they were
        // left alone.
        EXPECT_TRUE(QFileInfo::exists(Toolchain::target(adapter, u".install-0.1.0"_s, dir.path())));
        EXPECT_TRUE(QFileInfo::exists(Toolchain::target(adapter, u"0.0.1"_s, dir.path())));
    }
}

TEST(ToolchainTest, PruneRemovesLinksInsideAVersionNotWhatTheyPointAt)
{
    const test::TempDir dir;
    const AgentAdapter adapter = storeAdapter();
    plantStoreVersion(dir, dir.path(), u"1.0.0"_s);
    plantStoreVersion(dir, dir.path(), u"2.0.0"_s);
    const QString outside = dir.write(u"outside/keep.txt"_s, "kept");
    ASSERT_TRUE(
        QFile::link(QFileInfo(outside).path(), Toolchain::directory(adapter, u"1.0.0"_s, dir.path()) + u"/lib-link"_s));

    // One version is kept and none is in use, so 2.0.0 stays and 1.0.0 goes together with the link
    // in it.
    EXPECT_EQ(Toolchain::prune(adapter, dir.path(), 1), QStringList { u"1.0.0"_s });
    // Following the link while removing would have deleted this file.
    EXPECT_EQ(dir.read(u"outside/keep.txt"_s), QByteArray("kept"));
}

} // namespace
