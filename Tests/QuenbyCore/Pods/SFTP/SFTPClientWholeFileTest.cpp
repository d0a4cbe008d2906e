/*
 * Checks whole-file reads, exclusive writes, replacing and server-side copying through SFTPClient,
 * from two sides. Tests that launch an OpenSSH server in a temporary directory check what ends up
 * on disk and which errors reach the caller. Tests built on FilePeer script the replies and then
 * compare the recorded requests, in order, with an expected list, so they pin chunk sizes, offsets
 * and clean-up steps. Type numbers follow SFTP version 3: 3 OPEN, 4 CLOSE, 5 READ, 6 WRITE, 7
 * LSTAT, 13 REMOVE, 18 RENAME, 200 EXTENDED. Status 1 is end of file, 2 no such file, 3 permission
 * denied, 4 failure and 8 unsupported.
 */
#include "Pods/SFTP/SFTPClient.h"

#include "Fakes/Pods/FakeSFTPPeer.h"
#include "Fakes/Pods/OpenSSHSFTPServer.h"
#include "Fakes/Pods/SFTPFailureOf.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Peer = FakeSFTPPeer;

// Makes test bytes that differ between chunks, so a swapped or repeated chunk fails the
// comparison. The index * 7 part alone repeats every 256 bytes, and 32,768 is a multiple of 256;
// index / 251 breaks that up. Byte 0 is 0, for example, while byte 32,768 is 0 + 130 = 130.
QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype index = 0; index < size; ++index)
        bytes[index] = char((index * 7 + index / 251) & 0xFF);
    return bytes;
}

// One request as the whole-file tests look at it: its type, first string, and the numbers of a
// READ or WRITE.
struct Seen
{
    quint8 type = 0;
    QByteArray first;
    quint64 offset = 0;
    quint32 length = 0;

    friend bool operator==(const Seen &, const Seen &) = default;
    friend std::ostream &operator<<(std::ostream &out, const Seen &seen)
    {
        // The type is cast because a quint8 would print as a character, not as a number, in a
        // failed expectation.
        return out << int(seen.type) << ' ' << seen.first.toStdString() << " @" << seen.offset << " +" << seen.length;
    }
};

// Parses the body from its start, in wire order, so the string has to be read before the numbers.
// Fields that can't be read become empty or zero instead of failing here; the mismatch then shows
// up in the comparison with the expected list.
Seen seen(const Peer::Request &request)
{
    SFTPReader reader { request.body, 0 };
    Seen result;
    result.type = request.type;
    result.first = reader.string().value_or(QByteArray());
    if (request.type == 5) {
        result.offset = reader.uint64().value_or(0);
        result.length = reader.uint32().value_or(0);
    } else if (request.type == 6) {
        result.offset = reader.uint64().value_or(0);
        // A WRITE carries its data as a string rather than a separate count, so the length is
        // taken from the data itself.
        result.length = quint32(reader.string().value_or(QByteArray()).size());
    }
    return result;
}

// Keeps the order of the requests, so comparing two of these lists also catches extra, missing or
// reordered requests.
std::vector<Seen> seenAll(const QList<Peer::Request> &requests)
{
    std::vector<Seen> all;
    for (const Peer::Request &request : requests)
        all.push_back(seen(request));
    return all;
}

// A peer holding one remote file "/f": OPEN gives handle "h", READ answers from the bytes (at
// most `most` per reply), WRITE and CLOSE succeed unless told otherwise.
struct FilePeer
{
    // The responder set in the constructor captures this, so a FilePeer has to stay where it was
    // built. Contents, most and override are looked up again for each request, which is why tests
    // can set them after construction.
    Peer peer;
    std::unique_ptr<SFTPClient> client;
    QByteArray contents;
    qsizetype most = 1 << 20;
    // Gets the first say on each request. Returning nullopt falls through to the standard answers
    // below.
    std::function<std::optional<QByteArray>(const Peer::Request &)> override;

    explicit FilePeer(const QList<QPair<QByteArray, QByteArray>> &extensions = {})
    {
        // The version reply and the responder have to be in place before connect() runs, because
        // the client learns the supported extensions during that handshake.
        peer.setVersion(Peer::frame(Peer::version(extensions)));
        peer.setResponder([this](Peer &server, const Peer::Request &request) {
            if (override) {
                if (std::optional<QByteArray> reply = override(request)) {
                    server.reply(*reply);
                    return;
                }
            }
            const Seen asked = seen(request);
            switch (request.type) {
            case 3:
                server.reply(Peer::handle(request.id, "h"));
                break;
            case 5: {
                // Reading at or past the end gives the end-of-file status. This also keeps the
                // subtraction below positive.
                if (asked.offset >= quint64(contents.size())) {
                    server.reply(Peer::status(request.id, 1));
                    break;
                }
                // The smallest of what was asked, the cap per reply and what is left. With 2,500
                // bytes, a cap of 1,000 and a READ of 30,768 at offset 2,000, this gives 500.
                const qsizetype count
                    = std::min<qsizetype>({ qsizetype(asked.length), most, contents.size() - qsizetype(asked.offset) });
                server.reply(Peer::data(request.id, contents.mid(qsizetype(asked.offset), count)));
                break;
            }
            // LSTAT says the path doesn't exist, so replace() finds no target in its way. A test
            // that copies has to override this, or the source would look missing.
            case 7:
                server.reply(Peer::status(request.id, 2));
                break;
            default:
                server.reply(Peer::status(request.id, 0));
            }
        });
        client = runTask(peer.connect());
    }
};

} // namespace

TEST(SFTPClientWholeFileTest, ReadFileReturnsEveryByteOfFilesOfAnySize)
{
    TempDir root;
    const auto client = launchOpenSSHSFTPServer(root.path());
    // The sizes sit on and around the 32,768-byte chunk boundary, plus the empty file and one that
    // needs several chunks.
    for (const qsizetype size : { 0, 1, 32'767, 32'768, 32'769, 200'000 }) {
        SCOPED_TRACE(size);
        const QString path = root.write(u"file-%1"_s.arg(size), patterned(size));
        EXPECT_EQ(runTask(client->readFile(path)), patterned(size));
    }
    EXPECT_EQ(
        sftpFailureOf(client->readFile(root.filePath(u"missing"_s))), SFTPError(2, u"It isn't there any more."_s));
}

TEST(SFTPClientWholeFileTest, ReadFileStopsAtTheFirstShortChunk)
{
    struct Case
    {
        qsizetype size;
        std::vector<Seen> requests;
    };
    // A short reply doesn't end the read; the end-of-file status does. For 32,769 bytes, the
    // second READ returns one byte, so a third asks for the remaining 32,767 of that chunk at
    // offset 32,769 and gets end of file. A file of exactly 32,768 bytes still needs a second READ
    // to find its end.
    const QList<Case> cases {
        { 0, { { 3, "/f" }, { 5, "h", 0, 32'768 }, { 4, "h" } } },
        { 32'768, { { 3, "/f" }, { 5, "h", 0, 32'768 }, { 5, "h", 32'768, 32'768 }, { 4, "h" } } },
        { 32'769,
            { { 3, "/f" }, { 5, "h", 0, 32'768 }, { 5, "h", 32'768, 32'768 }, { 5, "h", 32'769, 32'767 },
                { 4, "h" } } },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.size);
        FilePeer file;
        file.contents = patterned(entry.size);
        EXPECT_EQ(runTask(file.client->readFile(u"/f"_s)), file.contents);
        EXPECT_EQ(seenAll(file.peer.requests()), entry.requests);
    }
}

TEST(SFTPClientWholeFileTest, ShortDataIsFollowedByAReadForTheRestAtTheAdvancedOffset)
{
    FilePeer file;
    file.contents = patterned(2'500);
    file.most = 1'000;
    EXPECT_EQ(runTask(file.client->readFile(u"/f"_s)), file.contents);
    // Each reply moves the offset forward and shrinks the request by the same amount, so offset
    // plus length stays 32,768 throughout: 1,000 + 31,768, 2,000 + 30,768, 2,500 + 30,268. The
    // last READ gets end of file.
    const std::vector<Seen> expected { { 3, "/f" }, { 5, "h", 0, 32'768 }, { 5, "h", 1'000, 31'768 },
        { 5, "h", 2'000, 30'768 }, { 5, "h", 2'500, 30'268 }, { 4, "h" } };
    EXPECT_EQ(seenAll(file.peer.requests()), expected);
}

TEST(SFTPClientWholeFileTest, ReadAnsweredWithSuccessAndNoDataEndsInsteadOfAskingForever)
{
    FilePeer file;
    file.contents = "never sent";
    // Success without data is neither bytes nor end of file, so it makes no progress. The client
    // has to treat it as an error after a single READ and still close the handle.
    file.override = [](const Peer::Request &request) -> std::optional<QByteArray> {
        if (request.type == 5)
            return Peer::status(request.id, 0);
        return std::nullopt;
    };
    EXPECT_EQ(sftpFailureOf(file.client->readFile(u"/f"_s)), SFTPError(4, u"The pod answered something unexpected."_s));
    EXPECT_EQ(file.peer.requestsOf(5).size(), 1);
    EXPECT_EQ(file.peer.requests().last().type, 4);
}

TEST(SFTPClientWholeFileTest, ReadFileReportsAFailedCloseAndARefusedRead)
{
    {
        FilePeer file;
        file.contents = "abc";
        file.override = [](const Peer::Request &request) -> std::optional<QByteArray> {
            if (request.type == 4)
                return Peer::status(request.id, 4, "Bad handle");
            return std::nullopt;
        };
        // All the bytes had arrived by then, yet a failed CLOSE makes the whole read fail.
        EXPECT_EQ(sftpFailureOf(file.client->readFile(u"/f"_s)), SFTPError(4, u"Bad handle"_s));
    }
    {
        FilePeer file;
        file.override = [](const Peer::Request &request) -> std::optional<QByteArray> {
            if (request.type == 5)
                return Peer::status(request.id, 3);
            if (request.type == 4)
                return Peer::status(request.id, 4);
            return std::nullopt;
        };
        // Both READ and CLOSE fail here. The caller gets the READ error, status 3, since the later
        // status 4 from CLOSE must not hide the cause.
        EXPECT_EQ(sftpFailureOf(file.client->readFile(u"/f"_s)).statusCode(), 3U);
        EXPECT_EQ(file.peer.requests().last().type, 4);
    }
}

TEST(SFTPClientWholeFileTest, DeniedOpenIsPermissionDenied)
{
    TempDir root;
    const QString path = root.write(u"f"_s, "x");
    // The -P option makes the OpenSSH server refuse the listed requests, so this denial comes from
    // a real server without changing file permissions.
    const auto client = launchOpenSSHSFTPServer(root.path(), { u"-P"_s, u"open"_s });
    EXPECT_EQ(sftpFailureOf(client->readFile(path)),
        SFTPError(3, u"The pod doesn't allow that there (permission denied)."_s));
}

TEST(SFTPClientWholeFileTest, WriteNewCreatesTheFileWithItsPermissionsAndNeverOverwrites)
{
    TempDir root;
    const auto client = launchOpenSSHSFTPServer(root.path());
    const QString path = root.filePath(u"new.bin"_s);
    runTask(client->writeNew(path, patterned(70'000), 0600));
    EXPECT_EQ(root.read(u"new.bin"_s), patterned(70'000));
    struct stat made
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0600U);

    // The second write must fail without touching the first contents, which the next read
    // confirms.
    EXPECT_EQ(sftpFailureOf(client->writeNew(path, "other")).statusCode(), 4U);
    EXPECT_EQ(root.read(u"new.bin"_s), patterned(70'000));

    // Empty contents still have to create the file, even though there is nothing to write.
    runTask(client->writeNew(root.filePath(u"empty"_s), {}));
    EXPECT_TRUE(QFileInfo::exists(root.filePath(u"empty"_s)));
    EXPECT_EQ(QFileInfo(root.filePath(u"empty"_s)).size(), 0);
}

TEST(SFTPClientWholeFileTest, WriteNewSendsExclusiveOpenAndChunksInOrder)
{
    FilePeer file;
    runTask(file.client->writeNew(u"/f"_s, patterned(70'000), 0640));
    // 70,000 bytes split into two full chunks and a rest of 70,000 - 65,536 = 4,464.
    const std::vector<Seen> expected { { 3, "/f" }, { 6, "h", 0, 32'768 }, { 6, "h", 32'768, 32'768 },
        { 6, "h", 65'536, 4'464 }, { 4, "h" } };
    EXPECT_EQ(seenAll(file.peer.requests()), expected);
    // The path, flags 0x2A, then a block that carries only the permissions.
    EXPECT_EQ(file.peer.requests()[0].body, QByteArray("\0\0\0\x02/f\0\0\0\x2A\0\0\0\x04\0\0\x01\xA0", 18));

    FilePeer empty;
    runTask(empty.client->writeNew(u"/f"_s, {}));
    EXPECT_EQ(seenAll(empty.peer.requests()), (std::vector<Seen> { { 3, "/f" }, { 4, "h" } }));
}

TEST(SFTPClientWholeFileTest, FailedWriteClosesAndRemovesTheNewFile)
{
    FilePeer file;
    file.override = [](const Peer::Request &request) -> std::optional<QByteArray> {
        // The first chunk starts at offset 0 and succeeds; only the second one, 40,000 - 32,768 =
        // 7,232 bytes, is refused. That leaves a partly written file to clean up.
        if (request.type == 6 && seen(request).offset > 0)
            return Peer::status(request.id, 4, "No space left");
        return std::nullopt;
    };
    EXPECT_EQ(sftpFailureOf(file.client->writeNew(u"/f"_s, patterned(40'000))), SFTPError(4, u"No space left"_s));
    // The handle is closed before the path is removed. Removing is acceptable because the
    // exclusive open means this call created the file. The caller still sees the WRITE error, not
    // the result of the clean-up.
    const std::vector<Seen> expected { { 3, "/f" }, { 6, "h", 0, 32'768 }, { 6, "h", 32'768, 7'232 }, { 4, "h" },
        { 13, "/f" } };
    EXPECT_EQ(seenAll(file.peer.requests()), expected);
}

TEST(SFTPClientWholeFileTest, ReplaceMovesOntoTheTargetWithAndWithoutPosixRename)
{
    for (const bool posixRename : { true, false }) {
        SCOPED_TRACE(posixRename);
        TempDir root;
        // Denying the extensions also makes the client report them as unsupported, which the
        // assertion below checks before the fallback is exercised.
        const auto client = launchOpenSSHSFTPServer(
            root.path(), posixRename ? QStringList() : QStringList { u"-P"_s, u"posix-rename,copy-data"_s });
        ASSERT_EQ(client->supportsPosixRename(), posixRename);
        root.write(u"draft"_s, "new");
        root.write(u"final"_s, "old");
        runTask(client->replace(root.filePath(u"draft"_s), root.filePath(u"final"_s)));
        EXPECT_EQ(root.read(u"final"_s), QByteArray("new"));
        EXPECT_FALSE(QFileInfo::exists(root.filePath(u"draft"_s)));

        // The same call also has to work when there is no target yet.
        root.write(u"second"_s, "fresh");
        runTask(client->replace(root.filePath(u"second"_s), root.filePath(u"absent"_s)));
        EXPECT_EQ(root.read(u"absent"_s), QByteArray("fresh"));
    }
}

TEST(SFTPClientWholeFileTest, ReplaceWithoutPosixRenameKeepsTheTargetWhenTheSourceIsMissing)
{
    TempDir root;
    const auto client = launchOpenSSHSFTPServer(root.path(), { u"-P"_s, u"posix-rename,copy-data"_s });
    root.write(u"final"_s, "precious");
    // Without an atomic rename, the fallback must not lose the old target when there is nothing to
    // put in its place.
    EXPECT_EQ(sftpFailureOf(client->replace(root.filePath(u"gone"_s), root.filePath(u"final"_s))),
        SFTPError(2, u"It isn't there any more."_s));
    EXPECT_EQ(root.read(u"final"_s), QByteArray("precious"));
}

TEST(SFTPClientWholeFileTest, ReplaceSendsOnlyWhatItsBranchNeeds)
{
    FilePeer withRename(QList<QPair<QByteArray, QByteArray>> { { "posix-rename@openssh.com", "1" } });
    runTask(withRename.client->replace(u"/a"_s, u"/b"_s));
    ASSERT_EQ(withRename.peer.requests().size(), 1);
    EXPECT_EQ(withRename.peer.requests()[0].type, 200);
    // 40 bytes: a 4-byte length and the 24-byte (0x18) name, then each path as a 4-byte length and
    // two bytes, source first.
    EXPECT_EQ(withRename.peer.requests()[0].body,
        QByteArray("\0\0\0\x18posix-rename@openssh.com\0\0\0\x02/a\0\0\0\x02/b", 40));

    FilePeer without;
    runTask(without.client->replace(u"/a"_s, u"/b"_s));
    // The fallback looks at the target first. The peer reports it missing, so a plain RENAME is
    // enough and nothing has to be moved away or removed.
    EXPECT_EQ(seenAll(without.peer.requests()), (std::vector<Seen> { { 7, "/b" }, { 18, "/a" } }));
}

TEST(SFTPClientWholeFileTest, CopyOnTheServerCopiesFilesAndFoldersAndSkipsLinks)
{
    TempDir root;
    root.write(u"source/a.txt"_s, "alpha");
    root.write(u"source/sub/b.txt"_s, patterned(100'000));
    ASSERT_TRUE(QDir(root.path()).mkpath(u"source/empty"_s));
    ASSERT_EQ(::symlink("a.txt", QFile::encodeName(root.filePath(u"source/link"_s)).constData()), 0);
    // An unusual mode on the source, so that the 0644 expected on the copy shows the mode isn't
    // carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(root.filePath(u"source/a.txt"_s)).constData(), 0700), 0);
    const auto client = launchOpenSSHSFTPServer(root.path());
    ASSERT_TRUE(client->supportsCopy());

    runTask(client->copy(root.filePath(u"source"_s), root.filePath(u"copy"_s)));
    EXPECT_EQ(root.read(u"copy/a.txt"_s), QByteArray("alpha"));
    EXPECT_EQ(root.read(u"copy/sub/b.txt"_s), patterned(100'000));
    EXPECT_TRUE(QFileInfo(root.filePath(u"copy/empty"_s)).isDir());
    EXPECT_FALSE(QFileInfo(root.filePath(u"copy/link"_s)).exists());
    // exists() follows links, so it would also be false for a dangling one. isSymLink() looks at
    // the entry itself and rules that out.
    EXPECT_FALSE(QFileInfo(root.filePath(u"copy/link"_s)).isSymLink());
    struct stat copied
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(root.filePath(u"copy/a.txt"_s)).constData(), &copied), 0);
    EXPECT_EQ(copied.st_mode & 0777, 0644U);

    // An existing destination is refused with a general failure, while a missing source gives
    // status 2.
    EXPECT_EQ(
        sftpFailureOf(client->copy(root.filePath(u"source/a.txt"_s), root.filePath(u"copy/a.txt"_s))).statusCode(), 4U);
    EXPECT_EQ(sftpFailureOf(client->copy(root.filePath(u"nothing"_s), root.filePath(u"x"_s))),
        SFTPError(2, u"It isn't there any more."_s));
}

TEST(SFTPClientWholeFileTest, CopyWithoutTheExtensionFailsBeforeSendingAnything)
{
    TempDir root;
    root.write(u"source/a.txt"_s, "alpha");
    const auto client = launchOpenSSHSFTPServer(root.path(), { u"-P"_s, u"posix-rename,copy-data"_s });
    const SFTPError unsupported(8, u"This pod can't copy files in place."_s);
    EXPECT_EQ(sftpFailureOf(client->copy(root.filePath(u"source"_s), root.filePath(u"copy"_s))), unsupported);
    // A missing source gives the same error, not status 2, so support is checked before the source
    // is looked at.
    EXPECT_EQ(sftpFailureOf(client->copy(root.filePath(u"missing"_s), root.filePath(u"copy"_s))), unsupported);
    EXPECT_FALSE(QFileInfo::exists(root.filePath(u"copy"_s)));

    FilePeer file;
    EXPECT_EQ(sftpFailureOf(file.client->copy(u"/a"_s, u"/b"_s)), unsupported);
    EXPECT_TRUE(file.peer.requests().isEmpty());
}

TEST(SFTPClientWholeFileTest, RefusedCopyClosesBothHandlesAndRemovesTheDestination)
{
    FilePeer file(QList<QPair<QByteArray, QByteArray>> { { "copy-data", "1" } });
    file.override = [](const Peer::Request &request) -> std::optional<QByteArray> {
        // The source gets handle "r" and the destination "w", so the expected list can tell which
        // handle each CLOSE belongs to. LSTAT has to report a regular file for the copy to go
        // ahead.
        const QByteArray first = seen(request).first;
        if (request.type == 7)
            return Peer::attrs(request.id, 3, Peer::regularFile);
        if (request.type == 3)
            return Peer::handle(request.id, first == "/src" ? "r" : "w");
        if (request.type == 200)
            return Peer::status(request.id, 4, "Copy failed");
        return std::nullopt;
    };
    EXPECT_EQ(sftpFailureOf(file.client->copy(u"/src"_s, u"/dst"_s)), SFTPError(4, u"Copy failed"_s));
    // After the refusal both handles are closed, source first, and then the incomplete destination
    // is removed. The copy's own error is the one reported.
    const std::vector<Seen> expected { { 7, "/src" }, { 3, "/src" }, { 3, "/dst" }, { 200, "copy-data" }, { 4, "r" },
        { 4, "w" }, { 13, "/dst" } };
    EXPECT_EQ(seenAll(file.peer.requests()), expected);
    QByteArray copyBody;
    // The literal is split after \x09 because the "c" of copy-data is a hex digit and would
    // otherwise become part of the escape.
    copyBody.append("\0\0\0\x09"
                    "copy-data\0\0\0\x01r",
        18);
    // Two 64-bit zeros: the read offset, and a length of 0, which for copy-data means up to the
    // end of the file. The 8 zero bytes after handle "w" are the write offset.
    copyBody.append(QByteArray(16, '\0'));
    copyBody.append("\0\0\0\x01w", 5);
    copyBody.append(QByteArray(8, '\0'));
    EXPECT_EQ(file.peer.requestsOf(200)[0].body, copyBody);
}
