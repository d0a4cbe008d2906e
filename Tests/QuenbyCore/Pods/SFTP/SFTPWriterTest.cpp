/*
 * Compares everything SFTPWriter produces with the exact bytes expected, numbers first and then
 * length-prefixed strings.
 */
#include "Pods/SFTP/SFTPWriter.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(SFTPWriterTest, WritesNumbersBigEndianAndStringsWithTheirLength)
{
    SFTPWriter writer;
    writer.uint8(0xC8);
    writer.uint32(0x01020304);
    writer.uint64(0x0A0B0C0D0E0F1011ULL);
    writer.string(QByteArray("\x00z", 2));
    writer.string(u"é/"_s);
    writer.string(QByteArray());
    // The length is given because the literal holds zero bytes: 1 + 4 + 8 + 6 + 7 + 4 = 30.
    EXPECT_EQ(writer.data,
        QByteArray("\xC8"
                   "\x01\x02\x03\x04"
                   "\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11"
                   "\x00\x00\x00\x02\x00z"
                   "\x00\x00\x00\x03\xC3\xA9/"
                   "\x00\x00\x00\x00",
            30));
}
