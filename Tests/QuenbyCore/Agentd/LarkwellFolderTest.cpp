/*
 * Runs LarkwellFolder::prepare() against real folders, links and files in a temporary home and
 * checks the outcome as an error kind, or none on success. The fixture makes the home but not the
 * Larkwell folder in it, so each test sets up what prepare() will find there. Checks on ownership
 * and write access depend on the user, so as root they switch to another user for the call and
 * back before looking at the result. The last test covers the codes, texts, equality and hashes of
 * the errors themselves.
 */
#include "Agentd/LarkwellFolder.h"

#include "Agentd/LarkwellFolderError.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::TempDir;

namespace {

using Kind = LarkwellFolderError::Kind;

// The failure prepare() gives, or nothing when it succeeds.
std::optional<Kind> larkwellFolderFailure(const LarkwellFolder &folder)
{
    try {
        const QUrl url = folder.prepare();
        // A success must also return the URL the object already shows. A mismatch is recorded as a
        // test failure, although the caller still gets nullopt.
        EXPECT_EQ(url, folder.url);
        return std::nullopt;
    } catch (const LarkwellFolderError &error) {
        return error.kind();
    }
}

// Uses lstat, so a link would report its own mode and not that of its target. The mask drops the
// file type and keeps the permission, set-id and sticky bits. A path that cannot be examined gives
// 0.
mode_t larkwellModeOf(const QString &path)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

// Access checks let root through whatever the mode, so under root the checks that concern
// another user run as the unprivileged user 65534 and come back to root afterwards.
constexpr uid_t kOtherUser = 65534;

// Holds the other user's identity for as long as the object lives. It has to be created as root,
// and active() must be checked, because a constructor that failed to switch leaves the object
// usable.
class AsOtherUser
{
public:
    AsOtherUser()
    {
        // The saved ids stay 0, which is what lets the destructor return to root. The group goes
        // first, since after the user change the process would lack the privilege to take on a
        // foreign group.
        m_active = ::setresgid(kOtherUser, kOtherUser, 0) == 0 && ::setresuid(kOtherUser, kOtherUser, 0) == 0;
    }
    ~AsOtherUser()
    {
        // Aborts if root cannot be regained, because the tests that follow would otherwise run as
        // the wrong user.
        if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0)
            std::abort();
    }
    // A copy would switch back to root in its own destructor, while the first object still counts
    // as active.
    AsOtherUser(const AsOtherUser &) = delete;
    AsOtherUser &operator=(const AsOtherUser &) = delete;

    [[nodiscard]] bool active() const { return m_active; }

private:
    bool m_active = false;
};

class LarkwellFolderTest : public testing::Test
{
protected:
    // Members are initialised in the order declared, and home, working and folder each build on an
    // earlier one, so this order must stay.
    TempDir temp;
    const QString home = temp.filePath(u"home"_s);
    const QString working = home + u"/Larkwell"_s;
    const LarkwellFolder folder { QUrl::fromLocalFile(home) };

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(home)); }
};

TEST_F(LarkwellFolderTest, TheFolderIsLarkwellInTheHomeFolder)
{
    EXPECT_EQ(folder.url, QUrl::fromLocalFile(working));
    // A trailing slash on the home must not be doubled, and the root folder must give "/Larkwell".
    EXPECT_EQ(LarkwellFolder(QUrl::fromLocalFile(home + u"/"_s)).url, QUrl::fromLocalFile(working));
    EXPECT_EQ(LarkwellFolder(QUrl::fromLocalFile(u"/"_s)).url, QUrl::fromLocalFile(u"/Larkwell"_s));
    // Compares the URL only. prepare() is not called here, so nothing is created in the real home
    // of whoever runs the tests.
    EXPECT_EQ(LarkwellFolder::inHomeFolder().url, QUrl::fromLocalFile(QDir::homePath() + u"/Larkwell"_s));
    // Nothing is made until prepare().
    EXPECT_FALSE(QFile::exists(working));
}

// The folder is made for the owner alone, whatever the umask would have taken off.
TEST_F(LarkwellFolderTest, AMissingFolderIsMadeForTheOwnerAlone)
{
    // This umask would turn a plain mkdir with 0700 into 0500, so finding 0700 shows that the mode
    // does not depend on it. The umask belongs to the whole process, so the result is stored and
    // the old value restored before anything is checked.
    const mode_t previous = ::umask(0277);
    const std::optional<Kind> failure = larkwellFolderFailure(folder);
    ::umask(previous);
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(larkwellModeOf(working), 0700u);

    // Once there, it is used as it is and keeps its mode.
    ASSERT_EQ(::chmod(QFile::encodeName(working).constData(), 0755), 0);
    EXPECT_EQ(larkwellFolderFailure(folder), std::nullopt);
    EXPECT_EQ(larkwellModeOf(working), 0755u);
}

TEST_F(LarkwellFolderTest, AnythingButARealFolderIsOccupied)
{
    const QString target = temp.filePath(u"elsewhere"_s);
    ASSERT_TRUE(QDir().mkpath(target));
    struct Case
    {
        const char *name;
        std::function<bool(const QString &)> plant;
    };
    const Case cases[] = {
        { "link to a folder", [&](const QString &at) { return QFile::link(target, at); } },
        { "link to nothing", [&](const QString &at) { return QFile::link(target + u"-gone"_s, at); } },
        { "file",
            [&](const QString &at) {
                QFile file(at);
                return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
            } },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // Clears what the previous case planted, since QFile::link does not replace an existing
        // name. For a link this removes the link and not its target; on the first pass there is
        // nothing to remove and the result is ignored.
        QFile::remove(working);
        ASSERT_TRUE(item.plant(working));
        EXPECT_EQ(larkwellFolderFailure(folder), Kind::occupied);
    }
    // The link was not followed: nothing was made or changed where it points.
    EXPECT_EQ(QDir(target).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST_F(LarkwellFolderTest, AFolderThatCannotBeMadeIsUnavailable)
{
    // The home itself is missing here, and prepare() does not create it along with the folder.
    EXPECT_EQ(
        larkwellFolderFailure(LarkwellFolder(QUrl::fromLocalFile(home + u"/missing/deeper"_s))), Kind::unavailable);
    // The obstacle is the home, not something named Larkwell inside it, so the kind is unavailable
    // and not occupied.
    temp.write(u"plain-file"_s, "x");
    EXPECT_EQ(
        larkwellFolderFailure(LarkwellFolder(QUrl::fromLocalFile(temp.filePath(u"plain-file"_s)))), Kind::unavailable);
    // A home that is not a local folder would put the folder wherever the process runs.
    EXPECT_EQ(larkwellFolderFailure(LarkwellFolder(QUrl(u"https://example.com/home"_s))), Kind::unavailable);
    EXPECT_EQ(larkwellFolderFailure(LarkwellFolder(QUrl())), Kind::unavailable);
}

TEST_F(LarkwellFolderTest, AFolderOfAnotherUserIsNotOwned)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the folder to another user";
    // The other user must reach the home folder to find the working folder in it.
    ASSERT_EQ(::chmod(QFile::encodeName(temp.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0755), 0);
    ASSERT_TRUE(QDir().mkdir(working));
    // Open to everyone, so that missing permissions cannot be the cause and ownership alone
    // explains the failure.
    ASSERT_EQ(::chmod(QFile::encodeName(working).constData(), 0777), 0);

    // Declared outside the block so that it outlives the guard, and the check below runs as root
    // again.
    std::optional<Kind> failure;
    {
        const AsOtherUser other;
        ASSERT_TRUE(other.active());
        failure = larkwellFolderFailure(folder);
    }
    EXPECT_EQ(failure, Kind::notOwned);
}

TEST_F(LarkwellFolderTest, AFolderThatCannotBeWrittenIsUnavailable)
{
    ASSERT_TRUE(QDir().mkdir(working));
    // The owner may list and enter the folder but not write to it.
    ASSERT_EQ(::chmod(QFile::encodeName(working).constData(), 0500), 0);

    std::optional<Kind> failure;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(temp.path()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0755), 0);
        // Given to the other user so that the write check is reached and the result is not
        // notOwned. This has to come before the switch, since giving a folder away takes root.
        ASSERT_EQ(::chown(QFile::encodeName(working).constData(), kOtherUser, kOtherUser), 0);
        const AsOtherUser other;
        ASSERT_TRUE(other.active());
        failure = larkwellFolderFailure(folder);
    } else {
        failure = larkwellFolderFailure(folder);
    }
    EXPECT_EQ(failure, Kind::unavailable);
    // The folder was found, not changed.
    EXPECT_EQ(larkwellModeOf(working), 0500u);
}

TEST(LarkwellFolderErrorTest, CasesHaveCodesSentencesAndEquality)
{
    struct Case
    {
        Kind kind;
        QString code;
        QString text;
    };
    const Case cases[] = {
        { Kind::occupied, u"occupied"_s,
            u"Larkwell needs a regular folder at ~/Larkwell. Move the file or link using that name, then retry."_s },
        { Kind::notOwned, u"not_owned"_s,
            u"The folder at ~/Larkwell belongs to another user. Check its ownership in Files, then retry."_s },
        { Kind::unavailable, u"unavailable"_s,
            u"Larkwell couldn\u2019t access ~/Larkwell. Check available storage and the folder\u2019s permissions, "
            u"then retry."_s },
    };
    QSet<size_t> hashes;
    for (const Case &item : cases) {
        SCOPED_TRACE(item.code.toStdString());
        const LarkwellFolderError error(item.kind);
        EXPECT_EQ(error.code(), item.code);
        EXPECT_EQ(error.userText(), item.text);
        EXPECT_EQ(LarkwellFolderError::errorDescription(item.kind), item.text);
        EXPECT_EQ(error, LarkwellFolderError(item.kind));
        // Equal errors must hash alike, while the set below shows that the three kinds hash
        // differently from one another.
        EXPECT_EQ(qHash(error), qHash(LarkwellFolderError(item.kind)));
        hashes.insert(qHash(error));
    }
    EXPECT_FALSE(LarkwellFolderError(Kind::occupied) == LarkwellFolderError(Kind::notOwned));
    EXPECT_EQ(hashes.size(), 3);
}

} // namespace
