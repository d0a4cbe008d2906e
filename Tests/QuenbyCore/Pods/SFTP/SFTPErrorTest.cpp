#include "Pods/SFTP/SFTPError.h"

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
    EXPECT_EQ(SFTPError(9, {}).code(), u"sftp_status"_s);
    EXPECT_EQ(SFTPError(4, u"a"_s), SFTPError(4, u"a"_s));
    EXPECT_FALSE(SFTPError(4, u"a"_s) == SFTPError(4, u"b"_s));
    EXPECT_FALSE(SFTPError(4, u"a"_s) == SFTPError(5, u"a"_s));
}
