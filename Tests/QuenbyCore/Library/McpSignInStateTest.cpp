/*
 * Checks how a status answer becomes a McpSignInState and when two states are equal. The state
 * word alone decides whether there is a state; the account is extra detail that can be missing,
 * trimmed or cut without losing signed_in.
 */
#include "Library/McpSignInState.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(McpSignInStateTest, ReadsTheStatusAnswer)
{
    // 250 characters against a limit of 200: the account is cut to its first 200, not refused.
    const QString longName = QString(250, u'n');
    struct Case
    {
        const char *name;
        QByteArray text;
        std::optional<McpSignInState> state;
    };
    for (const Case &c : {
             Case { "pending", R"({"state":"pending","who":"x"})", McpSignInState::pending() },
             Case { "needs sign-in", R"({"state":"needs_sign_in"})", McpSignInState::needsSignIn() },
             Case { "signed in, nobody", R"({"state":"signed_in"})", McpSignInState::signedIn() },
             Case { "padded account", "{\"state\":\"signed_in\",\"who\":\" \\n ana@example.com\\t \"}",
                 McpSignInState::signedIn(u"ana@example.com"_s) },
             Case { "empty account", R"({"state":"signed_in","who":"  "})", McpSignInState::signedIn() },
             Case { "account not text", R"({"state":"signed_in","who":12})", McpSignInState::signedIn() },
             Case { "long account", R"({"state":"signed_in","who":")" + longName.toUtf8() + R"("})",
                 McpSignInState::signedIn(longName.left(200)) },
             Case { "capitals", R"({"state":"Signed_In"})", std::nullopt },
             Case { "unknown state", R"({"state":"done"})", std::nullopt },
             Case { "state not text", R"({"state":1})", std::nullopt },
             Case { "empty object", "{}", std::nullopt },
         }) {
        SCOPED_TRACE(c.name);
        // The parsed object is dereferenced unchecked, so each text in the table has to be a JSON
        // object.
        EXPECT_EQ(McpSignInState::fromJSON(*json(c.text).object()), c.state);
    }
}

TEST(McpSignInStateTest, StatesAreEqualByCaseAndAccount)
{
    EXPECT_EQ(McpSignInState::signedIn(u"a"_s), McpSignInState::signedIn(u"a"_s));
    EXPECT_NE(McpSignInState::signedIn(u"a"_s), McpSignInState::signedIn(u"b"_s));
    // Signed in with no known account is not equal to signed in as someone, so comparing states
    // also notices an account that arrives later.
    EXPECT_NE(McpSignInState::signedIn(), McpSignInState::signedIn(u"a"_s));
    EXPECT_NE(McpSignInState::pending(), McpSignInState::needsSignIn());
    EXPECT_EQ(McpSignInState::pending(), McpSignInState::pending());
}
