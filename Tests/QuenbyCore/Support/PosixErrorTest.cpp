/*
 * Checks that a PosixError keeps a number the system knows, along with its text, while 0, -1 and
 * 9999 each come back as EIO.
 */
#include "Support/PosixError.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace quenby;

TEST(PosixErrorTest, KeepsKnownNumbersAndReportsUnknownOnesAsEio)
{
    const PosixError loop(ELOOP);
    EXPECT_EQ(loop.errorNumber(), ELOOP);
    EXPECT_TRUE(loop.userText().contains(QStringLiteral("Too many levels of symbolic links")));

    for (const int unknown : { 0, -1, 9999 }) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(PosixError(unknown).errorNumber(), EIO);
    }
}
