/*
 * Uploads and downloads files and folders, partly against OpenSSH's server on real temporary
 * folders and partly against a scripted peer that answers by request type. The real server shows
 * what ends up on disk: contents, permissions, links and refusals to overwrite. The peer shows
 * what went over the wire: the order of requests, how many were open at once, and the clean-up
 * after a stop or a failure. Its responders use the protocol's numbers, such as 3 to open, 4 to
 * close, 5 to read, 6 to write, 7 to look up, 11 and 12 to list, 13 to remove and 14 to make a
 * folder.
 */
#include "Pods/SFTP/SFTPClient.h"

#include "Fakes/Pods/FakeSFTPPeer.h"
#include "Fakes/Pods/OpenSSHSFTPServer.h"
#include "Fakes/Pods/SFTPFailureOf.h"
#include "Support/Failure.h"
#include "Support/PosixError.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <stop_token>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Peer = FakeSFTPPeer;

// The second term keeps chunks from looking alike. The first repeats every 256 bytes, so with it
// alone each chunk of 32768 would be the same. With it, byte 0 is 0 and byte 32768 is 32768 / 509
// = 64, so swapped or repeated neighbouring chunks change the result.
QByteArray transferBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype index = 0; index < size; ++index)
        bytes[index] = char((index * 13 + index / 509) & 0xFF);
    return bytes;
}

// The target doesn't have to exist, which the tests use for dangling links. The function returns
// nothing because a fatal assertion needs that, and such a failure leaves only this helper, not
// the test that called it.
void makeLink(const QString &target, const QString &link)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

// Follows links and keeps only the nine permission bits. A path that can't be examined gives 0.
quint32 modeOf(const QString &path)
{
    struct stat attributes
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &attributes) != 0)
        return 0;
    return quint32(attributes.st_mode) & 0777;
}

// Lists files and folders alike, with paths relative to the root and sorted, so the result doesn't
// depend on the order of the file system. Links are listed but not entered, since the iterator
// isn't told to follow them.
QStringList treeOf(const QString &root)
{
    QStringList entries;
    const QDir base(root);
    QDirIterator walk(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext())
        entries.append(base.relativeFilePath(walk.next()));
    entries.sort();
    return entries;
}

// Reads the first string of a request. For opening, removing or making a folder that is the path,
// and for closing it is the handle. A body without a readable string gives an empty result.
QByteArray requestPath(const Peer::Request &request)
{
    SFTPReader reader { request.body, 0 };
    return reader.string().value_or(QByteArray());
}

// Records every progress call.
struct Counts
{
    QList<quint64> calls;
    // The callback keeps a pointer to this object, so the object must outlive the transfer that
    // reports to it.
    SFTPClient::Progress progress()
    {
        return [this](quint64 count) { calls.append(count); };
    }
    // Each call reports the bytes added since the last one, not a running count, so the sum is the
    // amount transferred.
    [[nodiscard]] quint64 total() const
    {
        quint64 sum = 0;
        for (quint64 count : calls)
            sum += count;
        return sum;
    }
};

// A pod and a folder of this computer, with a client to the pod.
struct Sides
{
    TempDir local;
    // The client below is started with this folder's path, so the folder must be declared first.
    // It is also destroyed after the client, so the server has its folder for as long as the
    // client lives.
    TempDir remote;
    std::unique_ptr<SFTPClient> client = launchOpenSSHSFTPServer(remote.path());
};

} // namespace

TEST(SFTPClientTransfersTest, UploadSendsAFileInChunksWithItsPermissions)
{
    Sides sides;
    // 32769 is one byte more than a chunk, so the upload needs two writes and reports 32768 and
    // then 1.
    const QString source = sides.local.write(u"data.bin"_s, transferBytes(32'769));
    ASSERT_TRUE(
        QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup));
    Counts counts;
    runTask(sides.client->upload(source, sides.remote.filePath(u"data.bin"_s), counts.progress()));
    EXPECT_EQ(sides.remote.read(u"data.bin"_s), transferBytes(32'769));
    EXPECT_EQ(counts.calls, (QList<quint64> { 32'768, 1 }));
    // Read, write and execute for the owner make 0700, and read for the group adds 0040.
    EXPECT_EQ(modeOf(sides.remote.filePath(u"data.bin"_s)), 0740U);
}

TEST(SFTPClientTransfersTest, UploadOfAnEmptyFileMakesAnEmptyFileAndReportsNothing)
{
    Sides sides;
    const QString source = sides.local.write(u"empty"_s, {});
    Counts counts;
    runTask(sides.client->upload(source, sides.remote.filePath(u"empty"_s), counts.progress()));
    EXPECT_TRUE(QFileInfo::exists(sides.remote.filePath(u"empty"_s)));
    EXPECT_EQ(QFileInfo(sides.remote.filePath(u"empty"_s)).size(), 0);
    EXPECT_TRUE(counts.calls.isEmpty());
}

TEST(SFTPClientTransfersTest, UploadNeverOverwritesARemoteFileOrFolder)
{
    Sides sides;
    const QString source = sides.local.write(u"tree/a.txt"_s, "new");
    sides.remote.write(u"a.txt"_s, "old");
    sides.remote.write(u"tree/other"_s, "kept");
    // The target's existence comes back as the server's general failure, code 4, and the old
    // contents stay.
    EXPECT_EQ(sftpFailureOf(sides.client->upload(source, sides.remote.filePath(u"a.txt"_s), {})).statusCode(), 4U);
    EXPECT_EQ(sides.remote.read(u"a.txt"_s), QByteArray("old"));
    EXPECT_EQ(sftpFailureOf(sides.client->upload(sides.local.filePath(u"tree"_s), sides.remote.filePath(u"tree"_s), {}))
                  .statusCode(),
        4U);
    // An existing folder is refused as a whole and not merged into, so a.txt from the local tree
    // must not appear beside the old file.
    EXPECT_EQ(treeOf(sides.remote.filePath(u"tree"_s)), QStringList { u"other"_s });
}

TEST(SFTPClientTransfersTest, UploadOfAFolderFollowsFileLinksAndSkipsFolderLinks)
{
    Sides sides;
    sides.local.write(u"outside/secret.txt"_s, "secret");
    sides.local.write(u"tree/b.txt"_s, "bee");
    sides.local.write(u"tree/.hidden"_s, "hidden");
    sides.local.write(u"tree/sub/c.txt"_s, transferBytes(70'000));
    ASSERT_TRUE(QDir(sides.local.path()).mkpath(u"tree/empty"_s));
    // One link leads to a folder and one to a file, both outside the tree. The first is left out
    // entirely and the second is sent as the contents it points to.
    makeLink(sides.local.filePath(u"outside"_s), sides.local.filePath(u"tree/to-folder"_s));
    makeLink(sides.local.filePath(u"outside/secret.txt"_s), sides.local.filePath(u"tree/to-file"_s));
    Counts counts;
    runTask(sides.client->upload(sides.local.filePath(u"tree"_s), sides.remote.filePath(u"copy"_s), counts.progress()));
    EXPECT_EQ(treeOf(sides.remote.filePath(u"copy"_s)),
        (QStringList { u".hidden"_s, u"b.txt"_s, u"empty"_s, u"sub"_s, u"sub/c.txt"_s, u"to-file"_s }));
    EXPECT_EQ(sides.remote.read(u"copy/sub/c.txt"_s), transferBytes(70'000));
    EXPECT_EQ(sides.remote.read(u"copy/to-file"_s), QByteArray("secret"));
    // The copy must be an ordinary file, since a link would point at a path that belongs to the
    // other side.
    EXPECT_FALSE(QFileInfo(sides.remote.filePath(u"copy/to-file"_s)).isSymLink());
    // The terms are "bee", "hidden", the large file and "secret" through its link. The large file
    // takes two full chunks and 4464 bytes more, and folders add nothing.
    EXPECT_EQ(counts.total(), quint64(3 + 6 + 70'000 + 6));
}

TEST(SFTPClientTransfersTest, UploadOfAFolderGoesThroughItsNamesInAscendingOrder)
{
    // The files are created out of order, so the order of the requests can't come from the order
    // of creation.
    TempDir local;
    for (const QString &name : { u"b"_s, u"a"_s, u"C"_s, u"a2"_s })
        local.write(u"tree/"_s + name, "x");
    Peer peer;
    peer.setResponder([](Peer &server, const Peer::Request &request) {
        // Opening is answered with a handle and the rest with plain success, which is enough for a
        // whole upload.
        server.reply(request.type == 3 ? Peer::handle(request.id, "h") : Peer::status(request.id, 0));
    });
    const auto client = runTask(peer.connect());
    runTask(client->upload(local.filePath(u"tree"_s), u"/r"_s, {}));
    QList<QByteArray> opened;
    for (const Peer::Request &request : peer.requestsOf(3))
        opened.append(requestPath(request));
    // The order goes by character code, so the capital C (0x43) comes before a (0x61), and a comes
    // before the longer a2.
    EXPECT_EQ(opened, (QList<QByteArray> { "/r/C", "/r/a", "/r/a2", "/r/b" }));
    // The folder has to be made before the first file in it can be opened.
    EXPECT_EQ(peer.requests().first().type, 14);
}

TEST(SFTPClientTransfersTest, UploadOfSomethingNoLongerHereFailsBeforeAnyRequest)
{
    TempDir local;
    Peer peer;
    const auto client = runTask(peer.connect());
    EXPECT_EQ(sftpFailureOf(client->upload(local.filePath(u"gone.txt"_s), u"/r"_s, {})),
        SFTPError(2, u"gone.txt is no longer on this computer."_s));
    // A link whose target is missing counts as gone, just like a missing file, because the upload
    // would have to read through it.
    makeLink(local.filePath(u"nowhere"_s), local.filePath(u"dangling"_s));
    EXPECT_EQ(sftpFailureOf(client->upload(local.filePath(u"dangling"_s), u"/r"_s, {})),
        SFTPError(2, u"dangling is no longer on this computer."_s));
    EXPECT_TRUE(peer.requests().isEmpty());
}

TEST(SFTPClientTransfersTest, TransfersKeepAtMostSixteenChunksInFlight)
{
    // Forty full chunks are well above the limit of sixteen, so the transfer has to refill its
    // window several times.
    const QByteArray contents = transferBytes(40 * 32'768);
    TempDir local;
    const QString source = local.write(u"big"_s, contents);
    Peer peer;
    peer.setResponder([&contents](Peer &server, const Peer::Request &request) {
        SFTPReader reader { request.body, 0 };
        switch (request.type) {
        case 3:
            server.reply(Peer::handle(request.id, "h"));
            break;
        case 5: {
            // The handle comes before the offset and the length, so it must be read to move the
            // reader past it.
            [[maybe_unused]] const std::optional<QByteArray> handle = reader.string();
            const quint64 offset = reader.uint64().value_or(0);
            const quint32 length = reader.uint32().value_or(0);
            server.reply(Peer::data(request.id, contents.mid(qsizetype(offset), qsizetype(length))));
            break;
        }
        case 7:
            server.reply(Peer::attrs(request.id, quint64(contents.size()), Peer::regularFile));
            break;
        default:
            server.reply(Peer::status(request.id, 0));
        }
    });
    const auto client = runTask(peer.connect());

    runTask(client->upload(source, u"/r/big"_s, {}));
    EXPECT_EQ(peer.requestsOf(6).size(), 40);
    EXPECT_LE(peer.mostOutstanding(), 16);
    // The upper limit alone would also hold for a transfer that waits for each chunk in turn. This
    // shows that chunks really overlap.
    EXPECT_GT(peer.mostOutstanding(), 1);

    Counts counts;
    runTask(client->download(u"/r/big"_s, local.filePath(u"back"_s), counts.progress()));
    EXPECT_EQ(local.read(u"back"_s), contents);
    // The file ends exactly at a chunk boundary, and no further read is sent to find its end.
    EXPECT_EQ(peer.requestsOf(5).size(), 40);
    EXPECT_EQ(counts.calls.size(), 40);
    // The peer keeps its highest count across both transfers, so this covers the upload and the
    // download together.
    EXPECT_LE(peer.mostOutstanding(), 16);
}

TEST(SFTPClientTransfersTest, DownloadBringsFilesAndFoldersHome)
{
    Sides sides;
    // The 123 extra bytes make a short last chunk after forty full ones.
    sides.remote.write(u"tree/a.txt"_s, transferBytes(40 * 32'768 + 123));
    sides.remote.write(u"tree/sub/empty.txt"_s, {});
    sides.remote.write(u"tree/.dot"_s, "dot");
    ASSERT_TRUE(QDir(sides.remote.path()).mkpath(u"tree/hollow"_s));
    // A link inside a downloaded folder is skipped, even when it points to a file in the same
    // folder, so it is missing from the expected tree.
    makeLink(sides.remote.filePath(u"tree/a.txt"_s), sides.remote.filePath(u"tree/link"_s));
    Counts counts;
    runTask(
        sides.client->download(sides.remote.filePath(u"tree"_s), sides.local.filePath(u"tree"_s), counts.progress()));
    EXPECT_EQ(treeOf(sides.local.filePath(u"tree"_s)),
        (QStringList { u".dot"_s, u"a.txt"_s, u"hollow"_s, u"sub"_s, u"sub/empty.txt"_s }));
    EXPECT_EQ(sides.local.read(u"tree/a.txt"_s), transferBytes(40 * 32'768 + 123));
    EXPECT_EQ(sides.local.read(u"tree/.dot"_s), QByteArray("dot"));
    EXPECT_EQ(counts.total(), quint64(40 * 32'768 + 123 + 3));
}

TEST(SFTPClientTransfersTest, DownloadOfAnEmptyFileOrALinkReportsNothing)
{
    Sides sides;
    sides.remote.write(u"empty"_s, {});
    makeLink(sides.remote.filePath(u"empty"_s), sides.remote.filePath(u"link"_s));
    Counts counts;
    runTask(
        sides.client->download(sides.remote.filePath(u"empty"_s), sides.local.filePath(u"empty"_s), counts.progress()));
    EXPECT_TRUE(QFileInfo::exists(sides.local.filePath(u"empty"_s)));
    EXPECT_EQ(QFileInfo(sides.local.filePath(u"empty"_s)).size(), 0);
    runTask(
        sides.client->download(sides.remote.filePath(u"link"_s), sides.local.filePath(u"link"_s), counts.progress()));
    EXPECT_FALSE(QFileInfo::exists(sides.local.filePath(u"link"_s)));
    // The existence check follows links and would also be false for a dangling one, so this asks
    // separately whether a link was left behind.
    EXPECT_FALSE(QFileInfo(sides.local.filePath(u"link"_s)).isSymLink());
    EXPECT_TRUE(counts.calls.isEmpty());
}

TEST(SFTPClientTransfersTest, DownloadRefusesWhatIsAlreadyHereAndWhatIsNotThere)
{
    Sides sides;
    sides.remote.write(u"a.txt"_s, "remote");
    sides.local.write(u"a.txt"_s, "local");
    ASSERT_TRUE(QDir(sides.local.path()).mkdir(u"folder"_s));
    // The name in the message is that of the local target. A folder at the target is refused like
    // a file, and the download isn't placed inside it.
    EXPECT_EQ(
        sftpFailureOf(sides.client->download(sides.remote.filePath(u"a.txt"_s), sides.local.filePath(u"a.txt"_s), {})),
        SFTPError(4, u"a.txt already exists on this computer."_s));
    EXPECT_EQ(
        sftpFailureOf(sides.client->download(sides.remote.filePath(u"a.txt"_s), sides.local.filePath(u"folder"_s), {})),
        SFTPError(4, u"folder already exists on this computer."_s));
    EXPECT_EQ(sides.local.read(u"a.txt"_s), QByteArray("local"));
    EXPECT_EQ(
        sftpFailureOf(sides.client->download(sides.remote.filePath(u"none"_s), sides.local.filePath(u"none"_s), {})),
        SFTPError(2, u"It isn't there any more."_s));
    // A failed lookup must leave no empty file behind.
    EXPECT_FALSE(QFileInfo::exists(sides.local.filePath(u"none"_s)));
}

TEST(SFTPClientTransfersTest, StoppingATransferRemovesItsPartialTarget)
{
    Sides sides;
    const QString source = sides.local.write(u"big"_s, transferBytes(40 * 32'768));
    sides.remote.write(u"big"_s, transferBytes(40 * 32'768));
    for (const bool uploading : { true, false }) {
        SCOPED_TRACE(uploading);
        std::stop_source stop;
        // The stop comes from inside the transfer, at its first progress report. With forty chunks
        // and at most sixteen in flight, the target is still incomplete at that moment.
        const SFTPClient::Progress stopAtFirst = [&stop](quint64) { stop.request_stop(); };
        const QString target = uploading ? sides.remote.filePath(u"partial"_s) : sides.local.filePath(u"partial"_s);
        auto task = uploading
            ? sides.client->upload(source, target, stopAtFirst, stop.get_token())
            : sides.client->download(sides.remote.filePath(u"big"_s), target, stopAtFirst, stop.get_token());
        EXPECT_THROW(runTask(std::move(task)), CancelledError);
        // The client goes on serving. A stopped upload's removal goes out unawaited, and the
        // server takes requests in order: once this is answered, the removal is done.
        EXPECT_TRUE(runTask(sides.client->stat(sides.remote.filePath(u"big"_s))));
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

TEST(SFTPClientTransfersTest, AStopEndsEveryUnansweredChunkAtOnceAndTheSessionGoesOn)
{
    // Three chunks, all in flight at once.
    const qsizetype size = 2 * 32'768 + 1;
    for (const bool uploading : { true, false }) {
        SCOPED_TRACE(uploading);
        TempDir local;
        const QString source = local.write(u"up"_s, transferBytes(size));
        const QString target = local.filePath(u"down"_s);
        Peer peer;
        // Opens and describes at once; answers nothing else, the clean-up included.
        peer.setResponder([size](Peer &server, const Peer::Request &request) {
            if (request.type == 3)
                server.reply(Peer::handle(request.id, "h"));
            else if (request.type == 7)
                server.reply(Peer::attrs(request.id, quint64(size), Peer::regularFile));
        });
        const auto client = runTask(peer.connect());
        const quint8 chunkType = uploading ? 6 : 5;
        std::stop_source stop;
        auto task = uploading ? client->upload(source, u"/r/up"_s, {}, stop.get_token())
                              : client->download(u"/r/down"_s, target, {}, stop.get_token());
        // Stopping only after the peer holds all three chunks makes sure that each of them is
        // unanswered when the stop comes.
        ASSERT_TRUE(spinFor([&peer, chunkType] { return peer.requestsOf(chunkType).size() == 3; }));
        stop.request_stop();
        EXPECT_THROW(runTask(std::move(task)), CancelledError);
        // Only the download writes to this path. Its partial file is gone as soon as the task
        // ends, without waiting for the peer.
        EXPECT_FALSE(QFileInfo::exists(target));
        // The clean-up went out without waiting for its answers.
        const QStringList cleanUp = uploading ? QStringList { u"4 h"_s, u"13 /r/up"_s } : QStringList { u"4 h"_s };
        // An upload opens before its chunks; a download looks its file up first.
        const qsizetype before = uploading ? 1 : 2;
        // Both directions come to six requests: an upload sends 1 to open, 3 chunks and 2 to clean
        // up, and a download sends 2 to begin, 3 chunks and 1 to clean up.
        ASSERT_TRUE(
            spinFor([&peer, &cleanUp, before] { return peer.requests().size() == before + 3 + cleanUp.size(); }));
        QStringList last;
        // Takes the last requests and writes each as its type and its first string, so closing
        // handle "h" reads "4 h".
        for (const Peer::Request &request : peer.requests().mid(peer.requests().size() - cleanUp.size()))
            last.append(QString::number(request.type) + u' ' + QString::fromUtf8(requestPath(request)));
        EXPECT_EQ(last, cleanUp);
        // Answers to the stopped chunks and to the clean-up come late and are dropped.
        for (const Peer::Request &chunk : peer.requestsOf(chunkType))
            peer.reply(uploading ? Peer::status(chunk.id, 0) : Peer::data(chunk.id, "late"));
        // The clean-up requests are answered by hand with success, before a responder is set that
        // gives other answers.
        for (const Peer::Request &request : peer.requests().mid(peer.requests().size() - cleanUp.size()))
            peer.reply(Peer::status(request.id, 0));
        peer.setResponder(
            [](Peer &server, const Peer::Request &request) { server.reply(Peer::status(request.id, 2)); });
        // A new lookup gets its own answer, so none of the late replies was taken for it.
        EXPECT_EQ(runTask(client->stat(u"/r/other"_s)), std::nullopt);
    }
}

TEST(SFTPClientTransfersTest, RefusedFinalCloseRemovesTheCompleteTarget)
{
    // The peer accepts all data and refuses only the closing. A server may report a failed write
    // as late as that, so a transfer counts as done only after its handle is closed.
    TempDir local;
    const QString source = local.write(u"small"_s, "contents");
    Peer peer;
    peer.setResponder([](Peer &server, const Peer::Request &request) {
        switch (request.type) {
        case 3:
            server.reply(Peer::handle(request.id, "h"));
            break;
        case 4:
            server.reply(Peer::status(request.id, 4, "Close failed"));
            break;
        case 5: {
            SFTPReader reader { request.body, 0 };
            [[maybe_unused]] const std::optional<QByteArray> handle = reader.string();
            // The first read returns the whole file and a read at another offset gets status 1,
            // the end of the file. An offset that can't be read is an empty optional, which isn't
            // equal to 0 either.
            server.reply(reader.uint64() == 0U ? Peer::data(request.id, "contents") : Peer::status(request.id, 1));
            break;
        }
        case 7:
            server.reply(Peer::attrs(request.id, 8, Peer::regularFile));
            break;
        default:
            server.reply(Peer::status(request.id, 0));
        }
    });
    const auto client = runTask(peer.connect());
    EXPECT_EQ(sftpFailureOf(client->upload(source, u"/r/small"_s, {})), SFTPError(4, u"Close failed"_s));
    ASSERT_FALSE(peer.requests().isEmpty());
    // The refusal is followed by the removal of the remote file, even though all its bytes had
    // been accepted.
    EXPECT_EQ(peer.requests().last().type, 13);
    EXPECT_EQ(requestPath(peer.requests().last()), QByteArray("/r/small"));

    EXPECT_EQ(
        sftpFailureOf(client->download(u"/r/small"_s, local.filePath(u"back"_s), {})), SFTPError(4, u"Close failed"_s));
    // The same holds on this side: the complete local file is removed when the remote handle can't
    // be closed.
    EXPECT_FALSE(QFileInfo::exists(local.filePath(u"back"_s)));
}

TEST(SFTPClientTransfersTest, DownloadStopsReadingOnceTheFileEndsWhateverSizeWasAnnounced)
{
    TempDir local;
    Peer peer;
    peer.setResponder([](Peer &server, const Peer::Request &request) {
        SFTPReader reader { request.body, 0 };
        // The first string is the path or the handle, depending on the type. It is read only to
        // bring a read request's offset next.
        [[maybe_unused]] const std::optional<QByteArray> path = reader.string();
        switch (request.type) {
        case 3:
            server.reply(Peer::handle(request.id, "h"));
            break;
        case 5:
            // Ten bytes for a request of a whole chunk are a short answer, not the end. The client
            // has to ask again from offset 10 and gets the end of the file there.
            server.reply(reader.uint64() == 0U ? Peer::data(request.id, "ten bytes!") : Peer::status(request.id, 1));
            break;
        case 7:
            // A terabyte, so a reader that trusts it would ask for ever.
            server.reply(Peer::attrs(request.id, quint64(1) << 40, Peer::regularFile));
            break;
        default:
            server.reply(Peer::status(request.id, 0));
        }
    });
    const auto client = runTask(peer.connect());
    runTask(client->download(u"/r/liar"_s, local.filePath(u"liar"_s), {}));
    EXPECT_EQ(local.read(u"liar"_s), QByteArray("ten bytes!"));
    // The first window, and one more read for the rest of the short first chunk.
    EXPECT_LE(peer.requestsOf(5).size(), 17);
}

TEST(SFTPClientTransfersTest, DownloadRefusesListedNamesThatWouldLeaveTheTarget)
{
    TempDir local;
    // The target lies one level down, so a file that escaped it by one step would land in "into"
    // and still be seen by the listing of the whole temporary folder.
    ASSERT_TRUE(QDir(local.path()).mkdir(u"into"_s));
    Peer peer;
    peer.setResponder([](Peer &server, const Peer::Request &request) {
        switch (request.type) {
        case 7:
            server.reply(Peer::attrs(request.id, 0, Peer::directory));
            break;
        case 11:
            server.reply(Peer::handle(request.id, "d"));
            break;
        case 12:
            // Joined to the target, "../escaped" would become into/escaped, outside the folder
            // being downloaded.
            server.reply(Peer::names(
                request.id, { { "..", 0, Peer::directory, 0 }, { "../escaped", 4, Peer::regularFile, 0 } }));
            break;
        default:
            server.reply(Peer::status(request.id, 0));
        }
    });
    const auto client = runTask(peer.connect());
    EXPECT_EQ(sftpFailureOf(client->download(u"/r/folder"_s, local.filePath(u"into/folder"_s), {})),
        SFTPError(4, u"The pod sent a listing that could not be read."_s));
    // The folder itself stays, because it was made before its listing was read, but nothing is in
    // it or beside it.
    EXPECT_EQ(treeOf(local.path()), (QStringList { u"into"_s, u"into/folder"_s }));
    // No file was opened at all, so the listing was refused before any of its entries was fetched.
    EXPECT_TRUE(peer.requestsOf(3).isEmpty());
}

TEST(SFTPClientTransfersTest, DownloadNeverWritesThroughSomethingThatAppearedAtTheTarget)
{
    TempDir local;
    const QString outsideFile = local.write(u"outside.txt"_s, "untouched");
    ASSERT_TRUE(QDir(local.path()).mkdir(u"outside"_s));
    // Runs once with a file and once with a folder, each with a target and a peer of its own,
    // because the two are created in different ways and fail with different errors.
    for (const bool folder : { false, true }) {
        SCOPED_TRACE(folder);
        const QString target = local.filePath(folder ? u"folder-target"_s : u"file-target"_s);
        Peer peer;
        // Between the check of the target and its creation, a link appears there.
        peer.setResponder([&](Peer &server, const Peer::Request &request) {
            switch (request.type) {
            case 7:
                // The lookup serves as the moment for the change, since it comes after the client
                // has checked the target. Making the same link twice would fail, so the test also
                // expects a single lookup for each download.
                makeLink(local.filePath(folder ? u"outside"_s : u"outside.txt"_s), target);
                server.reply(Peer::attrs(request.id, 5, folder ? Peer::directory : Peer::regularFile));
                break;
            case 3:
                server.reply(Peer::handle(request.id, "h"));
                break;
            case 5:
                server.reply(Peer::data(request.id, "evil!"));
                break;
            case 11:
                server.reply(Peer::handle(request.id, "d"));
                break;
            case 12:
                // If the folder link were followed, this file would end up in "outside", which is
                // checked to be empty at the end.
                server.reply(Peer::names(request.id, { { "planted", 5, Peer::regularFile, 0 } }));
                break;
            default:
                server.reply(Peer::status(request.id, 0));
            }
        });
        const auto client = runTask(peer.connect());
        auto task = client->download(u"/r/thing"_s, target, {});
        if (folder) {
            try {
                runTask(std::move(task));
                ADD_FAILURE() << "the download did not fail";
            } catch (const PosixError &error) {
                // Making the folder fails because something is already there, and the system's
                // error is passed on instead of being taken as a folder that can be used.
                EXPECT_EQ(error.errorNumber(), EEXIST);
            }
            // The remote folder isn't even opened for listing once the local one can't be made.
            EXPECT_TRUE(peer.requestsOf(11).isEmpty());
        } else {
            EXPECT_EQ(
                sftpFailureOf(std::move(task)), SFTPError(4, u"file-target could not be created on this computer."_s));
            // The remote file was opened before the local one was created, so its handle still has
            // to be closed, and no data is requested in between.
            EXPECT_EQ(peer.requests().last().type, 4);
            EXPECT_TRUE(peer.requestsOf(5).isEmpty());
        }
        // The link is still there, so the clean-up doesn't remove a target that the download
        // didn't create itself.
        EXPECT_TRUE(QFileInfo(target).isSymLink());
    }
    EXPECT_EQ(local.read(u"outside.txt"_s), QByteArray("untouched"));
    EXPECT_EQ(treeOf(local.filePath(u"outside"_s)), QStringList());
    // Nine bytes is the length of "untouched", so the file was neither emptied nor extended
    // through the link.
    EXPECT_EQ(QFileInfo(outsideFile).size(), 9);
}
