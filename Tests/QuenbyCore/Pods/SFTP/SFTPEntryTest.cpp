/*
 * Checks how SFTPEntry::make turns a name and a set of SFTP attributes into an entry: the file
 * type comes from the mode, while size and time are carried across. The attributes are given as
 * size, permissions and modification time, in that order.
 */
#include "Pods/SFTP/SFTPEntry.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(SFTPEntryTest, TypeBitsOfTheModeMakeADirectoryOrALink)
{
    struct Case
    {
        quint32 permissions;
        bool isDirectory;
        bool isLink;
    };
    // The type is one value within the mode, not separate flags: 0140755 masked with 0170000 gives
    // 0140000, so testing single bits would take the socket for a directory.
    const QList<Case> cases {
        { 040755, true, false },
        { 0120777, false, true },
        { 0100644, false, false },
        // A socket shares bits with both, yet is neither.
        { 0140755, false, false },
        { 0, false, false },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.permissions);
        const SFTPEntry made = SFTPEntry::make(u"x"_s, { 0, entry.permissions, 0 });
        EXPECT_EQ(made.isDirectory, entry.isDirectory);
        EXPECT_EQ(made.isLink, entry.isLink);
    }
}

TEST(SFTPEntryTest, SizeAndTimeComeOverAndMissingTimeIsTheEpoch)
{
    const SFTPEntry entry = SFTPEntry::make(u"notes.txt"_s, { 1234, 0100600, 1700000000 });
    EXPECT_EQ(entry.name, u"notes.txt"_s);
    EXPECT_EQ(entry.size, 1234U);
    EXPECT_EQ(entry.modified, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    // Attributes without a time and a default-built entry both read as second 0.
    EXPECT_EQ(SFTPEntry::make(u"n"_s, {}).modified.toSecsSinceEpoch(), 0);
    EXPECT_EQ(SFTPEntry {}.modified.toSecsSinceEpoch(), 0);
}

TEST(SFTPEntryTest, EqualityComparesEveryField)
{
    const SFTPEntry base = SFTPEntry::make(u"a"_s, { 1, 0100644, 5 });
    EXPECT_EQ(base, SFTPEntry::make(u"a"_s, { 1, 0100644, 5 }));
    EXPECT_NE(base, SFTPEntry::make(u"b"_s, { 1, 0100644, 5 }));
    EXPECT_NE(base, SFTPEntry::make(u"a"_s, { 2, 0100644, 5 }));
    EXPECT_NE(base, SFTPEntry::make(u"a"_s, { 1, 040755, 5 }));
    EXPECT_NE(base, SFTPEntry::make(u"a"_s, { 1, 0120777, 5 }));
    EXPECT_NE(base, SFTPEntry::make(u"a"_s, { 1, 0100644, 6 }));
}
