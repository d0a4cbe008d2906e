#include "Credentials/ConnectHome.h"

#include "Support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

void setHomeModified(const QString &path, qint64 secondsSinceEpoch)
{
    const timespec times[2] { { time_t(secondsSinceEpoch), 0 }, { time_t(secondsSinceEpoch), 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(ConnectHomeTest, HomesArePrivateAndUnique)
{
    quenby::test::TempDir dir;
    const auto first = ConnectHome::make(dir.path());
    const auto second = ConnectHome::make(dir.path());
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(QFileInfo(*first).fileName().startsWith(u"larkwell-connect-"_s));
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(*first).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(ConnectHome::make(dir.filePath(u"missing"_s)), std::nullopt);
}

TEST(ConnectHomeTest, RemovingAHomeNeverFollowsALinkOut)
{
    quenby::test::TempDir dir;
    const QString outside = dir.write(u"outside/keep.txt"_s, "precious");
    const auto home = ConnectHome::make(dir.path());
    ASSERT_TRUE(home);
    dir.write(QFileInfo(*home).fileName() + u"/codex/auth.json"_s, "{}");
    ASSERT_TRUE(QFile::link(dir.filePath(u"outside"_s), *home + u"/codex/linked"_s));
    ASSERT_TRUE(QFile::link(outside, *home + u"/file-link"_s));

    ConnectHome::remove(*home);
    EXPECT_FALSE(QFileInfo::exists(*home));
    EXPECT_EQ(dir.read(u"outside/keep.txt"_s), "precious");
}

TEST(ConnectHomeTest, SweepRemovesOnlyOldHomesOfOurOwn)
{
    quenby::test::TempDir dir;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    const qint64 nowSeconds = now.toSecsSinceEpoch();
    dir.write(u"larkwell-connect-old/claude/.claude.json"_s, "{}");
    dir.write(u"larkwell-connect-hour/x"_s, "x");
    dir.write(u"other-old/x"_s, "x");
    dir.write(u"target/keep"_s, "keep");
    dir.write(u"larkwell-connect-file"_s, "x");
    ASSERT_TRUE(QFile::link(dir.filePath(u"target"_s), dir.filePath(u"larkwell-connect-link"_s)));
    setHomeModified(dir.filePath(u"larkwell-connect-old"_s), nowSeconds - 3601);
    setHomeModified(dir.filePath(u"larkwell-connect-hour"_s), nowSeconds - 3600);
    setHomeModified(dir.filePath(u"other-old"_s), nowSeconds - 100'000);
    setHomeModified(dir.filePath(u"larkwell-connect-file"_s), nowSeconds - 100'000);
    setHomeModified(dir.filePath(u"target"_s), nowSeconds - 100'000);
    setHomeModified(dir.filePath(u"larkwell-connect-link"_s), nowSeconds - 100'000);

    ConnectHome::sweep(dir.path(), now);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"larkwell-connect-old"_s)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"larkwell-connect-file"_s)));
    EXPECT_TRUE(QFileInfo(dir.filePath(u"larkwell-connect-hour"_s)).isDir());
    EXPECT_TRUE(QFileInfo(dir.filePath(u"other-old"_s)).isDir());
    EXPECT_TRUE(QFileInfo(dir.filePath(u"larkwell-connect-link"_s)).isSymLink());
    EXPECT_EQ(dir.read(u"target/keep"_s), "keep");

    ConnectHome::sweep(dir.filePath(u"missing"_s), now);
}

TEST(ConnectHomeTest, SweepLeavesAnotherUsersHome)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    quenby::test::TempDir dir;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    const QString theirs = dir.filePath(u"larkwell-connect-theirs"_s);
    dir.write(u"larkwell-connect-theirs/x"_s, "x");
    ASSERT_EQ(::lchown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    setHomeModified(theirs, now.toSecsSinceEpoch() - 100'000);
    ConnectHome::sweep(dir.path(), now);
    EXPECT_TRUE(QFileInfo(theirs).isDir());
}

TEST(ConnectHomeTest, RootMustBeAPrivateFolderOfOurOwn)
{
    quenby::test::TempDir dir;
    const uid_t me = ::geteuid();
    const QString runtimeDir = dir.filePath(u"run"_s);
    QDir().mkpath(runtimeDir);
    ::chmod(QFile::encodeName(runtimeDir).constData(), 0700);
    EXPECT_EQ(ConnectHome::rootIn(runtimeDir, dir.path(), me), runtimeDir);
    ::chmod(QFile::encodeName(runtimeDir).constData(), 0755);
    EXPECT_EQ(ConnectHome::rootIn(runtimeDir, dir.path(), me), std::nullopt);

    // Without a runtime folder: made in the shared folder, then checked on every use.
    const QString made = dir.filePath(u"larkwell-"_s + QString::number(me));
    EXPECT_EQ(ConnectHome::rootIn(QString(), dir.path(), me), made);
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(made).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(ConnectHome::rootIn(QString(), dir.path(), me + 1), std::nullopt);
    ::chmod(QFile::encodeName(made).constData(), 0777);
    EXPECT_EQ(ConnectHome::rootIn(QString(), dir.path(), me), std::nullopt);

    // A link planted in its place is refused, even to a private folder of ours.
    quenby::test::TempDir planted;
    const QString linkRoot = planted.filePath(u"larkwell-"_s + QString::number(me));
    ASSERT_TRUE(QFile::link(runtimeDir, linkRoot));
    ::chmod(QFile::encodeName(runtimeDir).constData(), 0700);
    EXPECT_EQ(ConnectHome::rootIn(QString(), planted.path(), me), std::nullopt);
    EXPECT_EQ(ConnectHome::rootIn(linkRoot, planted.path(), me), std::nullopt);
}

} // namespace
