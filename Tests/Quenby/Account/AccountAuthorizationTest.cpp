/*
 * Follows one sign-in attempt from its random values, through the address it sends the browser to,
 * to the code read out of the callback. The first tests construct attempts with the default
 * source, a scripted source and a failing source, to pin down how state and verifier are made. The
 * later ones use an attempt whose state and verifier are fixed, so the address and the callback
 * can be compared with literal text. Failures are compared by their kind, because the order of the
 * checks decides which kind a callback with several faults ends with.
 */
#include "Account/AccountAuthorization.h"
#include "Account/AccountError.h"
#include "Support/RandomSource.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Gives no bytes at all, which drives the constructor into its failure path.
class FailingRandom final : public RandomSource
{
public:
    std::optional<QByteArray> bytes(qsizetype) override { return std::nullopt; }
};

// Hands out the given byte patterns in turn.
class ScriptedRandom final : public RandomSource
{
public:
    std::optional<QByteArray> bytes(qsizetype count) override
    {
        ++calls;
        // The counter is raised first, so the first call fills with 0xf9 and the second with 0xfa.
        // The differing patterns show which value was drawn first.
        return QByteArray(count, char(0xf8 + calls)); // bytes that encode to "+" and "/" in plain base64
    }
    int calls = 0;
};

AccountConfiguration origin()
{
    return AccountConfiguration::fromAddress(u"https://platform.example"_s);
}

// State and verifier are overwritten after construction, since the constructor fills them with
// random text. The callback cases repeat this state, and the address test expects the challenge
// that belongs to this verifier.
AccountAuthorization fixedAttempt()
{
    AccountAuthorization attempt(origin());
    attempt.state = u"state-abc"_s;
    attempt.verifier = u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"_s;
    return attempt;
}

// The kind of failure reading the callback ended with, or none when it gave a code.
std::optional<AccountError::Kind> authorizationFailureOf(
    const AccountAuthorization &attempt, const QString &callback, QString *code = nullptr)
{
    // Only account failures are turned into a kind; another exception leaves the helper and fails
    // the test. On a failure the caller's code stays untouched.
    try {
        const QString found = attempt.code(QUrl(callback));
        if (code)
            *code = found;
        return std::nullopt;
    } catch (const AccountError &error) {
        return error.kind();
    }
}

} // namespace

TEST(AccountAuthorizationTest, StateAndVerifierAreFreshUnpaddedBase64Url)
{
    const AccountAuthorization first(origin());
    const AccountAuthorization second(origin());

    for (const QString &value : { first.state, first.verifier, second.state, second.verifier }) {
        SCOPED_TRACE(value.toStdString());
        // 32 bytes make 43 characters: 30 bytes give 40, the last two give 3, and the "=" that
        // would fill up to 44 is left off.
        EXPECT_EQ(value.size(), 43);
        EXPECT_FALSE(value.contains(u'+') || value.contains(u'/') || value.contains(u'='));
    }
    EXPECT_NE(first.state, first.verifier);
    EXPECT_NE(first.state, second.state);
    EXPECT_NE(first.verifier, second.verifier);
}

TEST(AccountAuthorizationTest, VerifierIsMadeBeforeStateWithTheUrlSafeAlphabet)
{
    ScriptedRandom random;
    const AccountAuthorization attempt(origin(), random);

    // One draw for each value. A third draw, or one draw split in two, would break this even if
    // the texts looked right.
    EXPECT_EQ(random.calls, 2);
    EXPECT_EQ(attempt.verifier,
        QString::fromLatin1(
            QByteArray(32, char(0xf9)).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)));
    EXPECT_EQ(attempt.state,
        QString::fromLatin1(
            QByteArray(32, char(0xfa)).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)));
    // 0xf9 starts with the bits 111110, which is 62: "+" in the plain alphabet and "-" in the
    // URL-safe one. The pattern therefore shows which alphabet was used, where random bytes might
    // miss it.
    EXPECT_TRUE(attempt.verifier.contains(u'-') || attempt.verifier.contains(u'_'));
}

TEST(AccountAuthorizationTest, FailingRandomSourceIsAnInvalidResponse)
{
    FailingRandom random;
    try {
        AccountAuthorization attempt(origin(), random);
        // Reached only when the constructor did not throw, so a silent success cannot pass the
        // test.
        FAIL() << "an attempt was made without random values";
    } catch (const AccountError &error) {
        EXPECT_EQ(error.kind(), AccountError::Kind::InvalidResponse);
    }
}

TEST(AccountAuthorizationTest, ChallengeIsS256OfTheVerifier)
{
    // The worked example of the PKCE standard.
    EXPECT_EQ(AccountAuthorization::challenge(u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"_s),
        u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"_s);
}

TEST(AccountAuthorizationTest, AddressCarriesTheSevenItemsInOrder)
{
    const AccountAuthorization attempt = fixedAttempt();
    const QUrl url = attempt.url();

    EXPECT_EQ(url.adjusted(QUrl::RemoveQuery).toString(), u"https://platform.example/api/auth/oauth2/authorize"_s);
    // The encoded form is kept so that the checks see the escapes. Decoded text could not tell
    // "%20" from another spelling of the space.
    const QString query = url.query(QUrl::FullyEncoded);
    EXPECT_TRUE(query.contains(u"scope=openid%20profile%20email%20offline_access"_s)) << query.toStdString();

    const QStringList items = query.split(u'&');
    const QList<std::pair<QString, QString>> expected {
        { u"client_id"_s, u"larkwell-macos"_s },
        { u"redirect_uri"_s, u"com.ostwyn.quenby:/oauth/callback"_s },
        { u"response_type"_s, u"code"_s },
        { u"scope"_s, u"openid profile email offline_access"_s },
        { u"state"_s, u"state-abc"_s },
        { u"code_challenge"_s, u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"_s },
        { u"code_challenge_method"_s, u"S256"_s },
    };
    // Has to stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(items.size(), expected.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].toStdString());
        const qsizetype equals = items[i].indexOf(u'=');
        ASSERT_GT(equals, 0);
        EXPECT_EQ(items[i].first(equals), expected[i].first);
        // Everything after the first "=" is the value, so a further "=" would stay part of it.
        // Names are compared without decoding, values after it.
        EXPECT_EQ(QUrl::fromPercentEncoding(items[i].mid(equals + 1).toUtf8()), expected[i].second);
    }
    // Asking again gives the same address: nothing random is drawn in url(), so state and verifier
    // still fit an address already handed out.
    EXPECT_EQ(attempt.url(), url);
}

TEST(AccountAuthorizationTest, ReadsTheCallbackInTheOrderOfItsChecks)
{
    const AccountAuthorization attempt = fixedAttempt();
    const QString base = u"com.ostwyn.quenby:/oauth/callback"_s;
    const QString iss = u"iss=https%3A%2F%2Fplatform.example%2Fapi%2Fauth"_s;
    using Kind = AccountError::Kind;
    // Without a failure the code must match too; with one, only the kind is compared.
    struct Case
    {
        QString name;
        QString callback;
        std::optional<Kind> failure;
        QString code = {};
    };
    // Most refusals change one thing against the good callback, so the kind points to a single
    // check. The mixed cases fix the order: "error=access_denied" with the right state and issuer
    // is Rejected, but with "state=x" it is InvalidCallback. In the decoding case "a%2Bb+c%2F"
    // becomes "a+b+c/": escapes are resolved, while a bare "+" does not turn into a space as it
    // would in form decoding.
    const QList<Case> cases {
        { u"all good"_s, base + u"?code=c-1&state=state-abc&"_s + iss, std::nullopt, u"c-1"_s },
        { u"order does not matter"_s, base + u"?"_s + iss + u"&state=state-abc&code=c-2"_s, std::nullopt, u"c-2"_s },
        { u"code is percent-decoded, plus kept"_s, base + u"?code=a%2Bb+c%2F&state=state-abc&"_s + iss, std::nullopt,
            u"a+b+c/"_s },
        { u"plain issuer"_s, base + u"?code=c&state=state-abc&iss=https://platform.example/api/auth"_s, std::nullopt,
            u"c"_s },
        // Identity checks come first, even over an error.
        { u"state differs"_s, base + u"?code=c&state=other&"_s + iss, Kind::InvalidCallback },
        { u"state twice"_s, base + u"?code=c&state=state-abc&state=state-abc&"_s + iss, Kind::InvalidCallback },
        { u"state twice with error"_s, base + u"?error=access_denied&state=state-abc&state=x&"_s + iss,
            Kind::InvalidCallback },
        { u"state differs with error"_s, base + u"?error=access_denied&state=x&"_s + iss, Kind::InvalidCallback },
        { u"state without value"_s, base + u"?code=c&state&"_s + iss, Kind::InvalidCallback },
        { u"no query"_s, base, Kind::InvalidCallback },
        { u"no issuer"_s, base + u"?code=c&state=state-abc"_s, Kind::InvalidCallback },
        { u"other issuer"_s, base + u"?code=c&state=state-abc&iss=https%3A%2F%2Fevil.example%2Fapi%2Fauth"_s,
            Kind::InvalidCallback },
        { u"issuer with slash"_s,
            base + u"?code=c&state=state-abc&iss=https%3A%2F%2Fplatform.example%2Fapi%2Fauth%2F"_s,
            Kind::InvalidCallback },
        { u"fragment"_s, base + u"?code=c&state=state-abc&"_s + iss + u"#x"_s, Kind::InvalidCallback },
        { u"trailing slash"_s, base + u"/?code=c&state=state-abc&"_s + iss, Kind::InvalidCallback },
        { u"other path"_s, u"com.ostwyn.quenby:/oauth/other?code=c&state=state-abc&"_s + iss, Kind::InvalidCallback },
        { u"other scheme"_s, u"https:/oauth/callback?code=c&state=state-abc&"_s + iss, Kind::InvalidCallback },
        { u"with a host"_s, u"com.ostwyn.quenby://oauth/callback?code=c&state=state-abc&"_s + iss,
            Kind::InvalidCallback },
        // The service's own refusals.
        { u"error with code"_s, base + u"?code=c&error=access_denied&state=state-abc&"_s + iss, Kind::Rejected },
        { u"error without value"_s, base + u"?error&state=state-abc&"_s + iss, Kind::Rejected },
        { u"no code"_s, base + u"?state=state-abc&"_s + iss, Kind::Rejected },
        { u"empty code"_s, base + u"?code=&state=state-abc&"_s + iss, Kind::Rejected },
        { u"two codes"_s, base + u"?code=a&code=b&state=state-abc&"_s + iss, Kind::Rejected },
        { u"code without value"_s, base + u"?code&state=state-abc&"_s + iss, Kind::Rejected },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Fresh in each round, so a code from an earlier case cannot satisfy a later one.
        QString code;
        EXPECT_EQ(authorizationFailureOf(attempt, c.callback, &code), c.failure);
        if (!c.failure) {
            EXPECT_EQ(code, c.code);
        }
    }
}

TEST(AccountAuthorizationTest, CallbackTextMustSpellTheRedirectAddressExactly)
{
    const AccountAuthorization attempt = fixedAttempt();
    const QString items = u"?code=c-1&state=state-abc&iss=https%3A%2F%2Fplatform.example%2Fapi%2Fauth"_s;
    // The same items are accepted after the exact address, so the refusals below that carry them
    // come from the spelling in front. The text is passed as it is, not wrapped in a QUrl as in
    // the helper above.
    EXPECT_EQ(attempt.code(u"com.ostwyn.quenby:/oauth/callback"_s + items), u"c-1"_s);

    // Parsing would lower-case the scheme and make these pass; the text is checked first.
    const QStringList refused {
        u"COM.OSTWYN.QUENBY:/oauth/callback"_s + items,
        u"Com.Ostwyn.Quenby:/oauth/callback"_s + items,
        u"com.ostwyn.quenby:/oauth/callbackx"_s + items,
        u"com.ostwyn.quenby:/oauth/callback/"_s + items,
        u" com.ostwyn.quenby:/oauth/callback"_s + items,
        u"com.ostwyn.quenby:/oauth/callback#"_s + items,
        u"com.ostwyn.quenby:/oauth/callback"_s,
    };
    for (const QString &text : refused) {
        SCOPED_TRACE(text.toStdString());
        try {
            (void)attempt.code(text);
            // Does not end the test, so the remaining spellings are still tried after one is
            // wrongly accepted.
            ADD_FAILURE() << "accepted";
        } catch (const AccountError &error) {
            EXPECT_EQ(error.kind(), AccountError::Kind::InvalidCallback);
        }
    }
}
