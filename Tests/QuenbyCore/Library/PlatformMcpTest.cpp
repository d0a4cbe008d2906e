/*
 * Checks that a connection definition survives the way from stored JSON to a value and back, and
 * what is derived from it. fromJSON refuses a document with a malformed id, title, run or input
 * entry, forgives lesser faults, and keeps top-level keys without a field of their own among the
 * unknown ones; json rebuilds the known objects and puts those keys back. The registry mark is
 * such a key, stored under source, and the version and meta words draw on it. Written results are
 * compared as canonical JSON text, so the layout of the test texts has no effect.
 */
#include "Library/PlatformMcp.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

std::optional<PlatformMcp> readMcp(const QByteArray &text)
{
    // The text must be a JSON object, since the result of object() is dereferenced unchecked. An
    // empty result therefore means that the reader refused the document.
    return PlatformMcp::fromJSON(*json(text).object());
}

QByteArray writtenMcp(const PlatformMcp &server)
{
    // The text comes out in the same form that canonicalJSON gives, which lets the tests compare
    // the two byte by byte.
    return JSONValue(server.json()).toJSON();
}

// A remote connection document with `extra` spliced in before the closing brace.
QByteArray remoteWith(const QByteArray &extra)
{
    // What is passed in follows the closed run object directly, so it must be empty or start with
    // a comma.
    return R"({"id":"linear","title":"Linear","run":{"kind":"remote","url":"https://mcp.linear.app/sse","transport":"sse"})"
        + extra + "}";
}

} // namespace

TEST(PlatformMcpTest, DocumentsThatBreakARuleGiveNoConnection)
{
    // Each text breaks one rule. Inputs are strict from env and headers downwards: either must be
    // an object when present, null included as a fault, and an entry needs a literal or a
    // credential that is text.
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
    // Good and bad values are mixed here. The number in args and the null in allow are dropped
    // while their neighbours keep their order. For A the literal wins over the credential, but the
    // literal of C is a number, so its credential is used.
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
    // A list of the wrong kind reads as absent, whereas an empty array stays an empty list. The
    // two must remain distinct, because the writer emits the one and leaves out the other.
    EXPECT_EQ(npm->toolsInclude, std::nullopt);
    EXPECT_EQ(npm->toolsExclude, QStringList());
    // Read whatever the run's kind ...
    EXPECT_EQ(npm->signIn, u"acme-login"_s);
    // ... and written only for a remote run.
    EXPECT_FALSE(json(writtenMcp(*npm)).member(u"run"_s)->member(u"auth"_s));

    // In contrast to a malformed env or headers, which refuses the document, inputs, tools or
    // allow of the wrong kind as a whole just count as missing.
    const std::optional<PlatformMcp> bare = readMcp(remoteWith(R"(,"inputs":"none","tools":[1],"allow":"x")"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->run, PlatformMcp::Run::remote(u"https://mcp.linear.app/sse"_s, u"sse"_s));
    EXPECT_FALSE(bare->run.runsOnMachine());
    EXPECT_TRUE(bare->env.isEmpty() && bare->headers.isEmpty() && bare->allow.isEmpty());
    EXPECT_EQ(bare->toolsInclude, std::nullopt);
    EXPECT_EQ(bare->signIn, std::nullopt);

    // A sign-in needs both the kind oauth and a credential. Each of these lacks one of them or is
    // no object, which costs the sign-in but not the connection.
    for (const QByteArray &auth : { QByteArray(R"({"kind":"token","credential":"c"})"), QByteArray(R"({"kind":"oauth"})"),
             QByteArray(R"("oauth")") }) {
        const std::optional<PlatformMcp> server = readMcp(
            R"({"id":"a","title":"T","run":{"kind":"remote","url":"u","transport":"t","auth":)" + auth + "}}");
        ASSERT_TRUE(server);
        // The loop sets no trace, so the streamed text is what tells which row failed.
        EXPECT_EQ(server->signIn, std::nullopt) << auth.toStdString();
    }
}

TEST(PlatformMcpTest, RunsOfDifferentKindsDifferEvenWithTheSamePayload)
{
    // Both runs carry the same package, version, program and arguments, so nothing but the kind
    // can tell them apart.
    const PlatformMcp::Run npm = PlatformMcp::Run::npm(u"p"_s, u"1"_s, u"b"_s, { u"a"_s });
    const PlatformMcp::Run pypi = PlatformMcp::Run::pypi(u"p"_s, u"1"_s, u"b"_s, { u"a"_s });
    EXPECT_NE(npm, pypi);
    EXPECT_EQ(npm, PlatformMcp::Run::npm(u"p"_s, u"1"_s, u"b"_s, { u"a"_s }));
    EXPECT_NE(npm, PlatformMcp::Run::npm(u"p"_s, u"1"_s, u"b"_s, { u"a"_s, u"b"_s }));
    // The same holds for inputs: a literal x is a value, a credential x is the name of one.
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
    // The schema number 3, the source and pinned must come back as stored, not as the writer's
    // defaults. The empty include list has to be written as well, or it would read back as absent.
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
    // Args given as text turns into an empty array, and headers appears though the input had none.
    // The exclude list stays out because it was never set. The contents of extra survive
    // untouched, since the whole key is unknown at the top level.
    EXPECT_EQ(writtenMcp(*loose), canonicalJSON(R"({"schema":1,"source":{"kind":"own"},"id":"py","title":"Py",
        "extra":{"kept":[1]},"run":{"kind":"pypi","package":"acme-mcp","version":"2.0","bin":"acme","args":[]},
        "inputs":{"env":{"TOKEN":{"credential":"acme"}},"headers":{}},"allow":["a.dev"],"tools":{"include":["read"]}})"));

    // A connection built in code.
    const PlatformMcp built(u"gh"_s, u"GitHub"_s, PlatformMcp::Run::npm(u"@gh/mcp"_s, u"1"_s, u"gh-mcp"_s),
        { { u"GH_TOKEN"_s, PlatformMcp::Input::credential(u"github"_s) } }, {}, {}, std::nullopt, std::nullopt);
    // No document stands behind this value, so schema and source come from the defaults alone.
    // With both tool lists absent, tools is still written, as an empty object.
    EXPECT_EQ(writtenMcp(built), canonicalJSON(R"({"schema":1,"source":{"kind":"own"},"id":"gh","title":"GitHub",
        "run":{"kind":"npm","package":"@gh/mcp","version":"1","bin":"gh-mcp","args":[]},
        "inputs":{"env":{"GH_TOKEN":{"credential":"github"}},"headers":{}},"allow":[],"tools":{}})"));
}

TEST(PlatformMcpTest, TheConnectionCatalogSetsTheSourceThroughUnknownKeys)
{
    PlatformMcp server(u"a"_s, u"A"_s, PlatformMcp::Run::remote(u"https://a.dev"_s, u"http"_s), {}, {}, {},
        std::nullopt, std::nullopt);
    // A source set this way takes the place of the default mark when the connection is written.
    server.setUnknown(u"source"_s,
        json(R"({"registry":"official","name":"dev.a/mcp","version":"1.0"})"));
    EXPECT_EQ(json(writtenMcp(server)).member(u"source"_s), json(R"({"registry":"official","name":"dev.a/mcp","version":"1.0"})"));
    // Passing no value removes the key, and the writer falls back to its default mark.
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
    // Order follows the names of the variables and headers, not those of the credentials: A gives
    // y, then B gives x, and the x under Authorization is not repeated. Literals are no
    // credentials, so sk-live does not appear. In the second row header B comes before Z, which
    // gives g and then h.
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

TEST(PlatformMcpTest, RegistrySourceReadsOnlyAnOfficialMarkWithStringNameAndVersion)
{
    struct SourceCase
    {
        const char *source;
        std::optional<PlatformMcp::RegistrySource> expected;
    };
    // The registry value is compared exactly, so Official with a capital does not count, and both
    // name and version must be text. An additional key inside the mark does no harm. A mark that
    // fails these rules gives no registry source, yet the connection is read all the same.
    const QList<SourceCase> cases {
        { "", std::nullopt },
        { R"(,"source":{"kind":"own"})", std::nullopt },
        { R"(,"source":"official")", std::nullopt },
        { R"(,"source":{"registry":"community","name":"io.x/y","version":"1.0.0"})", std::nullopt },
        { R"(,"source":{"registry":"Official","name":"io.x/y","version":"1.0.0"})", std::nullopt },
        { R"(,"source":{"registry":"official","name":"io.x/y","version":1})", std::nullopt },
        { R"(,"source":{"registry":"official","version":"1.0.0"})", std::nullopt },
        { R"(,"source":{"registry":"official","name":"io.x/y","version":"1.0.0","extra":true})",
            PlatformMcp::RegistrySource { u"io.x/y"_s, u"1.0.0"_s } },
    };
    for (const SourceCase &row : cases) {
        SCOPED_TRACE(row.source);
        const std::optional<PlatformMcp> read = readMcp(remoteWith(row.source));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->registrySource(), row.expected);
    }
}

TEST(PlatformMcpTest, SettingTheRegistrySourceReplacesTheMarkAndKeepsEverythingElse)
{
    std::optional<PlatformMcp> server = readMcp(remoteWith(R"(,"source":{"kind":"own","note":1},"schema":2,"x":"y")"));
    ASSERT_TRUE(server);
    // The setter changes the server in place, so this copy is what the checks below measure
    // against.
    const PlatformMcp before = *server;
    server->setRegistrySource(u"io.github/server"_s, u"2.1.0"_s);
    EXPECT_EQ(server->registrySource(), (PlatformMcp::RegistrySource { u"io.github/server"_s, u"2.1.0"_s }));
    // The keys kind and note of the former mark are gone, because the object is replaced as a
    // whole and not merged.
    EXPECT_EQ(server->unknown().value(u"source"_s).toJSON(),
        canonicalJSON(R"({"registry":"official","name":"io.github/server","version":"2.1.0"})"));
    // The document already had a source, so setting it must overwrite that entry and leave the
    // number of unknown keys as it was.
    EXPECT_EQ(server->unknown().size(), before.unknown().size());
    EXPECT_EQ(server->unknown().value(u"x"_s), before.unknown().value(u"x"_s));
    EXPECT_EQ(server->id, before.id);
    EXPECT_EQ(server->run, before.run);

    // The mark is what the platform stores, and it reads back.
    const std::optional<PlatformMcp> again = readMcp(writtenMcp(*server));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->registrySource(), server->registrySource());
}

TEST(PlatformMcpTest, WordsOfADefinition)
{
    using Input = PlatformMcp::Input;
    // The four definitions pair a remote and a package run with and without a registry mark, since
    // the words depend on both.
    PlatformMcp catalogRemote(u"linear"_s, u"Linear"_s, PlatformMcp::Run::remote(u"https://a.example"_s, u"sse"_s), {},
        { { u"Authorization"_s, Input::credential(u"linear-authorization"_s) } }, { u"ignored.example.com"_s },
        std::nullopt, std::nullopt);
    catalogRemote.setRegistrySource(u"app.linear/linear"_s, u"1.4.0"_s);
    // The environment is walked by variable name, so pg-b from B comes before pg-a from C; sorting
    // by credential would turn them round. A is a literal and adds no key. The mark set below says
    // 9.9.9, which keeps the catalog's version apart from the package's 1.2.0.
    PlatformMcp catalogPackage(u"pg"_s, u"Postgres"_s, PlatformMcp::Run::npm(u"pg-mcp"_s, u"1.2.0"_s, u"pg-mcp"_s),
        { { u"B"_s, Input::credential(u"pg-b"_s) }, { u"A"_s, Input::literal(u"x"_s) }, { u"C"_s, Input::credential(u"pg-a"_s) } },
        {}, { u"db.example.com"_s, u"*.example.org"_s }, std::nullopt, std::nullopt);
    catalogPackage.setRegistrySource(u"io.pg/pg"_s, u"9.9.9"_s);
    const PlatformMcp ownRemote(u"mine"_s, u"Mine"_s, PlatformMcp::Run::remote(u"https://b.example"_s, u"sse"_s), {}, {},
        {}, std::nullopt, std::nullopt);
    // Its only input is a literal, which does not count as a key.
    const PlatformMcp ownPypi(u"py"_s, u"Py"_s, PlatformMcp::Run::pypi(u"p"_s, u"0.6.2"_s, u"b"_s),
        { { u"K"_s, Input::literal(u"v"_s) } }, {}, { u"one.example.com"_s }, std::nullopt, std::nullopt);

    struct WordsCase
    {
        // Points to one of the locals above, which have to outlive the table.
        const PlatformMcp *server;
        QString run;
        QString version;
        QString key;
        QString meta;
    };
    // The meta words join the parts that apply with a middle dot, in the order registry, version,
    // place, key, hosts. Parts without content are left out: an own remote connection has no
    // version and reads just Remote, although versionWords alone gives a dash. Credentials shrink
    // to the word key there, while keyWords names them.
    const QList<WordsCase> cases {
        { &catalogRemote, u"Remote"_s, u"1.4.0"_s, u"key \u00B7 linear-authorization"_s,
            u"Official registry \u00B7 1.4.0 \u00B7 Remote \u00B7 key"_s },
        // A package reads its own version, not the catalog's; hosts count only on the machine.
        { &catalogPackage, u"On the machine"_s, u"1.2.0"_s, u"key \u00B7 pg-b, pg-a"_s,
            u"Official registry \u00B7 1.2.0 \u00B7 On the machine \u00B7 key \u00B7 2 hosts"_s },
        { &ownRemote, u"Remote"_s, u"\u2014"_s, u"no key"_s, u"Remote"_s },
        { &ownPypi, u"On the machine"_s, u"0.6.2"_s, u"no key"_s, u"0.6.2 \u00B7 On the machine \u00B7 1 host"_s },
    };
    for (const WordsCase &row : cases) {
        SCOPED_TRACE(row.server->id.toStdString());
        EXPECT_EQ(row.server->runWords(), row.run);
        EXPECT_EQ(row.server->versionWords(), row.version);
        EXPECT_EQ(row.server->keyWords(), row.key);
        EXPECT_EQ(row.server->metaWords(), row.meta);
    }
}

TEST(PlatformMcpTest, ToolFilterWordsLetTheIncludeListWin)
{
    struct FilterCase
    {
        std::optional<QStringList> include;
        std::optional<QStringList> exclude;
        QString words;
    };
    // The order of precedence matches McpToolFilter::ticked: a non-empty include list wins and the
    // exclude list beside it is ignored, while an empty include list hands over to exclude, giving
    // "All tools but 2" for b and c. An empty exclude list reads like none. A single name takes
    // the singular.
    const QList<FilterCase> cases {
        { QStringList { u"a"_s, u"b"_s, u"c"_s }, std::nullopt, u"3 tools only"_s },
        { QStringList { u"a"_s }, QStringList { u"b"_s }, u"1 tool only"_s },
        { QStringList {}, QStringList { u"b"_s, u"c"_s }, u"All tools but 2"_s },
        { std::nullopt, QStringList {}, u"All tools"_s },
        { std::nullopt, std::nullopt, u"All tools"_s },
    };
    for (const FilterCase &row : cases) {
        SCOPED_TRACE(row.words.toStdString());
        const PlatformMcp server(u"s"_s, u"S"_s, PlatformMcp::Run::remote(u"https://s.example"_s, u"sse"_s), {}, {}, {},
            row.include, row.exclude);
        // The numbers count the names in the stored lists; the tools that the server offers are
        // not known here.
        EXPECT_EQ(server.toolFilterWords(), row.words);
    }
}
