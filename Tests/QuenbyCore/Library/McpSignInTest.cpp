/*
 * Checks the sign-in of a connection, from its plain rules up to the whole run. The first tests
 * call the naming, pasted-token, hint and wording helpers directly. McpSignInCallsTest sends
 * single start and status requests to a fake platform and looks at what it recorded.
 * McpSignInRunTest drives McpSignIn::run, which saves a credential name if the connection has
 * none, starts the sign-in, opens the page, then pauses and asks until the state settles or 300
 * seconds pass. Its hooks write an event list and its clock moves only in the pauses, so the order
 * of steps can be compared exactly.
 */
#include "Library/McpSignIn.h"

#include "Cloud/CloudFailure.h"
#include "Library/PlatformMcp.h"
#include "Support/DecodingError.h"
#include "Support/Failure.h"

#include "Fakes/Platform/FakeMcpOAuthArea.h"
#include "Fakes/Platform/FakeSkillsArea.h"
#include "Support/EndpointTest.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <stop_token>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The default transport is the one canSignIn accepts, so a test passes a transport only when it is
// about a different one.
PlatformMcp remoteServer(
    const QString &id, const QString &title, const QString &url, const QString &transport = u"streamable-http"_s)
{
    return PlatformMcp(id, title, PlatformMcp::Run::remote(url, transport), {}, {}, {}, std::nullopt, std::nullopt);
}

// The second argument repeats the id because the tests that use this helper turn on the id alone.
PlatformCredential tokenCredential(const QString &id)
{
    return PlatformCredential(id, id, std::nullopt, PlatformCredential::Kind::token, u"mcp"_s, u"KEY"_s);
}

PlatformMcp linearServer()
{
    return remoteServer(u"linear"_s, u"Linear"_s, u"https://mcp.linear.app/mcp"_s);
}

} // namespace

TEST(McpSignInTest, NamesTheSignInCredentialFromTheConnection)
{
    // The prefix mcp- takes 4 of the 40 characters allowed, so a 50-character id keeps its first
    // 36: 4 + 36 = 40.
    const QString fifty = u"a"_s + QString(49, u'b');
    EXPECT_EQ(McpSignIn::credential(fifty), u"mcp-"_s + fifty.left(36));
    EXPECT_EQ(McpSignIn::credential(fifty).size(), 40);
    EXPECT_EQ(McpSignIn::credential(u"abc"_s), u"mcp-abc"_s);

    // A name that is already set is kept even though a credential with that id exists. Signing in
    // again therefore stays with the same credential instead of moving to a numbered one.
    PlatformMcp named = linearServer();
    named.signIn = u"older-credential"_s;
    EXPECT_EQ(McpSignIn::signingIn(named, { tokenCredential(u"older-credential"_s) }, {}), named);
    PlatformMcp expected = linearServer();
    expected.signIn = u"mcp-linear"_s;
    EXPECT_EQ(McpSignIn::signingIn(linearServer(), {}, {}), expected);
}

TEST(McpSignInTest, SignInNameMovesOnWhenTaken)
{
    // Two 40-character ids that share their first 36 characters, the second as the catalog's
    // free id rule makes it for a taken 40-character id.
    const QString first = u"acme-"_s + QString(35, u'x');
    const QString second = first.left(38) + u"-2"_s;
    // Both names come out as mcp- plus the same 36 characters. Without a rule for taken names the
    // two connections would share one credential.
    ASSERT_EQ(McpSignIn::credential(first), McpSignIn::credential(second));
    const QString shared = McpSignIn::credential(first);
    // A numbered variant has to fit in 40 characters too, so the name is cut to 38 before the two
    // characters of -2 are added.
    const QString cut = shared.left(38);

    const auto withSignIn = [](PlatformMcp server, const QString &name) {
        server.signIn = name;
        return server;
    };
    const PlatformMcp firstSigned = withSignIn(remoteServer(first, u"Acme"_s, u"https://a.example/mcp"_s), shared);

    struct Case
    {
        const char *what;
        QString id;
        QList<PlatformCredential> credentials;
        QList<PlatformMcp> connections;
        QString expected;
    };
    // A name is taken by a credential's id or by another connection's signIn, compared whole.
    // Counting starts at 2: with mcp-linear and mcp-linear-2 held as credentials and mcp-linear-3
    // named by a connection, the result is mcp-linear-4. The connection being signed in is left
    // out of the check by its id, or it would block its own name.
    const QList<Case> cases {
        { "a free name stays mcp- and the id", u"linear"_s, {}, {}, u"mcp-linear"_s },
        { "unrelated names leave it alone", u"linear"_s, { tokenCredential(u"mcp-linear-2"_s) },
            { withSignIn(linearServer(), u"mcp-linearx"_s) }, u"mcp-linear"_s },
        { "a credential with the name", u"linear"_s, { tokenCredential(u"mcp-linear"_s) }, {}, u"mcp-linear-2"_s },
        { "a credential whose id only begins with the name does not count", u"linear"_s,
            { tokenCredential(u"mcp-linear-authorization"_s) }, {}, u"mcp-linear"_s },
        { "another connection's sign-in", u"linear"_s, {},
            { withSignIn(remoteServer(u"other"_s, u"Other"_s, u"https://o.example/mcp"_s), u"mcp-linear"_s) },
            u"mcp-linear-2"_s },
        { "both taken moves to the next free variant", u"linear"_s,
            { tokenCredential(u"mcp-linear"_s), tokenCredential(u"mcp-linear-2"_s) },
            { withSignIn(remoteServer(u"other"_s, u"Other"_s, u"https://o.example/mcp"_s), u"mcp-linear-3"_s) },
            u"mcp-linear-4"_s },
        { "the connection's own entry in the list does not block it", u"linear"_s, {},
            { withSignIn(linearServer(), u"mcp-linear"_s) }, u"mcp-linear"_s },
        { "second of two long ids after the first signed in", second, { tokenCredential(shared) }, { firstSigned },
            cut + u"-2"_s },
        { "second of two long ids while only the first names it", second, {}, { firstSigned }, cut + u"-2"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PlatformMcp named = McpSignIn::signingIn(
            remoteServer(c.id, u"Server"_s, u"https://s.example/mcp"_s), c.credentials, c.connections);
        ASSERT_TRUE(named.signIn);
        EXPECT_EQ(*named.signIn, c.expected);
        // The limit is checked for each case because a suffix added without cutting first would
        // make 42 characters out of a full name.
        EXPECT_LE(named.signIn->size(), 40);
    }

    // The first long id still gets the plain name when nothing holds it.
    EXPECT_EQ(McpSignIn::signingIn(remoteServer(first, u"Acme"_s, u"https://a.example/mcp"_s), {}, {}).signIn, shared);
}

TEST(McpSignInTest, OnlyStreamableRemoteServersSignIn)
{
    EXPECT_TRUE(McpSignIn::canSignIn(linearServer()));
    EXPECT_FALSE(McpSignIn::canSignIn(remoteServer(u"a"_s, u"A"_s, u"https://a.example/sse"_s, u"sse"_s)));
    // The transport is compared with its letter case, so this spelling does not count as
    // streamable-http.
    EXPECT_FALSE(McpSignIn::canSignIn(remoteServer(u"a"_s, u"A"_s, u"https://a.example"_s, u"Streamable-HTTP"_s)));
    const PlatformMcp npm(u"fs"_s, u"Files"_s, PlatformMcp::Run::npm(u"@acme/fs"_s, u"1.0.0"_s, u"fs"_s), {}, {}, {},
        std::nullopt, std::nullopt);
    EXPECT_FALSE(McpSignIn::canSignIn(npm));
}

TEST(McpSignInTest, KeepsAskingWhilePendingForFewerThanFiveMinutes)
{
    struct Case
    {
        const char *name;
        std::optional<McpSignInState> last;
        double elapsed;
        bool asks;
    };
    // The limit is exclusive: 299.9 seconds still asks and 300 does not, whether the last answer
    // was pending or there was none. A missing state keeps the questions going like pending, since
    // a question can fail without telling anything about the sign-in. A settled state stops them
    // at once, even at 0 seconds.
    for (const Case &c : {
             Case { "pending, just in time", McpSignInState::pending(), 299.9, true },
             Case { "no state yet", std::nullopt, 0, true },
             Case { "pending at the limit", McpSignInState::pending(), 300, false },
             Case { "no state at the limit", std::nullopt, 300, false },
             Case { "needs sign-in", McpSignInState::needsSignIn(), 0, false },
             Case { "signed in", McpSignInState::signedIn(), 0, false },
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(McpSignIn::keepsAsking(c.last, c.elapsed), c.asks);
    }
    // GivesUpAfterFiveMinutesOfPending depends on these two values: 300 seconds in steps of 2 make
    // its 150 questions.
    EXPECT_EQ(McpSignIn::pollEvery, std::chrono::milliseconds(2000));
    EXPECT_EQ(McpSignIn::pollFor, std::chrono::seconds(300));
}

TEST(McpSignInTest, APastedTokenBecomesTheAuthorizationHeader)
{
    PlatformMcp server = linearServer();
    // The server starts with both a sign-in and an old Authorization header, to show that the
    // token takes the place of the two while X-Team is left alone.
    server.signIn = u"mcp-linear"_s;
    server.headers.insert(u"Authorization"_s, PlatformMcp::Input::literal(u"old"_s));
    server.headers.insert(u"X-Team"_s, PlatformMcp::Input::literal(u"core"_s));

    const std::optional<McpSignIn::TokenUse> use = McpSignIn::withToken(server, u"  \n abc123 \t"_s);
    ASSERT_TRUE(use);
    // Spaces, tabs and line breaks around the pasted text are trimmed before the Bearer prefix
    // goes on.
    EXPECT_EQ(use->secret.value, u"Bearer abc123"_s);
    const PlatformCredential &entry = use->secret.entry;
    EXPECT_EQ(entry,
        PlatformCredential(u"linear-authorization"_s, u"Authorization for Linear"_s, std::nullopt,
            PlatformCredential::Kind::token, u"mcp"_s, u"MCP_LINEAR_AUTHORIZATION"_s));
    // The connection refers to the credential by its id and does not hold the token itself. signIn
    // is cleared, because a connection uses either the sign-in or the pasted token.
    PlatformMcp expected = server;
    expected.signIn.reset();
    expected.headers.insert(u"Authorization"_s, PlatformMcp::Input::credential(u"linear-authorization"_s));
    EXPECT_EQ(use->server, expected);

    // A prefix that is already there is recognised in capitals too and kept as typed, so it is not
    // doubled. It has to be a separate word: Bearerxyz is taken as a token and gets the prefix.
    EXPECT_EQ(McpSignIn::withToken(server, u" BEARER xyz "_s)->secret.value, u"BEARER xyz"_s);
    EXPECT_EQ(McpSignIn::withToken(server, u"Bearerxyz"_s)->secret.value, u"Bearer Bearerxyz"_s);
    // A paste with nothing but whitespace gives no result at all, not a header with a bare Bearer.
    EXPECT_EQ(McpSignIn::withToken(server, u" \n\t "_s), std::nullopt);
    EXPECT_EQ(McpSignIn::withToken(server, QString()), std::nullopt);
}

TEST(McpSignInTest, TokenCredentialNamesFollowTheConnectionId)
{
    const std::optional<McpSignIn::TokenUse> dotted
        = McpSignIn::withToken(remoteServer(u"acme.tools"_s, u"Acme"_s, u"https://acme.example"_s), u"t"_s);
    ASSERT_TRUE(dotted);
    // The two names follow different rules: the id keeps the dot and the lower case, while the key
    // is upper case with the dot turned into an underscore.
    EXPECT_EQ(dotted->secret.entry.id, u"acme.tools-authorization"_s);
    EXPECT_EQ(dotted->secret.entry.key, u"MCP_ACME_TOOLS_AUTHORIZATION"_s);

    const QString thirty = QString(30, u'x');
    const std::optional<McpSignIn::TokenUse> longId
        = McpSignIn::withToken(remoteServer(thirty, u"X"_s, u"https://x.example"_s), u"t"_s);
    ASSERT_TRUE(longId);
    // The id is cut at 40 characters: 30 from the connection and the first 10 of -authorization.
    // The key is not cut at that length and comes to 4 + 30 + 14 = 48.
    EXPECT_EQ(longId->secret.entry.id, QString(thirty + u"-authoriza"_s));
    EXPECT_EQ(longId->secret.entry.key, u"MCP_"_s + thirty.toUpper() + u"_AUTHORIZATION"_s);

    // Names the vault refuses would leave the connection pointing at a credential that can
    // never hold the token.
    for (const QString &id : { u"caf\u00e9"_s, QString(50, u'y') }) {
        SCOPED_TRACE(id.toStdString());
        // The pasted token is usable here; the connection's id alone makes the call give nothing.
        EXPECT_EQ(McpSignIn::withToken(remoteServer(id, u"X"_s, u"https://x.example"_s), u"t"_s), std::nullopt);
    }
}

TEST(McpSignInTest, HintsAGitHubTokenForGitHubServers)
{
    const QString hint = u"A GitHub personal access token works here."_s;
    struct Case
    {
        const char *name;
        PlatformMcp server;
        bool hinted;
    };
    // The hint depends on the id github or on the host of the url, not on the title. The host has
    // to be github.com itself or end in .github.com or .githubcopilot.com, dot included:
    // api.github.com matches, while evilgithub.com and github.com.evil.example do not. An npm
    // package called github.com has no host to match.
    for (const Case &c : {
             Case { "id", remoteServer(u"github"_s, u"Code"_s, u"https://x.example"_s), true },
             Case { "title alone", remoteServer(u"gh"_s, u"GitHub"_s, u"https://x.example"_s), false },
             Case { "the domain itself", remoteServer(u"gh"_s, u"Code"_s, u"https://github.com/mcp"_s), true },
             Case { "suffix without a dot", remoteServer(u"gh"_s, u"Code"_s, u"https://evilgithub.com/"_s), false },
             Case { "copilot suffix without a dot",
                 remoteServer(u"gh"_s, u"Code"_s, u"https://notgithubcopilot.com/"_s), false },
             Case { "domain as a label", remoteServer(u"gh"_s, u"Code"_s, u"https://github.com.evil.example/"_s),
                 false },
             Case { "host", remoteServer(u"gh"_s, u"Code"_s, u"https://api.github.com/mcp"_s), true },
             Case { "copilot host", remoteServer(u"gh"_s, u"Code"_s, u"https://api.githubcopilot.com/mcp/"_s), true },
             Case { "other host", remoteServer(u"gh"_s, u"Code"_s, u"https://github.example.com/"_s), false },
             Case { "package",
                 PlatformMcp(u"gh"_s, u"Code"_s, PlatformMcp::Run::npm(u"github.com"_s, u"1"_s, u"b"_s), {}, {}, {},
                     std::nullopt, std::nullopt),
                 false },
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(McpSignIn::tokenHint(c.server), c.hinted ? std::optional<QString>(hint) : std::nullopt);
    }
}

TEST(McpSignInTest, WordsNameTheServiceAndTheState)
{
    // The sentences are compared in full. They use the typographic apostrophe and ellipsis, so a
    // plain quote mark or three dots in their place would fail.
    const PlatformMcp server = linearServer();
    EXPECT_EQ(McpSignIn::provider(server), u"Linear"_s);
    EXPECT_EQ(McpSignIn::button(server), u"Sign in with Linear"_s);
    EXPECT_EQ(McpSignIn::explain(server),
        u"Opens Linear in your browser. Larkwell keeps the sign-in; the agent\u2019s machine only gets a "
        "short-lived token."_s);
    EXPECT_EQ(McpSignIn::waitingFoot(server), u"Waiting for Linear. This page updates by itself."_s);
    EXPECT_EQ(McpSignIn::signOutQuestion(server), u"Sign out of Linear in Larkwell?"_s);
    EXPECT_EQ(McpSignIn::signOutDetail(server),
        u"Agents lose access until you sign in again. Access you gave on Linear\u2019s side stays until you "
        "remove it there."_s);
    EXPECT_EQ(McpSignIn::savedHint(u"mcp-linear"_s),
        u"Saved to Credentials as mcp-linear. Larkwell renews it; you won\u2019t see it."_s);
    EXPECT_EQ(McpSignIn::signedIn(std::nullopt), u"Signed in"_s);
    EXPECT_EQ(McpSignIn::signedIn(u"ana"_s), u"Signed in as ana"_s);

    // No state gives no words at all, which is different from Needs sign-in: that one takes an
    // actual answer.
    EXPECT_EQ(McpSignIn::rowWords(std::nullopt), std::nullopt);
    EXPECT_EQ(McpSignIn::rowWords(McpSignInState::signedIn()), u"Signed in"_s);
    EXPECT_EQ(McpSignIn::rowWords(McpSignInState::signedIn(u"ana"_s)), u"Signed in as ana"_s);
    EXPECT_EQ(McpSignIn::rowWords(McpSignInState::pending()), u"Signing in\u2026"_s);
    EXPECT_EQ(McpSignIn::rowWords(McpSignInState::needsSignIn()), u"Needs sign-in"_s);

    // Neither a missing code nor another sign-in failure counts as unsupported. The difference
    // matters to the run, which calls a hook for unsupported and ends with a sentence for other
    // failures.
    EXPECT_FALSE(McpSignIn::unsupported(std::nullopt));
    EXPECT_FALSE(McpSignIn::unsupported(u"mcp_sign_in_failed"_s));
    EXPECT_TRUE(McpSignIn::unsupported(u"mcp_sign_in_unsupported"_s));
    EXPECT_EQ(McpSignIn::unsupportedCode, u"mcp_sign_in_unsupported");

    EXPECT_EQ(McpSignIn::tookTooLong(), u"Didn\u2019t sign in: it took too long. Try again."_s);
    EXPECT_EQ(McpSignIn::unsupportedLine(),
        u"Sign-in isn\u2019t available for this server. If it takes a token, add it as a key instead."_s);
    EXPECT_EQ(McpSignIn::tokenFoot(),
        u"Saved to Credentials and sent as the Authorization header. You won\u2019t see it again."_s);
    EXPECT_EQ(McpSignIn::credentialLine(),
        u"Made by a connection\u2019s sign-in. Larkwell renews it; sign in again from Connections to change it."_s);
}

namespace {

// Makes single start and status calls through the fixture's client, without the loop that keeps
// asking.
class McpSignInCallsTest : public EndpointTest
{
protected:
    // Refers into the base class's fake, which is ready by now because a base is constructed
    // before the members of the class derived from it.
    FakeMcpOAuthArea &oauth = fake.area<FakeMcpOAuthArea>();
};

} // namespace

TEST_F(McpSignInCallsTest, StartPostsTheConnectionAndYieldsThePage)
{
    const QUrl page = runTask(McpSignIn::startMcpSignIn(client(), u"linear"_s));
    EXPECT_EQ(page, QUrl(u"https://auth.example.test/authorize?server=linear"_s));
    const RecordedRequest request = fake.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, u"/v1/platform/mcp/oauth/start"_s);
    EXPECT_TRUE(request.query.isEmpty());
    // The id travels in the body and the query stays empty; the status request does it the other
    // way round.
    EXPECT_EQ(bodyOf(request), jsonObject(R"({"mcp":"linear"})"));
    EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer tok"));
}

TEST_F(McpSignInCallsTest, StartOpensOnlyHttpsOrLoopbackHttpPages)
{
    struct Case
    {
        QString url;
        bool accepted;
    };
    for (const Case &c : {
             Case { u"https://auth.example.test/a?b=c"_s, true },
             Case { u"http://127.0.0.1:8123/callback"_s, true },
             Case { u"http://localhost/authorize"_s, true },
             Case { u"http://[::1]:9000/"_s, true },
             Case { u"http://auth.example.test/authorize"_s, false },
             Case { u"http://127.0.0.1.example.test/"_s, false },
             Case { u"http://localhost@auth.example.test/"_s, false },
             Case { u"ftp://auth.example.test/"_s, false },
             Case { u"HTTPS://auth.example.test/"_s, false },
             Case { u"https:///no-host"_s, false },
             Case { u"javascript:alert(1)"_s, false },
             Case { u"not an address"_s, false },
             Case { QString(), false },
         }) {
        SCOPED_TRACE(c.url.toStdString());
        oauth.setSignInPage(c.url);
        // An address that may not be opened turns into an unavailable failure, so the caller gets
        // no page to hand to the browser.
        if (c.accepted)
            EXPECT_EQ(runTask(McpSignIn::startMcpSignIn(client(), u"linear"_s)), QUrl(c.url));
        else
            EXPECT_EQ(failureCode(McpSignIn::startMcpSignIn(client(), u"linear"_s)), u"unavailable"_s);
    }
}

TEST_F(McpSignInCallsTest, StartPassesOnRefusalsAndUnreadableAnswers)
{
    oauth.refuseSignIn(u"plain"_s);
    // The platform's code comes through unchanged, which McpSignIn::unsupported needs in order to
    // recognise it.
    EXPECT_EQ(failureCode(McpSignIn::startMcpSignIn(client(), u"plain"_s)), u"mcp_sign_in_unsupported"_s);
    // An answer without a readable url is a DecodingError, whether or not it is JSON. The
    // unavailable code is for a url that was read but may not be opened.
    for (const QByteArray &body : { QByteArray(R"({"url":7})"), QByteArray("{}"), QByteArray("not json") }) {
        SCOPED_TRACE(body.toStdString());
        oauth.malform(FakeMcpOAuthArea::Route::start, body);
        EXPECT_THROW(runTask(McpSignIn::startMcpSignIn(client(), u"linear"_s)), DecodingError);
    }
}

TEST_F(McpSignInCallsTest, StatusEncodesTheIdAsOneQueryValue)
{
    // The account is scripted with spaces around it, so the state compared at the end of the loop
    // also shows that it is trimmed on the way in.
    oauth.scriptStatus(u"a b/c"_s, { FakeMcpOAuthArea::state(u"signed_in"_s, u" ana "_s) });
    struct Case
    {
        QString id;
        QString query;
    };
    for (const Case &c : {
             Case { u"linear"_s, u"mcp=linear"_s },
             Case { u"a b/c"_s, u"mcp=a%20b%2Fc"_s },
             Case { u"A-z_09"_s, u"mcp=A-z_09"_s },
             Case { u"a.b~&x=1?#"_s, u"mcp=a.b~%26x%3D1%3F%23"_s },
             Case { u"caf\u00e9"_s, u"mcp=caf%C3%A9"_s },
         }) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(McpSignIn::statusQuery(c.id), c.query);
        const McpSignInState state = runTask(McpSignIn::mcpSignInStatus(client(), c.id));
        const RecordedRequest request = fake.lastRequest();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, u"/v1/platform/mcp/oauth/status"_s);
        EXPECT_EQ(request.query, c.query.toLatin1());
        EXPECT_TRUE(request.body.isEmpty());
        // The fake reports the id it got after decoding, so this shows that the encoding loses
        // nothing.
        EXPECT_EQ(oauth.asked().last(), c.id);
        // Only one id has a script; for the others the fake answers that a sign-in is needed.
        EXPECT_EQ(state, c.id == u"a b/c"_s ? McpSignInState::signedIn(u"ana"_s) : McpSignInState::needsSignIn());
    }
}

TEST_F(McpSignInCallsTest, StatusRefusesIdsThatNameNothing)
{
    // An empty id and the two dot names cannot stand for a connection, and a lone surrogate has no
    // UTF-8 form to encode.
    for (const QString &id : { QString(), u"."_s, u".."_s, QString(QChar(0xD800)) }) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(McpSignIn::statusQuery(id), std::nullopt);
        EXPECT_EQ(refusedCode(McpSignIn::mcpSignInStatus(client(), id)), u"mcp_invalid"_s);
    }
    // The refusal comes before the access token is fetched, so a bad id costs neither a request
    // nor a question for the token.
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);
    // Dots in any other id are ordinary characters.
    EXPECT_EQ(McpSignIn::statusQuery(u"..."_s), u"mcp=..."_s);
    EXPECT_EQ(McpSignIn::statusQuery(u"../x"_s), u"mcp=..%2Fx"_s);
}

TEST_F(McpSignInCallsTest, StatusRefusesAnswersWithoutAState)
{
    // These bodies are JSON but hold no known state, and the call refuses them as unavailable. The
    // text after the loop is not JSON at all and gives a DecodingError instead.
    for (const QByteArray &body :
        { QByteArray("[]"), QByteArray("{}"), QByteArray(R"({"state":"Pending"})"), QByteArray(R"("pending")") }) {
        SCOPED_TRACE(body.toStdString());
        oauth.malform(FakeMcpOAuthArea::Route::status, body);
        EXPECT_EQ(refusedCode(McpSignIn::mcpSignInStatus(client(), u"linear"_s)), u"unavailable"_s);
    }
    oauth.malform(FakeMcpOAuthArea::Route::status, "<html>");
    EXPECT_THROW(runTask(McpSignIn::mcpSignInStatus(client(), u"linear"_s)), DecodingError);
    oauth.refuse(FakeMcpOAuthArea::Route::status, 404, u"mcp_not_found"_s);
    EXPECT_EQ(failureCode(McpSignIn::mcpSignInStatus(client(), u"linear"_s)), u"mcp_not_found"_s);
}

namespace {

// Runs sign-ins against the fake platform with a clock that only the pauses move, each by
// the time asked for, and hooks that write down what the platform model would do.
class McpSignInRunTest : public EndpointTest
{
protected:
    // The fake holds linear at version 4 before each test, so a run that saves the credential name
    // has a definition to write over and leaves version 5.
    McpSignInRunTest() { library.putMcp(jsonObject(kLinearDocument), 4); }

    // Runs one sign-in to its end and returns the sentence it ended with, or nothing. The events,
    // the pauses and the mark belong to the fixture and carry over between calls, so a test that
    // runs twice has to clear or count them itself.
    std::optional<QString> runSignIn(PlatformMcp server, std::optional<CloudHTTPClient> account = std::nullopt)
    {
        McpSignIn::RunHooks hooks;
        hooks.refreshed = [this]() -> QCoro::Task<void> {
            events.append(u"refreshed"_s);
            co_return;
        };
        hooks.unsupported = [this] { events.append(u"unsupported"_s); };
        // Opening the page sets the mark that stands for a sign-in under way. The run reads it
        // back through the marked hook, and a missing mark tells it that the sign-in was
        // cancelled.
        hooks.open = [this](const QUrl &address) {
            events.append(u"open "_s + address.toString());
            marked = true;
        };
        hooks.marked = [this] { return marked; };
        hooks.answered = [this](const McpSignInState &state) {
            events.append(u"state "_s + McpSignIn::rowWords(state).value_or(QString()));
        };
        hooks.ended = [this] {
            events.append(u"ended"_s);
            marked = false;
        };
        const auto pause = [this](std::chrono::milliseconds duration, std::stop_token token) -> QCoro::Task<void> {
            pauses.append(duration);
            // Notes how many questions had gone out when this pause began, so a test can show that
            // a pause comes before each question, the first included.
            asksAtPauses.append(oauth.asked().size());
            // The run measures its time limit on this same clock, so five minutes pass without any
            // real waiting.
            clock->advance(duration);
            // Called after the clock has moved and before the stop check, so a stop requested in
            // onPause takes effect in the same pause.
            if (onPause)
                onPause();
            // A stop ends the pause with an exception, not an early return, so the run cannot take
            // it for a pause that finished.
            if (token.stop_requested())
                throw CancelledError();
            co_return;
        };
        return runTask(McpSignIn::run(account ? account : std::optional<CloudHTTPClient>(client()), std::move(server),
            credentials, connections, hooks, clock, pause, stop.get_token()));
    }

    // The same url and transport as linearServer(), with no auth under run. An auth found there
    // after a run was therefore written by that run.
    static constexpr const char *kLinearDocument = R"({"schema":1,"id":"linear","title":"Linear",
        "source":{"kind":"own"},"run":{"kind":"remote","url":"https://mcp.linear.app/mcp",
        "transport":"streamable-http"},"inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})";

    FakeMcpOAuthArea &oauth = fake.area<FakeMcpOAuthArea>();
    // Connection definitions are kept by the skills area, so the saves of a run are looked up here
    // and not in oauth.
    FakeSkillsArea &library = fake.area<FakeSkillsArea>();
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    // A stop source cannot be reset, so a test that requests a stop has to make that its last run.
    std::stop_source stop;
    QList<PlatformCredential> credentials;
    QList<PlatformMcp> connections;
    std::function<void()> onPause;
    bool marked = false;
    QStringList events;
    QList<std::chrono::milliseconds> pauses;
    QList<qsizetype> asksAtPauses;
};

// The event that the open hook writes for linear when a test has not set another page.
const QString kLinearPage = u"open https://auth.example.test/authorize?server=linear"_s;

} // namespace

TEST_F(McpSignInRunTest, NamesTheCredentialOpensThePageAndAsksUntilSignedIn)
{
    // Each question takes the next answer from the script: two that keep the run going and one
    // that settles it.
    oauth.scriptStatus(u"linear"_s,
        { FakeMcpOAuthArea::state(u"pending"_s), FakeMcpOAuthArea::state(u"pending"_s),
            FakeMcpOAuthArea::state(u"signed_in"_s, u"ana@example.com"_s) });

    EXPECT_EQ(runSignIn(linearServer()), std::nullopt);

    EXPECT_EQ(events,
        (QStringList { u"refreshed"_s, kLinearPage, u"state Signing in\u2026"_s, u"state Signing in\u2026"_s,
            u"state Signed in as ana@example.com"_s, u"ended"_s }));
    // The definition names the credential, saved over the version read, before the browser opens.
    const std::optional<FakeSkillsArea::Versioned> saved = library.mcp(u"linear"_s);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->version, 5);
    EXPECT_EQ(saved->document.value(u"run"_s).toObject().value(u"auth"_s).toObject(),
        jsonObject(R"({"kind":"oauth","credential":"mcp-linear"})"));
    EXPECT_EQ(oauth.started(), QStringList { u"linear"_s });
    // Every question comes a full pause after the one before, the first after the browser opened.
    EXPECT_EQ(pauses, QList<std::chrono::milliseconds>(3, McpSignIn::pollEvery));
    EXPECT_EQ(asksAtPauses, (QList<qsizetype> { 0, 1, 2 }));
    EXPECT_EQ(oauth.asked(), QStringList(3, u"linear"_s));
    EXPECT_FALSE(marked);
}

TEST_F(McpSignInRunTest, NamesAFreeCredentialWhenTheNameIsTaken)
{
    oauth.scriptStatus(u"linear"_s, { FakeMcpOAuthArea::state(u"signed_in"_s) });
    // One name is held by a credential and the next by another connection's sign-in. The run has
    // to look through both lists to arrive at mcp-linear-3.
    credentials = { tokenCredential(u"mcp-linear"_s) };
    PlatformMcp other = remoteServer(u"other"_s, u"Other"_s, u"https://o.example/mcp"_s);
    other.signIn = u"mcp-linear-2"_s;
    connections = { other };

    EXPECT_EQ(runSignIn(linearServer()), std::nullopt);

    const std::optional<FakeSkillsArea::Versioned> saved = library.mcp(u"linear"_s);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->document.value(u"run"_s).toObject().value(u"auth"_s).toObject(),
        jsonObject(R"({"kind":"oauth","credential":"mcp-linear-3"})"));
}

TEST_F(McpSignInRunTest, GivesUpAfterFiveMinutesOfPending)
{
    PlatformMcp server = linearServer();
    server.signIn = u"mcp-linear"_s;
    // One scripted answer is enough for all 150 questions, because the fake repeats the last one.
    oauth.scriptStatus(u"linear"_s, { FakeMcpOAuthArea::state(u"pending"_s) });

    EXPECT_EQ(runSignIn(server), McpSignIn::tookTooLong());

    // 2, 4, ... 300 seconds: the question at 300 seconds is the last.
    EXPECT_EQ(oauth.asked().size(), 150);
    EXPECT_EQ(pauses.size(), 150);
    // On giving up, the state comes after ended, the reverse of a run settled by an answer. No
    // answer said that a sign-in is needed; the run reports it itself so that the row does not
    // stay at Signing in.
    EXPECT_EQ(events.mid(events.size() - 2), (QStringList { u"ended"_s, u"state Needs sign-in"_s }));
    // A connection that names its credential already is not saved again.
    EXPECT_FALSE(events.contains(u"refreshed"_s));
    // Looks at the requests too, so a save without a refresh would also be noticed. The sign-in
    // calls do not match, since their path has mcp where this prefix has mcps.
    for (const RecordedRequest &request : fake.requests())
        EXPECT_FALSE(request.path.startsWith(u"/v1/platform/mcps"_s)) << request.path.toStdString();
}

TEST_F(McpSignInRunTest, FailedQuestionsLeaveTheStateAndAskAgain)
{
    PlatformMcp server = linearServer();
    server.signIn = u"mcp-linear"_s;
    // An error, an object without a state and text that is not JSON each count as no answer: no
    // state is reported and the next pause begins. Four questions therefore lead to a single state
    // event, from the last answer.
    oauth.scriptStatus(u"linear"_s,
        { FakeResponse::error(503, u"unavailable"_s), FakeResponse::ok("{}"), FakeResponse::ok("nope"),
            FakeMcpOAuthArea::state(u"needs_sign_in"_s) });

    // Needs sign-in after the page was opened means that the sign-in did not go through, so the
    // run ends with a sentence, unlike a cancelled run.
    EXPECT_EQ(runSignIn(server), McpSignIn::notSignedIn());
    EXPECT_EQ(McpSignIn::notSignedIn(), u"Didn\u2019t sign in. Choose Sign in to try again."_s);
    EXPECT_EQ(oauth.asked().size(), 4);
    EXPECT_EQ(events, (QStringList { kLinearPage, u"state Needs sign-in"_s, u"ended"_s }));
}

TEST_F(McpSignInRunTest, AServerThatCannotSignInGetsTheTokenBox)
{
    // An unsupported server gives no sentence, only the hook. The credential name was saved before
    // the start was refused, which is why refreshed comes first.
    oauth.refuseSignIn(u"linear"_s);
    EXPECT_EQ(runSignIn(linearServer()), std::nullopt);
    EXPECT_EQ(events, (QStringList { u"refreshed"_s, u"unsupported"_s }));
    EXPECT_TRUE(oauth.asked().isEmpty());

    // The same refusal when naming the credential.
    events.clear();
    // This time the save is refused, so refreshed is not reported. linearServer() carries no
    // credential name, which makes the run try the save again.
    library.forceMcp(u"linear"_s, FakeResponse::error(400, u"mcp_sign_in_unsupported"_s));
    EXPECT_EQ(runSignIn(linearServer()), std::nullopt);
    EXPECT_EQ(events, QStringList { u"unsupported"_s });
}

TEST_F(McpSignInRunTest, OtherStartFailuresEndWithTheirSentenceAndOpenNothing)
{
    PlatformMcp server = linearServer();
    // With a credential already named there is no save, so the next three failures come from the
    // start call.
    server.signIn = u"mcp-linear"_s;
    // A sign-in page over plain http to another machine is never opened.
    oauth.setSignInPage(u"http://auth.example.test/authorize"_s);
    EXPECT_EQ(runSignIn(server), CloudFailure(u"unavailable"_s, std::nullopt).userText());

    // Puts an https page back, so the run ends on the platform's refusal and not on the address
    // check again.
    oauth.setSignInPage(u"https://auth.example.test/authorize?server={id}"_s);
    oauth.refuse(FakeMcpOAuthArea::Route::start, 409, u"mcp_sign_in_limit"_s);
    EXPECT_EQ(runSignIn(server), CloudFailure(u"mcp_sign_in_limit"_s, std::nullopt).userText());

    // An unreadable answer carries no platform code to build the expected text from, so the test
    // asks only for a sentence that is not empty.
    oauth.malform(FakeMcpOAuthArea::Route::start, "{}");
    const std::optional<QString> unreadable = runSignIn(server);
    ASSERT_TRUE(unreadable);
    EXPECT_FALSE(unreadable->isEmpty());

    // Three runs without an event: the page is opened, and the mark set, only after the start call
    // has succeeded.
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(oauth.asked().isEmpty());

    // This connection names no credential, so the run fails at the save, before any start. The
    // failure becomes a sentence in the same way.
    library.forceMcp(u"linear"_s, FakeResponse::error(404, u"mcp_not_found"_s));
    EXPECT_EQ(runSignIn(linearServer()), CloudFailure(u"mcp_not_found"_s, std::nullopt).userText());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(McpSignInRunTest, WithoutAnAccountNothingIsAsked)
{
    // Calls run directly, because runSignIn puts the fixture's client in place of a missing
    // account. The pause can stay empty since the run ends before it needs one.
    McpSignIn::RunHooks hooks;
    hooks.open = [this](const QUrl &) { events.append(u"open"_s); };
    EXPECT_EQ(
        runTask(McpSignIn::run(std::nullopt, linearServer(), {}, {}, hooks, clock, {}, {})), u"Sign in to Larkwell first."_s);
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(McpSignInRunTest, StopsQuietlyWhenCancelled)
{
    PlatformMcp server = linearServer();
    server.signIn = u"mcp-linear"_s;
    oauth.scriptStatus(u"linear"_s, { FakeMcpOAuthArea::state(u"pending"_s) });

    // The person cancels: the model removes the mark.
    onPause = [this] {
        // The mark goes during the third pause and is checked before the next question, so only
        // two questions were asked. The run does not report ended, as whoever cancelled has
        // removed the mark already.
        if (pauses.size() == 3)
            marked = false;
    };
    EXPECT_EQ(runSignIn(server), std::nullopt);
    EXPECT_EQ(oauth.asked().size(), 2);
    EXPECT_EQ(events, (QStringList { kLinearPage, u"state Signing in\u2026"_s, u"state Signing in\u2026"_s }));

    // The owner goes away: no hook runs after the stop.
    events.clear();
    oauth.scriptStatus(u"linear"_s, { FakeMcpOAuthArea::state(u"pending"_s) });
    onPause = [this] {
        // The pause count goes on from 3. The fourth pause leads to one question and the fifth
        // stops the run, so the questions asked in the whole test go from 2 to 3.
        if (pauses.size() == 5)
            stop.request_stop();
    };
    // The CancelledError thrown by the pause does not come out of the run, which ends without a
    // sentence.
    EXPECT_EQ(runSignIn(server), std::nullopt);
    EXPECT_EQ(oauth.asked().size(), 3);
    EXPECT_EQ(events, (QStringList { kLinearPage, u"state Signing in\u2026"_s }));
}
