/*
 * Runs PrivateFolder::ensure on folders in different starting states and checks both the error
 * number it returns, 0 for success, and the mode left on disk. Each test sets up its state with
 * real chmod, link or chown calls in a TempDir, then reads the mode back through privateModeOf.
 * The expected owner is an argument, so a mismatch can be tested without root.
 */
#include "Support/PrivateFolder.h"

#include "Support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::TempDir;

namespace {

mode_t privateModeOf(const QString &path)
{
    struct stat status
    {
    };
    // lstat reports on a link itself, not its target. A path that can't be examined gives 0, which
    // matches no mode expected in these tests.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits: a
    // folder's 040755 becomes 0755.
    return status.st_mode & 07777;
}

// A folder the application keeps private ends up ours and 0700, or is refused; whatever is
// refused is left as it was.
TEST(PrivateFolderTest, EnsureMakesOrNarrowsOurFolderAndRefusesAnythingElse)
{
    struct Case
    {
        const char *name;
        std::optional<mode_t> before; // none: missing
        int error;
        mode_t after;
    };
    // The 0500 row is the one that gains a bit: the owner's write permission comes back, so the
    // result is exactly 0700 and not just the old mode with bits removed.
    const Case cases[] = {
        { "missing", std::nullopt, 0, 0700 },
        { "private already", 0700, 0, 0700 },
        { "readable to all", 0755, 0, 0700 },
        { "open to all", 0777, 0, 0700 },
        { "narrower than private", 0500, 0, 0700 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString folder = dir.filePath(u"parent/private"_s);
        if (c.before) {
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), *c.before), 0);
        }
        EXPECT_EQ(PrivateFolder::ensure(folder, ::geteuid()), c.error);
        EXPECT_EQ(privateModeOf(folder), c.after);
    }
}

TEST(PrivateFolderTest, EnsureRefusesALinkAFileAndAnotherOwner)
{
    TempDir dir;
    const QString real = dir.filePath(u"real"_s);
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0755), 0);
    ASSERT_TRUE(QFile::link(real, dir.filePath(u"link"_s)));
    dir.write(u"file"_s, "x");

    EXPECT_EQ(PrivateFolder::ensure(dir.filePath(u"link"_s), ::geteuid()), ELOOP);
    EXPECT_EQ(privateModeOf(real), 0755u);
    EXPECT_EQ(PrivateFolder::ensure(dir.filePath(u"file"_s), ::geteuid()), ENOTDIR);
    // The folder belongs to this user, so asking for the next user id makes the owners differ
    // without a chown.
    EXPECT_EQ(PrivateFolder::ensure(real, ::geteuid() + 1), EPERM);
    EXPECT_EQ(privateModeOf(real), 0755u);
}

TEST(PrivateFolderTest, EnsureLeavesAFolderOfAnotherUserAsItIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    TempDir dir;
    const QString theirs = dir.filePath(u"theirs"_s);
    ASSERT_TRUE(QDir().mkpath(theirs));
    ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0755), 0);
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);

    // Root may change this folder's mode, so the refusal has to come from comparing owners, not
    // from the system denying access.
    EXPECT_EQ(PrivateFolder::ensure(theirs, ::geteuid()), EPERM);
    EXPECT_EQ(privateModeOf(theirs), 0755u);
}

// Missing parents are made private too; existing ones are not the folder's to change.
TEST(PrivateFolderTest, EnsureMakesMissingParentsAndLeavesExistingOnes)
{
    TempDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"shared"_s)));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(u"shared"_s)).constData(), 0755), 0);
    EXPECT_EQ(PrivateFolder::ensure(dir.filePath(u"shared/a/b"_s), ::geteuid()), 0);
    EXPECT_EQ(privateModeOf(dir.filePath(u"shared"_s)), 0755u);
    EXPECT_EQ(privateModeOf(dir.filePath(u"shared/a"_s)), 0700u);
    EXPECT_EQ(privateModeOf(dir.filePath(u"shared/a/b"_s)), 0700u);
}

} // namespace
