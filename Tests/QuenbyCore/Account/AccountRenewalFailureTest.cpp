/*
 * Fixes what a renewal failure shows to the user and what it keeps for diagnosis. The two
 * factories set the kind, and the sentence and code go with the kind, while the detail is kept
 * apart.
 */
#include "Account/AccountRenewalFailure.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(AccountRenewalFailureTest, UserTextIsTheCaseSentenceAndNeverTheDetail)
{
    const QString detail = u"socket closed by 10.0.0.7"_s;
    const AccountRenewalFailure unreachable = AccountRenewalFailure::unreachable(detail);
    EXPECT_EQ(unreachable.kind(), AccountRenewalFailure::Kind::Unreachable);
    EXPECT_EQ(unreachable.detail(), detail);
    EXPECT_EQ(unreachable.userText(), u"Larkwell could not reach your account. It will try again."_s);
    EXPECT_EQ(unreachable.code(), u"unreachable"_s);
    // what() tends to end up in logs and messages, so the detail must not leak through it either.
    EXPECT_FALSE(QString::fromUtf8(unreachable.what()).contains(detail));

    const AccountRenewalFailure signedOut = AccountRenewalFailure::signedOut();
    EXPECT_EQ(signedOut.kind(), AccountRenewalFailure::Kind::SignedOut);
    EXPECT_TRUE(signedOut.detail().isEmpty());
    EXPECT_EQ(signedOut.userText(), u"Your session expired. Please sign in again."_s);
    EXPECT_EQ(signedOut.code(), u"signed_out"_s);

    // Equality takes in the detail as well as the kind: the same kind with another detail differs.
    EXPECT_EQ(AccountRenewalFailure::unreachable(detail), unreachable);
    EXPECT_FALSE(AccountRenewalFailure::unreachable(u"other"_s) == unreachable);
    EXPECT_FALSE(signedOut == unreachable);
}
