/*
 * Exercises the provider home functions on real files in temporary folders: where homes lie, which
 * variables point at them, how they are prepared, measured, copied, removed and migrated, and
 * which paths may be imported. Many checks compare text listings of whole trees, so contents,
 * modes and link targets are judged together. The migration cases share a fixture whose old home
 * must be planted before the move, and they replace single steps with failing ones, so no second
 * volume or full disk is needed. A small helper turns a raised PosixError into its number, with 0
 * for success.
 */
#include "Runtimes/ProviderHome.h"

#include "Runtimes/AgentAdapter.h"
#include "Runtimes/AgentAdapterRegistry.h"
#include "Runtimes/AgentAdapters.h"
#include "Runtimes/CLIProvider.h"
#include "Runtimes/MigrationFailure.h"
#include "Support/PosixError.h"
#include "Support/SourceTree.h"

#include "Support/AdapterFixtures.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QtGlobal>

#include <functional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Loaded on first use and then shared, so the tests that take it see the adapters from the source
// tree's own resource file.
const AgentAdapterRegistry &homeCatalogue()
{
    static const AgentAdapterRegistry registry
        = AgentAdapters::load(SourceTree::root() + u"/Resources/AgentAdapters.json"_s);
    return registry;
}

// Starts from the fixture entry for the id and replaces what the tests vary. The variable name is
// derived from the id, so agentx gives AGENTX_HOME, which need not be the name the real catalogue
// uses. The credentials object is replaced whole, leaving macKeychain as the one setting in it
// that differs between calls.
AgentAdapter homeAdapter(const QString &id, const QString &systemHome, bool macKeychain)
{
    QJsonObject object = adapterEntry(id);
    object.insert(u"systemHome"_s, systemHome);
    object.insert(u"homeEnvironmentKey"_s, QString(id.toUpper() + u"_HOME"_s));
    object.insert(u"credentials"_s,
        QJsonObject {
            { u"files"_s, QJsonArray {} }, { u"environment"_s, QJsonArray {} }, { u"macKeychain"_s, macKeychain } });
    return AgentAdapter::decode(object);
}

QUrl homeURL(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

// Uses lstat, so a link reports on itself and not on its target. The mask keeps the set-user-ID,
// set-group-ID and sticky bits beside the permissions, which lets a listing tell 4755 from 755. A
// failed call gives -1, which equals no real mode.
int homeMode(const QString &path)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

bool homeIsLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

// The error number a call raised as PosixError, or 0 when it raised nothing; anything
// else fails the test.
int homePosixErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const PosixError &error) {
        return error.errorNumber();
    }
    return 0;
}

// A folder's regular files, links and folders, each with what tells a faithful copy apart:
// contents, link targets, modes.
QStringList homeTreeListing(const QString &root)
{
    QStringList result;
    QDir dir(root);
    // Hidden brings in dot files, and System brings in links whose target is gone; without them a
    // copy could lose either unnoticed. Sorting by name makes two listings of equal trees equal
    // line by line.
    const QFileInfoList entries
        = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const QString mode = QString::number(homeMode(entry.filePath()), 8);
        // Links must be tested first, because isDir and isFile answer for the target. A link to a
        // folder would otherwise be walked as if its contents belonged to this tree.
        if (entry.isSymLink()) {
            // symLinkTarget gives an absolute path, which differs between the old and the new
            // home. Keeping the last part alone gives "current -> settings.json" in both, so the
            // listings stay comparable.
            result.append(name + u" -> "_s + QFile::symLinkTarget(entry.filePath()).section(u'/', -1));
        } else if (entry.isDir()) {
            result.append(name + u"/ "_s + mode);
            // Inner lines get the folder's name in front, so a tool inside bin appears as
            // "bin/tool 4755 #!/bin/sh".
            for (const QString &inner : homeTreeListing(entry.filePath()))
                result.append(name + u'/' + inner);
        } else if (entry.isFile()) {
            QFile file(entry.filePath());
            // A file that cannot be opened is still listed, with "?" for its contents. Pipes and
            // other special files match none of the branches and are left out.
            const QByteArray contents = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
            result.append(name + u' ' + mode + u' ' + QString::fromUtf8(contents));
        }
    }
    return result;
}

// An Application Support folder with an old home, and a folder root for the new one.
class ProviderHomeMigrationTest : public ::testing::Test
{
protected:
    // Makes the new root but not the support folder, so a test that plants nothing starts with no
    // old home at all.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        support = homeURL(dir.filePath(u"support"_s));
        root = homeURL(dir.filePath(u"root"_s));
        ASSERT_TRUE(QDir().mkpath(root.toLocalFile()));
        oldPath = ProviderHome::legacyDirectory(u"agentx"_s, support).toLocalFile();
        newPath = ProviderHome::directory(u"agentx"_s, root).toLocalFile();
    }

    // Plants a plain file, a hidden one, one in a subfolder and a link. The link's target is
    // relative, so it still points inside the home after a move. The listing is taken last so that
    // it covers everything planted.
    void plantOldHome()
    {
        dir.write(u"support/Larkwell/Agents/agentx/settings.json"_s, "{\"a\":1}");
        dir.write(u"support/Larkwell/Agents/agentx/.hidden"_s, "h");
        dir.write(u"support/Larkwell/Agents/agentx/agents/reviewer.md"_s, "# reviewer");
        ASSERT_TRUE(QFile::link(u"settings.json"_s, oldPath + u"/current"_s));
        before = homeTreeListing(oldPath);
    }

    MigrationResult migrate(const MigrationSteps &steps = MigrationSteps::system())
    {
        return ProviderHome::migrate(adapter, support, root, steps);
    }

    // The real steps, with a rename that finds the two folders on different volumes.
    static MigrationSteps acrossVolumes()
    {
        MigrationSteps steps = MigrationSteps::system();
        // The step returns the error number itself. EXDEV is the one answer in these tests that
        // sends migrate on to copying; with EACCES it gives up.
        steps.rename = [](const QByteArray &, const QByteArray &) { return EXDEV; };
        return steps;
    }

    TempDir dir;
    // Built without the keychain setting, since the moves here concern folders alone.
    AgentAdapter adapter = homeAdapter(u"agentx"_s, u"~/.agentx"_s, false);
    QUrl support;
    QUrl root;
    QString oldPath;
    QString newPath;
    // The old home as it was planted, and the measure for both homes afterwards. It stays empty
    // until plantOldHome has run.
    QStringList before;
};

} // namespace

TEST(ProviderHomeTest, LocationsFollowTheProductLayout)
{
    const QUrl root = homeURL(u"/data/root"_s);
    // A root that ends in a slash must give the same path as one that does not, with no doubled
    // separator.
    const QUrl slashed = homeURL(u"/data/root/"_s);
    const std::optional<CLIProvider> claude = CLIProvider::fromRawValue(u"claude"_s, homeCatalogue());
    ASSERT_TRUE(claude.has_value());

    EXPECT_EQ(ProviderHome::namespaceName, u".larkwell");
    EXPECT_EQ(ProviderHome::agents(root).toLocalFile(), u"/data/root/.larkwell/agents"_s);
    EXPECT_EQ(ProviderHome::agents(slashed).toLocalFile(), u"/data/root/.larkwell/agents"_s);
    EXPECT_EQ(ProviderHome::directory(u"codex"_s, root).toLocalFile(), u"/data/root/.larkwell/agents/codex"_s);
    EXPECT_EQ(ProviderHome::directory(*claude, slashed).toLocalFile(), u"/data/root/.larkwell/agents/claude"_s);
    EXPECT_EQ(ProviderHome::legacyDirectory(u"codex"_s, homeURL(u"/home/me/.local/share"_s)).toLocalFile(),
        u"/home/me/.local/share/Larkwell/Agents/codex"_s);
}

TEST(ProviderHomeTest, SystemDirectoryExpandsOnlyALeadingTilde)
{
    // The second row's home ends in a slash and must not produce a double one. In the last row the
    // tilde is in the middle of the path, where it is an ordinary folder name and stays.
    const struct
    {
        QString systemHome;
        QString home;
        QString expected;
    } cases[] = {
        { u"~/.agentx"_s, u"/home/me"_s, u"/home/me/.agentx"_s },
        { u"~/.agentx"_s, u"/home/me/"_s, u"/home/me/.agentx"_s },
        { u"~/.config/opencode"_s, u"/home/me"_s, u"/home/me/.config/opencode"_s },
        { u"/opt/agent"_s, u"/home/me"_s, u"/opt/agent"_s },
        { u"/opt/~/agent"_s, u"/home/me"_s, u"/opt/~/agent"_s },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.systemHome.toStdString());
        const AgentAdapter adapter = homeAdapter(u"agentx"_s, row.systemHome, false);
        EXPECT_EQ(ProviderHome::systemDirectory(adapter, homeURL(row.home)).toLocalFile(), row.expected);
    }
}

TEST(ProviderHomeTest, EnvironmentNamesTheHomeAndTheKeyringOverride)
{
    const QUrl home = homeURL(u"/home/me/.claude"_s);
    // The first two rows differ in macKeychain alone, which shows that the flag brings the
    // override in. The maps are compared whole, so an override that is present without text is not
    // the same as one that is absent.
    const struct
    {
        QString id;
        bool macKeychain;
        QMap<QString, QString> expected;
    } cases[] = {
        { u"claude"_s, true,
            { { u"CLAUDE_HOME"_s, u"/home/me/.claude"_s }, { u"CLAUDE_SECURESTORAGE_CONFIG_DIR"_s, QString() } } },
        { u"claude"_s, false, { { u"CLAUDE_HOME"_s, u"/home/me/.claude"_s } } },
        // Signing in through the keyring is not enough without a variable to move it.
        { u"codex"_s, true, { { u"CODEX_HOME"_s, u"/home/me/.claude"_s } } },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.id.toStdString());
        const AgentAdapter adapter = homeAdapter(row.id, u"~/.x"_s, row.macKeychain);
        const QMap<QString, QString> environment = ProviderHome::environment(adapter, home);
        EXPECT_EQ(environment, row.expected);
        EXPECT_EQ(ProviderHome::environmentKey(adapter), row.id.toUpper() + u"_HOME"_s);
    }
    EXPECT_EQ(ProviderHome::keychainPathOverrides(),
        (QMap<QString, QString> { { u"claude"_s, u"CLAUDE_SECURESTORAGE_CONFIG_DIR"_s } }));
}

TEST(ProviderHomeTest, TerminalEnvironmentPointsEveryRuntimeAtItsSettingsFolderWithItsFixedVariables)
{
    // These names come from the real catalogue, so claude has CLAUDE_CONFIG_DIR here and not the
    // CLAUDE_HOME that homeAdapter would derive. Since the whole map is compared, a variable too
    // many fails the test just as a missing one does.
    const QMap<QString, QString> expected {
        { u"USER"_s, u"me"_s },
        { u"CLAUDE_CONFIG_DIR"_s, u"/home/me/.claude"_s },
        { u"CLAUDE_SECURESTORAGE_CONFIG_DIR"_s, QString() },
        { u"DISABLE_AUTOUPDATER"_s, u"1"_s },
        { u"CODEX_HOME"_s, u"/home/me/.codex"_s },
        { u"OPENCODE_CONFIG_DIR"_s, u"/home/me/.config/opencode"_s },
        { u"OPENCODE_DISABLE_AUTOUPDATE"_s, u"1"_s },
    };
    EXPECT_EQ(ProviderHome::terminalEnvironment(homeCatalogue(), homeURL(u"/home/me"_s), u"me"_s), expected);
}

TEST(ProviderHomeTest, UserHomeComesFromTheEnvironmentThenThePasswordDatabase)
{
    ScopedEnvironment environment;
    environment.set("HOME", "/somewhere/else");
    EXPECT_EQ(ProviderHome::userHome().toLocalFile(), u"/somewhere/else"_s);

    // An empty HOME counts as no answer, and the lookup falls back to the password entry of the
    // effective user.
    environment.set("HOME", "");
    const passwd *entry = ::getpwuid(::geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(ProviderHome::userHome().toLocalFile(), QFile::decodeName(entry->pw_dir));
}

TEST(ProviderHomeTest, PrepareMakesPrivateFoldersAndAcceptsExistingOnes)
{
    TempDir dir;
    // Even a umask that would take the owner's own bits away leaves new folders at 0700.
    const mode_t previous = ::umask(0277);
    // Under this umask a plain mkdir with 0700 gives 0500, and an ordinary user could then not
    // make b inside a. The umask belongs to the whole process, so it is put back before the
    // assertion below can leave the test.
    const int made = homePosixErrorOf([&] { ProviderHome::prepare(homeURL(dir.filePath(u"a/b/c"_s))); });
    ::umask(previous);
    ASSERT_EQ(made, 0);
    for (const QString &folder : { u"a"_s, u"a/b"_s, u"a/b/c"_s })
        EXPECT_EQ(homeMode(dir.filePath(folder)), 0700) << folder.toStdString();

    // Existing folders are accepted and keep their modes.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"open"_s)));
    // The mode mkpath gives depends on the umask, so it is set by hand. 0755 also differs from
    // 0700, so a prepare that tightened existing folders would be noticed below.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(u"open"_s)).constData(), 0755), 0);
    EXPECT_EQ(homePosixErrorOf([&] { ProviderHome::prepare(homeURL(dir.filePath(u"open"_s))); }), 0);
    EXPECT_EQ(homePosixErrorOf([&] { ProviderHome::prepare(homeURL(dir.filePath(u"a/b/c"_s))); }), 0);
    EXPECT_EQ(homeMode(dir.filePath(u"open"_s)), 0755);

    // A settings folder the person keeps elsewhere and links in is still accepted.
    ASSERT_TRUE(QFile::link(dir.filePath(u"open"_s), dir.filePath(u"linked"_s)));
    EXPECT_EQ(homePosixErrorOf([&] { ProviderHome::prepare(homeURL(dir.filePath(u"linked/inner"_s))); }), 0);
    // The new folder appears behind the link, which shows that prepare went through it.
    // prepareNamespace has the opposite rule for the folders it makes.
    EXPECT_TRUE(QFileInfo(dir.filePath(u"open/inner"_s)).isDir());

    // A file in the way, as the folder or as a parent.
    dir.write(u"file"_s, "x");
    EXPECT_EQ(homePosixErrorOf([&] { ProviderHome::prepare(homeURL(dir.filePath(u"file"_s))); }), ENOTDIR);
    EXPECT_EQ(homePosixErrorOf([&] { ProviderHome::prepare(homeURL(dir.filePath(u"file/x"_s))); }), ENOTDIR);
}

TEST(ProviderHomeTest, PrepareNamespaceMakesItsThreeFoldersAndFollowsNoLink)
{
    TempDir dir;
    const QUrl root = homeURL(dir.filePath(u"root"_s));
    // The second run meets the folders made by the first and must accept them.
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(homePosixErrorOf([&] { ProviderHome::prepareNamespace(root); }), 0) << run;
    for (const QString &folder : { u".larkwell"_s, u".larkwell/agents"_s, u".larkwell/local"_s,
             u".larkwell/local/tools"_s, u".larkwell/local/bin"_s })
        EXPECT_EQ(homeMode(dir.filePath(u"root/"_s + folder)), 0700) << folder.toStdString();

    // A link standing for the product's folder, or one inside it, is refused, and nothing
    // is made where it points.
    const struct
    {
        QString link;
        QString planted;
    } cases[] = {
        { u"one/.larkwell"_s, QString() },
        { u"two/.larkwell/local"_s, u".larkwell"_s },
        { u"three/.larkwell/agents"_s, u".larkwell"_s },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.link.toStdString());
        // The first part of the link's path is the root for that row: "two/.larkwell/local" gives
        // "two", and the link points at "two-elsewhere".
        const QString caseRoot = row.link.section(u'/', 0, 0);
        const QString elsewhere = dir.filePath(caseRoot + u"-elsewhere"_s);
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        // Makes the real folders above the link, so the link itself is the single thing in the
        // way. For the second row that is a true .larkwell holding a linked local.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(dir.filePath(row.link)).path()));
        ASSERT_TRUE(QFile::link(elsewhere, dir.filePath(row.link)));
        EXPECT_EQ(homePosixErrorOf([&] { ProviderHome::prepareNamespace(homeURL(dir.filePath(caseRoot))); }), ELOOP);
        // An empty target shows that the refusal came before anything was made through the link.
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
    }
    // The path steps out of the root: a/.. is back at the root, the next .. is above it. It is
    // refused as an invalid argument.
    EXPECT_EQ(homePosixErrorOf([&] { ProviderHome::prepare(root, u"a/../../x"); }), EINVAL);
}

TEST(ProviderHomeTest, PrepareSystemHomesReportsEachFailureAndGoesOn)
{
    TempDir dir;
    // A regular file where codex wants its folder makes that one home fail.
    dir.write(u".codex"_s, "not a folder");
    const test::LogCapture log("provider");
    const QMap<QString, QString> failures = ProviderHome::prepareSystemHomes(homeCatalogue(), homeURL(dir.path()));

    // The result maps a runtime's id to the text of its failure and holds no entry for those that
    // succeeded.
    EXPECT_EQ(failures.keys(), QStringList { u"codex"_s });
    EXPECT_EQ(failures.value(u"codex"_s), PosixError(ENOTDIR).userText());
    EXPECT_EQ(
        log.messages(), QStringList { u"provider home codex was not prepared: "_s + PosixError(ENOTDIR).userText() });
    // The other homes are made in spite of the failure, including one that needs its parent
    // .config first.
    EXPECT_EQ(homeMode(dir.filePath(u".claude"_s)), 0700);
    EXPECT_EQ(homeMode(dir.filePath(u".config/opencode"_s)), 0700);
}

TEST(ProviderHomeTest, MeasureCountsRegularFilesWithoutFollowingLinks)
{
    TempDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"empty"_s)));
    // The pair holds the number of files, then their total size in bytes. Folders count towards
    // neither, so an empty one measures 0 and 0.
    EXPECT_EQ(ProviderHome::measure(homeURL(dir.filePath(u"empty"_s))), std::make_pair(qint64(0), qint64(0)));

    dir.write(u"tree/ten.txt"_s, "0123456789");
    dir.write(u"big/data"_s, QByteArray(1000, 'x'));
    // Following this link would add the 1000 bytes in big and give 2 files and 1010 bytes, where 1
    // and 10 are expected.
    ASSERT_TRUE(QFile::link(dir.filePath(u"big"_s), dir.filePath(u"tree/link"_s)));
    EXPECT_EQ(ProviderHome::measure(homeURL(dir.filePath(u"tree"_s))), std::make_pair(qint64(1), qint64(10)));

    dir.write(u"tree/.hidden/inner/.x"_s, "abc");
    // Hidden names count too: three more bytes in one more file turn 1 and 10 into 2 and 13.
    EXPECT_EQ(ProviderHome::measure(homeURL(dir.filePath(u"tree"_s))), std::make_pair(qint64(2), qint64(13)));

    // The starting point must itself be a real folder. A missing path, a link to a folder and a
    // plain file are refused alike, and are not measured as empty.
    for (const QString &unopenable : { u"missing"_s, u"tree/link"_s, u"tree/ten.txt"_s }) {
        SCOPED_TRACE(unopenable.toStdString());
        try {
            (void)ProviderHome::measure(homeURL(dir.filePath(unopenable)));
            ADD_FAILURE() << "measured";
        } catch (const MigrationFailure &failure) {
            EXPECT_EQ(failure.value(), MigrationFailure::incomplete);
        }
    }
}

TEST(ProviderHomeTest, CopyTreeKeepsContentsModesAndLinksAndWritesThroughNoLink)
{
    TempDir dir;
    dir.write(u"from/settings.json"_s, "{}");
    dir.write(u"from/.credentials.json"_s, "secret");
    dir.write(u"from/agents/reviewer.md"_s, "# r");
    dir.write(u"from/bin/tool"_s, "#!/bin/sh");
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(u"from/.credentials.json"_s)).constData(), 0600), 0);
    // Carries the set-user-ID bit, which the copy is expected to drop: 4755 in the source becomes
    // 755.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(u"from/bin/tool"_s)).constData(), 04755), 0);
    // A folder without write permission that still holds a file. For an ordinary user, the copy
    // can take on this mode no sooner than its contents have been written.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(u"from/agents"_s)).constData(), 0500), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(u"from"_s)).constData(), 0750), 0);
    ASSERT_TRUE(QFile::link(u"settings.json"_s, dir.filePath(u"from/current"_s)));
    // The target does not exist, so copying this link must not depend on opening what it names.
    ASSERT_TRUE(QFile::link(u"gone"_s, dir.filePath(u"from/dangling"_s)));
    // Opening a pipe for reading normally blocks until something writes to it, so a copy that
    // treated this as a file could hang. It is expected to be left out.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(u"from/pipe"_s)).constData(), 0600), 0);
    // A whole second avoids differences in how finely file systems store times, and a moment well
    // in the past cannot be confused with the time of the copy. The inner block closes the file
    // before the tree is copied.
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1'600'000'000);
    {
        QFile file(dir.filePath(u"from/settings.json"_s));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }

    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"to"_s)));
    ProviderHome::copyTree(homeURL(dir.filePath(u"from"_s)), homeURL(dir.filePath(u"to"_s)));

    // The source listing serves as the expectation, with the one line for bin/tool exchanged for
    // its mode without the special bit. The new line is appended out of place, so both lists are
    // sorted before they are compared.
    QStringList expected = homeTreeListing(dir.filePath(u"from"_s));
    expected.removeAll(u"bin/tool 4755 #!/bin/sh"_s);
    expected.append(u"bin/tool 755 #!/bin/sh"_s);
    expected.sort();
    QStringList copied = homeTreeListing(dir.filePath(u"to"_s));
    copied.sort();
    EXPECT_EQ(copied, expected);
    // A listing covers what is inside a folder and not the folder itself, so the mode of the top
    // folder needs its own check.
    EXPECT_EQ(homeMode(dir.filePath(u"to"_s)), 0750);
    EXPECT_TRUE(homeIsLink(dir.filePath(u"to/current"_s)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"to/pipe"_s)));
    EXPECT_EQ(QFileInfo(dir.filePath(u"to/settings.json"_s)).lastModified(), stamp);

    // A link already standing where a file goes is never written through.
    dir.write(u"victim"_s, "untouched");
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"trap"_s)));
    ASSERT_TRUE(QFile::link(dir.filePath(u"victim"_s), dir.filePath(u"trap/settings.json"_s)));
    EXPECT_EQ(homePosixErrorOf(
                  [&] { ProviderHome::copyTree(homeURL(dir.filePath(u"from"_s)), homeURL(dir.filePath(u"trap"_s))); }),
        EEXIST);
    EXPECT_EQ(dir.read(u"victim"_s), "untouched");

    // So the temporary folder can be removed by a user other than root.
    for (const QString &folder : { u"from/agents"_s, u"to/agents"_s, u"trap/agents"_s })
        ::chmod(QFile::encodeName(dir.filePath(folder)).constData(), 0700);
}

TEST(ProviderHomeTest, RemoveTreeRemovesLinksNotWhatTheyPointAt)
{
    TempDir dir;
    dir.write(u"outside/keep.txt"_s, "keep");
    dir.write(u"tree/a/b/c.txt"_s, "c");
    // One link lies inside the tree and the next is itself the path to remove. In both cases the
    // link must go and outside must stay.
    ASSERT_TRUE(QFile::link(dir.filePath(u"outside"_s), dir.filePath(u"tree/a/out"_s)));
    ASSERT_TRUE(QFile::link(dir.filePath(u"outside"_s), dir.filePath(u"top-link"_s)));

    ProviderHome::removeTree(homeURL(dir.filePath(u"tree"_s)));
    ProviderHome::removeTree(homeURL(dir.filePath(u"top-link"_s)));

    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"tree"_s)));
    // Asks for the link itself, because QFileInfo::exists follows links and would answer for
    // outside, which is still there.
    EXPECT_FALSE(homeIsLink(dir.filePath(u"top-link"_s)));
    EXPECT_EQ(dir.read(u"outside/keep.txt"_s), "keep");
    // Removing what is already gone raises ENOENT and does not pass as success.
    EXPECT_EQ(homePosixErrorOf([&] { ProviderHome::removeTree(homeURL(dir.filePath(u"tree"_s))); }), ENOENT);
}

TEST_F(ProviderHomeMigrationTest, NothingToMoveGivesNoneAndMakesNothing)
{
    EXPECT_EQ(migrate(), MigrationResult::none);
    // Even the agents folder is not made when there is nothing to move.
    EXPECT_FALSE(QFileInfo::exists(ProviderHome::agents(root).toLocalFile()));

    // With a new home and no old one the answer is still none, and the new home stays as it is.
    dir.write(u"root/.larkwell/agents/agentx/settings.json"_s, "new");
    EXPECT_EQ(migrate(), MigrationResult::none);
    EXPECT_EQ(dir.read(u"root/.larkwell/agents/agentx/settings.json"_s), "new");
}

TEST_F(ProviderHomeMigrationTest, BothHomesAreKeptAsTheyAreWithOneLogLine)
{
    plantOldHome();
    dir.write(u"root/.larkwell/agents/agentx/settings.json"_s, "new");
    // Each home has its own listing, because their contents differ and neither may be merged into
    // the other.
    const QStringList newBefore = homeTreeListing(newPath);
    const test::LogCapture log("provider");

    EXPECT_EQ(migrate(), MigrationResult::kept);
    EXPECT_EQ(log.messages(),
        QStringList { u"provider home agentx exists in both places; keeping the old one at "_s + oldPath });
    EXPECT_EQ(homeTreeListing(oldPath), before);
    EXPECT_EQ(homeTreeListing(newPath), newBefore);
}

TEST_F(ProviderHomeMigrationTest, SameVolumeMoveRenamesTheHome)
{
    plantOldHome();
    const test::LogCapture log("provider");
    EXPECT_EQ(migrate(), MigrationResult::moved);
    EXPECT_FALSE(QFileInfo::exists(oldPath));
    EXPECT_EQ(homeTreeListing(newPath), before);
    // The move has to make the agents folder above the new home, and makes it private.
    EXPECT_EQ(homeMode(ProviderHome::agents(root).toLocalFile()), 0700);
    // A move that succeeds writes nothing to the log.
    EXPECT_TRUE(log.entries().isEmpty());
}

TEST_F(ProviderHomeMigrationTest, RenameRefusedForAnotherReasonIsUnavailable)
{
    plantOldHome();
    MigrationSteps steps = MigrationSteps::system();
    // Any number but EXDEV would do for a refusal; this one must not lead to an attempt at
    // copying.
    steps.rename = [](const QByteArray &, const QByteArray &) { return EACCES; };
    const test::LogCapture log("provider");
    try {
        (void)migrate(steps);
        ADD_FAILURE() << "moved";
    } catch (const MigrationFailure &failure) {
        EXPECT_EQ(failure.value(), MigrationFailure::unavailable);
    }
    EXPECT_EQ(log.messages(), QStringList { u"provider home agentx could not be renamed: errno %1"_s.arg(EACCES) });
    EXPECT_EQ(homeTreeListing(oldPath), before);
    EXPECT_FALSE(QFileInfo::exists(newPath));
}

TEST_F(ProviderHomeMigrationTest, OtherVolumeMoveCopiesChecksAndRemovesTheOldHome)
{
    plantOldHome();
    const test::LogCapture log("provider");
    EXPECT_EQ(migrate(acrossVolumes()), MigrationResult::moved);
    EXPECT_FALSE(QFileInfo::exists(oldPath));
    EXPECT_EQ(homeTreeListing(newPath), before);
    EXPECT_TRUE(homeIsLink(newPath + u"/current"_s));
    EXPECT_TRUE(log.entries().isEmpty());
}

TEST_F(ProviderHomeMigrationTest, FailedOrShortCopyIsRemovedAndTheOldHomeStays)
{
    const PosixError full(ENOSPC);
    // Each row replaces the copy step alone and gives the text expected both from the raised
    // failure and in the log. The first two return normally, so their loss has to be found by the
    // check that follows the copy.
    const struct
    {
        const char *name;
        std::function<void(const QUrl &, const QUrl &)> copy;
        QString failure;
    } cases[] = {
        { "copy that lost a file",
            [](const QUrl &from, const QUrl &to) {
                ProviderHome::copyTree(from, to);
                QFile::remove(to.toLocalFile() + u"/agents/reviewer.md"_s);
            },
            MigrationFailure(MigrationFailure::incomplete).userText() },
        { "copy that lost bytes",
            [](const QUrl &from, const QUrl &to) {
                ProviderHome::copyTree(from, to);
                // Cuts settings.json from 7 bytes to 2. The home still has 3 regular files, but
                // their total falls from 18 bytes to 13, so comparing the number of files would
                // not be enough.
                QFile::resize(to.toLocalFile() + u"/settings.json"_s, 2);
            },
            MigrationFailure(MigrationFailure::incomplete).userText() },
        { "copy that failed half-way",
            [](const QUrl &from, const QUrl &to) {
                // The whole tree is written before the error is raised, so the cleanup has a full
                // copy to remove and not an empty folder.
                ProviderHome::copyTree(from, to);
                throw PosixError(ENOSPC);
            },
            full.userText() },
    };
    // Planted once for all rows, so each failed move must leave the old home whole for the next
    // one.
    plantOldHome();
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        MigrationSteps steps = acrossVolumes();
        steps.copy = row.copy;
        const test::LogCapture log("provider");
        // The rows raise either a MigrationFailure or a PosixError. Both are caught through
        // Failure, and the flag catches a move that raised nothing.
        bool failed = false;
        try {
            (void)migrate(steps);
        } catch (const Failure &failure) {
            failed = true;
            EXPECT_EQ(failure.userText(), row.failure);
        }
        EXPECT_TRUE(failed);
        EXPECT_EQ(log.messages(), QStringList { u"provider home agentx was left in place: "_s + row.failure });
        EXPECT_EQ(homeTreeListing(oldPath), before);
        EXPECT_FALSE(QFileInfo::exists(newPath));
    }
}

TEST_F(ProviderHomeMigrationTest, OldHomeThatCannotBeRemovedAfterAVerifiedCopyKeepsTheCopy)
{
    plantOldHome();
    MigrationSteps steps = acrossVolumes();
    // Removing the old home takes one file, then fails: the old home is no longer whole.
    steps.remove = [](const QUrl &folder) {
        QFile::remove(folder.toLocalFile() + u"/settings.json"_s);
        throw PosixError(EBUSY);
    };
    test::LogCapture log("provider");
    // The copy has been checked by now, so the cleanup used after a bad copy must not run here: it
    // would delete the last complete settings.json. The error from the removal still reaches the
    // caller.
    EXPECT_EQ(homePosixErrorOf([&] { (void)migrate(steps); }), EBUSY);
    EXPECT_EQ(
        log.messages(), QStringList { u"provider home agentx was left in place: "_s + PosixError(EBUSY).userText() });
    // The copy is the one whole setup left.
    EXPECT_EQ(homeTreeListing(newPath), before);
    EXPECT_FALSE(QFileInfo::exists(oldPath + u"/settings.json"_s));

    // The next run finds both and changes neither.
    log.clear();
    // This run uses the real steps. With both homes present it does not try the removal again,
    // even though the old one is now incomplete.
    EXPECT_EQ(migrate(), MigrationResult::kept);
    EXPECT_EQ(log.entries().size(), 1);
    EXPECT_EQ(homeTreeListing(newPath), before);
}

TEST_F(ProviderHomeMigrationTest, LinkForTheAgentsFolderStopsTheMoveBeforeAnythingChanges)
{
    plantOldHome();
    const QString elsewhere = dir.filePath(u"elsewhere"_s);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(root.toLocalFile() + u"/.larkwell"_s));
    // .larkwell is a real folder and the link stands one level below it, where the new home would
    // be made.
    ASSERT_TRUE(QFile::link(elsewhere, ProviderHome::agents(root).toLocalFile()));

    // The refusal must come before any step that moves or copies: the old home is unchanged and
    // the link's target stays empty.
    EXPECT_EQ(homePosixErrorOf([&] { (void)migrate(acrossVolumes()); }), ELOOP);
    EXPECT_EQ(homeTreeListing(oldPath), before);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST(ProviderHomeTest, ImportableLeavesOutHiddenAndPersonalNames)
{
    const AgentAdapterRegistry &registry = homeCatalogue();
    // The rows under agents have different results because the whole path is judged and not just
    // its first name: reviewer.md may be imported, while run.lock and a path with .. may not. An
    // empty path and a bare slash name nothing and are refused.
    const struct
    {
        QString runtime;
        QString path;
        bool importable;
    } cases[] = {
        { u"claude"_s, u".DS_Store"_s, false },
        { u"claude"_s, u"/"_s, false },
        { u"claude"_s, QString(), false },
        { u"claude"_s, u".credentials.json"_s, false },
        { u"claude"_s, u"projects/a"_s, false },
        { u"claude"_s, u"plans/x.md"_s, false },
        { u"claude"_s, u"agents/reviewer.md"_s, true },
        // Passes the first-name check but classifies as a path from the root.
        { u"claude"_s, u"//agents/reviewer.md"_s, false },
        { u"claude"_s, u"settings.json"_s, true },
        { u"claude"_s, u"agents/run.lock"_s, false },
        { u"claude"_s, u"agents/../x"_s, false },
        { u"codex"_s, u"sessions/2024/x.jsonl"_s, false },
        { u"codex"_s, u"history.jsonl"_s, false },
        { u"codex"_s, u"prompts/p.md"_s, true },
        { u"codex"_s, u"auth.json"_s, false },
        // No personal names: its conversations follow the class rules.
        { u"opencode"_s, u"storage/a"_s, true },
        { u"opencode"_s, u"log/today"_s, false },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(QString(row.runtime + u' ' + row.path).toStdString());
        // Looking up an unknown id gives a null pointer, so a runtime missing from the catalogue
        // stops the test here and is not dereferenced below.
        const AgentAdapter *adapter = registry.by(row.runtime);
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(ProviderHome::importable(row.path, *adapter, registry.sharedNever()), row.importable);
    }
    // opencode has no entry, which is why its storage folder can be imported above. The sizes pin
    // the lists, so adding or dropping a name has to be repeated here.
    EXPECT_EQ(ProviderHome::personalNames().keys(), (QStringList { u"claude"_s, u"codex"_s }));
    EXPECT_EQ(ProviderHome::personalNames().value(u"claude"_s).size(), 16);
    EXPECT_EQ(ProviderHome::personalNames().value(u"codex"_s).size(), 10);
}

TEST(ProviderHomeTest, ProviderFormsAnswerFromTheSharedCatalogue)
{
    // The forms that take a provider answer from the shared catalogue, which this variable can
    // redirect to another file. Comparing that with the one from the source tree would then mean
    // nothing.
    if (qEnvironmentVariableIsSet("LARKWELL_ADAPTERS_PATH"))
        GTEST_SKIP() << "the environment names another catalogue";
    const QUrl home = homeURL(u"/home/me"_s);
    for (const QString &id : homeCatalogue().ids()) {
        SCOPED_TRACE(id.toStdString());
        // Made without a catalogue argument, unlike the provider in
        // LocationsFollowTheProductLayout, so the shared one is used.
        const std::optional<CLIProvider> provider = CLIProvider::fromRawValue(id);
        ASSERT_TRUE(provider.has_value());
        const AgentAdapter &adapter = *homeCatalogue().by(id);
        EXPECT_EQ(ProviderHome::environmentKey(*provider), adapter.homeEnvironmentKey);
        EXPECT_EQ(ProviderHome::systemDirectory(*provider, home), ProviderHome::systemDirectory(adapter, home));
        EXPECT_EQ(ProviderHome::environment(*provider, home), ProviderHome::environment(adapter, home));
        // The results may differ from one runtime to the next, so the two forms are compared with
        // each other and not with fixed answers.
        for (const QString &path : { u"agents/x.md"_s, u"history.jsonl"_s, u"auth.json"_s, u".env"_s }) {
            EXPECT_EQ(ProviderHome::importable(path, *provider),
                ProviderHome::importable(path, adapter, homeCatalogue().sharedNever()))
                << path.toStdString();
        }
    }
}
