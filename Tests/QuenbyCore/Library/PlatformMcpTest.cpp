#include "Library/PlatformMcp.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

std::optional<PlatformMcp> readMcp(const QByteArray &text)
{
    return PlatformMcp::fromJSON(*json(text).object());
}

QByteArray writtenMcp(const PlatformMcp &server)
{
    return JSONValue(server.json()).toJSON();
}

// A remote connection document with `extra` spliced in before the closing brace.
QByteArray remoteWith(const QByteArray &extra)
{
    return R"({"id":"linear","title":"Linear","run":{"kind":"remote","url":"https://mcp.linear.app/sse","transport":"sse"})"
        + extra + "}";
}

} // namespace

TEST(PlatformMcpTest, DocumentsThatBreakARuleGiveNoConnection)
{
    for (const QByteArray &text : {
             QByteArray(R"({"title":"T","run":{"kind":"remote","url":"u","transport":"t"}})"),
             QByteArray(R"({"id":"a","title":1,"run":{"kind":"remote","url":"u","transport":"t"}})"),
             QByteArray(R"({"id":"a","title":"T"})"),
             QByteArray(R"({"id":"a","title":"T","run":"remote"})"),
             QByteArray(R"({"id":"a","title":"T","run":{"kind":"docker","url":"u","transport":"t"}})"),
             QByteArray(R"({"id":"a","title":"T","run":{"kind":5,"url":"u","transport":"t"}})"),
             QByteArray(R"({"id":"a","title":"T","run":{"kind":"remote","url":"u"}})"),
             QByteArray(R"({"id":"a","title":"T","run":{"kind":"npm","package":"p","version":"1"}})"),
             QByteArray(R"({"id":"a","title":"T","run":{"kind":"pypi","package":"p","version":1,"bin":"b"}})"),
             remoteWith(R"(,"inputs":{"env":[]})"),
             remoteWith(R"(,"inputs":{"env":null})"),
             remoteWith(R"(,"inputs":{"headers":"x"})"),
             remoteWith(R"(,"inputs":{"env":{"K":"v"}})"),
             remoteWith(R"(,"inputs":{"env":{"K":{}}})"),
             remoteWith(R"(,"inputs":{"env":{"K":{"literal":1,"credential":null}}})"),
         }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(readMcp(text));
    }
}

TEST(PlatformMcpTest, ReadsRunsInputsListsAndSignIn)
{
    const std::optional<PlatformMcp> npm = readMcp(R"({"id":"fs","title":"Files",
        "run":{"kind":"npm","package":"@acme/fs","version":"1.2.0","bin":"fs-mcp","args":["--root",3,"/work"],
               "auth":{"kind":"oauth","credential":"acme-login"}},
        "inputs":{"env":{"B":{"credential":"x"},"A":{"literal":"plain","credential":"ignored"},"C":{"literal":2,"credential":"z"}}},
        "allow":["api.acme.dev",null,"cdn.acme.dev"],"tools":{"include":"read","exclude":[]}})");
    ASSERT_TRUE(npm);
    EXPECT_EQ(npm->run, PlatformMcp::Run::npm(u"@acme/fs"_s, u"1.2.0"_s, u"fs-mcp"_s, { u"--root"_s, u"/work"_s }));
    EXPECT_TRUE(npm->run.runsOnMachine());
    const QMap<QString, PlatformMcp::Input> env {
        { u"A"_s, PlatformMcp::Input::literal(u"plain"_s) },
        { u"B"_s, PlatformMcp::Input::credential(u"x"_s) },
        { u"C"_s, PlatformMcp::Input::credential(u"z"_s) },
    };
    EXPECT_EQ(npm->env, env);
    EXPECT_TRUE(npm->headers.isEmpty());
    EXPECT_EQ(npm->allow, (QStringList { u"api.acme.dev"_s, u"cdn.acme.dev"_s }));
    EXPECT_EQ(npm->toolsInclude, std::nullopt);
    EXPECT_EQ(npm->toolsExclude, QStringList());
    // Read whatever the run's kind ...
    EXPECT_EQ(npm->signIn, u"acme-login"_s);
    // ... and written only for a remote run.
    EXPECT_FALSE(json(writtenMcp(*npm)).member(u"run"_s)->member(u"auth"_s));

    const std::optional<PlatformMcp> bare = readMcp(remoteWith(R"(,"inputs":"none","tools":[1],"allow":"x")"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->run, PlatformMcp::Run::remote(u"https://mcp.linear.app/sse"_s, u"sse"_s));
    EXPECT_FALSE(bare->run.runsOnMachine());
    EXPECT_TRUE(bare->env.isEmpty() && bare->headers.isEmpty() && bare->allow.isEmpty());
    EXPECT_EQ(bare->toolsInclude, std::nullopt);
    EXPECT_EQ(bare->signIn, std::nullopt);

    for (const QByteArray &auth : { QByteArray(R"({"kind":"token","credential":"c"})"), QByteArray(R"({"kind":"oauth"})"),
             QByteArray(R"("oauth")") }) {
        const std::optional<PlatformMcp> server = readMcp(
            R"({"id":"a","title":"T","run":{"kind":"remote","url":"u","transport":"t","auth":)" + auth + "}}");
        ASSERT_TRUE(server);
        EXPECT_EQ(server->signIn, std::nullopt) << auth.toStdString();
    }
}

TEST(PlatformMcpTest, RunsOfDifferentKindsDifferEvenWithTheSamePayload)
{
    const PlatformMcp::Run npm = PlatformMcp::Run::npm(u"p"_s, u"1"_s, u"b"_s, { u"a"_s });
    const PlatformMcp::Run pypi = PlatformMcp::Run::pypi(u"p"_s, u"1"_s, u"b"_s, { u"a"_s });
    EXPECT_NE(npm, pypi);
    EXPECT_EQ(npm, PlatformMcp::Run::npm(u"p"_s, u"1"_s, u"b"_s, { u"a"_s }));
    EXPECT_NE(npm, PlatformMcp::Run::npm(u"p"_s, u"1"_s, u"b"_s, { u"a"_s, u"b"_s }));
    EXPECT_NE(PlatformMcp::Input::literal(u"x"_s), PlatformMcp::Input::credential(u"x"_s));
}

TEST(PlatformMcpTest, WritingRebuildsKnownObjectsAndKeepsTopLevelKeys)
{
    // The stored form comes back exactly.
    const QByteArray stored = R"({"schema":3,"source":{"registry":"official","name":"io.linear/mcp","version":"1.0.0"},
        "id":"linear","title":"Linear","run":{"kind":"remote","transport":"sse","url":"https://mcp.linear.app/sse",
        "auth":{"kind":"oauth","credential":"linear-login"}},
        "inputs":{"env":{},"headers":{"Authorization":{"credential":"linear-key"},"X-Team":{"literal":"eng"}}},
        "allow":["mcp.linear.app"],"tools":{"include":[],"exclude":["delete_issue"]},"pinned":true})";
    const std::optional<PlatformMcp> server = readMcp(stored);
    ASSERT_TRUE(server);
    EXPECT_EQ(writtenMcp(*server), canonicalJSON(stored));

    // Keys inside the rebuilt objects are dropped, non-string list elements are gone, and the
    // always-written keys and the defaults appear.
    const std::optional<PlatformMcp> loose = readMcp(R"({"id":"py","title":"Py","extra":{"kept":[1]},
        "run":{"kind":"pypi","package":"acme-mcp","version":"2.0","bin":"acme","args":"--x","cwd":"/tmp"},
        "inputs":{"env":{"TOKEN":{"credential":"acme","note":"n"}},"unknown":{}},
        "allow":["a.dev",1],"tools":{"include":["read",false],"mode":"strict"}})");
    ASSERT_TRUE(loose);
    EXPECT_EQ(writtenMcp(*loose), canonicalJSON(R"({"schema":1,"source":{"kind":"own"},"id":"py","title":"Py",
        "extra":{"kept":[1]},"run":{"kind":"pypi","package":"acme-mcp","version":"2.0","bin":"acme","args":[]},
        "inputs":{"env":{"TOKEN":{"credential":"acme"}},"headers":{}},"allow":["a.dev"],"tools":{"include":["read"]}})"));

    // A connection built in code.
    const PlatformMcp built(u"gh"_s, u"GitHub"_s, PlatformMcp::Run::npm(u"@gh/mcp"_s, u"1"_s, u"gh-mcp"_s),
        { { u"GH_TOKEN"_s, PlatformMcp::Input::credential(u"github"_s) } }, {}, {}, std::nullopt, std::nullopt);
    EXPECT_EQ(writtenMcp(built), canonicalJSON(R"({"schema":1,"source":{"kind":"own"},"id":"gh","title":"GitHub",
        "run":{"kind":"npm","package":"@gh/mcp","version":"1","bin":"gh-mcp","args":[]},
        "inputs":{"env":{"GH_TOKEN":{"credential":"github"}},"headers":{}},"allow":[],"tools":{}})"));
}

TEST(PlatformMcpTest, TheConnectionCatalogSetsTheSourceThroughUnknownKeys)
{
    PlatformMcp server(u"a"_s, u"A"_s, PlatformMcp::Run::remote(u"https://a.dev"_s, u"http"_s), {}, {}, {},
        std::nullopt, std::nullopt);
    server.setUnknown(u"source"_s,
        json(R"({"registry":"official","name":"dev.a/mcp","version":"1.0"})"));
    EXPECT_EQ(json(writtenMcp(server)).member(u"source"_s), json(R"({"registry":"official","name":"dev.a/mcp","version":"1.0"})"));
    server.setUnknown(u"source"_s, std::nullopt);
    EXPECT_EQ(json(writtenMcp(server)).member(u"source"_s), json(R"({"kind":"own"})"));
}

TEST(PlatformMcpTest, CredentialsAreListedOnceEnvThenHeadersByName)
{
    struct CredentialCase
    {
        QByteArray inputs;
        QStringList names;
    };
    const QList<CredentialCase> cases {
        { R"({"env":{"B":{"credential":"x"},"A":{"credential":"y"}},"headers":{"Authorization":{"credential":"x"}}})",
            { u"y"_s, u"x"_s } },
        { R"({"env":{"A":{"literal":"sk-live"}},"headers":{"Z":{"credential":"h"},"B":{"credential":"g"}}})",
            { u"g"_s, u"h"_s } },
        { R"({})", {} },
    };
    for (const CredentialCase &row : cases) {
        SCOPED_TRACE(row.inputs.toStdString());
        const std::optional<PlatformMcp> server = readMcp(remoteWith(R"(,"inputs":)" + row.inputs));
        ASSERT_TRUE(server);
        EXPECT_EQ(server->credentials(), row.names);
    }
}
