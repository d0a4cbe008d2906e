#include "Account/AccountError.h"

#include <QList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(AccountErrorTest, EachCaseHasItsCodeAndSentence)
{
    using Kind = AccountError::Kind;
    struct Case
    {
        Kind kind;
        QString code;
        QString sentence;
    };
    const QList<Case> cases {
        { Kind::Unavailable, u"unavailable"_s, u"Account sign-in isn\u2019t available in this build."_s },
        { Kind::InvalidCallback, u"invalid_callback"_s, u"Sign-in could not be verified. Please start again."_s },
        { Kind::InvalidResponse, u"invalid_response"_s, u"Larkwell could not complete sign-in. Please try again."_s },
        { Kind::Expired, u"expired"_s, u"Your session expired. Please sign in again."_s },
        { Kind::Temporary, u"temporary"_s, u"Larkwell could not reach your account. It will try again."_s },
        { Kind::Keychain, u"keychain"_s, u"Larkwell could not securely save your session. Please try again."_s },
        { Kind::Rejected, u"rejected"_s, u"Sign-in could not be completed. Please try again."_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        const AccountError error(c.kind);
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.userText(), c.sentence);
        EXPECT_EQ(AccountError::sentence(c.kind), c.sentence);
        EXPECT_EQ(QString::fromUtf8(error.what()), c.code);
    }
}

TEST(AccountErrorTest, EqualWhenTheCasesAreEqual)
{
    EXPECT_EQ(AccountError(AccountError::Kind::Expired), AccountError(AccountError::Kind::Expired));
    EXPECT_FALSE(AccountError(AccountError::Kind::Expired) == AccountError(AccountError::Kind::Temporary));
}
