/*
 * Checks how a draft of an MCP connection turns typed text into an id, lists, problem messages,
 * vault credentials and finally a PlatformMcp. The tables of problems start from goodMcpDraft,
 * change it and compare the full list of messages, order included. They also tie the outputs
 * together, since server() has to give a value exactly when problems() is empty. The ids made by
 * secretCredentials() are the ones that the server's inputs refer to, and the last tests check
 * both ends of that link.
 */
#include "Library/McpDraft.h"

#include "Library/PlatformMcp.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Kind = McpDraft::Kind;
using Row = McpDraft::InputRow;

// A draft that passes every check for its kind, to change one thing in.
McpDraft goodMcpDraft(Kind kind)
{
    // The title gives the id "github", so each vault key of this draft begins with "MCP_GITHUB_",
    // 11 characters that the length cases below count on.
    McpDraft draft(u"GitHub"_s, kind);
    if (kind == Kind::remote) {
        draft.url = u"https://api.example.com/mcp"_s;
    } else {
        // The PyPI name has capitals, an underscore and a dot. The npm check refuses capitals, so
        // using it for this kind would show up as a problem at once.
        draft.package = kind == Kind::npm ? u"@scope/name"_s : u"Django_Rest.2"_s;
        draft.version = u"0.6.2"_s;
        draft.bin = u"server"_s;
    }
    return draft;
}

// Wraps a name in the curly quotes that the messages put around typed text.
QString quotedInDraftTest(const QString &text)
{
    return u"\u201C"_s + text + u"\u201D"_s;
}

TEST(McpDraftTest, KindsReadOnlyTheirExactRawValues)
{
    // Goes through whatever kinds() returns, so a kind added there fails here until its raw value
    // can be read back.
    for (const McpDraft::Kind kind : McpDraft::kinds())
        EXPECT_EQ(McpDraft::kindFromRawValue(McpDraft::rawValue(kind)), kind);
    // The order of kinds() is part of the contract as well: remote comes first.
    EXPECT_EQ(McpDraft::rawValue(McpDraft::kinds().front()), u"remote"_s);
    // Reading is exact. A capital, a trailing space, an empty text or an unknown word gives null,
    // not the nearest kind.
    for (const QString &raw : { u"Remote"_s, u"npm "_s, u""_s, u"pip"_s })
        EXPECT_EQ(McpDraft::kindFromRawValue(raw), std::nullopt) << raw.toStdString();
}

TEST(McpDraftTest, ANewDraftStartsEmptyWithStreamableHttp)
{
    const McpDraft draft(u"T"_s, Kind::pypi);
    EXPECT_EQ(draft.title, u"T"_s);
    EXPECT_EQ(draft.kind, Kind::pypi);
    // The default transport is filled in even for a pypi draft, whose run takes no transport.
    EXPECT_EQ(draft.transport, u"streamable-http"_s);
    EXPECT_TRUE(draft.url.isEmpty() && draft.package.isEmpty() && draft.version.isEmpty() && draft.bin.isEmpty());
    EXPECT_TRUE(draft.args.isEmpty() && draft.hosts.isEmpty() && draft.include.isEmpty() && draft.exclude.isEmpty());
    EXPECT_TRUE(draft.inputs.isEmpty());
    EXPECT_FALSE(draft.fixedId);
    // Each row made is its own, even with the same contents.
    EXPECT_NE(Row(u"A"_s, false, u"v"_s), Row(u"A"_s, false, u"v"_s));
}

TEST(McpDraftTest, TheIdIsMadeFromTheTitleUnlessOneIsFixed)
{
    // 39 letters, a space and an x make 41 characters. Cutting the id to 40 leaves a hyphen at its
    // end, and the expected id is the 39 letters alone, so trailing hyphens have to be dropped
    // after the cut and not only before it.
    const QString fortyOne = u"abcdefghij"_s.repeated(3) + u"abcdefghi x"_s; // "-" would be the 40th
    struct IdCase
    {
        QString title;
        // Null leaves the id to the title. An empty text is not the same: it counts as fixed and
        // gives an empty id.
        std::optional<QString> fixedId;
        QString id;
    };
    // Lowered letters and digits stay, and each run of anything else becomes one hyphen: in "Café
    // Postgres" the é and the space are one run, which gives "caf-postgres". What stands before
    // the first letter is dropped, so "2 Fast" gives "fast" and "123" gives nothing.
    const QList<IdCase> cases {
        { u"My GitHub (2)"_s, std::nullopt, u"my-github-2"_s },
        { u"2 Fast"_s, std::nullopt, u"fast"_s },
        { u"Caf\u00E9 Postgres"_s, std::nullopt, u"caf-postgres"_s },
        { u"123"_s, std::nullopt, QString() },
        { u"  --Hello__World--  "_s, std::nullopt, u"hello-world"_s },
        // Numbers of any script stay in their run; the check then refuses them.
        { u"v\u0663 tool"_s, std::nullopt, u"v\u0663-tool"_s },
        { fortyOne, std::nullopt, u"abcdefghij"_s.repeated(3) + u"abcdefghi"_s },
        { u"x"_s.repeated(50), std::nullopt, u"x"_s.repeated(40) },
        { u"GitHub"_s, u"github-2"_s, u"github-2"_s },
        { u"GitHub"_s, QString(), QString() },
    };
    for (const IdCase &row : cases) {
        SCOPED_TRACE(row.title.toStdString());
        McpDraft draft(row.title, Kind::remote);
        draft.fixedId = row.fixedId;
        EXPECT_EQ(draft.id(), row.id);
    }
}

TEST(McpDraftTest, ListsSplitAtCommasAndLineBreaksAndWordsAtWhiteSpace)
{
    struct SplitCase
    {
        QString text;
        QStringList list;
        QStringList words;
    };
    // The two splitters differ in what ends an item. list() cuts at commas and line breaks, U+2028
    // and U+0085 among them, trims each piece and drops empty ones, so the tab inside "d\te"
    // survives. words() cuts at white space alone, so a comma stays attached, as in
    // "a.example.com,". Neither removes duplicates: "x" comes out twice from both.
    const QList<SplitCase> cases {
        { u"a.example.com, b.example.com\n\n ,c.example.com"_s,
            { u"a.example.com"_s, u"b.example.com"_s, u"c.example.com"_s },
            { u"a.example.com,"_s, u"b.example.com"_s, u",c.example.com"_s } },
        { u"a\r\nb\u2028c\u0085d\te"_s, { u"a"_s, u"b"_s, u"c"_s, u"d\te"_s },
            { u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s } },
        { u" x , x ,,\u00A0"_s, { u"x"_s, u"x"_s }, { u"x"_s, u","_s, u"x"_s, u",,"_s } },
        { u"--limit 5\t --flag"_s, { u"--limit 5\t --flag"_s }, { u"--limit"_s, u"5"_s, u"--flag"_s } },
        { QString(), {}, {} },
    };
    for (const SplitCase &row : cases) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(McpDraft::list(row.text), row.list);
        EXPECT_EQ(McpDraft::words(row.text), row.words);
    }
}

TEST(McpDraftTest, PackageNameAndExactVersionRulesStandAlone)
{
    struct Case
    {
        QString text;
        bool pypi;
        bool version;
    };
    // The rules overlap without one containing the other: "0.6.2" passes both, "latest" is a valid
    // package name but no exact version, and "1.0.0-beta.1+build.5" is the reverse.
    for (const Case &c : {
             Case { u"mcp-server-git"_s, true, false },
             Case { u"Mcp.Server_2"_s, true, false },
             Case { u"0.6.2"_s, true, true },
             Case { u"1.0.0-beta.1+build.5"_s, false, true },
             Case { u"."_s, false, false },
             Case { u".."_s, false, false },
             Case { u"-x"_s, false, false },
             Case { u"a/b"_s, false, false },
             Case { u"1.2.3/.."_s, false, false },
             Case { u"^1.2.0"_s, false, false },
             Case { u"latest"_s, true, false },
             Case { u"my package"_s, false, false },
             Case { QString(), false, false },
         }) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(McpDraft::isPypiPackage(c.text), c.pypi);
        EXPECT_EQ(McpDraft::isExactVersion(c.text), c.version);
    }
}

TEST(McpDraftTest, ProblemsListEveryFailingCheckInOrder)
{
    // Text that looks like a token. In a row not marked secret it is refused, even with line feeds
    // and a space around it; in a secret row it is accepted.
    const QString bearer = u"Bearer abcdefghijklmnop1234"_s;
    const QString npmName = u"An npm package name, like @scope/name."_s;
    const QString command = u"The command the package installs, like mcp-server-postgres."_s;
    struct ProblemCase
    {
        const char *name;
        Kind kind;
        // Edits the good draft in place. It may also replace the draft whole, as the "new" rows do
        // to get one with empty fields.
        std::function<void(McpDraft &)> change;
        // The complete list of messages in order, so an extra message fails the row just as a
        // missing one does.
        QStringList problems;
    };
    // Several checks depend on the kind: "1KEY" is refused as a variable but accepted as a header,
    // and hosts are checked for packages only. A value of two spaces counts as given, because
    // values are not trimmed.
    const QList<ProblemCase> cases {
        { "good remote", Kind::remote, [](McpDraft &) {}, {} },
        { "good npm", Kind::npm, [](McpDraft &) {}, {} },
        { "good pypi", Kind::pypi, [](McpDraft &) {}, {} },
        { "new remote", Kind::remote, [](McpDraft &d) { d = McpDraft(QString(), Kind::remote); },
            { u"Give it a name."_s, McpDraft::httpsHint() } },
        { "new npm", Kind::npm, [](McpDraft &d) { d = McpDraft(u"X"_s, Kind::npm); },
            { npmName, McpDraft::versionHint(), command } },
        { "spaces title", Kind::remote, [](McpDraft &d) { d.title = u" \t "_s; }, { u"Give it a name."_s } },
        { "digits title", Kind::remote, [](McpDraft &d) { d.title = u"123"_s; }, { u"Its name needs a letter."_s } },
        { "cafe title", Kind::remote, [](McpDraft &d) { d.title = u"Caf\u00E9 Postgres"_s; }, {} },
        { "fixed id replaces the title's", Kind::remote,
            [](McpDraft &d) {
                // Digits alone would be refused as a name without a letter. With a fixed id the
                // check looks at that id instead, so the title only has to be non-blank.
                d.title = u"123"_s;
                d.fixedId = u"saved-id"_s;
            },
            {} },
        { "bad fixed id", Kind::remote, [](McpDraft &d) { d.fixedId = u"Saved"_s; },
            { u"Its name needs a letter."_s } },
        { "npm upper case", Kind::npm, [](McpDraft &d) { d.package = u"@Scope/Name"_s; }, { npmName } },
        { "pypi name", Kind::pypi, [](McpDraft &d) { d.package = u"-bad"_s; }, { u"A PyPI package name."_s } },
        { "range version", Kind::npm, [](McpDraft &d) { d.version = u"^0.6.2"_s; }, { McpDraft::versionHint() } },
        { "latest version", Kind::pypi, [](McpDraft &d) { d.version = u"latest"_s; }, { McpDraft::versionHint() } },
        // "$" of the engine would let a final line feed through; it must not.
        { "version with line feed", Kind::npm, [](McpDraft &d) { d.version = u"1.0.0\n"_s; },
            { McpDraft::versionHint() } },
        { "empty command", Kind::npm, [](McpDraft &d) { d.bin.clear(); }, { command } },
        { "hosts", Kind::npm, [](McpDraft &d) { d.hosts = u"db.example.com, *.example.org\nlocalhost,Example.com"_s; },
            { quotedInDraftTest(u"localhost"_s) + u" isn\u2019t a host name, like db.example.com."_s,
                quotedInDraftTest(u"Example.com"_s) + u" isn\u2019t a host name, like db.example.com."_s } },
        { "remote hosts unchecked", Kind::remote, [](McpDraft &d) { d.hosts = u"localhost"_s; }, {} },
        { "capital scheme", Kind::remote, [](McpDraft &d) { d.url = u"HTTPS://api.example.com"_s; },
            { McpDraft::httpsHint() } },
        { "plain http", Kind::remote, [](McpDraft &d) { d.url = u"http://api.example.com"_s; },
            { McpDraft::httpsHint() } },
        { "scheme alone", Kind::remote, [](McpDraft &d) { d.url = u"https://"_s; }, { McpDraft::httpsHint() } },
        { "variable name", Kind::npm, [](McpDraft &d) { d.inputs = { Row(u"1KEY"_s, false, u"v"_s) }; },
            { quotedInDraftTest(u"1KEY"_s) + u" isn\u2019t a variable name, like API_KEY."_s } },
        { "header name", Kind::remote, [](McpDraft &d) { d.inputs = { Row(u"1KEY"_s, false, u"v"_s) }; }, {} },
        { "bad header name", Kind::remote, [](McpDraft &d) { d.inputs = { Row(u"X_Key"_s, false, QString()) }; },
            { quotedInDraftTest(u"X_Key"_s) + u" isn\u2019t a header name."_s, u"X_Key: give it a value."_s } },
        { "empty secret", Kind::npm, [](McpDraft &d) { d.inputs = { Row(u"KEY"_s, true, QString()) }; },
            { u"KEY: give it a value."_s } },
        { "spaces are a value", Kind::npm, [](McpDraft &d) { d.inputs = { Row(u"KEY"_s, false, u"  "_s) }; }, {} },
        { "secret in the open", Kind::npm,
            [bearer](McpDraft &d) { d.inputs = { Row(u"AUTH"_s, false, u"\n "_s + bearer + u"\n"_s) }; },
            { u"AUTH: "_s + McpDraft::secretHint() } },
        { "secret kept secret", Kind::npm, [bearer](McpDraft &d) { d.inputs = { Row(u"AUTH"_s, true, bearer) }; }, {} },
        { "same names", Kind::npm,
            [](McpDraft &d) {
                // Three rows with one name still give a single message, not one for each repeat.
                d.inputs = { Row(u"KEY"_s, false, u"a"_s), Row(u"KEY"_s, false, u"b"_s), Row(u"KEY"_s, false, u"c"_s) };
            },
            { u"Each input needs its own name."_s } },
        { "names differ by case", Kind::npm,
            [](McpDraft &d) {
                // Names are compared with their case, so these two differ. Both would lead to the
                // same vault key, but that only counts between secret rows.
                d.inputs = { Row(u"KEY"_s, false, u"a"_s), Row(u"key"_s, false, u"b"_s) };
            },
            {} },
        { "tools", Kind::remote,
            [](McpDraft &d) {
                // The list is cut at commas, not at spaces, so "write file" stays one name and is
                // refused for its space.
                d.include = u"read_file, write file"_s;
                d.exclude = u"a/b"_s;
            },
            { quotedInDraftTest(u"write file"_s) + u" isn\u2019t a tool name."_s,
                quotedInDraftTest(u"a/b"_s) + u" isn\u2019t a tool name."_s } },
        { "everything at once", Kind::npm,
            [](McpDraft &d) {
                // Breaks something in each section to pin the order: name, package, hosts, inputs
                // row by row, repeated names, tools. The first input row reports its bad name
                // before its missing value. The second has a value but the same bad name, so that
                // message comes again, while the repeated name is reported once at the end of the
                // inputs.
                d.title = u"9"_s;
                d.package.clear();
                d.hosts = u"x"_s;
                d.inputs = { Row(u"A B"_s, false, QString()), Row(u"A B"_s, false, u"v"_s) };
                d.exclude = u"?"_s;
            },
            { u"Its name needs a letter."_s, npmName,
                quotedInDraftTest(u"x"_s) + u" isn\u2019t a host name, like db.example.com."_s,
                quotedInDraftTest(u"A B"_s) + u" isn\u2019t a variable name, like API_KEY."_s,
                u"A B: give it a value."_s,
                quotedInDraftTest(u"A B"_s) + u" isn\u2019t a variable name, like API_KEY."_s,
                u"Each input needs its own name."_s, quotedInDraftTest(u"?"_s) + u" isn\u2019t a tool name."_s } },
    };
    for (const ProblemCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, so no change carries over to the next one.
        McpDraft draft = goodMcpDraft(row.kind);
        row.change(draft);
        EXPECT_EQ(draft.problems(), row.problems);
        // canAdd() and server() have to reach the same verdict as problems(). Otherwise a draft
        // could be offered for adding and then yield no server, or be refused without a message to
        // say why.
        EXPECT_EQ(draft.canAdd(), row.problems.isEmpty());
        EXPECT_EQ(draft.server().has_value(), row.problems.isEmpty());
    }
}

TEST(McpDraftTest, SecretRowsThatWouldShareACredentialAreRefused)
{
    const QString shared = u" would share one credential. Give each secret its own name."_s;
    const QString tooLong = u" makes a vault key over 64 characters. Give it or the connection a shorter name."_s;
    // 41 characters long. After "github-" an id of 40 has room for 33 of them, so the cut falls
    // among the digits and the endings ONE and TWO are lost. The key is not cut: 11 + 41 = 52
    // characters stay under the limit of 64, which leaves the shared id as the only problem.
    const QString longName = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789_ONE"_s;
    struct ClashCase
    {
        const char *name;
        Kind kind;
        QList<Row> rows;
        QStringList problems;
    };
    // A key starts with the 11 characters of "MCP_GITHUB_", so a name of 60 makes 71 and is
    // refused, while one of 53 makes exactly 64 and passes. Two secrets with the very same name
    // get the message about repeated names and not the one about sharing as well.
    const QList<ClashCase> cases {
        // One vault key for two secrets: the second save would overwrite the first value.
        { "case only", Kind::npm, { Row(u"KEY"_s, true, u"a"_s), Row(u"key"_s, true, u"b"_s) },
            { quotedInDraftTest(u"KEY"_s) + u" and "_s + quotedInDraftTest(u"key"_s) + shared } },
        { "hyphen and underscore", Kind::remote, { Row(u"X-Key"_s, true, u"a"_s), Row(u"X_Key"_s, true, u"b"_s) },
            { quotedInDraftTest(u"X_Key"_s) + u" isn\u2019t a header name."_s,
                quotedInDraftTest(u"X-Key"_s) + u" and "_s + quotedInDraftTest(u"X_Key"_s) + shared } },
        // Ids cut to 40 characters: names that differ only after the cut share an id.
        { "cut to forty", Kind::npm,
            { Row(longName, true, u"a"_s), Row(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789_TWO"_s, true, u"b"_s) },
            { quotedInDraftTest(longName) + u" and "_s
                + quotedInDraftTest(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789_TWO"_s) + shared } },
        // Only secrets become credentials.
        { "one not secret", Kind::npm, { Row(u"KEY"_s, false, u"a"_s), Row(u"key"_s, true, u"b"_s) }, {} },
        { "same name says it once", Kind::npm, { Row(u"KEY"_s, true, u"a"_s), Row(u"KEY"_s, true, u"b"_s) },
            { u"Each input needs its own name."_s } },
        { "key too long", Kind::npm, { Row(u"K"_s.repeated(60), true, u"a"_s) },
            { quotedInDraftTest(u"K"_s.repeated(60)) + tooLong } },
        { "long name not secret", Kind::npm, { Row(u"K"_s.repeated(60), false, u"a"_s) }, {} },
        { "key of exactly 64", Kind::npm, { Row(u"K"_s.repeated(64 - 11), true, u"a"_s) }, {} },
    };
    for (const ClashCase &row : cases) {
        SCOPED_TRACE(row.name);
        McpDraft draft = goodMcpDraft(row.kind);
        draft.inputs = row.rows;
        EXPECT_EQ(draft.problems(), row.problems);
        EXPECT_EQ(draft.server().has_value(), row.problems.isEmpty());
    }
    // The draft that passes keeps its credentials apart, in id and in key.
    McpDraft apart = goodMcpDraft(Kind::npm);
    apart.inputs = { Row(u"KEY_A"_s, true, u"a"_s), Row(u"KEY_B"_s, true, u"b"_s) };
    const QList<McpDraft::SecretCredential> made = apart.secretCredentials();
    // An assertion rather than an expectation, because the lines after it index into the list.
    ASSERT_EQ(made.size(), 2);
    EXPECT_NE(made[0].entry.id, made[1].entry.id);
    EXPECT_NE(made[0].entry.key, made[1].entry.key);
}

TEST(McpDraftTest, SecretRowsBecomeVaultCredentialsNamedFromTheConnection)
{
    // Without a package, version or command this draft has problems and no server.
    // secretCredentials() still works, as it needs only the id, the title and the rows.
    McpDraft draft(u"GitHub"_s, Kind::npm);
    draft.inputs
        = { Row(u"API_KEY"_s, true, u" s3cret "_s), Row(u"PLAIN"_s, false, u"v"_s), Row(u"OTHER"_s, true, u"x"_s) };
    const QList<McpDraft::SecretCredential> made = draft.secretCredentials();
    // PLAIN is left out because it is not secret, and the other two keep the order of their rows.
    ASSERT_EQ(made.size(), 2);
    // The id and the key are built from the connection's id, "github", while the readable title
    // uses the connection's title and the input name as typed.
    EXPECT_EQ(made[0].entry,
        PlatformCredential(u"github-api-key"_s, u"API_KEY for GitHub"_s, std::nullopt, PlatformCredential::Kind::token,
            u"mcp"_s, u"MCP_GITHUB_API_KEY"_s));
    // The value keeps its spaces: trimming could turn a secret into a different one.
    EXPECT_EQ(made[0].value, u" s3cret "_s);
    EXPECT_EQ(made[1].entry.id, u"github-other"_s);

    struct NamingCase
    {
        QString id;
        QString input;
        QString credentialId;
        QString key;
    };
    // The credential id joins the connection id and the lowered input name with a hyphen and is
    // cut to 40; the key is in capitals with underscores and stays uncut. Characters that don't
    // fit are replaced one for one, so "A..B" gives "a--b" and "A__B", unlike in a title's id,
    // where a run shrinks to one hyphen. After an id of 38 letters only the hyphen and one letter
    // fit, so "KEY" ends as "k".
    const QList<NamingCase> cases {
        { u"my-server"_s, u"X-Api-Key"_s, u"my-server-x-api-key"_s, u"MCP_MY_SERVER_X_API_KEY"_s },
        { u"a"_s, u"A..B"_s, u"a-a--b"_s, u"MCP_A_A__B"_s },
        { u"x"_s.repeated(38), u"KEY"_s, u"x"_s.repeated(38) + u"-k"_s, u"MCP_"_s + u"X"_s.repeated(38) + u"_KEY"_s },
        // A cut id keeps a leading U+FEFF of the connection's id and stays 40 code points long.
        { u"\uFEFFa"_s, u"k"_s.repeated(40), u"\uFEFFa-"_s + u"k"_s.repeated(37), u"MCP__A_"_s + u"K"_s.repeated(40) },
    };
    for (const NamingCase &row : cases) {
        SCOPED_TRACE(row.input.toStdString());
        EXPECT_EQ(McpDraft::credentialId(row.id, row.input), row.credentialId);
        EXPECT_EQ(McpDraft::credentialKey(row.id, row.input), row.key);
    }
}

TEST(McpDraftTest, ServerOfARemoteDraft)
{
    // The white space around the title is dropped from the saved title too, not just from the id.
    McpDraft draft(u"  My Server \t"_s, Kind::remote);
    draft.url = u"https://api.example.com/mcp"_s;
    draft.transport = u"sse"_s;
    // Hosts and arguments belong to packages. They are filled in here so that the test sees them
    // being dropped and not merely left empty.
    draft.hosts = u"ignored.example.com"_s;
    draft.args = u"ignored"_s;
    draft.inputs = { Row(u"Authorization"_s, true, u"Bearer x"_s), Row(u"X-Team"_s, false, u"  core  "_s) };
    const std::optional<PlatformMcp> server = draft.server();
    ASSERT_TRUE(server);
    EXPECT_EQ(server->id, u"my-server"_s);
    EXPECT_EQ(server->title, u"My Server"_s);
    EXPECT_EQ(server->run, PlatformMcp::Run::remote(u"https://api.example.com/mcp"_s, u"sse"_s));
    EXPECT_TRUE(server->env.isEmpty());
    // Inputs of a remote draft become headers, and env stays empty. The secret one is saved as a
    // reference to its credential id, so its value is not part of the server; the plain one is
    // kept as typed, spaces included.
    EXPECT_EQ(server->headers,
        (QMap<QString, PlatformMcp::Input> {
            { u"Authorization"_s, PlatformMcp::Input::credential(u"my-server-authorization"_s) },
            { u"X-Team"_s, PlatformMcp::Input::literal(u"  core  "_s) },
        }));
    EXPECT_TRUE(server->allow.isEmpty());
    // A tool field left empty is saved as null and not as an empty list.
    EXPECT_EQ(server->toolsInclude, std::nullopt);
    EXPECT_EQ(server->toolsExclude, std::nullopt);
    EXPECT_EQ(server->signIn, std::nullopt);
    EXPECT_TRUE(server->unknown().isEmpty());
    // The server finds a secret by credential id alone, so this has to be the id that
    // secretCredentials() gives. If the two were built differently, the header would point at a
    // credential that was not stored.
    EXPECT_EQ(server->credentials(), QStringList { draft.secretCredentials().front().entry.id });
    EXPECT_EQ(server->registrySource(), std::nullopt);
}

TEST(McpDraftTest, ServerOfPackageDrafts)
{
    // The two package kinds differ only in the run they produce, so one body covers both.
    for (const Kind kind : { Kind::npm, Kind::pypi }) {
        SCOPED_TRACE(McpDraft::rawValue(kind).toStdString());
        McpDraft draft = goodMcpDraft(kind);
        // Arguments are split at white space, so the line feed separates them just as a space
        // does. Hosts and tools are split as lists, at commas and line breaks.
        draft.args = u" --limit 5\n--verbose "_s;
        draft.hosts = u"db.example.com,\n*.example.org"_s;
        draft.include = u"read, write"_s;
        // Holds no name once split, which has to end as null, the same as a field never filled in.
        draft.exclude = u" , "_s;
        draft.inputs = { Row(u"TOKEN"_s, true, u"t"_s), Row(u"MODE"_s, false, u"fast"_s) };
        const std::optional<PlatformMcp> server = draft.server();
        ASSERT_TRUE(server);
        const QStringList args { u"--limit"_s, u"5"_s, u"--verbose"_s };
        EXPECT_EQ(server->run,
            kind == Kind::npm ? PlatformMcp::Run::npm(draft.package, u"0.6.2"_s, u"server"_s, args)
                              : PlatformMcp::Run::pypi(draft.package, u"0.6.2"_s, u"server"_s, args));
        // Package inputs become environment variables, keyed by the name as typed, and headers
        // stay empty.
        EXPECT_EQ(server->env,
            (QMap<QString, PlatformMcp::Input> {
                { u"TOKEN"_s, PlatformMcp::Input::credential(u"github-token"_s) },
                { u"MODE"_s, PlatformMcp::Input::literal(u"fast"_s) },
            }));
        EXPECT_TRUE(server->headers.isEmpty());
        EXPECT_EQ(server->allow, (QStringList { u"db.example.com"_s, u"*.example.org"_s }));
        EXPECT_EQ(server->toolsInclude, (QStringList { u"read"_s, u"write"_s }));
        EXPECT_EQ(server->toolsExclude, std::nullopt);
    }
}

} // namespace
