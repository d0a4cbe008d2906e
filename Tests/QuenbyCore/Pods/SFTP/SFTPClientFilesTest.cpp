#include "Pods/SFTP/SFTPClient.h"

#include "Fakes/Pods/FakeSFTPPeer.h"
#include "Fakes/Pods/OpenSSHSFTPServer.h"
#include "Fakes/Pods/SFTPFailureOf.h"
#include "Pods/SFTP/SFTPWriter.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Peer = FakeSFTPPeer;

QByteArray firstString(const Peer::Request &request)
{
    SFTPReader reader { request.body, 0 };
    return reader.string().value_or(QByteArray("<none>"));
}

QStringList namesOf(const QList<SFTPEntry> &entries)
{
    QStringList names;
    for (const SFTPEntry &entry : entries)
        names.append(entry.name);
    return names;
}

// A request as a test reads it: its type and the first string of its body.
QString describe(const Peer::Request &request)
{
    return QString::number(request.type) + u' ' + QString::fromUtf8(firstString(request));
}

QStringList describeAll(const QList<Peer::Request> &requests)
{
    QStringList lines;
    for (const Peer::Request &request : requests)
        lines.append(describe(request));
    return lines;
}

// A peer serving one directory listing: OPENDIR gives handle "d", READDIR gives the batches in
// turn and then `rest` (the end of the listing when it is empty), CLOSE answers `closeCode`.
using Reply = std::function<QByteArray(quint32 id)>;

struct ListingPeer
{
    Peer peer;
    std::unique_ptr<SFTPClient> client;
    QList<Reply> batches;
    Reply rest;
    quint32 closeCode = 0;

    explicit ListingPeer(SFTPOptions options = {})
    {
        peer.setResponder([this](Peer &server, const Peer::Request &request) {
            switch (request.type) {
            case 11:
                server.reply(Peer::handle(request.id, "d"));
                break;
            case 12:
                if (!batches.isEmpty())
                    server.reply(batches.takeFirst()(request.id));
                else
                    server.reply(rest ? rest(request.id) : Peer::status(request.id, 1));
                break;
            case 4:
                server.reply(Peer::status(request.id, closeCode));
                break;
            default:
                server.reply(Peer::status(request.id, 8));
            }
        });
        client = runTask(peer.connect(std::move(options)));
    }
};

SFTPOptions listingBounds(qsizetype entries, int rounds)
{
    SFTPOptions options;
    options.listingEntries = entries;
    options.listingRounds = rounds;
    return options;
}

QList<Peer::Name> plainFiles(std::initializer_list<const char *> names)
{
    QList<Peer::Name> entries;
    for (const char *name : names)
        entries.append({ QByteArray(name), 1, Peer::regularFile, 1 });
    return entries;
}

} // namespace

TEST(SFTPClientFilesTest, ListReadsEveryBatchOfABigDirectory)
{
    TempDir root;
    QSet<QString> expected;
    for (int index = 0; index < 150; ++index) {
        const QString name = u"file-%1"_s.arg(index);
        root.write(name, QByteArray(index, 'x'));
        expected.insert(name);
    }
    ASSERT_TRUE(QDir(root.path()).mkdir(u"folder"_s));
    ASSERT_EQ(::symlink("folder", QFile::encodeName(root.filePath(u"link"_s)).constData()), 0);
    expected << u"folder"_s << u"link"_s;

    const auto client = launchOpenSSHSFTPServer(root.path());
    const QList<SFTPEntry> entries = runTask(client->list(root.path()));
    const QStringList names = namesOf(entries);
    EXPECT_EQ(names.size(), 152);
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()), expected);
    for (const SFTPEntry &entry : entries) {
        SCOPED_TRACE(entry.name.toStdString());
        EXPECT_EQ(entry.isDirectory, entry.name == u"folder"_s);
        EXPECT_EQ(entry.isLink, entry.name == u"link"_s);
        if (entry.name == u"file-42"_s) {
            EXPECT_EQ(entry.size, 42U);
        }
    }
    ASSERT_TRUE(QDir(root.path()).mkdir(u"empty"_s));
    EXPECT_TRUE(runTask(client->list(root.filePath(u"empty"_s))).isEmpty());
    EXPECT_EQ(sftpFailureOf(client->list(root.filePath(u"missing"_s))), SFTPError(2, u"It isn't there any more."_s));
}

TEST(SFTPClientFilesTest, ListSkipsDotsTakesCountlessBatchesAsEmptyAndClosesTheHandle)
{
    ListingPeer listing;
    listing.batches = {
        [](quint32 id) {
            SFTPWriter countless;
            countless.uint8(104);
            countless.uint32(id);
            return countless.data;
        },
        [](quint32 id) {
            return Peer::names(id, plainFiles({ ".", "..", "a", "b" }));
        },
        [](quint32 id) { return Peer::names(id, plainFiles({ "c" })); },
    };
    EXPECT_EQ(namesOf(runTask(listing.client->list(u"/srv"_s))), (QStringList { u"a"_s, u"b"_s, u"c"_s }));
    EXPECT_EQ(describeAll(listing.peer.requests()),
        (QStringList { u"11 /srv"_s, u"12 d"_s, u"12 d"_s, u"12 d"_s, u"12 d"_s, u"4 d"_s }));
}

TEST(SFTPClientFilesTest, ListThatNeverEndsFailsAtItsRoundsAndClosesTheHandle)
{
    struct Case
    {
        const char *name;
        std::function<QByteArray(quint32 id, int round)> answer;
    };
    const QList<Case> cases {
        { "one more name each round",
            [](quint32 id, int round) {
                return Peer::names(id, { { "entry-" + QByteArray::number(round), 1, Peer::regularFile, 1 } });
            } },
        { "no names each round", [](quint32 id, int) { return Peer::names(id, {}); } },
        { "only dots each round",
            [](quint32 id, int) {
                return Peer::names(id, plainFiles({ ".", ".." }));
            } },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        ListingPeer listing(listingBounds(100, 3));
        int round = 0;
        listing.rest = [&entry, &round](quint32 id) { return entry.answer(id, ++round); };
        EXPECT_EQ(sftpFailureOf(listing.client->list(u"/srv"_s)), SFTPError::listingTooLong());
        EXPECT_EQ(describeAll(listing.peer.requests()),
            (QStringList { u"11 /srv"_s, u"12 d"_s, u"12 d"_s, u"12 d"_s, u"4 d"_s }));
    }
}

TEST(SFTPClientFilesTest, ListTakesEntriesAndRoundsUpToItsBoundsAndNoMore)
{
    const auto batch = [](std::initializer_list<const char *> names) {
        const QList<Peer::Name> entries = plainFiles(names);
        return Reply([entries](quint32 id) { return Peer::names(id, entries); });
    };
    struct Case
    {
        const char *name;
        QList<Reply> batches;
        // None when the listing is too long.
        std::optional<QStringList> names;
    };
    // At most four entries in at most three rounds, the last of which must bring the end.
    const QList<Case> cases {
        { "as many entries as it takes", { batch({ "a", "b" }), batch({ "c", "d" }) },
            QStringList { u"a"_s, u"b"_s, u"c"_s, u"d"_s } },
        { "one entry more", { batch({ "a", "b" }), batch({ "c", "d", "e" }) }, std::nullopt },
        { "dots besides", { batch({ ".", "..", "a", "b" }), batch({ "c", "d" }) },
            QStringList { u"a"_s, u"b"_s, u"c"_s, u"d"_s } },
        { "one round more", { batch({ "a" }), batch({ "b" }), batch({ "c" }) }, std::nullopt },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        ListingPeer listing(listingBounds(4, 3));
        listing.batches = entry.batches;
        if (entry.names)
            EXPECT_EQ(namesOf(runTask(listing.client->list(u"/srv"_s))), *entry.names);
        else
            EXPECT_EQ(sftpFailureOf(listing.client->list(u"/srv"_s)), SFTPError::listingTooLong());
        EXPECT_LE(listing.peer.requestsOf(12).size(), 3);
        EXPECT_EQ(describe(listing.peer.requests().last()), u"4 d"_s);
    }
}

TEST(SFTPClientFilesTest, ListTakesAHundredThousandEntriesByDefaultAndNoMore)
{
    for (const int more : { 0, 1 }) {
        SCOPED_TRACE(more);
        ListingPeer listing;
        for (int batch = 0; batch < 100; ++batch) {
            QList<Peer::Name> entries;
            for (int index = 0; index < 1'000; ++index)
                entries.append({ "entry-" + QByteArray::number(batch * 1'000 + index), 1, Peer::regularFile, 1 });
            listing.batches.append([entries](quint32 id) { return Peer::names(id, entries); });
        }
        if (more)
            listing.batches.append([](quint32 id) { return Peer::names(id, plainFiles({ "one-more" })); });
        if (more)
            EXPECT_EQ(sftpFailureOf(listing.client->list(u"/srv"_s)), SFTPError::listingTooLong());
        else
            EXPECT_EQ(runTask(listing.client->list(u"/srv"_s)).size(), 100'000);
    }
}

TEST(SFTPClientFilesTest, ListRefusesNamesThatWouldPointElsewhere)
{
    const QList<QByteArray> hostile { QByteArray(), "a/b", "/etc", "../x", QByteArray("a\0b", 3) };
    for (const QByteArray &name : hostile) {
        SCOPED_TRACE(name.toHex().toStdString());
        ListingPeer listing;
        listing.batches = { [name](quint32 id) {
            return Peer::names(id, plainFiles({ "fine" }) + QList<Peer::Name> { { name, 1, Peer::regularFile, 1 } });
        } };
        EXPECT_EQ(sftpFailureOf(listing.client->list(u"/srv"_s)),
            SFTPError(4, u"The pod sent a listing that could not be read."_s));
        ASSERT_FALSE(listing.peer.requests().isEmpty());
        EXPECT_EQ(describe(listing.peer.requests().last()), u"4 d"_s);
    }
}

TEST(SFTPClientFilesTest, ListFailuresCloseTheHandleAndKeepTheFirstError)
{
    struct Case
    {
        const char *name;
        Reply batch;
        quint32 closeCode;
        SFTPError expected;
    };
    const QList<Case> cases {
        { "an entry cut short", [](quint32 id) { return Peer::names(id, plainFiles({ "a" })).chopped(3); }, 0,
            SFTPError(4, u"The pod sent a listing that could not be read."_s) },
        { "a success where names were due", [](quint32 id) { return Peer::status(id, 0); }, 0,
            SFTPError(4, u"The pod answered something unexpected."_s) },
        { "a refusal, then a failed close", [](quint32 id) { return Peer::status(id, 3); }, 4,
            SFTPError(3, u"The pod doesn't allow that there (permission denied)."_s) },
        { "a handle where names were due", [](quint32 id) { return Peer::handle(id, "h"); }, 0,
            SFTPError(4, u"The pod answered something unexpected."_s) },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        ListingPeer listing;
        listing.batches = { entry.batch };
        listing.closeCode = entry.closeCode;
        EXPECT_EQ(sftpFailureOf(listing.client->list(u"/srv"_s)), entry.expected);
        EXPECT_EQ(describe(listing.peer.requests().last()), u"4 d"_s);
    }
}

TEST(SFTPClientFilesTest, ListFailsWhenClosingTheHandleFailsAfterTheLastBatch)
{
    ListingPeer listing;
    listing.batches = { [](quint32 id) { return Peer::names(id, plainFiles({ "a" })); } };
    listing.closeCode = 4;
    EXPECT_EQ(sftpFailureOf(listing.client->list(u"/srv"_s)), SFTPError(4, u"The pod refused (code 4)."_s));
}

TEST(SFTPClientFilesTest, ListWithoutAUsableHandleFails)
{
    struct Case
    {
        const char *name;
        std::function<QByteArray(quint32)> reply;
        SFTPError expected;
    };
    const QList<Case> cases {
        { "a handle reply without its string", [](quint32 id) { return Peer::handle(id, "x").left(5); },
            SFTPError(4, u"The pod gave no handle."_s) },
        { "a success", [](quint32 id) { return Peer::status(id, 0); }, SFTPError(4, u"The pod gave no handle."_s) },
        { "missing", [](quint32 id) { return Peer::status(id, 2); }, SFTPError(2, u"It isn't there any more."_s) },
        { "data", [](quint32 id) { return Peer::data(id, "x"); },
            SFTPError(4, u"The pod answered something unexpected."_s) },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        Peer peer;
        peer.setResponder(
            [&entry](Peer &server, const Peer::Request &request) { server.reply(entry.reply(request.id)); });
        const auto client = runTask(peer.connect());
        EXPECT_EQ(sftpFailureOf(client->list(u"/srv"_s)), entry.expected);
        EXPECT_EQ(peer.requests().size(), 1);
    }
}

TEST(SFTPClientFilesTest, StatDescribesThePathItselfAndNothingForAMissingOne)
{
    TempDir root;
    const QString file = root.write(u"data/notes.txt"_s, "hello");
    ASSERT_EQ(::symlink("data", QFile::encodeName(root.filePath(u"link"_s)).constData()), 0);
    struct stat own
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &own), 0);
    const auto client = launchOpenSSHSFTPServer(root.path());

    const std::optional<SFTPEntry> notes = runTask(client->stat(file));
    ASSERT_TRUE(notes);
    EXPECT_EQ(*notes, SFTPEntry::make(u"notes.txt"_s, { 5, quint32(own.st_mode), quint32(own.st_mtime) }));

    const std::optional<SFTPEntry> data = runTask(client->stat(root.filePath(u"data"_s) + u'/'));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name, u"data"_s);
    EXPECT_TRUE(data->isDirectory);

    const std::optional<SFTPEntry> link = runTask(client->stat(root.filePath(u"link"_s)));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->isLink);
    EXPECT_FALSE(link->isDirectory);

    const std::optional<SFTPEntry> top = runTask(client->stat(u"/"_s));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->name, u"/"_s);

    EXPECT_EQ(runTask(client->stat(root.filePath(u"missing"_s))), std::nullopt);
}

TEST(SFTPClientFilesTest, StatFailsOnRepliesItCannotUse)
{
    struct Case
    {
        const char *name;
        std::function<QByteArray(quint32)> reply;
        SFTPError expected;
    };
    const QList<Case> cases {
        { "attributes cut short", [](quint32 id) { return Peer::attrs(id, 5, Peer::regularFile).chopped(2); },
            SFTPError(4, u"The pod answered something unexpected."_s) },
        { "a success", [](quint32 id) { return Peer::status(id, 0); },
            SFTPError(4, u"The pod answered something unexpected."_s) },
        { "a failure with a message", [](quint32 id) { return Peer::status(id, 4, "No medium"); },
            SFTPError(4, u"No medium"_s) },
        { "a handle", [](quint32 id) { return Peer::handle(id, "h"); },
            SFTPError(4, u"The pod answered something unexpected."_s) },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        Peer peer;
        peer.setResponder(
            [&entry](Peer &server, const Peer::Request &request) { server.reply(entry.reply(request.id)); });
        const auto client = runTask(peer.connect());
        EXPECT_EQ(sftpFailureOf(client->stat(u"/srv/x"_s)), entry.expected);
    }
}

TEST(SFTPClientFilesTest, MakeDirectoryRenameAndRemoveChangeTheTree)
{
    TempDir root;
    const auto client = launchOpenSSHSFTPServer(root.path());
    runTask(client->makeDirectory(root.filePath(u"made"_s)));
    EXPECT_TRUE(QFileInfo(root.filePath(u"made"_s)).isDir());
    EXPECT_EQ(sftpFailureOf(client->makeDirectory(root.filePath(u"made"_s))).statusCode(), 4U);

    root.write(u"old.txt"_s, "text");
    runTask(client->rename(root.filePath(u"old.txt"_s), root.filePath(u"made/new.txt"_s)));
    EXPECT_FALSE(QFile::exists(root.filePath(u"old.txt"_s)));
    EXPECT_EQ(root.read(u"made/new.txt"_s), QByteArray("text"));

    runTask(client->remove(root.filePath(u"made/new.txt"_s)));
    EXPECT_FALSE(QFile::exists(root.filePath(u"made/new.txt"_s)));
    runTask(client->remove(root.filePath(u"nothing-here"_s)));
}

TEST(SFTPClientFilesTest, MakeDirectorySendsThePathAndNoAttributes)
{
    Peer peer;
    peer.setResponder([](Peer &server, const Peer::Request &request) { server.reply(Peer::status(request.id, 0)); });
    const auto client = runTask(peer.connect());
    runTask(client->makeDirectory(u"/srv/new"_s));
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(peer.requests()[0].type, 14);
    EXPECT_EQ(peer.requests()[0].body, QByteArray("\0\0\0\x08/srv/new\0\0\0\0", 16));
}

TEST(SFTPClientFilesTest, RemoveTakesAWholeTreeButNeverEntersALinkedFolder)
{
    TempDir root;
    root.write(u"outside/keep.txt"_s, "keep");
    root.write(u"tree/a.txt"_s, "a");
    root.write(u"tree/sub/b.txt"_s, "b");
    ASSERT_TRUE(QDir(root.path()).mkpath(u"tree/sub/empty"_s));
    ASSERT_EQ(::symlink(QFile::encodeName(root.filePath(u"outside"_s)).constData(),
                  QFile::encodeName(root.filePath(u"tree/sub/to-outside"_s)).constData()),
        0);
    const auto client = launchOpenSSHSFTPServer(root.path());
    runTask(client->remove(root.filePath(u"tree"_s)));
    EXPECT_FALSE(QFileInfo::exists(root.filePath(u"tree"_s)));
    EXPECT_EQ(root.read(u"outside/keep.txt"_s), QByteArray("keep"));
}

TEST(SFTPClientFilesTest, RemoveOfAFolderGoesDepthFirstOneRequestAtATime)
{
    Peer peer;
    bool listed = false;
    peer.setResponder([&listed](Peer &server, const Peer::Request &request) {
        const QByteArray path = firstString(request);
        switch (request.type) {
        case 7:
            server.reply(path == "/srv/d" ? Peer::attrs(request.id, 0, Peer::directory)
                                          : Peer::attrs(request.id, 1, Peer::regularFile));
            break;
        case 11:
            server.reply(Peer::handle(request.id, "h"));
            break;
        case 12:
            server.reply(listed ? Peer::status(request.id, 1) : Peer::names(request.id, plainFiles({ "a", "b" })));
            listed = true;
            break;
        default:
            server.reply(Peer::status(request.id, 0));
        }
    });
    const auto client = runTask(peer.connect());
    runTask(client->remove(u"/srv/d"_s));
    EXPECT_EQ(describeAll(peer.requests()),
        (QStringList { u"7 /srv/d"_s, u"11 /srv/d"_s, u"12 h"_s, u"12 h"_s, u"4 h"_s, u"7 /srv/d/a"_s, u"13 /srv/d/a"_s,
            u"7 /srv/d/b"_s, u"13 /srv/d/b"_s, u"15 /srv/d"_s }));
}

TEST(SFTPClientFilesTest, RemoveOfALinkToAFolderSendsOneRemove)
{
    Peer peer;
    peer.setResponder([](Peer &server, const Peer::Request &request) {
        server.reply(request.type == 7 ? Peer::attrs(request.id, 0, Peer::symbolicLink) : Peer::status(request.id, 0));
    });
    const auto client = runTask(peer.connect());
    runTask(client->remove(u"/srv/link"_s));
    EXPECT_EQ(describeAll(peer.requests()), (QStringList { u"7 /srv/link"_s, u"13 /srv/link"_s }));
}

TEST(SFTPClientFilesTest, ReadOnlyServerRefusesChangesAsPermissionDenied)
{
    TempDir root;
    root.write(u"file.txt"_s, "x");
    const auto client = launchOpenSSHSFTPServer(root.path(), { u"-R"_s });
    const SFTPError denied(3, u"The pod doesn't allow that there (permission denied)."_s);
    EXPECT_EQ(sftpFailureOf(client->makeDirectory(root.filePath(u"new"_s))), denied);
    EXPECT_EQ(sftpFailureOf(client->remove(root.filePath(u"file.txt"_s))), denied);
    EXPECT_EQ(sftpFailureOf(client->rename(root.filePath(u"file.txt"_s), root.filePath(u"b"_s))), denied);
    EXPECT_TRUE(QFile::exists(root.filePath(u"file.txt"_s)));
}
