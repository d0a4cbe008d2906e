/*
 * Exercises a journal that keeps one JSON file per workspace record, using real temporary folders.
 * The shared fixture names a folder that does not exist at the start, so a first record call has
 * to create it; results are then checked both through entries and on the file system, by name,
 * mode and content. Failures are told apart by type: PosixError from the file system,
 * EncodingError for a record JSON cannot hold, CloudFailure when the folder cannot be flushed.
 * That last case runs in a child process, because it gives up its user rights for good.
 */
#include "Pods/CloudWorkspaceBook.h"

#include "Cloud/CloudFailure.h"
#include "Support/EncodingError.h"
#include "Support/PosixError.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

CloudWorkspaceRecord bookRecord(const QString &id, const QDateTime &openedAt, const QString &name = u"shop"_s)
{
    return CloudWorkspaceRecord(QUuid::fromString(id), QUuid::fromString(u"C1D2E3F4-A5B6-4C7D-8E9F-0A1B2C3D4E5F"_s),
        u"claude"_s, name, std::nullopt, openedAt);
}

QDateTime bookTime(int minute)
{
    return QDateTime(QDate(2026, 3, 1), QTime(9, minute), Qt::UTC);
}

// Gives the permission bits with the file type masked off, or 0 when stat fails. No mode expected
// in these tests is 0, so a missing path fails the comparison.
mode_t bookMode(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

// Members are initialised in the order declared, and each needs the one before: folder is built
// from temp, book from folder. With two missing levels in the path, a first record has to create
// both.
struct BookFixture
{
    test::TempDir temp;
    QString folder = temp.filePath(u"journal/open"_s);
    CloudWorkspaceBook book { folder };
};

TEST(CloudWorkspaceBookTest, MissingFolderIsAnEmptyJournalAndStaysMissing)
{
    BookFixture fixture;
    EXPECT_TRUE(fixture.book.entries().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fixture.temp.filePath(u"journal"_s)));
}

TEST(CloudWorkspaceBookTest, RecordWritesAPrivateFileNamedByTheLowerCaseId)
{
    BookFixture fixture;
    const CloudWorkspaceRecord record = bookRecord(u"5D0C9A2E-8F1B-4C3D-9E7A-6B5C4D3E2F1A"_s, bookTime(1));
    fixture.book.record(record);

    const QString file = QDir(fixture.folder).filePath(u"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a.json"_s);
    EXPECT_EQ(fixture.book.file(record.id), file);
    EXPECT_EQ(QDir(fixture.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QFileInfo(file).fileName() })
        << "no temporary file is left";
    EXPECT_EQ(bookMode(file), 0600u);
    EXPECT_EQ(bookMode(fixture.folder), 0700u);
    EXPECT_EQ(bookMode(fixture.temp.filePath(u"journal"_s)), 0700u);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_FALSE(bytes.contains('\n')) << "compact JSON";
    // The record has neither a layout nor an active terminal, and an absent field is left out
    // rather than written as null.
    EXPECT_FALSE(bytes.contains("layout"));
    EXPECT_FALSE(bytes.contains("activeTerminal"));
    EXPECT_EQ(fixture.book.entries(), QList<CloudWorkspaceRecord> { record });
}

TEST(CloudWorkspaceBookTest, AnExistingFolderKeepsItsMode)
{
    BookFixture fixture;
    ASSERT_TRUE(QDir().mkpath(fixture.folder));
    // Set by chmod because the mode mkpath leaves depends on the umask. 0750 differs from the 0700
    // a newly created folder gets, so a record call that reset the mode would show.
    ASSERT_EQ(::chmod(QFile::encodeName(fixture.folder).constData(), 0750), 0);
    fixture.book.record(bookRecord(u"5D0C9A2E-8F1B-4C3D-9E7A-6B5C4D3E2F1A"_s, bookTime(1)));
    EXPECT_EQ(bookMode(fixture.folder), 0750u);
}

TEST(CloudWorkspaceBookTest, RecordingAgainReplacesTheEntry)
{
    BookFixture fixture;
    const QString id = u"5D0C9A2E-8F1B-4C3D-9E7A-6B5C4D3E2F1A"_s;
    fixture.book.record(bookRecord(id, bookTime(1), u"first"_s));
    CloudWorkspaceRecord again = bookRecord(id, bookTime(2), u"second"_s);
    again.layout = CloudLayout::pane({ u"agent"_s }, u"agent"_s);
    again.activeTerminal = u"agent"_s;
    fixture.book.record(again);
    EXPECT_EQ(fixture.book.entries(), QList<CloudWorkspaceRecord> { again });
}

TEST(CloudWorkspaceBookTest, EntriesSkipTornAndForeignFilesAndSortByOpeningTime)
{
    BookFixture fixture;
    const CloudWorkspaceRecord late = bookRecord(u"11111111-1111-4111-8111-111111111111"_s, bookTime(30));
    const CloudWorkspaceRecord early = bookRecord(u"22222222-2222-4222-8222-222222222222"_s, bookTime(10));
    const CloudWorkspaceRecord middle = bookRecord(u"33333333-3333-4333-8333-333333333333"_s, bookTime(20));
    // Recorded as 09:30, 09:10, 09:20, so neither this order nor its reverse is the sorted one.
    for (const auto &record : { late, early, middle })
        fixture.book.record(record);

    // Dated 09:00, before the three above, so a file wrongly accepted below would come out at the
    // head of the list.
    const QByteArray valid = QJsonDocument(bookRecord(u"44444444-4444-4444-8444-444444444444"_s, bookTime(0)).encode())
                                 .toJson(QJsonDocument::Compact);
    fixture.temp.write(u"journal/open/torn.json"_s, valid.left(valid.size() / 2));
    fixture.temp.write(u"journal/open/notes.txt"_s, valid);
    fixture.temp.write(u"journal/open/upper.JSON"_s, valid);
    // The replacement finds its text only because encode writes whole seconds in UTC. The added
    // fraction makes the record undecodable, and its file is skipped instead of failing the
    // listing.
    fixture.temp.write(
        u"journal/open/fraction.json"_s, QByteArray(valid).replace("2026-03-01T09:00:00Z", "2026-03-01T09:00:00.5Z"));
    fixture.temp.write(u"journal/open/array.json"_s, "[]");
    ASSERT_TRUE(QDir().mkpath(fixture.temp.filePath(u"journal/open/folder.json"_s)));
    // The file's name is not compared with the record inside: a hidden file still counts.
    fixture.temp.write(u"journal/open/.hidden.json"_s,
        QJsonDocument(bookRecord(u"55555555-5555-4555-8555-555555555555"_s, bookTime(25)).encode())
            .toJson(QJsonDocument::Compact));

    const QList<CloudWorkspaceRecord> entries = fixture.book.entries();
    QStringList ids;
    for (const auto &entry : entries)
        ids.append(entry.id.toString(QUuid::WithoutBraces).left(8));
    // Opening times 09:10, 09:20, 09:25 and 09:30: the hidden record falls between middle and
    // late.
    EXPECT_EQ(ids, (QStringList { u"22222222"_s, u"33333333"_s, u"55555555"_s, u"11111111"_s }));
}

TEST(CloudWorkspaceBookTest, ForgetRemovesTheEntryAndIgnoresAMissingOne)
{
    BookFixture fixture;
    const CloudWorkspaceRecord record = bookRecord(u"5D0C9A2E-8F1B-4C3D-9E7A-6B5C4D3E2F1A"_s, bookTime(1));
    // Nothing has been recorded yet, so here even the folder is missing.
    EXPECT_NO_THROW(fixture.book.forget(record.id));
    fixture.book.record(record);
    fixture.book.forget(record.id);
    EXPECT_TRUE(fixture.book.entries().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fixture.book.file(record.id)));
}

TEST(CloudWorkspaceBookTest, FileSystemFailuresArePassedOn)
{
    test::TempDir temp;
    const QString blocker = temp.write(u"plain"_s, "x");
    const CloudWorkspaceBook underAFile(QDir(blocker).filePath(u"journal"_s));
    try {
        underAFile.record(bookRecord(u"5D0C9A2E-8F1B-4C3D-9E7A-6B5C4D3E2F1A"_s, bookTime(1)));
        ADD_FAILURE() << "recorded under a file";
    } catch (const PosixError &error) {
        EXPECT_EQ(error.errorNumber(), ENOTDIR);
    }
    // A plain file in the folder's place is an error, unlike a missing folder, which lists as
    // empty.
    try {
        (void)CloudWorkspaceBook(blocker).entries();
        ADD_FAILURE() << "listed a file";
    } catch (const PosixError &error) {
        EXPECT_EQ(error.errorNumber(), ENOTDIR);
    }
}

TEST(CloudWorkspaceBookTest, ARecordJsonCannotHoldIsNotWritten)
{
    BookFixture fixture;
    CloudWorkspaceRecord record = bookRecord(u"5D0C9A2E-8F1B-4C3D-9E7A-6B5C4D3E2F1A"_s, bookTime(1));
    // JSON has no NaN, so this number makes the encoding fail, and no file may exist under the
    // entry's name afterwards.
    record.layout = CloudLayout::split(
        true, std::numeric_limits<double>::quiet_NaN(), CloudLayout::pane({ u"a"_s }), CloudLayout::pane({ u"b"_s }));
    EXPECT_THROW(fixture.book.record(record), EncodingError);
    EXPECT_FALSE(QFileInfo::exists(fixture.book.file(record.id)));
}

// Runs in a child process: records into a folder whose entries can be made and replaced but
// which cannot itself be opened, as a user the folder's mode binds (the superuser gives up
// its rights first). Exits 0 when the journal said it was unavailable and the entry is in
// place all the same.
[[noreturn]] void recordIntoAnUnopenableFolder(const QString &folder)
{
    // The group goes first: once setuid has dropped the superuser, setgid would no longer be
    // permitted. If either fails the child exits with 3, since the folder's mode does not bind a
    // superuser and the case would prove nothing.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        std::_Exit(3);
    const CloudWorkspaceBook book(folder);
    const CloudWorkspaceRecord record = bookRecord(u"5D0C9A2E-8F1B-4C3D-9E7A-6B5C4D3E2F1A"_s, bookTime(1));
    try {
        book.record(record);
        // _Exit ends the child at once, without unwinding back into the test. 1 means record
        // reported no failure, 2 a different failure or a missing entry, 4 some other exception.
        std::_Exit(1);
    } catch (const CloudFailure &failure) {
        const bool unavailable = failure.code() == u"journal_unavailable"_s && !failure.detail();
        std::_Exit(unavailable && QFileInfo::exists(book.file(record.id)) ? 0 : 2);
    } catch (...) {
        std::_Exit(4);
    }
}

TEST(CloudWorkspaceBookTest, AFolderThatCannotBeFlushedMakesTheJournalUnavailable)
{
    // The threadsafe style starts the test binary anew and runs this body again up to EXPECT_EXIT,
    // so the child sets up a fixture of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BookFixture fixture;
    ASSERT_TRUE(QDir().mkpath(fixture.folder));
    const QByteArray folder = QFile::encodeName(fixture.folder);
    // 0300 grants write and search but not read: files can be created and renamed inside, while
    // opening the folder itself for reading is refused.
    ASSERT_EQ(::chmod(folder.constData(), 0300), 0);
    if (::geteuid() == 0) {
        // A child that has given up the superuser's rights must own these levels to pass through
        // them and write in the last.
        for (const QString &path : { fixture.temp.path(), fixture.temp.filePath(u"journal"_s), fixture.folder })
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    }
    EXPECT_EXIT(recordIntoAnUnopenableFolder(fixture.folder), ::testing::ExitedWithCode(0), "");
    // Listing the folder, which removing the tree requires, needs read access again.
    ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
}

} // namespace
