/*
 * Tests a gzip writer and reader against known bytes, against each other and against /bin/gzip,
 * which is run as a child process and has to be installed. The members handled here are a 10-byte
 * header, a DEFLATE body and an 8-byte trailer with the CRC and the length, and the tests patch,
 * cut and rebuild them by these offsets. An empty optional means that a member was refused, which
 * is not the same as a member that holds no bytes.
 */
#include "Support/Gzip.h"

#include "Fakes/Archives/ArchiveBytes.h"
#include "Support/TempDir.h"
#include "Support/UntilDone.h"

#include <QByteArray>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace quenby {
namespace {

// What the system's gzip makes of `member` when it decompresses it; none when it refuses.
std::optional<QByteArray> systemGunzip(const QByteArray &member)
{
    QProcess gzip;
    gzip.start(QStringLiteral("/bin/gzip"), { QStringLiteral("-dc") });
    if (!gzip.waitForStarted(quenby::test::untilDoneMs))
        return std::nullopt;
    gzip.write(member);
    // gzip reads until its input ends; with the channel left open it would not finish and the wait
    // would time out.
    gzip.closeWriteChannel();
    // The exit code means something only after a normal exit, so the status is checked first.
    if (!gzip.waitForFinished(test::untilDoneMs) || gzip.exitStatus() != QProcess::NormalExit || gzip.exitCode() != 0)
        return std::nullopt;
    return gzip.readAllStandardOutput();
}

// The system gzip's member of `input`, read from standard input (no file name stored).
QByteArray systemGzip(const QByteArray &input)
{
    QProcess gzip;
    gzip.start(QStringLiteral("/bin/gzip"), { QStringLiteral("-c") });
    // A failure here is not reported by itself. It leaves the output empty, which Gzip::decompress
    // answers with none, so the caller's comparison fails.
    gzip.waitForStarted(quenby::test::untilDoneMs);
    gzip.write(input);
    gzip.closeWriteChannel();
    gzip.waitForFinished(test::untilDoneMs);
    return gzip.readAllStandardOutput();
}

// The same seed gives the same bytes in every run, so a failure can be repeated. Random bytes
// hardly compress, which drives the writer towards stored blocks.
QByteArray randomBytes(qsizetype size, unsigned seed)
{
    std::mt19937 generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator() & 0xFF);
    return bytes;
}

// Written as hex digits, the bytes may include zeros, at which a plain C string would end.
QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

// The member with the four trailer bytes of ISIZE replaced.
QByteArray withSize(QByteArray member, quint32 size)
{
    // The lowest byte goes first: a size of 300, or 0x12C, is stored as 2C 01 00 00.
    for (int at = 0; at < 4; ++at)
        member[member.size() - 4 + at] = char((size >> (8 * at)) & 0xFF);
    return member;
}

TEST(GzipTest, NoBytesMakeTheTwentyByteMemberThatReadsBackAsNoBytes)
{
    const QByteArray member = Gzip::compress({});
    // The 10 bytes of header, 2 of body, 4 of CRC and 4 of length make 20.
    EXPECT_EQ(member,
        hex("1f8b0800000000000003"
            "0300"
            "00000000"
            "00000000"));
    const std::optional<QByteArray> back = Gzip::decompress(member);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->isEmpty());
    EXPECT_EQ(systemGunzip(member), QByteArray());
}

TEST(GzipTest, TheTrailerHoldsTheCrcAndLengthLittleEndian)
{
    const QByteArray member = Gzip::compress("abc");
    EXPECT_TRUE(member.startsWith(hex("1f8b0800000000000003")));
    // The CRC 0x352441C2 appears with its bytes reversed, then the length 3 in the same way.
    EXPECT_TRUE(member.endsWith(hex("c241243503000000")));
}

TEST(GzipTest, CrcMatchesTheCheckValueAndAnIndependentCrc)
{
    EXPECT_EQ(Gzip::crc32({}), 0u);
    EXPECT_EQ(Gzip::crc32("123456789"), 0xCBF43926u);
    for (const qsizetype size : { 1, 255, 256, 4097 }) {
        SCOPED_TRACE(size);
        const QByteArray bytes = randomBytes(size, unsigned(size));
        // The second CRC comes from the test helpers, so the two implementations check each other.
        EXPECT_EQ(Gzip::crc32(bytes), test::ArchiveBytes::crc32(bytes));
    }
}

TEST(GzipTest, MembersRoundTripAndTheSystemGzipReadsThem)
{
    const QList<QByteArray> inputs {
        "a",
        "Larkwell feedback: / \\ \"quoted\" \xe2\x80\x99",
        QByteArray(200000, 'x'),
        QByteArray("line of a log\n").repeated(40000),
        randomBytes(70000, 7),
    };
    for (const QByteArray &input : inputs) {
        SCOPED_TRACE(input.size());
        const QByteArray member = Gzip::compress(input);
        EXPECT_EQ(Gzip::decompress(member), input);
        EXPECT_EQ(systemGunzip(member), input);
    }
}

// A buffer of input + 1024 bytes is too small for the stored blocks zlib falls back to on
// data that does not compress; the member must still hold the whole body.
TEST(GzipTest, IncompressibleInputLongerThanTheOldBufferStillGivesTheWholeBody)
{
    const QByteArray input = randomBytes(4 * 1024 * 1024, 42);
    const QByteArray member = Gzip::compress(input);
    // The 18 bytes are header and trailer, so the body alone must exceed the input by more than
    // 1024 bytes. This proves that the input really reaches the case being tested.
    EXPECT_GT(member.size(), input.size() + 1024 + 18);
    EXPECT_EQ(Gzip::decompress(member), input);
    EXPECT_EQ(systemGunzip(member), input);
}

TEST(GzipTest, StoredBodiesAreValidDeflateForEveryReader)
{
    EXPECT_EQ(Gzip::storedDeflate({}), hex("010000ffff"));
    // A stored block holds at most 65535 bytes, as its length field has 16 bits. 65535 just fits
    // into one block, 65536 needs a second and 200000 needs four.
    for (const qsizetype size : { 0, 1, 65535, 65536, 200000 }) {
        SCOPED_TRACE(size);
        const QByteArray input = randomBytes(size, 3);
        QByteArray member = hex("1f8b0800000000000003") + Gzip::storedDeflate(input);
        // Room for the trailer: the CRC is written at size - 8 below, and withSize fills in the
        // last four bytes.
        member += QByteArray(8, '\0');
        const quint32 crc = Gzip::crc32(input);
        for (int at = 0; at < 4; ++at)
            member[member.size() - 8 + at] = char((crc >> (8 * at)) & 0xFF);
        member = withSize(member, quint32(size));
        EXPECT_EQ(Gzip::decompress(member), input);
        EXPECT_EQ(systemGunzip(member), input);
    }
}

TEST(GzipTest, MembersOfOtherWritersWithoutOptionalFieldsAreRead)
{
    const QByteArray text = QByteArray("crash report line\n").repeated(500);
    EXPECT_EQ(Gzip::decompress(test::ArchiveBytes::gzipped(text)), text);
    EXPECT_EQ(Gzip::decompress(systemGzip(text)), text);
}

TEST(GzipTest, AMemberWithAStoredFileNameIsNotRead)
{
    test::TempDir folder;
    const QString path = folder.write(QStringLiteral("notes.txt"), "hello there");
    QProcess gzip;
    gzip.start(QStringLiteral("/bin/gzip"), { QStringLiteral("-c"), QStringLiteral("-N"), path });
    ASSERT_TRUE(gzip.waitForFinished(quenby::test::untilDoneMs));
    const QByteArray member = gzip.readAllStandardOutput();
    // The name starts at byte 10, where a header without optional fields would already be followed
    // by the body. Its "n" is 0x6E, whose lowest bits are 110: not the last block, and block type
    // 3.
    ASSERT_EQ(quint8(member[3]) & 0x08, 0x08); // the name flag
    // "notes.txt" begins with a byte whose block type is the reserved one.
    EXPECT_EQ(Gzip::decompress(member), std::nullopt);
}

TEST(GzipTest, ShortOrForeignInputGivesNone)
{
    const QByteArray member = Gzip::compress("some text to frame");
    // The 17 bytes are one short of header plus trailer. The last two inputs keep a valid body and
    // trailer behind one changed header byte, so only that byte can be the cause.
    const QList<QByteArray> inputs {
        {},
        hex("1f8b"),
        hex("1f8b080000000000000303000000000000"), // 17 bytes
        hex("1f8c0800000000000003") + member.mid(10),
        hex("008b0800000000000003") + member.mid(10),
    };
    for (const QByteArray &input : inputs) {
        SCOPED_TRACE(input.toHex().toStdString());
        EXPECT_EQ(Gzip::decompress(input), std::nullopt);
    }
}

TEST(GzipTest, TheLengthFieldDecidesTheResult)
{
    const QByteArray input("eighteen bytes, or so it seems");
    const QByteArray member = Gzip::compress(input);
    const quint32 size = quint32(input.size());

    // The input has 30 bytes. A length of 31 asks for more than the body yields and gives none; a
    // length of 25 gives the first 25 bytes.
    EXPECT_EQ(Gzip::decompress(withSize(member, size + 1)), std::nullopt);
    EXPECT_EQ(Gzip::decompress(withSize(member, size - 5)), input.first(input.size() - 5));
    // ISIZE 0 gives no bytes whatever the body holds, even a body that is not DEFLATE.
    for (const QByteArray &body : { member.mid(10, member.size() - 18), QByteArray("\xff\xff\xff\xff", 4) }) {
        // The header is intact and the zero trailer sets the length to 0, so the two rounds differ
        // only in the body.
        const QByteArray forged = hex("1f8b0800000000000003") + body + QByteArray(8, '\0');
        EXPECT_EQ(Gzip::decompress(forged), QByteArray());
    }
}

TEST(GzipTest, AnAlteredCrcGoesUnnoticedButADamagedBodyDoesNot)
{
    const QByteArray input = QByteArray("diagnostics ").repeated(100);
    QByteArray member = Gzip::compress(input);
    // This is the lowest byte of the CRC; XOR with a value other than zero is certain to change
    // it.
    member[member.size() - 8] = char(member[member.size() - 8] ^ 0x5A);
    EXPECT_EQ(Gzip::decompress(member), input);

    QByteArray damaged = Gzip::compress(input);
    damaged[10] = char(0xFF); // a block of the reserved type
    EXPECT_EQ(Gzip::decompress(damaged), std::nullopt);
    // A body cut short runs out before ISIZE.
    const QByteArray whole = Gzip::compress(randomBytes(5000, 9));
    // The trailer still says 5000 bytes, but only 100 bytes of the body are left to produce them.
    const QByteArray cut = whole.first(10 + 100) + whole.last(8);
    EXPECT_EQ(Gzip::decompress(cut), std::nullopt);
}

// The 18 bytes ask for 4 GiB; nothing near that is set aside before bytes arrive.
TEST(GzipTest, AForgedLengthOfFourGibibytesWithATinyBodyGivesNone)
{
    const QByteArray forged = withSize(Gzip::compress("tiny"), 0xFFFFFFFFu);
    EXPECT_EQ(Gzip::decompress(forged), std::nullopt);
    // Here the body is complete and yields nothing, so the refusal comes from the length alone and
    // not from a broken stream.
    const QByteArray empty = withSize(Gzip::compress({}), 0xFFFFFFFFu);
    EXPECT_EQ(empty.size(), 20);
    EXPECT_EQ(Gzip::decompress(empty), std::nullopt);
}

} // namespace
} // namespace quenby
