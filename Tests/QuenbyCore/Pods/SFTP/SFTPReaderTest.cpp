/*
 * Feeds hand-made bytes to SFTPReader and checks both the values and where the cursor stops. Reads
 * give nullopt when the data runs out, but the cursor then differs: a number leaves it in place, a
 * string stays past its length, and an attribute block returns to its start. SFTPWriter builds the
 * longer blocks, so those tests rely on its output too.
 */
#include "Pods/SFTP/SFTPReader.h"

#include "Pods/SFTP/SFTPWriter.h"

#include <gtest/gtest.h>

using namespace quenby;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray data;
    for (int value : values)
        data.append(char(value));
    return data;
}

} // namespace

TEST(SFTPReaderTest, NumbersAreBigEndianAndShortReadsLeaveTheCursor)
{
    SFTPReader reader { bytes({ 0x01, 0x02, 0x03, 0x04, 0, 0, 0x01, 0x00, 0xAA }), 0 };
    EXPECT_EQ(reader.uint32(), 0x01020304U);
    // Five bytes remain and a uint64 needs eight, so the cursor stays at 4 and the next uint32 can
    // still read 0x0100.
    EXPECT_EQ(reader.uint64(), std::nullopt);
    EXPECT_EQ(reader.offset, 4);
    EXPECT_EQ(reader.uint32(), 0x0100U);
    EXPECT_EQ(reader.uint32(), std::nullopt);
    EXPECT_EQ(reader.offset, 8);
    EXPECT_EQ(reader.uint8(), 0xAA);
    EXPECT_EQ(reader.uint8(), std::nullopt);

    SFTPReader wide { bytes({ 0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA, 0x99, 0x88 }), 0 };
    EXPECT_EQ(wide.uint64(), 0xFFEEDDCCBBAA9988ULL);
    EXPECT_EQ(wide.offset, 8);
}

TEST(SFTPReaderTest, StringCutShortStopsJustAfterItsLength)
{
    SFTPReader whole { bytes({ 0, 0, 0, 3, 'a', 'b', 'c', 0, 0, 0, 0 }), 0 };
    EXPECT_EQ(whole.string(), QByteArray("abc"));
    EXPECT_EQ(whole.string(), QByteArray());
    EXPECT_EQ(whole.remaining(), 0);

    SFTPReader cut { bytes({ 0, 0, 0, 5, 'a', 'b' }), 0 };
    EXPECT_EQ(cut.string(), std::nullopt);
    EXPECT_EQ(cut.offset, 4);

    // The length is 4294967295; taken as a signed 32-bit number it would be -1 and could slip past
    // a comparison with the bytes left.
    SFTPReader huge { bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 'a' }), 0 };
    EXPECT_EQ(huge.string(), std::nullopt);
}

TEST(SFTPReaderTest, AttributesReadOnlyTheFieldsTheirFlagsAnnounce)
{
    SFTPWriter block;
    // The flags announce size, owner and group, permissions, times and extended pairs, in that
    // order.
    block.uint32(0x1 | 0x2 | 0x4 | 0x8 | 0x80000000);
    block.uint64(4096);
    block.uint32(1000);
    block.uint32(1000);
    block.uint32(0100640);
    block.uint32(111);
    block.uint32(222);
    // Two pairs mean four strings; unless all are consumed, the marker 0xDEADBEEF is not what
    // comes next.
    block.uint32(2);
    for (const char *text : { "a", "b", "c", "d" })
        block.string(QByteArray(text));
    block.uint32(0xDEADBEEF);
    SFTPReader reader { block.data, 0 };
    EXPECT_EQ(reader.attributes(), (SFTPReader::Attributes { 4096, 0100640, 222 }));
    EXPECT_EQ(reader.uint32(), 0xDEADBEEFU);

    SFTPReader none { bytes({ 0, 0, 0, 0, 0x11 }), 0 };
    EXPECT_EQ(none.attributes(), SFTPReader::Attributes {});
    EXPECT_EQ(none.offset, 4);

    // Unknown flag bits carry no fields of their own.
    SFTPReader unknown { bytes({ 0, 0, 0, 0x40, 0, 0, 0, 0 }), 0 };
    EXPECT_EQ(unknown.attributes(), SFTPReader::Attributes {});
    EXPECT_EQ(unknown.offset, 4);
}

TEST(SFTPReaderTest, AttributesCutShortAnywhereAreMissing)
{
    SFTPWriter full;
    full.uint32(0x1 | 0x4 | 0x8 | 0x80000000);
    full.uint64(7);
    full.uint32(0100644);
    full.uint32(1);
    full.uint32(2);
    full.uint32(1);
    full.string(QByteArray("type"));
    full.string(QByteArray("data"));
    // Tries each prefix from 0 to 43 of the 44 bytes, so the cut falls within each field in turn.
    for (qsizetype length = 0; length < full.data.size(); ++length) {
        SCOPED_TRACE(length);
        SFTPReader reader { full.data.left(length), 0 };
        EXPECT_EQ(reader.attributes(), std::nullopt);
        EXPECT_EQ(reader.offset, 0);
    }
    SFTPReader reader { full.data, 0 };
    EXPECT_EQ(reader.attributes(), (SFTPReader::Attributes { 7, 0100644, 2 }));
}
