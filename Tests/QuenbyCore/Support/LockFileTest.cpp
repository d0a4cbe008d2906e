#include "Support/LockFile.h"

#include "Support/LockFileFailure.h"
#include "Support/PosixError.h"

#include "Support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::TempDir;

namespace {

using std::chrono::milliseconds;

constexpr uid_t kLockOtherUser = 65534;

mode_t lockModeOf(const QString &path)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

qsizetype lockOpenDescriptors()
{
    return QDir(u"/proc/self/fd"_s).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

// Whether the unprivileged user can open `path` and hold a shared lock on it, asked in a
// child process that becomes that user (this process stays root). Gives 0 or the errno.
int lockSharedAsOtherUser(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(kLockOtherUser) != 0 || ::setuid(kLockOtherUser) != 0)
            ::_exit(255);
        const int descriptor = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            ::_exit(errno);
        ::_exit(::flock(descriptor, LOCK_SH | LOCK_NB) == 0 ? 0 : errno);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

template<typename Call> std::optional<LockFileFailure::Kind> lockFailureOf(Call call)
{
    try {
        call();
    } catch (const LockFileFailure &failure) {
        return failure.kind();
    }
    return std::nullopt;
}

TEST(LockFileTest, OpeningMakesAPrivateFolderAndFileAndNarrowsLooseOnesOfOurs)
{
    struct Case
    {
        const char *name;
        std::optional<mode_t> folderBefore; // none: missing
        std::optional<mode_t> fileBefore;
        mode_t folderAfter;
        mode_t fileAfter;
    };
    const Case cases[] = {
        { "nothing there", std::nullopt, std::nullopt, 0700, 0600 },
        { "already private", 0700, 0600, 0700, 0600 },
        { "left open by an older copy", 0755, 0644, 0700, 0600 },
        { "open to all", 0777, 0666, 0700, 0600 },
        // Narrower than needed is fine: flock needs only a read descriptor.
        { "read-only", 0700, 0400, 0700, 0400 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString folder = dir.filePath(u"Locks"_s);
        const QString path = folder + u"/x.lock"_s;
        if (c.folderBefore) {
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), *c.folderBefore), 0);
        }
        if (c.fileBefore) {
            dir.write(u"Locks/x.lock"_s, "");
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), *c.fileBefore), 0);
        }

        LockFile file = LockFile::open(path);
        EXPECT_EQ(lockModeOf(folder), c.folderAfter);
        EXPECT_EQ(lockModeOf(path), c.fileAfter);
        EXPECT_TRUE(file.tryLock());
    }
}

// Whoever opened a loose file before it was found keeps that descriptor, and with it the
// lock, whatever its mode becomes: the file at the path is a new one, and the lock ours.
TEST(LockFileTest, ALooseFileHeldByAnEarlierOpenerIsReplacedAndTheNewOneLocked)
{
    TempDir dir;
    const QString path = dir.write(u"Locks/x.lock"_s, "");
    const QByteArray encoded = QFile::encodeName(path);
    ASSERT_EQ(::chmod(encoded.constData(), 0644), 0);
    const int earlier = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(earlier, 0);
    ASSERT_EQ(::flock(earlier, LOCK_EX | LOCK_NB), 0);
    struct stat before
    {
    };
    ASSERT_EQ(::fstat(earlier, &before), 0);

    LockFile file = LockFile::open(path);
    EXPECT_TRUE(file.tryLock());

    struct stat after
    {
    };
    ASSERT_EQ(::stat(encoded.constData(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    // The file now at the path is the one locked here.
    const int probe = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    ::close(probe);
    // No temporary name is left behind in the folder.
    EXPECT_EQ(QDir(dir.filePath(u"Locks"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { u"x.lock"_s });
    ::close(earlier);
}

TEST(LockFileTest, ALockTakenOnAFileReplacedSinceItWasOpenedIsTakenAgainOnTheFileAtThePath)
{
    TempDir dir;
    const QString path = dir.write(u"Locks/x.lock"_s, "");
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(u"Locks"_s)).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    LockFile late = LockFile::open(path);
    // Another copy replaces the file after `late` opened it, and holds the new one.
    const QString fresh = dir.write(u"Locks/fresh"_s, "");
    ASSERT_EQ(::chmod(QFile::encodeName(fresh).constData(), 0600), 0);
    ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()), 0);
    LockFile holder = LockFile::open(path);
    ASSERT_TRUE(holder.tryLock());

    EXPECT_FALSE(late.tryLock());
    holder.unlock();
    EXPECT_TRUE(late.tryLock());
    EXPECT_FALSE(holder.tryLock());
}

TEST(LockFileTest, ACopyThatFoundTheLooseFileLateNeverReplacesAReplacementAnotherCopyHolds)
{
    TempDir dir;
    const QString folder = dir.filePath(u"Locks"_s);
    const QString path = dir.write(u"Locks/x.lock"_s, "");
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    // The replacing copies' turn, held here so the child stops at it having found the file loose.
    const int turn = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(turn, 0);
    ASSERT_EQ(::flock(turn, LOCK_EX), 0);
    struct stat folderStatus
    {
    };
    ASSERT_EQ(::fstat(turn, &folderStatus), 0);

    const pid_t child = ::fork();
    if (child == 0) {
        // The inherited descriptor shares this process's hold on the turn; the child's own
        // open must wait for it.
        ::close(turn);
        try {
            LockFile file = LockFile::open(path);
            ::_exit(file.tryLock() ? 1 : 0);
        } catch (...) {
            ::_exit(2);
        }
    }
    ASSERT_GT(child, 0);
    // /proc/locks lists a waiter with "->"; the child waits on the folder's inode.
    const QByteArray waiting = ":" + QByteArray::number(qulonglong(folderStatus.st_ino)) + " ";
    // However long a busy machine takes the child to get there; a child that ends first never
    // waited at all.
    bool blocked = false;
    int status = 0;
    bool ended = false;
    while (!blocked && !ended) {
        QFile locks(u"/proc/locks"_s);
        if (locks.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : locks.readAll().split('\n'))
                blocked |= line.contains("->") && line.contains(waiting);
        }
        if (!blocked) {
            ended = ::waitpid(child, &status, WNOHANG) == child;
            ::usleep(1000);
        }
    }
    ASSERT_TRUE(blocked) << "the child ended before it waited for its turn";

    // This copy replaces the loose file meanwhile and takes the lock on its replacement.
    const QString fresh = dir.write(u"Locks/fresh"_s, "");
    ASSERT_EQ(::chmod(QFile::encodeName(fresh).constData(), 0600), 0);
    ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()), 0);
    LockFile holder = LockFile::open(path);
    ASSERT_TRUE(holder.tryLock());
    ::close(turn);

    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the late copy held a lock of its own";
    // The file this copy holds is still the one at the path.
    const int probe = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
    ::close(probe);
}

// With the folder and the file readable to all, another user could open the file and hold
// it shared forever; once opened here, they can no longer open it.
TEST(LockFileTest, AnotherUserCannotOpenTheFileOnceItIsOpenedHere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    TempDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath(u"Locks"_s);
    const QString path = dir.write(u"Locks/x.lock"_s, "");
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    ASSERT_EQ(lockSharedAsOtherUser(path), 0) << "the other user could hold it before";

    LockFile file = LockFile::open(path);
    EXPECT_EQ(lockSharedAsOtherUser(path), EACCES);
    EXPECT_TRUE(file.tryLock());
}

TEST(LockFileTest, WhatAnotherUserOwnsIsRefusedAndLeftAsItIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    struct Case
    {
        const char *name;
        QString owned;
        mode_t mode;
    };
    const Case cases[] = {
        { "the file", u"Locks/x.lock"_s, 0644 },
        { "the folder", u"Locks"_s, 0755 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = dir.write(u"Locks/x.lock"_s, "");
        const QByteArray owned = QFile::encodeName(dir.filePath(c.owned));
        ASSERT_EQ(::chmod(owned.constData(), c.mode), 0);
        ASSERT_EQ(::chown(owned.constData(), kLockOtherUser, kLockOtherUser), 0);
        const qsizetype descriptors = lockOpenDescriptors();

        EXPECT_EQ(lockFailureOf([&] { (void)LockFile::open(path); }), LockFileFailure::Kind::notOwned);
        EXPECT_EQ(lockModeOf(dir.filePath(c.owned)), c.mode);
        EXPECT_EQ(lockOpenDescriptors(), descriptors);
    }
}

TEST(LockFileTest, WhatIsNotAPlainFileIsRefused)
{
    TempDir dir;
    const QString target = dir.write(u"target"_s, "keep");
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"Locks/folder.lock"_s)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(u"Locks/pipe.lock"_s)).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(target, dir.filePath(u"Locks/link.lock"_s)));
    dir.write(u"plain"_s, "");
    const qsizetype descriptors = lockOpenDescriptors();

    // What the checks find is a coded failure; what the system refuses keeps its number.
    for (const char *name : { "folder.lock", "pipe.lock" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(lockFailureOf([&] { (void)LockFile::open(dir.filePath(u"Locks/"_s + QString::fromLatin1(name))); }),
            LockFileFailure::Kind::notRegular);
    }
    struct Case
    {
        const char *name;
        QString path;
        int errorNumber;
    };
    const Case cases[] = {
        { "a link", dir.filePath(u"Locks/link.lock"_s), ELOOP },
        { "a file in the place of the folder", dir.filePath(u"plain/x.lock"_s), ENOTDIR },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)LockFile::open(c.path);
            ADD_FAILURE() << "expected a PosixError";
        } catch (const PosixError &error) {
            EXPECT_EQ(error.errorNumber(), c.errorNumber);
        }
    }
    EXPECT_EQ(lockOpenDescriptors(), descriptors);
    EXPECT_EQ(dir.read(u"target"_s), "keep");
}

TEST(LockFileTest, OneHolderAtATimeUntilTheDescriptorCloses)
{
    TempDir dir;
    const QString path = dir.filePath(u"x.lock"_s);
    std::optional<LockFile> first = LockFile::open(path);
    LockFile second = LockFile::open(path);
    ASSERT_TRUE(first->tryLock());
    EXPECT_FALSE(second.tryLock());
    first->unlock();
    EXPECT_TRUE(second.tryLock());
    EXPECT_FALSE(first->tryLock());
    second.unlock();

    ASSERT_TRUE(first->tryLock());
    first.reset();
    EXPECT_TRUE(second.tryLock());
}

// A holder that never lets go does not hold the waiter forever: the wait ends after its
// limit with a code, counted in pauses so no test sleeps.
TEST(LockFileTest, AWaitEndsAtItsLimitOrWhenTheHolderLetsGo)
{
    TempDir dir;
    const QString path = dir.filePath(u"x.lock"_s);
    LockFile holder = LockFile::open(path);
    ASSERT_TRUE(holder.tryLock());

    QList<milliseconds> pauses;
    const auto record = [&pauses](milliseconds pause) { pauses.append(pause); };
    LockFile waiter = LockFile::open(path);
    try {
        waiter.lock({ milliseconds(25), milliseconds(100), record });
        ADD_FAILURE() << "expected a LockFileFailure";
    } catch (const LockFileFailure &failure) {
        EXPECT_EQ(failure.kind(), LockFileFailure::Kind::busy);
        EXPECT_EQ(failure.code(), u"lock_busy"_s);
        EXPECT_EQ(failure.userText(), LockFileFailure::sentence(LockFileFailure::Kind::busy));
        EXPECT_EQ(failure.path(), path);
    }
    EXPECT_EQ(pauses, QList<milliseconds>(4, milliseconds(25)));

    // Let go during the second pause: the next try takes it.
    pauses.clear();
    waiter.lock({ milliseconds(25), milliseconds(100), [&](milliseconds pause) {
                     pauses.append(pause);
                     if (pauses.size() == 2)
                         holder.unlock();
                 } });
    EXPECT_EQ(pauses.size(), 2);
    EXPECT_FALSE(holder.tryLock());
}

TEST(LockFileTest, EachFailureHasItsCodeAndSentence)
{
    struct Row
    {
        LockFileFailure::Kind kind;
        QString code;
    };
    const Row rows[] = {
        { LockFileFailure::Kind::notOwned, u"lock_not_owned"_s },
        { LockFileFailure::Kind::notRegular, u"lock_not_regular"_s },
        { LockFileFailure::Kind::busy, u"lock_busy"_s },
    };
    QStringList sentences;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code.toStdString());
        const LockFileFailure failure(row.kind, u"/x.lock"_s);
        EXPECT_EQ(failure.code(), row.code);
        EXPECT_FALSE(failure.userText().isEmpty());
        EXPECT_FALSE(failure.userText().contains(u"/x.lock"_s));
        EXPECT_FALSE(sentences.contains(failure.userText()));
        sentences.append(failure.userText());
    }
}

} // namespace
