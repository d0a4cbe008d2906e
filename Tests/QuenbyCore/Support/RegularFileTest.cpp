/*
 * Checks reading a whole file up to a limit, by path or by name in an open folder, and streaming a
 * file in blocks. The reads give nullopt for what they refuse and stream gives false, so an empty
 * file or a receiver that stops early still counts as success. Pipes, links and a device are tried
 * as well as plain files, because opening or reading some of them could block or go on without
 * end.
 */
#include "Support/RegularFile.h"

#include "Support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::TempDir;

namespace {

TEST(RegularFileTest, ReadsOnlyRegularFilesWithinTheLimit)
{
    const TempDir folder;
    const QString small = folder.write(u"small.txt"_s, "12345");
    const QString exact = folder.write(u"exact.txt"_s, "1234567890");
    const QString over = folder.write(u"over.txt"_s, "12345678901");
    const QString pipe = folder.filePath(u"pipe"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = folder.filePath(u"link.txt"_s);
    ASSERT_TRUE(QFile::link(small, link));

    EXPECT_EQ(RegularFile::read(small, 10), QByteArray("12345"));
    EXPECT_EQ(RegularFile::read(exact, 10), QByteArray("1234567890"));
    // The limit is inclusive: ten bytes pass a limit of 10, while eleven give nothing at all, not
    // the first ten.
    EXPECT_EQ(RegularFile::read(over, 10), std::nullopt);
    EXPECT_EQ(RegularFile::read(folder.filePath(u"missing"_s), 10), std::nullopt);
    EXPECT_EQ(RegularFile::read(folder.path(), 10), std::nullopt);
    // A pipe with no writer would block an ordinary read for ever.
    EXPECT_EQ(RegularFile::read(pipe, 10), std::nullopt);
    EXPECT_EQ(RegularFile::read(u"/dev/zero"_s, 10), std::nullopt);
    // A final link is followed by default; the next call refuses the same link through
    // FinalLink::refuse.
    EXPECT_EQ(RegularFile::read(link, 10), QByteArray("12345"));
    EXPECT_EQ(RegularFile::read(link, 10, RegularFile::FinalLink::refuse), std::nullopt);
    // A negative limit gives nothing, even for a file that reads well otherwise.
    EXPECT_EQ(RegularFile::read(small, -1), std::nullopt);
    // A limit far past the file's size is no cost and no change.
    EXPECT_EQ(RegularFile::read(small, qint64(1) << 40), QByteArray("12345"));

    // The same, by name in an open folder, never through a link.
    const int open = ::open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(open, 0);
    EXPECT_EQ(RegularFile::readAt(open, u"small.txt"_s, 10), QByteArray("12345"));
    EXPECT_EQ(RegularFile::readAt(open, u"exact.txt"_s, 10), QByteArray("1234567890"));
    EXPECT_EQ(RegularFile::readAt(open, u"over.txt"_s, 10), std::nullopt);
    EXPECT_EQ(RegularFile::readAt(open, u"missing"_s, 10), std::nullopt);
    EXPECT_EQ(RegularFile::readAt(open, u"pipe"_s, 10), std::nullopt);
    EXPECT_EQ(RegularFile::readAt(open, u"link.txt"_s, 10), std::nullopt);
    ::close(open);
}

TEST(RegularFileTest, StreamsRegularFilesInBlocksAndStopsWhenAsked)
{
    const TempDir folder;
    // This is 204807 bytes, an odd size, so blocks of any even size end with a short one that must
    // not be lost.
    QByteArray large(200 * 1024 + 7, 'a');
    // One different byte at offset 102400 lets the comparison notice blocks joined in the wrong
    // order, which a run of equal letters would hide.
    large[100 * 1024] = 'b';
    const QString big = folder.write(u"big.txt"_s, large);
    const QString empty = folder.write(u"empty.txt"_s, QByteArray());
    const QString pipe = folder.filePath(u"pipe"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = folder.filePath(u"link.txt"_s);
    ASSERT_TRUE(QFile::link(big, link));

    QByteArray joined;
    qsizetype blocks = 0;
    // The counters are captured by reference and shared by the calls below, so they are cleared
    // before each new count.
    const auto gather = [&](QByteArrayView piece) {
        joined.append(piece);
        ++blocks;
        return true;
    };
    EXPECT_TRUE(RegularFile::stream(big, gather));
    EXPECT_EQ(joined, large);
    EXPECT_GT(blocks, 1);

    joined.clear();
    blocks = 0;
    // Returning false ends the stream after a piece, yet the result is still true: stopping on
    // request is no failure. What arrived must be a shorter beginning of the file.
    EXPECT_TRUE(RegularFile::stream(big, [&](QByteArrayView piece) {
        joined.append(piece);
        return false;
    }));
    EXPECT_LT(joined.size(), large.size());
    EXPECT_TRUE(large.startsWith(joined));

    joined.clear();
    blocks = 0;
    EXPECT_TRUE(RegularFile::stream(empty, gather));
    // An empty file succeeds without a single call to gather.
    EXPECT_EQ(blocks, 0);
    // Neither a pipe without a writer nor a device is read, nor a final link when refused.
    EXPECT_FALSE(RegularFile::stream(pipe, gather));
    EXPECT_FALSE(RegularFile::stream(u"/dev/zero"_s, gather));
    EXPECT_FALSE(RegularFile::stream(folder.filePath(u"missing"_s), gather));
    EXPECT_FALSE(RegularFile::stream(link, gather, RegularFile::FinalLink::refuse));
    // The count was 0 before the four refused calls, so this shows that none of them handed over a
    // piece before failing.
    EXPECT_EQ(blocks, 0);
}

} // namespace
