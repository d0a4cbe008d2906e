#include "Account/AccountRenewalLock.h"

#include "Account/AccountRenewalFailure.h"
#include "Support/Failure.h"
#include "Support/LockFileFailure.h"
#include "Support/PosixError.h"

#include "Fakes/Platform/FakePlatform.h"
#include "QuenbyCore/Account/AccountRenewalTestSupport.h"
#include "Support/HelperProgram.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode;
}

// The access modes (O_RDONLY, O_WRONLY or O_RDWR) of this process's descriptors open on
// `path`, read from the kernel's own record of them.
QList<int> accessModesOn(const QString &path)
{
    QList<int> modes;
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir descriptors(u"/proc/self/fd"_s);
    for (const QString &entry : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(descriptors.filePath(entry)).symLinkTarget() != target)
            continue;
        QFile info(u"/proc/self/fdinfo/"_s + entry);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : info.readAll().split('\n')) {
            if (line.startsWith("flags:"))
                modes.append(int(line.mid(6).trimmed().toUInt(nullptr, 8) & O_ACCMODE));
        }
    }
    return modes;
}

class AccountRenewalLockTest : public ::testing::Test
{
protected:
    // A lock on the counting clock with the real pause and the real longest wait.
    AccountRenewalLock lockAt(const QString &path) const
    {
        return AccountRenewalLock(path, AccountRenewalLock::Timing(), clock);
    }

    // A lock that gives up after its first failed attempt: it succeeds only when free.
    AccountRenewalLock onlyIfFree(const QString &path) const
    {
        return AccountRenewalLock(
            path, AccountRenewalLock::Timing { std::chrono::milliseconds(25), std::chrono::milliseconds(0) }, clock);
    }

    TempDir dir;
    std::shared_ptr<CountingClock> clock = std::make_shared<CountingClock>();
};

TEST_F(AccountRenewalLockTest, FirstAcquireMakesOwnerOnlyFolderAndFileAndLeasesAtOnce)
{
    QDir().mkpath(dir.filePath(u"Shared"_s));
    ::chmod(QFile::encodeName(dir.filePath(u"Shared"_s)).constData(), 0755);

    const QString path = dir.filePath(u"Larkwell/AccountLocks/abc.lock"_s);
    const auto lease = runTask(lockAt(path).acquire());
    ASSERT_TRUE(lease);
    // One reading for the deadline and no failed attempt.
    EXPECT_EQ(clock->readings, 1);
    EXPECT_EQ(modeOf(dir.filePath(u"Larkwell"_s)), mode_t(S_IFDIR | 0700));
    EXPECT_EQ(modeOf(dir.filePath(u"Larkwell/AccountLocks"_s)), mode_t(S_IFDIR | 0700));
    EXPECT_EQ(modeOf(path), mode_t(S_IFREG | 0600));

    // An existing folder is left as it is; only the missing one is made.
    const auto nested = runTask(lockAt(dir.filePath(u"Shared/Locks/x.lock"_s)).acquire());
    EXPECT_EQ(modeOf(dir.filePath(u"Shared"_s)), mode_t(S_IFDIR | 0755));
    EXPECT_EQ(modeOf(dir.filePath(u"Shared/Locks"_s)), mode_t(S_IFDIR | 0700));

    lease->release();
    // The file stays, empty, for the next holder.
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFile(path).size(), 0);
}

TEST_F(AccountRenewalLockTest, AReadOnlyLockFileStillLocks)
{
    const QString path = dir.write(u"restored.lock"_s, "");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0400), 0);

    const auto lease = runTask(lockAt(path).acquire());
    ASSERT_TRUE(lease);
    // Root may open a 0400 file for writing anyway, so the descriptor itself is asked: it is
    // read-only, which is all a lock needs and what works for everyone else.
    EXPECT_EQ(accessModesOn(path), QList<int> { O_RDONLY });
    // A second holder still has to wait for it.
    EXPECT_THROW(runTask(onlyIfFree(path).acquire()), AccountRenewalFailure);
    lease->release();
    EXPECT_TRUE(runTask(onlyIfFree(path).acquire()));
    EXPECT_EQ(modeOf(path), mode_t(S_IFREG | 0400));
}

// A lock file another user could open could be held by them, shared, so that no renewal
// ever gets it: a loose one of ours is narrowed, one of theirs refused.
TEST_F(AccountRenewalLockTest, ALooseLockFileIsNarrowedAndOneOfAnotherUserRefused)
{
    const QString path = dir.write(u"Larkwell/AccountLocks/abc.lock"_s, "");
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(u"Larkwell/AccountLocks"_s)).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    auto lease = runTask(lockAt(path).acquire());
    ASSERT_TRUE(lease);
    EXPECT_EQ(modeOf(dir.filePath(u"Larkwell/AccountLocks"_s)), mode_t(S_IFDIR | 0700));
    EXPECT_EQ(modeOf(path), mode_t(S_IFREG | 0600));
    lease->release();

    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the file to another user needs root";
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    const qsizetype descriptors = openDescriptors();
    try {
        runTask(lockAt(path).acquire());
        ADD_FAILURE() << "expected a LockFileFailure";
    } catch (const LockFileFailure &failure) {
        EXPECT_EQ(failure.code(), u"lock_not_owned"_s);
    }
    EXPECT_EQ(openDescriptors(), descriptors);
    // No attempt was made on a file that is not ours.
    EXPECT_EQ(clock->readings, 1);
}

TEST_F(AccountRenewalLockTest, SecondAcquisitionWaitsAndGetsTheLockAtTheAttemptAfterRelease)
{
    const QString path = dir.filePath(u"Larkwell/AccountLocks/abc.lock"_s);
    const auto held = runTask(lockAt(path).acquire());

    const auto waiter = launch(lockAt(path).acquire());
    ASSERT_TRUE(spinFor([&] { return clock->readings >= 4; }));
    EXPECT_FALSE(waiter->done);

    const int readingsAtRelease = clock->readings;
    held->release();
    ASSERT_TRUE(spinFor([&] { return waiter->done; }));
    ASSERT_FALSE(waiter->error);
    ASSERT_TRUE(*waiter->value);
    // The attempt right after the release succeeded: no further failed attempt read the clock.
    EXPECT_EQ(clock->readings, readingsAtRelease);

    // And the lock is now really the waiter's.
    EXPECT_THROW(runTask(onlyIfFree(path).acquire()), AccountRenewalFailure);
}

TEST_F(AccountRenewalLockTest, GivesUpAtTheLongestWaitOnTheMonotonicClockWithTheTimeOutText)
{
    const QString path = dir.filePath(u"abc.lock"_s);
    const auto held = runTask(lockAt(path).acquire());
    const qsizetype descriptors = openDescriptors();

    const auto waiter = launch(lockAt(path).acquire());
    ASSERT_TRUE(spinFor([&] { return clock->readings >= 3; }));
    clock->clock.advance(std::chrono::milliseconds(34'999));
    const int before = clock->readings;
    ASSERT_TRUE(spinFor([&] { return clock->readings >= before + 2; }));
    EXPECT_FALSE(waiter->done);

    clock->clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(spinFor([&] { return waiter->done; }));
    const auto failure = failureAs<AccountRenewalFailure>(waiter->error);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), AccountRenewalFailure::Kind::Unreachable);
    EXPECT_EQ(failure->detail(), u"Another app copy is still renewing the account"_s);
    EXPECT_EQ(openDescriptors(), descriptors);
}

TEST_F(AccountRenewalLockTest, FileSystemFailuresCarryTheErrorNumberAndLeaveNothingOpen)
{
    const QString target = dir.write(u"target"_s, "keep");
    ASSERT_EQ(
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(dir.filePath(u"link.lock"_s)).constData()),
        0);
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath(u"missing"_s)).constData(),
                  QFile::encodeName(dir.filePath(u"dangling.lock"_s)).constData()),
        0);
    dir.write(u"plain"_s, "");

    struct Case
    {
        const char *name;
        QString path;
        int errorNumber;
    };
    const Case cases[] = {
        { "a link to a file", dir.filePath(u"link.lock"_s), ELOOP },
        { "a link to nothing", dir.filePath(u"dangling.lock"_s), ELOOP },
        { "a folder that is a file", dir.filePath(u"plain/x.lock"_s), ENOTDIR },
    };
    const qsizetype descriptors = openDescriptors();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            runTask(lockAt(c.path).acquire());
            ADD_FAILURE() << "expected a PosixError";
        } catch (const PosixError &error) {
            EXPECT_EQ(error.errorNumber(), c.errorNumber);
        }
        EXPECT_EQ(openDescriptors(), descriptors);
    }
    // Nothing was made through the links.
    EXPECT_FALSE(QFile::exists(dir.filePath(u"missing"_s)));
    EXPECT_EQ(dir.read(u"target"_s), "keep");
}

TEST_F(AccountRenewalLockTest, ReleasingTwiceUnlocksAndClosesOnce)
{
    const QString path = dir.filePath(u"abc.lock"_s);
    auto lease = runTask(lockAt(path).acquire());
    lease->release();

    // The freed descriptor number goes to the next open; a second close would take it away.
    const int other = ::open(QFile::encodeName(dir.write(u"other"_s, "x")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    lease->release();
    lease.reset();
    EXPECT_NE(::fcntl(other, F_GETFD), -1);
    ::close(other);

    EXPECT_TRUE(runTask(onlyIfFree(path).acquire()));
}

TEST_F(AccountRenewalLockTest, FreeingTheLastReferenceReleases)
{
    const QString path = dir.filePath(u"abc.lock"_s);
    const qsizetype descriptors = openDescriptors();
    auto lease = runTask(lockAt(path).acquire());
    EXPECT_EQ(openDescriptors(), descriptors + 1);
    EXPECT_THROW(runTask(onlyIfFree(path).acquire()), AccountRenewalFailure);

    lease.reset();
    EXPECT_EQ(openDescriptors(), descriptors);
    EXPECT_TRUE(runTask(onlyIfFree(path).acquire()));
}

TEST_F(AccountRenewalLockTest, CancellingTheWaitFailsAndLeavesNoDescriptorOpen)
{
    const QString path = dir.filePath(u"abc.lock"_s);
    const auto held = runTask(lockAt(path).acquire());
    const qsizetype descriptors = openDescriptors();

    std::stop_source stop;
    const auto waiter = launch(lockAt(path).acquire(stop.get_token()));
    ASSERT_TRUE(spinFor([&] { return clock->readings >= 3; }));
    EXPECT_EQ(openDescriptors(), descriptors + 1);
    stop.request_stop();
    ASSERT_TRUE(spinFor([&] { return waiter->done; }));
    EXPECT_TRUE(failureAs<CancelledError>(waiter->error));
    EXPECT_EQ(openDescriptors(), descriptors);

    // A stop requested before the first attempt wins even over a free lock.
    held->release();
    std::stop_source early;
    early.request_stop();
    EXPECT_THROW(runTask(lockAt(path).acquire(early.get_token())), CancelledError);
    EXPECT_EQ(openDescriptors(), descriptors - 1);
}

// A copy killed in the middle of a renewal holds the lock no more: the system drops it with
// the process's descriptors, and the next acquire gets it at its first attempt.
TEST_F(AccountRenewalLockTest, HolderKilledWhileRenewingReleasesTheLock)
{
    FakePlatform fake;
    fake.on("POST", u"/renew"_s, [](const RecordedRequest &) { return FakeResponse::stall(); });
    const QString store = dir.filePath(u"store"_s);
    QDir().mkpath(store);
    dir.write(u"store/credential.json"_s,
        QJsonDocument(QJsonObject { { u"accessToken"_s, u"access-1"_s }, { u"refreshToken"_s, u"refresh-1"_s },
                          { u"expiresAt"_s, u"2001-01-01T00:00:00.000Z"_s } })
            .toJson());
    const QString path = dir.filePath(u"Larkwell/AccountLocks/abc.lock"_s);

    QProcess helper;
    helper.start(helperProgram(u"account_renewal_helper"_s), { store, path, fake.origin().toString() + u"/renew"_s });
    ASSERT_TRUE(helper.waitForStarted(quenby::test::untilDoneMs));
    // The renewal is under way, so the helper holds the lock.
    ASSERT_TRUE(spinFor([&] { return fake.requestCount() == 1; }));
    EXPECT_THROW(runTask(onlyIfFree(path).acquire()), AccountRenewalFailure);

    helper.kill();
    ASSERT_TRUE(helper.waitForFinished(quenby::test::untilDoneMs));
    EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(runTask(onlyIfFree(path).acquire()));
}

} // namespace
