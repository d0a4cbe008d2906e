/*
 * Installs the larkwell shim on a temporary computer and checks which folder receives it, when the
 * login profile gains a PATH block, and what the Result and the log say. SetUp makes the folders
 * and the executable, and installer() returns an installer pointed at them, whose fields a test
 * may change before it calls install(). install() does the file work and returns a Result, which
 * log() turns into log lines in a separate call. The texts expected on disk come from
 * CommandLineTool, so these tests check where and when they are written, not their wording.
 */
#include "CommandLine/CommandLineToolInstaller.h"

#include "CommandLine/CommandLineTool.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// Failures show the result's fields rather than its bytes.
void PrintTo(const CommandLineToolInstaller::Result &result, std::ostream *out)
{
    // An absent value prints as none without quotes, so it cannot be mistaken for an empty string.
    // GoogleTest finds PrintTo by the namespace of its argument, so the function has to stay in
    // quenby, outside the unnamed namespace.
    const auto text = [](const std::optional<QString> &value) {
        return value ? "\"" + value->toStdString() + "\"" : std::string("none");
    };
    *out << "{installed " << text(result.installed) << ", unchanged " << result.unchanged << ", extendedProfile "
         << text(result.extendedProfile) << ", problem " << text(result.problem) << "}";
}

namespace {

using Result = CommandLineToolInstaller::Result;

// Uses lstat, so a link is not followed. The mask drops the file type but keeps the setuid, setgid
// and sticky bits, so an expected 0755 also says that none of those is set. A path that cannot be
// examined gives 0, which fails each comparison made here.
uint installerModeOf(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

// A temporary computer: a shared folder outside the home folder standing in for
// /usr/local/bin, a home folder, and the application's executable.
class CommandLineToolInstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(shared()));
        ASSERT_TRUE(QDir().mkpath(home()));
        executable = root.write(u"app/larkwell"_s, "#!/bin/sh\n");
        // Sets 0755 outright instead of relying on the mode the file was created with, because
        // install() refuses a program that others can write.
        ASSERT_TRUE(QFile::setPermissions(executable,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    }

    [[nodiscard]] QString shared() const { return root.filePath(u"shared-bin"_s); }
    [[nodiscard]] QString home() const { return root.filePath(u"home"_s); }
    // SetUp does not make this folder, so a test can tell whether install() did.
    [[nodiscard]] QString localBin() const { return home() + u"/.local/bin"_s; }
    [[nodiscard]] QString zprofile() const { return home() + u"/.zprofile"_s; }

    // Call this after SetUp, which fills in the executable. The PATH given here does not name
    // localBin(), so an install there has a reason to extend the profile unless the test changes
    // path or plants a mention of the folder.
    [[nodiscard]] CommandLineToolInstaller installer(const QStringList &destinations) const
    {
        CommandLineToolInstaller made(script, home(), u"/usr/bin:/bin"_s, executable, zprofile(), destinations);
        made.trustedFolder = root.path();
        return made;
    }

    // A file that cannot be opened gives a null string, which compares equal to an empty one, so
    // tests that care about absence ask QFileInfo::exists. Bytes that are not UTF-8 are lost in
    // the decoding; tests with such files compare root.read instead.
    [[nodiscard]] static QString read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    test::TempDir root;
    QString script = CommandLineTool::shippedScript();
    QString executable;
};

TEST_F(CommandLineToolInstallerTest, FreshInstallGoesToTheHomeFolderAndExtendsTheProfile)
{
    // The shared folder is missing, and a missing folder outside the home is never made.
    const QString missingShared = root.filePath(u"no-such-bin"_s);
    // The capture starts before install(), so the exact list checked at the end also rules out
    // extra lines from install() itself.
    const test::LogCapture log("cloud");
    const Result result = installer({ missingShared, localBin() }).install();
    CommandLineToolInstaller::log(result);

    const QString shim = localBin() + u"/larkwell"_s;
    EXPECT_EQ(result, (Result { .installed = shim, .unchanged = false, .extendedProfile = zprofile() }));
    EXPECT_FALSE(QFileInfo::exists(missingShared));
    EXPECT_EQ(read(shim), CommandLineTool::stamped(script, executable));
    EXPECT_EQ(installerModeOf(shim), 0755u);
    // umask can only be read by setting it, so it is put back at once. The shim must be 0755
    // whatever the mask is, while the folders made on the way follow it: a mask of 027 leaves
    // .local at 0755 & ~027 = 0750.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(installerModeOf(home() + u"/.local"_s), 0755u & ~uint(mask));
    EXPECT_EQ(read(zprofile()), CommandLineTool::profileBlock(localBin(), home()));
    EXPECT_EQ(log.leveled(),
        (QStringList { u"info: larkwell command installed at "_s + shim,
            u"info: added "_s + localBin() + u" to "_s + zprofile() }));
}

TEST_F(CommandLineToolInstallerTest, SecondRunFindsTheShimCurrentAndWritesNothing)
{
    // This run makes the shim and the profile block that the second run has to find; the second
    // uses a fresh installer, so nothing but the disk carries over.
    const Result first = installer({ localBin() }).install();
    ASSERT_TRUE(first.installed);
    const QString shim = *first.installed;
    const QDateTime written = QFileInfo(shim).lastModified();
    const QString profileText = read(zprofile());
    // A file replaced on disk would get a new inode.
    struct stat before = {};
    ASSERT_EQ(::stat(QFile::encodeName(shim).constData(), &before), 0);

    const test::LogCapture log("cloud");
    const Result second = installer({ localBin() }).install();
    CommandLineToolInstaller::log(second);

    // The fields left out stand for no value, so this also says that the profile was not extended
    // again and that no problem was reported.
    EXPECT_EQ(second, (Result { .installed = shim, .unchanged = true }));
    struct stat after = {};
    ASSERT_EQ(::stat(QFile::encodeName(shim).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // The inode shows a file swapped for another, and the time shows one rewritten in place, so
    // both are compared.
    EXPECT_EQ(QFileInfo(shim).lastModified(), written);
    EXPECT_EQ(read(zprofile()), profileText);
    EXPECT_EQ(read(zprofile()).count(CommandLineTool::profileMarker), 1);
    EXPECT_EQ(log.leveled(), QStringList { u"info: larkwell command already current at "_s + shim });
}

TEST_F(CommandLineToolInstallerTest, LeavesFilesItDidNotWriteAlone)
{
    const QString sharedShim = shared() + u"/larkwell"_s;
    const QString homeShim = localBin() + u"/larkwell"_s;
    struct Case
    {
        const char *name;
        // Runs only after the folders have been emptied for its case, not when the table is built.
        std::function<void()> plant;
        QString problem;
    };
    const QString foreign = u"#!/bin/sh\nexec /opt/other/larkwell \"$@\"\n"_s;
    const QList<Case> cases {
        { "someone else's script", [&] { root.write(u"shared-bin/larkwell"_s, foreign.toUtf8()); },
            sharedShim + u" already exists and was not installed by Larkwell, so it was left alone."_s },
        { "a program",
            [&] {
                // The length is given because the bytes include a zero, where a plain C string
                // would end. The literal is split because E is a hexadecimal digit and would
                // otherwise become part of the \x7f escape. The byte 0xff never occurs in UTF-8,
                // so the file cannot be read as text.
                root.write(u"shared-bin/larkwell"_s,
                    QByteArray("\x7f"
                               "ELF\xff\xfe\x00\x01",
                        8));
            },
            sharedShim + u" already exists and could not be read, so it was left alone."_s },
        { "a folder", [&] { QDir().mkpath(sharedShim); },
            sharedShim + u" already exists and could not be read, so it was left alone."_s },
        { "a link to our own shim",
            [&] {
                // The file behind the link carries a genuine stamp, so judging by the text alone
                // would take the link for an installed copy. The link must be refused all the
                // same, and the file behind it is compared at the end to show that nothing was
                // written through.
                const QString elsewhere = root.write(
                    u"elsewhere"_s, CommandLineTool::stamped(script, root.filePath(u"old/larkwell"_s)).toUtf8());
                QFile::link(elsewhere, sharedShim);
            },
            sharedShim + u" already exists and was not installed by Larkwell, so it was left alone."_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A shim or profile block left by the case before would turn the second install into an
        // unchanged one, so both folders start empty.
        QDir(shared()).removeRecursively();
        QDir().mkpath(shared());
        QDir(home()).removeRecursively();
        QDir().mkpath(home());
        c.plant();
        // isFile follows links, hence the separate check for one. The folder and the link leave
        // this empty and skip the byte comparison below.
        const QByteArray plantedBytes = QFileInfo(sharedShim).isFile() && !QFileInfo(sharedShim).isSymLink()
            ? root.read(u"shared-bin/larkwell"_s)
            : QByteArray();

        // Alone, the shared folder takes nothing and the reason is reported.
        EXPECT_EQ(installer({ shared() }).install(), (Result { .problem = c.problem }));
        // With the home folder after it, the copy goes there and no problem stays.
        EXPECT_EQ(installer({ shared(), localBin() }).install(),
            (Result { .installed = homeShim, .extendedProfile = zprofile() }));
        if (!plantedBytes.isEmpty()) {
            EXPECT_EQ(root.read(u"shared-bin/larkwell"_s), plantedBytes);
        }
        if (QFileInfo(sharedShim).isSymLink()) {
            EXPECT_EQ(read(root.filePath(u"elsewhere"_s)),
                CommandLineTool::stamped(script, root.filePath(u"old/larkwell"_s)));
        }
    }
}

TEST_F(CommandLineToolInstallerTest, ReplacesItsOwnCopyWhenOutOfDate)
{
    const QString shim = shared() + u"/larkwell"_s;
    // Each old copy carries a stamp and differs from the wanted one in a single part: the first in
    // the executable's path, the second in the script's digest. Either difference alone must cause
    // a replacement.
    const QList<std::pair<const char *, QString>> cases {
        { "application moved", CommandLineTool::stamped(script, root.filePath(u"old/larkwell"_s)) },
        { "older script", CommandLineTool::stamped(u"#!/bin/sh\nLARKWELL_INSTALLED_APP=\"\"\n"_s, executable) },
    };
    for (const auto &[name, old] : cases) {
        SCOPED_TRACE(name);
        // Overwrites the current copy that the previous round installed.
        root.write(u"shared-bin/larkwell"_s, old.toUtf8());
        // The home folder is offered as well, so a result in the shared folder shows that an
        // outdated copy is replaced in place rather than passed over.
        const Result result = installer({ shared(), localBin() }).install();
        EXPECT_EQ(result.installed, shim);
        EXPECT_FALSE(result.unchanged);
        EXPECT_EQ(result.problem, std::nullopt);
        EXPECT_EQ(read(shim), CommandLineTool::stamped(script, executable));
        EXPECT_EQ(installerModeOf(shim), 0755u);
    }
}

TEST_F(CommandLineToolInstallerTest, ReportsWhenNoFolderTakesTheShim)
{
    // A home folder path that runs into a file cannot be made; a folder outside the home
    // folder is never made.
    root.write(u"home/blocked"_s, "a file, not a folder\n");
    const QString noDirectory = u"No directory on this computer would take the larkwell command."_s;
    // A destination that is missing or cannot be made gives the general message and not one that
    // names a path, unlike a destination where a file is in the way.
    const QList<std::pair<const char *, QStringList>> cases {
        { "no folders", {} },
        { "missing shared folder", { root.filePath(u"missing"_s) } },
        { "home folder that cannot be made", { root.filePath(u"missing"_s), home() + u"/blocked/bin"_s } },
    };
    for (const auto &[name, destinations] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(installer(destinations).install(), (Result { .problem = noDirectory }));
        // Without a shim there is nothing to put on the PATH, so no profile may be created either.
        EXPECT_FALSE(QFileInfo::exists(zprofile()));
    }
    // File access is normally checked against the effective user, so this asks geteuid and not
    // getuid. With mode 0500 the folder exists and can be listed, but no file can be created in
    // it.
    if (::geteuid() != 0) {
        // Root writes anywhere, so the mode only tells for another account.
        QFile::setPermissions(shared(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(installer({ shared() }).install(), (Result { .problem = noDirectory }));
        QFile::setPermissions(shared(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(CommandLineToolInstallerTest, WritesNothingForAnExecutableOthersCouldReplace)
{
    struct Case
    {
        const char *name;
        std::function<QString()> prepare; // gives the executable
        // Left empty where the case does not fix the reason: contains is true for an empty text,
        // so only the start and the end of the message are checked then.
        QString reason;
    };
    const QList<Case> cases {
        { "program writable by others",
            [&] {
                // The program keeps this mode for the rest of the test, which is harmless because
                // each later case gives a path of its own.
                QFile::setPermissions(executable, QFile::permissions(executable) | QFileDevice::WriteOther);
                return executable;
            },
            u"program_writable_by_group_or_others"_s },
        { "folder writable by others",
            [&] {
                const QString program = root.write(u"open/larkwell"_s, "#!/bin/sh\n");
                // The program itself becomes 0500, so the folder's mode is the one thing left to
                // object to. chmod sets 0777 exactly, whereas a mode given at creation would be
                // narrowed by the umask.
                QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
                ::chmod(QFile::encodeName(root.filePath(u"open"_s)).constData(), 0777);
                return program;
            },
            u"folder_writable_by_group_or_others"_s },
        { "missing program", [&] { return root.filePath(u"gone/larkwell"_s); }, u"program_missing"_s },
        { "relative path", [] { return u"larkwell"_s; }, QString() },
        { "path with a line break", [&] { return root.filePath(u"new\nline/larkwell"_s); }, QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString program = c.prepare();
        // Both destinations could take the shim, so the refusal can come only from the executable
        // set on the next line.
        CommandLineToolInstaller made = installer({ shared(), localBin() });
        made.executable = program;
        const Result result = made.install();
        EXPECT_EQ(result.installed, std::nullopt);
        ASSERT_TRUE(result.problem);
        EXPECT_TRUE(result.problem->startsWith(program)) << result.problem->toStdString();
        EXPECT_TRUE(result.problem->contains(c.reason)) << result.problem->toStdString();
        EXPECT_TRUE(result.problem->endsWith(u"so the command was not installed."_s)) << result.problem->toStdString();
        // Even .local must not exist, so the executable has to be judged before any destination
        // folder is made.
        EXPECT_TRUE(QDir(shared()).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(home() + u"/.local"_s));
        EXPECT_FALSE(QFileInfo::exists(zprofile()));
    }
}

TEST_F(CommandLineToolInstallerTest, SharedFolderTakesOnlyAProgramNoAccountButRootCanReplace)
{
    // The person's own program is safe for them, but a shim in a folder every account uses
    // would let them run code as the others.
    uint person = ::getuid();
    // For root, the fixture's files already belong to root and would pass, so the program and its
    // folder are handed to another user number. chown takes bare numbers, so 4242 needs no
    // account.
    if (person == 0) {
        person = 4242;
        ASSERT_EQ(::chown(QFile::encodeName(executable).constData(), person, person), 0);
        ASSERT_EQ(::chown(QFile::encodeName(root.filePath(u"app"_s)).constData(), person, person), 0);
    }
    CommandLineToolInstaller made = installer({ shared(), localBin() });
    made.person = person;
    // Passing over the shared folder leaves no problem in the result, because the home folder then
    // took the shim.
    EXPECT_EQ(made.install(), (Result { .installed = localBin() + u"/larkwell"_s, .extendedProfile = zprofile() }));
    EXPECT_TRUE(QDir(shared()).isEmpty());
    if (::getuid() == 0) {
        // Owned by root all the way, the same program may be named there.
        ASSERT_EQ(::chown(QFile::encodeName(executable).constData(), 0, 0), 0);
        // The person is still 4242 and the destinations are the same, so ownership alone moves the
        // second install to the shared folder.
        ASSERT_EQ(::chown(QFile::encodeName(root.filePath(u"app"_s)).constData(), 0, 0), 0);
        EXPECT_EQ(made.install().installed, shared() + u"/larkwell"_s);
    }
}

TEST_F(CommandLineToolInstallerTest, ProfileIsExtendedOnlyWhenNothingNamesTheFolderYet)
{
    const QString marker = CommandLineTool::profileMarker.toString();
    struct Case
    {
        const char *name;
        QString path;
        QList<std::pair<QString, QByteArray>> files;
        bool extended;
    };
    // Each case that must not extend has a single cause. The first names the folder on the PATH,
    // with a trailing slash to be cleaned away, and has no files; the others keep a PATH without
    // the folder and mention it, or the marker, in one file. A mention counts wherever it stands,
    // even in a comment.
    const QList<Case> cases {
        { "folder on the login PATH", u"/usr/bin:"_s + localBin() + u"/"_s, {}, false },
        { "short form in .profile, even in a comment", u"/usr/bin"_s,
            { { u".profile"_s, "# see .local/bin some day\n" } }, false },
        { "full path in .bashrc", u"/usr/bin"_s,
            { { u".bashrc"_s, (u"PATH=$PATH:"_s + localBin() + u"\n"_s).toUtf8() } }, false },
        { "marker of an earlier run in .zshrc", u"/usr/bin"_s,
            { { u".zshrc"_s, (u"\n"_s + marker + u"\n"_s).toUtf8() } }, false },
        { "mention in .bash_login", u"/usr/bin"_s, { { u".bash_login"_s, "PATH=~/.local/bin:$PATH\n" } }, false },
        { "unrelated profiles", u"/usr/bin"_s,
            { { u".profile"_s, "umask 022\n" }, { u".zprofile"_s, "export EDITOR=vi\n" } }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(home()).removeRecursively();
        QDir().mkpath(home());
        for (const auto &[name, bytes] : c.files)
            root.write(u"home/"_s + name, bytes);
        // Read before install(), because the block has to follow the existing text: a profile
        // holding the EDITOR line keeps it in front.
        const QByteArray before = root.read(u"home/.zprofile"_s);
        CommandLineToolInstaller made = installer({ localBin() });
        made.path = c.path;
        const Result result = made.install();
        EXPECT_EQ(result.installed, localBin() + u"/larkwell"_s);
        // The type is spelled out because a QString and std::nullopt have no common type for the
        // conditional operator.
        EXPECT_EQ(result.extendedProfile, c.extended ? std::optional<QString>(zprofile()) : std::nullopt);
        if (c.extended)
            EXPECT_EQ(read(zprofile()), QString::fromUtf8(before) + CommandLineTool::profileBlock(localBin(), home()));
        else
            EXPECT_EQ(root.read(u"home/.zprofile"_s), before);
    }
}

TEST_F(CommandLineToolInstallerTest, WritesThroughALinkedProfileAndKeepsItsMode)
{
    // The real file lies outside the home folder, as with a dotfiles folder that the profile links
    // into.
    const QString target = root.write(u"dotfiles/profile"_s, "umask 022\n");
    // Mode 0600 is narrower than files usually get, so a file made anew in place of this one would
    // show.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    const QString profile = home() + u"/.profile"_s;
    ASSERT_TRUE(QFile::link(target, profile));

    CommandLineToolInstaller made = installer({ localBin() });
    made.profile = profile;
    EXPECT_EQ(made.install().extendedProfile, profile);
    // Writing a new file and renaming it over the profile's path would leave a plain file where
    // the link was, and the linked file without the block.
    EXPECT_TRUE(QFileInfo(profile).isSymLink());
    EXPECT_EQ(QFileInfo(profile).symLinkTarget(), target);
    EXPECT_EQ(read(target), u"umask 022\n"_s + CommandLineTool::profileBlock(localBin(), home()));
    EXPECT_EQ(installerModeOf(target), 0600u);

    // The next launch finds its block through the link and adds no second one.
    QFile::remove(localBin() + u"/larkwell"_s);
    // The shim was removed, so this run writes one again and cannot have skipped the profile
    // merely because the shim was current. The block already there is what stops a second one.
    EXPECT_EQ(made.install().extendedProfile, std::nullopt);
    EXPECT_EQ(read(target).count(CommandLineTool::profileMarker), 1);
}

TEST_F(CommandLineToolInstallerTest, ProfileOutsideTheUsualNamesIsStillExtendedOnlyOnce)
{
    CommandLineToolInstaller made = installer({ localBin() });
    // The other tests keep their profiles in dotfiles directly under the home folder. This one is
    // deeper, so install() must search the profile it is about to extend as well, or each new
    // install would append another block.
    made.profile = home() + u"/.config/shell/login"_s;
    root.write(u"home/.config/shell/login"_s, "# mine\n");
    EXPECT_EQ(made.install().extendedProfile, made.profile);
    QFile::remove(localBin() + u"/larkwell"_s);
    EXPECT_EQ(made.install().extendedProfile, std::nullopt);
    EXPECT_EQ(read(made.profile).count(CommandLineTool::profileMarker), 1);
}

TEST_F(CommandLineToolInstallerTest, ProfileThatIsNotTextIsLeftAlone)
{
    // The bytes 0xff and 0xfe are not UTF-8, and decoding and writing them back would change them,
    // so the file must stay as it is.
    const QByteArray binary("export A=\xff\xfe\n");
    root.write(u"home/.zprofile"_s, binary);
    const Result result = installer({ localBin() }).install();
    // The shim is still installed and no problem is reported; only the profile step is left out.
    EXPECT_EQ(result, (Result { .installed = localBin() + u"/larkwell"_s }));
    EXPECT_EQ(root.read(u"home/.zprofile"_s), binary);
}

TEST_F(CommandLineToolInstallerTest, LogsTheProblemAtErrorLevel)
{
    const test::LogCapture log("cloud");
    // With no destinations install() can only fail, and log() puts its own prefix before the
    // problem's text.
    CommandLineToolInstaller::log(installer({}).install());
    EXPECT_EQ(log.leveled(),
        QStringList {
            u"error: larkwell command not installed: No directory on this computer would take the larkwell command."_s });
}

} // namespace
} // namespace quenby
