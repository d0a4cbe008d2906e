/*
 * Pins down the status number, code and sentence that SFTPError gives to a server's status reply
 * and to a failure the client raises itself. The number alone does not identify an error, since a
 * client failure can share it with a server's, so the code and message are checked beside it.
 */
#include "Pods/SFTP/SFTPError.h"

#include <QList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(SFTPErrorTest, ClosedIsTheConnectionLostCode)
{
    const SFTPError closed = SFTPError::closed();
    EXPECT_EQ(closed.statusCode(), 7U);
    EXPECT_EQ(closed.message(), u"The connection to the pod closed."_s);
    EXPECT_EQ(closed.userText(), closed.message());
    EXPECT_EQ(closed.description(), closed.message());
    EXPECT_EQ(closed.code(), u"sftp_connection_lost"_s);
    EXPECT_EQ(Failure::sentenceOf(closed), closed.message());
}

TEST(SFTPErrorTest, CodeNamesTheStatusAndEqualityNeedsBothFields)
{
    EXPECT_EQ(SFTPError(2, {}).code(), u"sftp_no_such_file"_s);
    EXPECT_EQ(SFTPError(3, {}).code(), u"sftp_permission_denied"_s);
    EXPECT_EQ(SFTPError(4, {}).code(), u"sftp_failure"_s);
    EXPECT_EQ(SFTPError(8, {}).code(), u"sftp_op_unsupported"_s);
    // Status 9 has no code of its own here and falls back to the general one.
    EXPECT_EQ(SFTPError(9, {}).code(), u"sftp_status"_s);
    EXPECT_EQ(SFTPError(4, u"a"_s), SFTPError(4, u"a"_s));
    EXPECT_FALSE(SFTPError(4, u"a"_s) == SFTPError(4, u"b"_s));
    EXPECT_FALSE(SFTPError(4, u"a"_s) == SFTPError(5, u"a"_s));
}

TEST(SFTPErrorTest, TheClientsOwnFailuresCarryTheirCodesAndSentences)
{
    struct Case
    {
        const char *name;
        SFTPError error;
        quint32 statusCode;
        QString code;
        QString message;
    };
    // Status 4 alone would give sftp_failure, as above; listingTooLong keeps the number but
    // carries its own code, and the end of the test shows that the code takes part in equality.
    const QList<Case> cases {
        { "listing too long", SFTPError::listingTooLong(), 4, u"sftp_listing_too_long"_s,
            u"The pod sent a listing too long to take."_s },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.error.statusCode(), entry.statusCode);
        EXPECT_EQ(entry.error.code(), entry.code);
        EXPECT_EQ(entry.error.userText(), entry.message);
    }
    // The code tells the client's own failure from a server's refusal of the same status.
    EXPECT_FALSE(SFTPError::listingTooLong() == SFTPError(4, u"The pod sent a listing too long to take."_s));
}
