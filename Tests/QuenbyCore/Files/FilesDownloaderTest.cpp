#include "Files/FilesDownloader.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudNetwork.h"
#include "Fakes/Network/RawHttpPeer.h"
#include "Files/PlatformFiles.h"
#include "Support/PosixError.h"
#include "Fakes/Archives/ArchiveBytes.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"
#include "Support/TransportError.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <exception>
#include <optional>
#include <stop_token>

#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

QByteArray okHead(const QByteArray &headers = {})
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n" + headers;
}

QByteArray withLength(const QByteArray &head, const QByteArray &body)
{
    return head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray chunkedBody(const QByteArray &body)
{
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += 64 * 1024) {
        const QByteArray piece = body.mid(at, 64 * 1024);
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// A pattern that tells one byte's place from another's, so a shifted or cut body shows.
QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype at = 0; at < size; ++at)
        bytes[at] = char((at * 131 + at / 251) & 0xFF);
    return bytes;
}

class FilesDownloaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Each peer listens on a fresh port, which the system may hand out again; a cached
        // connection to an earlier peer would then answer for this one.
        CloudNetwork::manager().clearConnectionCache();
    }

    QString destinationPath() const { return m_folder.filePath(u"report.txt"_s); }
    QUrl destination() const { return QUrl::fromLocalFile(destinationPath()); }

    static QNetworkRequest requestTo(const QUrl &address)
    {
        QNetworkRequest request(address);
        request.setRawHeader("Authorization", "Bearer token-1");
        return request;
    }

    FilesDownload download(const RawHttpPeer &peer, bool zip, std::stop_token stop = {}) const
    {
        return runTask(FilesDownloader::run(
            requestTo(peer.url(u"/v1/platform/agents/agt-0123456789ab/files/download"_s)), zip, destination(), stop));
    }

    // Everything in the folder, hidden files included: after a download only the
    // destination may be there.
    QStringList folderEntries() const
    {
        return QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    TempDir m_folder;
};

TEST_F(FilesDownloaderTest, WholeAnswersArePlacedAtTheDestination)
{
    const QByteArray text = "line one\nline two\n";
    const QByteArray archive = ArchiveBytes::storedZip({ { u"a.txt"_s, "alpha" } });
    const QByteArray large = patterned(5 * 1024 * 1024 + 17);
    struct Case
    {
        const char *what;
        QByteArray answer;
        bool zip;
        bool existing; // a file is already at the destination
        QByteArray expected;
        std::optional<QString> source;
    };
    const Case cases[] = {
        { "a file with its length", withLength(okHead("X-Larkwell-Source: mac\r\n"), text), false, false, text,
            u"mac"_s },
        { "over an existing file", withLength(okHead("x-larkwell-source: cloud\r\n"), text), false, true, text,
            u"cloud"_s },
        { "an archive", withLength(okHead(), archive), true, true, archive, std::nullopt },
        { "a large chunked file, past any cap of a reply held in memory",
            okHead("Transfer-Encoding: chunked\r\n") + "\r\n" + chunkedBody(large), false, false, large, std::nullopt },
        { "a file with no length, to the end of the connection", okHead("Connection: close\r\n") + "\r\n" + text, false,
            true, text, std::nullopt },
        { "a plain encoding named as such", withLength(okHead("Content-Encoding: identity\r\n"), text), false, false,
            text, std::nullopt },
        { "an empty file", withLength(okHead(), {}), false, true, {}, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.existing)
            m_folder.write(u"report.txt"_s, "the old contents, longer than any new one here would be");
        else
            QFile::remove(destinationPath());
        const RawHttpPeer peer(c.answer, RawHttpPeer::Then::Close);

        const FilesDownload result = download(peer, c.zip);

        EXPECT_EQ(result.url, destination());
        EXPECT_EQ(result.bytes, c.expected.size());
        EXPECT_EQ(result.source, c.source);
        EXPECT_TRUE(m_folder.read(u"report.txt"_s) == c.expected) << m_folder.read(u"report.txt"_s).size() << " bytes";
        EXPECT_EQ(folderEntries(), QStringList { u"report.txt"_s });
        const QByteArray head = peer.lastRequestHead();
        EXPECT_TRUE(head.startsWith("GET /v1/platform/agents/agt-0123456789ab/files/download HTTP/1.1"))
            << head.constData();
        EXPECT_TRUE(head.contains("\r\nAuthorization: Bearer token-1")) << head.constData();
        EXPECT_TRUE(head.contains("\r\nAccept-Encoding: identity")) << head.constData();
    }
}

TEST_F(FilesDownloaderTest, RefusedShortOrDamagedAnswersLeaveTheDestinationAlone)
{
    const QByteArray archive = ArchiveBytes::storedZip({ { u"a.txt"_s, "alpha" } });
    // Over 64 KiB, so only its start is read, which is not JSON on its own.
    const QByteArray longRefusal = R"({"error":"file_not_found","padding":")" + QByteArray(70 * 1024, 'x') + R"("})";
    const QByteArray text = "line one\nline two\n";
    const QByteArray cutGzip = ArchiveBytes::gzipped(text.repeated(50)).chopped(12);
    struct Case
    {
        const char *what;
        QByteArray answer;
        bool zip;
        QString code;
    };
    const Case cases[] = {
        { "a body cut short of its length", okHead("Content-Length: 1000\r\n") + "\r\n" + patterned(999), false,
            u"network_unreachable"_s },
        { "an archive with no end record", withLength(okHead(), archive.left(archive.size() - 22)), true,
            u"files_unavailable"_s },
        { "an archive with a byte after its end record", withLength(okHead(), archive + "!"), true,
            u"files_unavailable"_s },
        { "an empty archive", withLength(okHead(), {}), true, u"files_unavailable"_s },
        // Sent compressed although asked for plainly: Qt would take a compressed stream cut
        // short for a whole one, so none is taken, whole or not.
        { "a gzip-encoded file", withLength(okHead("Content-Encoding: gzip\r\n"), ArchiveBytes::gzipped(text)), false,
            u"network_unreachable"_s },
        { "a gzip-encoded archive", withLength(okHead("Content-Encoding: GZIP\r\n"), ArchiveBytes::gzipped(archive)), true,
            u"network_unreachable"_s },
        { "a gzip body cut inside its stream", withLength(okHead("Content-Encoding: gzip\r\n"), cutGzip), false,
            u"network_unreachable"_s },
        { "a refusal naming its code",
            withLength("HTTP/1.1 404 Not Found\r\n"_ba, R"({"error":"file_not_found","detail":"gone"})"), false,
            u"file_not_found"_s },
        { "a 404 whose code lies past the first 64 KiB", withLength("HTTP/1.1 404 Not Found\r\n"_ba, longRefusal),
            false, u"not_deployed"_s },
        { "a 500 whose code lies past the first 64 KiB",
            withLength("HTTP/1.1 500 Internal Server Error\r\n"_ba, longRefusal), false, u"unavailable"_s },
        { "a 404 with an empty body", withLength("HTTP/1.1 404 Not Found\r\n"_ba, {}), false, u"not_deployed"_s },
        { "a 500 in plain text", withLength("HTTP/1.1 500 Internal Server Error\r\n"_ba, "oops"), false,
            u"unavailable"_s },
        { "a refusal cut short, whose partial body explains nothing",
            "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 400\r\n\r\n" + R"({"error":"files_busy"})"_ba, false,
            u"unavailable"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray old = "the old contents";
        m_folder.write(u"report.txt"_s, old);
        const RawHttpPeer peer(c.answer, RawHttpPeer::Then::Close);

        try {
            download(peer, c.zip);
            ADD_FAILURE() << "the download succeeded";
        } catch (const CloudFailure &failure) {
            EXPECT_EQ(failure.code(), c.code);
            EXPECT_EQ(failure.detail(), std::nullopt);
        } catch (const TransportError &failure) {
            EXPECT_EQ(failure.code(), c.code) << failure.message().toStdString();
        }
        EXPECT_EQ(m_folder.read(u"report.txt"_s), old);
        EXPECT_EQ(folderEntries(), QStringList { u"report.txt"_s });
    }
}

TEST_F(FilesDownloaderTest, ARedirectIsARefusalAndIsNotFollowed)
{
    const RawHttpPeer elsewhere(withLength(okHead(), "the file"), RawHttpPeer::Then::Close);
    const RawHttpPeer peer(
        "HTTP/1.1 302 Found\r\nLocation: " + elsewhere.url(u"/file"_s).toEncoded() + "\r\nContent-Length: 0\r\n\r\n",
        RawHttpPeer::Then::Close);
    try {
        download(peer, false);
        ADD_FAILURE() << "the download succeeded";
    } catch (const CloudFailure &failure) {
        EXPECT_EQ(failure.code(), u"unavailable"_s);
    }
    EXPECT_FALSE(peer.lastRequestHead().isEmpty());
    EXPECT_TRUE(elsewhere.lastRequestHead().isEmpty());
    EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(u' ').toStdString();
}

TEST_F(FilesDownloaderTest, AnAnswerThatIsNotHTTPIsUnavailable)
{
    const QString source = m_folder.write(u"source/data.bin"_s, "local bytes");
    try {
        runTask(FilesDownloader::run(requestTo(QUrl::fromLocalFile(source)), false, destination(), {}));
        ADD_FAILURE() << "the download succeeded";
    } catch (const CloudFailure &failure) {
        EXPECT_EQ(failure.code(), u"unavailable"_s);
    }
    EXPECT_EQ(folderEntries(), QStringList { u"source"_s });
}

TEST_F(FilesDownloaderTest, StoppingEndsTheTransferAndLeavesNothingBehind)
{
    m_folder.write(u"report.txt"_s, "the old contents");
    // Part of the body, then silence: the transfer is under way when it is stopped.
    const RawHttpPeer peer(okHead("Content-Length: 100000\r\n") + "\r\n" + patterned(5000), RawHttpPeer::Then::Stall);
    std::stop_source stop;
    detail::Outcome<FilesDownload> outcome;
    QCoro::Task<void> running = detail::capture(
        FilesDownloader::run(requestTo(peer.url(u"/files/download"_s)), false, destination(), stop.get_token()),
        &outcome);
    ASSERT_TRUE(spinFor([&] { return !peer.lastRequestHead().isEmpty(); }));
    ASSERT_FALSE(outcome.done);

    stop.request_stop();

    ASSERT_TRUE(spinFor([&] { return outcome.done; }));
    ASSERT_TRUE(outcome.error);
    EXPECT_THROW(std::rethrow_exception(outcome.error), CancelledError);
    EXPECT_EQ(m_folder.read(u"report.txt"_s), "the old contents");
    EXPECT_EQ(folderEntries(), QStringList { u"report.txt"_s });
}

TEST_F(FilesDownloaderTest, NothingIsAskedWhenItCannotEndWell)
{
    const RawHttpPeer peer(withLength(okHead(), "the file"), RawHttpPeer::Then::Close);
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_THROW(download(peer, false, stopped.get_token()), CancelledError);

    // A folder that is not there cannot take the file: that shows before the transfer.
    try {
        runTask(FilesDownloader::run(requestTo(peer.url(u"/files/download"_s)), false,
            QUrl::fromLocalFile(m_folder.filePath(u"missing/report.txt"_s)), {}));
        ADD_FAILURE() << "the download succeeded";
    } catch (const PosixError &failure) {
        EXPECT_EQ(failure.errorNumber(), ENOENT);
        EXPECT_TRUE(failure.userText().contains(u"No such file or directory"_s)) << failure.userText().toStdString();
    }
    EXPECT_TRUE(peer.lastRequestHead().isEmpty());
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(FilesDownloaderTest, AFolderInTheWayFailsWithTheFileSystemsError)
{
    QDir(m_folder.path()).mkdir(u"report.txt"_s);
    m_folder.write(u"report.txt/inside.txt"_s, "kept");
    const RawHttpPeer peer(withLength(okHead(), "the file"), RawHttpPeer::Then::Close);
    try {
        download(peer, false);
        ADD_FAILURE() << "the download succeeded";
    } catch (const PosixError &failure) {
        EXPECT_EQ(failure.errorNumber(), EISDIR);
    }
    EXPECT_EQ(m_folder.read(u"report.txt/inside.txt"_s), "kept");
    EXPECT_EQ(folderEntries(), QStringList { u"report.txt"_s });
}

TEST_F(FilesDownloaderTest, AFileThatCannotBeWrittenEndsTheTransferWithTheFileSystemsError)
{
    m_folder.write(u"report.txt"_s, "the old contents");
    const RawHttpPeer peer(withLength(okHead(), patterned(2 * 1024 * 1024)), RawHttpPeer::Then::Close);
    // The process may write no file past 64 KiB for the length of the download; with the
    // signal ignored, a write past it fails with EFBIG, as a full disk fails with ENOSPC.
    struct rlimit saved
    {
    };
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    const sighandler_t savedHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::exception_ptr error;
    try {
        download(peer, false);
    } catch (...) {
        error = std::current_exception();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, savedHandler);

    ASSERT_TRUE(error) << "the download succeeded";
    try {
        std::rethrow_exception(error);
    } catch (const PosixError &failure) {
        EXPECT_EQ(failure.errorNumber(), EFBIG);
    }
    EXPECT_EQ(m_folder.read(u"report.txt"_s), "the old contents");
    EXPECT_EQ(folderEntries(), QStringList { u"report.txt"_s });
}

TEST(FilesCompletenessTest, LengthsAndArchiveEndRecordsDecide)
{
    const TempDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray archive = ArchiveBytes::storedZip({ { u"a.txt"_s, "alpha" } });
    // A comment holding a signature of its own whose comment length does not fit.
    const QByteArray decoy = QByteArray("PK\x05\x06", 4) + QByteArray(16, '\0') + QByteArray("\x09\x00", 2) + "abc";
    const QByteArray farRecord = ArchiveBytes::storedZip({ { u"big.bin"_s, patterned(100000) } }, QByteArray(65535, 'c'));
    struct Case
    {
        const char *what;
        std::optional<QByteArray> contents; // none: no file at all
        std::optional<qint64> expected;
        bool zip;
        bool complete;
    };
    const Case cases[] = {
        { "an archive ending in its record", archive, std::nullopt, true, true },
        { "an archive with its length", archive, archive.size(), true, true },
        { "an archive one byte longer than announced", archive, archive.size() - 1, true, false },
        { "an archive with one byte after its record", archive + "x", std::nullopt, true, false },
        { "a record announcing a 5-byte comment, followed by 5 bytes", ArchiveBytes::storedZip({ { u"a.txt"_s, "alpha" } }, "12345"),
            std::nullopt, true, true },
        { "a record announcing a 5-byte comment, followed by 4 bytes", ArchiveBytes::storedZip({ { u"a.txt"_s, "alpha" } }, "1234", 5),
            std::nullopt, true, false },
        { "a comment holding a signature that does not fit", ArchiveBytes::storedZip({ { u"a.txt"_s, "alpha" } }, decoy), std::nullopt,
            true, true },
        { "a record as far from the end as a comment allows", farRecord, std::nullopt, true, true },
        { "an archive with no record", archive.left(archive.size() - 22), std::nullopt, true, false },
        { "the record alone", archive.right(22), std::nullopt, true, true },
        { "21 bytes as an archive", archive.right(21), std::nullopt, true, false },
        { "an empty file, announced empty", QByteArray(), 0, false, true },
        { "an empty archive, announced empty", QByteArray(), 0, true, false },
        { "a non-empty file announced empty", "x"_ba, 0, false, false },
        { "999 bytes announced as 1,000", patterned(999), 1000, false, false },
        { "1,000 bytes announced as 1,000", patterned(1000), 1000, false, true },
        { "a negative announcement is none", patterned(999), -1, false, true },
        { "no file", std::nullopt, std::nullopt, false, false },
    };
    int index = 0;
    for (const Case &c : cases) {
        const QString name = u"case-%1"_s.arg(index++);
        if (c.contents)
            folder.write(name, *c.contents);
        EXPECT_EQ(PlatformFiles::isComplete(folder.filePath(name), c.expected, c.zip), c.complete) << c.what;
    }
}

} // namespace
