/*
 * Checks the object that turns a catalog entry and its server record into a connection that can be
 * added. The entry brings the title and the listed ways, the server brings remotes and packages,
 * and the ids already in use steer the new id. Most tests change a copy of one sample server,
 * build a pick from it, choose a way and then type values keyed by field id. That order matters,
 * because choosing a way replaces the values and hosts. From this state the pick works out its
 * fields, fixed inputs, problems and draft, and finally the definition, which is withheld while a
 * problem stands.
 */
#include "Library/McpCatalogPick.h"

#include "Library/PlatformMcp.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using PickKind = McpDraft::Kind;
using FieldKind = McpCatalogField::Kind;

// The name and version are the same as in pickTestServer, and the catalog origin expected of the
// finished definition relies on them. Without publishedAt the version is shown with no date.
McpCatalogEntry pickTestEntry(const QString &title, const QList<PickKind> &ways,
    std::optional<QDateTime> publishedAt = std::nullopt)
{
    return McpCatalogEntry(u"io.github.acme/files"_s, title, std::nullopt, u"1.2.0"_s, u"active"_s,
        std::move(publishedAt), ways, {}, std::nullopt);
}

// Only kind and name are set here; named keeps its default. The expected arguments show that
// default to be true: --limit is written with its name, whereas root has to be switched to
// positional by hand.
McpCatalogField pickTestField(FieldKind kind, const QString &name)
{
    McpCatalogField field;
    field.kind = kind;
    field.name = name;
    return field;
}

// This helper and the three after it take the field by value and return the changed copy, so they
// can be nested, as in pickTestSecret(pickTestRequired(field)), without touching the field passed
// in.
McpCatalogField pickTestRequired(McpCatalogField field)
{
    field.required = true;
    return field;
}

McpCatalogField pickTestSecret(McpCatalogField field)
{
    field.secret = true;
    return field;
}

// A default is only a starting value: it is filled in when the way is chosen and the person may
// change it. A value set with pickTestValue belongs to the catalog instead.
McpCatalogField pickTestDefault(McpCatalogField field, const QString &value)
{
    field.defaultValue = value;
    return field;
}

// The text decides what becomes of the field: with an opening brace, as in "{workspace}", it is a
// template and is still asked for; without one, as in "larkwell", it is fixed and goes into the
// draft untouched.
McpCatalogField pickTestValue(McpCatalogField field, const QString &value)
{
    field.value = value;
    return field;
}

// A server reachable remotely (one secret header, one template header, one fixed header) and
// from npm (environment and arguments of every sort) and PyPI.
McpCatalogServer pickTestServer()
{
    McpCatalogServer server;
    server.name = u"io.github.acme/files"_s;
    server.version = u"1.2.0"_s;
    // The mixed case of the host matters to later checks: the draft and the tool preview carry the
    // address as written, while remoteHost() gives it in lower case.
    server.remotes = { McpCatalogServer::Remote { u"streamable-http"_s, u"https://MCP.Acme.com/mcp"_s,
        { pickTestSecret(pickTestRequired(pickTestField(FieldKind::header, u"Authorization"_s))),
            pickTestValue(pickTestField(FieldKind::header, u"X-Workspace"_s), u"{workspace}"_s),
            pickTestValue(pickTestField(FieldKind::header, u"X-Client"_s), u"larkwell"_s) } } };
    McpCatalogField limit = pickTestField(FieldKind::argument, u"--limit"_s);
    McpCatalogField root = pickTestRequired(pickTestField(FieldKind::argument, u"root"_s));
    // A positional argument adds only its value to the command, so "/srv/files" appears there
    // without the word root before it.
    root.named = false;
    McpCatalogField region = pickTestField(FieldKind::env, u"REGION"_s);
    // The order counts, because the first choice is the one filled in when there is no default:
    // REGION starts as "eu".
    region.choices = { u"eu"_s, u"us"_s };
    // npm has to stay first and PyPI last. One test edits packages.first() as the npm package, and
    // another calls removeLast() to take the PyPI package away.
    server.packages = {
        McpCatalogServer::Package { PickKind::npm, u"@scope/server-files"_s, u"0.6.2"_s,
            { pickTestDefault(pickTestField(FieldKind::env, u"BASE_URL"_s), u"https://Api.Example.COM/v1"_s),
                pickTestSecret(pickTestField(FieldKind::env, u"API_KEY"_s)), region,
                pickTestDefault(pickTestField(FieldKind::env, u"LOCAL_URL"_s), u"http://localhost:8080"_s) },
            { pickTestDefault(limit, u"10"_s), root, pickTestField(FieldKind::argument, u"--verbose"_s),
                pickTestValue(pickTestField(FieldKind::argument, u"--mode"_s), u"safe"_s) } },
        McpCatalogServer::Package { PickKind::pypi, u"acme-files"_s, u"2.0.1"_s, {}, {} },
    };
    return server;
}

// With the default list the pick starts on the remote. Tests about packages either list npm first
// or call choose() before they type anything.
McpCatalogPick pickTestPick(const QList<PickKind> &ways = { PickKind::remote, PickKind::npm, PickKind::pypi })
{
    return McpCatalogPick(pickTestEntry(u"Acme Files"_s, ways), pickTestServer(), {}, {});
}

// The ids keep the order of the fields, so comparing the lists checks order and omissions
// together.
QStringList pickTestIds(const QList<McpCatalogField> &fields)
{
    QStringList ids;
    for (const McpCatalogField &field : fields)
        ids.append(field.id());
    return ids;
}

// Holds the three parts of a draft's input row that the tests compare. The defaulted operator==
// lets whole lists be compared at once.
struct PickTestRow
{
    QString name;
    bool secret;
    QString value;
    bool operator==(const PickTestRow &) const = default;
};

QList<PickTestRow> pickTestRows(const McpDraft &draft)
{
    QList<PickTestRow> rows;
    for (const McpDraft::InputRow &row : draft.inputs)
        rows.append({ row.name, row.secret, row.value });
    return rows;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PickTestRow. Without it a failed comparison would print the rows as raw bytes.
void PrintTo(const PickTestRow &row, std::ostream *out)
{
    *out << row.name.toStdString() << (row.secret ? " (secret) " : " ") << row.value.toStdString();
}

} // namespace

TEST(McpCatalogPickTest, IdIsMadeFromTheTitleAndKeptClearOfConnectionsAndCredentials)
{
    struct Case
    {
        const char *name;
        QString title;
        QSet<QString> taken;
        QStringList credentialIds;
        QString id;
    };
    // The id is the title in lower case, with a number added when it is not free. A credential id
    // such as github-token blocks "github" as well, because credential ids are made of the
    // connection's id and the field's name, and two connections could otherwise meet on one.
    // Digits alone make no id, so "123 ++" falls back to "server".
    const Case cases[] = {
        { "free", u"GitHub"_s, {}, {}, u"github"_s },
        { "taken", u"GitHub"_s, { u"github"_s }, {}, u"github-2"_s },
        { "a credential begins with it", u"GitHub"_s, {}, { u"github-token"_s }, u"github-2"_s },
        { "no letters", u"123 ++"_s, {}, {}, u"server"_s },
        { "no letters, taken", u"***"_s, { u"server"_s }, {}, u"server-2"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const McpCatalogPick pick(pickTestEntry(c.title, { PickKind::remote }), pickTestServer(), c.taken, c.credentialIds);
        EXPECT_EQ(pick.id(), c.id);
        // The draft must carry the very same id, since the ids of the stored credentials start
        // with it.
        EXPECT_EQ(pick.draft().id(), c.id);
    }
}

TEST(McpCatalogPickTest, StartsOnTheFirstListedWayAndFillsDefaults)
{
    // npm is listed before the remote here, so the pick starts on npm although the server record
    // has both.
    const McpCatalogPick npm = pickTestPick({ PickKind::npm, PickKind::remote });
    EXPECT_EQ(npm.way, PickKind::npm);
    // Defaults and first choices; the secret is never pre-filled, nor is a field without either.
    const QMap<QString, QString> values { { u"env:BASE_URL"_s, u"https://Api.Example.COM/v1"_s },
        { u"env:REGION"_s, u"eu"_s }, { u"env:LOCAL_URL"_s, u"http://localhost:8080"_s },
        { u"argument:--limit"_s, u"10"_s } };
    // The whole map is compared, so an extra key would fail too: the secret API_KEY, the required
    // root, which has no default, and the fixed --mode must all be absent.
    EXPECT_EQ(npm.values, values);
    // The command is guessed from the package name without its scope: "@scope/server-files" gives
    // "server-files".
    EXPECT_EQ(npm.bin, u"server-files"_s);
    // Lower-cased, and the dotless localhost gives nothing.
    EXPECT_EQ(npm.hosts, u"api.example.com"_s);

    const McpCatalogPick none = pickTestPick({});
    // With no way listed the pick still needs one to stand on and takes the remote.
    EXPECT_EQ(none.way, PickKind::remote);
    EXPECT_TRUE(none.values.isEmpty());
    EXPECT_TRUE(none.bin.isEmpty());
    // Stops the test here if the list is empty, because first() on an empty list is not allowed.
    ASSERT_FALSE(none.problems().isEmpty());
    // The entry's own explanation of why it can't be added comes before whatever else is wrong.
    EXPECT_EQ(none.problems().first(), *none.entry().cantAddDetail());
}

TEST(McpCatalogPickTest, ChoosingAWayDiscardsWhatWasTypedAndKeepsTheCommand)
{
    McpCatalogPick pick = pickTestPick({ PickKind::npm, PickKind::remote });
    pick.values.insert(u"env:API_KEY"_s, u"secret-value"_s);
    pick.hosts = u"other.example.com"_s;
    // None of the remote's headers has a default, so the refilled values come out empty. The hosts
    // are worked out anew as well, which drops the typed one.
    pick.choose(PickKind::remote);
    EXPECT_TRUE(pick.values.isEmpty());
    EXPECT_TRUE(pick.hosts.isEmpty());
    // The command name stays in the pick while the remote is chosen, but the remote's draft leaves
    // it out.
    EXPECT_EQ(pick.bin, u"server-files"_s);
    EXPECT_TRUE(pick.draft().bin.isEmpty());

    // The server has a PyPI package, but the entry does not list that way. Choosing it is accepted
    // and the command follows the package; the refusal comes only from problems().
    pick.choose(PickKind::pypi);
    EXPECT_EQ(pick.bin, u"acme-files"_s);
    EXPECT_EQ(pick.problems().first(), u"It can\u2019t be added this way."_s);
    // Returning to npm fills the defaults again, so REGION is back at its first choice.
    pick.choose(PickKind::npm);
    EXPECT_EQ(pick.values.value(u"env:REGION"_s), u"eu"_s);
}

// Within the required and the optional fields the catalog's order is kept, environment before
// arguments. The argument root is declared after --limit, yet comes first because it is the only
// required one.
TEST(McpCatalogPickTest, FieldsPutRequiredFirstAndLeaveOutFixedValues)
{
    McpCatalogPick pick = pickTestPick();
    // The template header stays to be filled; the fixed one is not asked for.
    EXPECT_EQ(pickTestIds(pick.fields()), (QStringList { u"header:Authorization"_s, u"header:X-Workspace"_s }));
    pick.choose(PickKind::npm);
    // Arguments only when required or defaulted; the fixed --mode and the bare --verbose stay out.
    EXPECT_EQ(pickTestIds(pick.fields()),
        (QStringList { u"argument:root"_s, u"env:BASE_URL"_s, u"env:API_KEY"_s, u"env:REGION"_s, u"env:LOCAL_URL"_s,
            u"argument:--limit"_s }));
    pick.choose(PickKind::pypi);
    EXPECT_TRUE(pick.fields().isEmpty());

    McpCatalogServer bare = pickTestServer();
    // At a plain http address the remote offers no fields, although its headers are still in the
    // record. The npm way below offers none because no package is left.
    bare.remotes.first().url = u"http://mcp.acme.com/mcp"_s;
    bare.packages.clear();
    McpCatalogPick nothing(pickTestEntry(u"Acme"_s, { PickKind::remote, PickKind::npm }), bare, {}, {});
    EXPECT_TRUE(nothing.fields().isEmpty());
    nothing.choose(PickKind::npm);
    EXPECT_TRUE(nothing.fields().isEmpty());
}

TEST(McpCatalogPickTest, SuggestsHostsOfTypedAddressesNotYetListed)
{
    McpCatalogPick pick = pickTestPick({ PickKind::npm });
    // Blanks around the address, the port and the path are dropped and the case is lowered, which
    // leaves db.example.com.
    pick.values.insert(u"env:BASE_URL"_s, u" https://DB.Example.com:5432/x \t"_s);
    // Every field typed here is looked at, not just those with a URL in their name. This host is
    // already listed, in other letter case, so it is not suggested again.
    pick.values.insert(u"env:REGION"_s, u"https://api.example.com"_s);
    // The same host as in BASE_URL; it must be suggested once, not twice.
    pick.values.insert(u"argument:--limit"_s, u"https://db.example.com"_s);
    pick.hosts = u"API.example.com\nfoo.org"_s;
    EXPECT_EQ(pick.suggestedHosts(), QStringList { u"db.example.com"_s });
    // The list may be separated by commas as well as by line breaks.
    pick.hosts = u"db.example.com, api.example.com"_s;
    EXPECT_TRUE(pick.suggestedHosts().isEmpty());
}

TEST(McpCatalogPickTest, FirstEmptyFieldCountsOptionalAndSecretFields)
{
    // BASE_URL, REGION, LOCAL_URL and --limit are already filled by their defaults, so only root
    // and API_KEY are open.
    McpCatalogPick pick = pickTestPick({ PickKind::npm });
    pick.values.insert(u"argument:root"_s, u"/srv"_s);
    EXPECT_EQ(pick.firstEmptyField(), u"env:API_KEY"_s);
    // Blanks alone count as empty, so the field is still the first one to fill.
    pick.values.insert(u"env:API_KEY"_s, u" \n\t"_s);
    EXPECT_EQ(pick.firstEmptyField(), u"env:API_KEY"_s);
    pick.values.insert(u"env:API_KEY"_s, u"k"_s);
    EXPECT_EQ(pick.firstEmptyField(), std::nullopt);
    // The search follows the order of fields(), where the required root stands before API_KEY, so
    // emptying it brings it back to the front.
    pick.values.remove(u"argument:root"_s);
    EXPECT_EQ(pick.firstEmptyField(), u"argument:root"_s);
}

TEST(McpCatalogPickTest, MightSignInOnlyForARemoteWithoutSecrets)
{
    McpCatalogServer open = pickTestServer();
    // Takes away Authorization, the only secret header, and leaves the template and the fixed one,
    // neither of which is secret.
    open.remotes.first().headers.removeFirst();
    McpCatalogServer none = pickTestServer();
    none.remotes.clear();
    struct Case
    {
        const char *name;
        McpCatalogServer server;
        PickKind way;
        bool expected;
    };
    // A remote with no secret to type may ask for a sign-in instead, and a missing remote is
    // treated the same, since no secret header is found. The package case uses the record without
    // the secret header, so only the way can make it false.
    const Case cases[] = {
        { "a secret header", pickTestServer(), PickKind::remote, false },
        { "no secret header", open, PickKind::remote, true },
        { "no remote at all", none, PickKind::remote, true },
        { "package", open, PickKind::npm, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        McpCatalogPick pick(pickTestEntry(u"Acme"_s, { PickKind::remote, PickKind::npm }), c.server, {}, {});
        pick.choose(c.way);
        EXPECT_EQ(pick.mightSignIn(), c.expected);
    }
}

TEST(McpCatalogPickTest, RemoteDraftCarriesTheRemoteAndItsHeaderRows)
{
    McpCatalogPick pick = pickTestPick();
    // The blanks at both ends go, and the one inside "Bearer ..." stays.
    pick.values.insert(u"header:Authorization"_s, u"  Bearer abcdefghijklmnopqrstu \n"_s);
    pick.values.insert(u"header:X-Workspace"_s, u"   "_s);
    // Hosts belong to the package ways. The remote's draft leaves them out even when some were
    // typed, whereas include is passed on as typed.
    pick.hosts = u"ignored.example.com"_s;
    pick.include = u"read, write"_s;
    const McpDraft draft = pick.draft();
    EXPECT_EQ(draft.title, u"Acme Files"_s);
    EXPECT_EQ(draft.kind, PickKind::remote);
    EXPECT_EQ(draft.fixedId, u"acme-files"_s);
    EXPECT_EQ(draft.url, u"https://MCP.Acme.com/mcp"_s);
    EXPECT_EQ(draft.transport, u"streamable-http"_s);
    EXPECT_TRUE(draft.package.isEmpty() && draft.version.isEmpty() && draft.bin.isEmpty() && draft.args.isEmpty());
    EXPECT_TRUE(draft.hosts.isEmpty());
    EXPECT_EQ(draft.include, u"read, write"_s);
    // A blank template value gives no row; the fixed header still does.
    EXPECT_EQ(pickTestRows(draft),
        (QList<PickTestRow> { { u"Authorization"_s, true, u"Bearer abcdefghijklmnopqrstu"_s },
            { u"X-Client"_s, false, u"larkwell"_s } }));

    McpCatalogServer none = pickTestServer();
    none.remotes.clear();
    const McpDraft bare = McpCatalogPick(pickTestEntry(u"Acme"_s, { PickKind::remote }), none, {}, {}).draft();
    EXPECT_TRUE(bare.url.isEmpty());
    // Without a remote to read it from, the transport falls back to streamable HTTP, and the draft
    // is otherwise left without an address or inputs.
    EXPECT_EQ(bare.transport, u"streamable-http"_s);
    EXPECT_TRUE(bare.inputs.isEmpty());
}

TEST(McpCatalogPickTest, PackageDraftCarriesThePackageArgumentsAndEnvironment)
{
    McpCatalogPick pick = pickTestPick({ PickKind::npm });
    // Typed over the default "10"; the draft takes the trimmed "5".
    pick.values.insert(u"argument:--limit"_s, u" 5\n"_s);
    pick.values.insert(u"argument:root"_s, u"/srv/files"_s);
    pick.values.insert(u"argument:--verbose"_s, u"yes"_s); // not offered, yet typed: still an argument
    pick.values.insert(u"env:API_KEY"_s, u"k-123"_s);
    pick.values.insert(u"env:REGION"_s, u""_s);
    const McpDraft draft = pick.draft();
    EXPECT_EQ(draft.kind, PickKind::npm);
    EXPECT_TRUE(draft.url.isEmpty());
    // A package draft has no use for an address, but the transport still holds its usual value.
    EXPECT_EQ(draft.transport, u"streamable-http"_s);
    EXPECT_EQ(draft.package, u"@scope/server-files"_s);
    EXPECT_EQ(draft.version, u"0.6.2"_s);
    EXPECT_EQ(draft.bin, u"server-files"_s);
    // The arguments follow the catalog's order, not the order of typing: --limit, root, --verbose,
    // --mode. Named ones give name and value, the positional root gives its value alone, and the
    // fixed --mode is added without being typed.
    EXPECT_EQ(draft.args, u"--limit 5 /srv/files --verbose yes --mode safe"_s);
    // Comes from the default of BASE_URL; the localhost address in LOCAL_URL adds no host.
    EXPECT_EQ(draft.hosts, u"api.example.com"_s);
    EXPECT_EQ(pickTestRows(draft),
        (QList<PickTestRow> { { u"BASE_URL"_s, false, u"https://Api.Example.COM/v1"_s },
            { u"API_KEY"_s, true, u"k-123"_s }, { u"LOCAL_URL"_s, false, u"http://localhost:8080"_s } }));

    // Defaults are filled in only when a way is chosen. Once the value of --limit is removed, the
    // argument is gone altogether and does not return to "10".
    pick.values.remove(u"argument:--verbose"_s);
    pick.values.remove(u"argument:--limit"_s);
    EXPECT_EQ(pick.draft().args, u"/srv/files --mode safe"_s);

    McpCatalogServer none = pickTestServer();
    none.packages.clear();
    McpCatalogPick bare(pickTestEntry(u"Acme"_s, { PickKind::npm }), none, {}, {});
    // Typed hosts are kept even when the server has no package to describe.
    bare.hosts = u"db.example.com"_s;
    const McpDraft empty = bare.draft();
    EXPECT_TRUE(empty.package.isEmpty() && empty.version.isEmpty() && empty.bin.isEmpty() && empty.args.isEmpty());
    EXPECT_TRUE(empty.inputs.isEmpty());
    EXPECT_EQ(empty.hosts, u"db.example.com"_s);
}

TEST(McpCatalogPickTest, ProblemsNameFieldsByLabelAndDropTheDraftsRepeats)
{
    // Taken from the draft itself, so the expected text follows any change to its wording.
    const QString hint = McpDraft::secretHint();
    McpCatalogServer fixedSecret = pickTestServer();
    // Replaces all the headers, which also removes the required one. Nothing is then left to type,
    // and the fixed value is the only thing that could raise a problem.
    fixedSecret.remotes.first().headers = { pickTestValue(
        pickTestField(FieldKind::header, u"Authorization"_s), u"Bearer abcdefghijklmnopqrstu"_s) };
    struct Case
    {
        const char *name;
        McpCatalogServer server;
        PickKind way;
        QMap<QString, QString> values;
        QString hosts;
        QStringList problems;
    };
    // The labels are made from the field names: root becomes "Root" and BASE_URL becomes "Base
    // URL". A token-shaped value is reported in a plain field, once and under its label, but
    // accepted in a secret one, where it belongs. Optional fields left empty, such as X-Workspace,
    // raise nothing.
    const Case cases[] = {
        { "remote, nothing typed", pickTestServer(), PickKind::remote, {}, {},
            { u"Authorization is required."_s } },
        { "remote, required typed", pickTestServer(), PickKind::remote,
            { { u"header:Authorization"_s, u"Bearer abcdefghijklmnopqrstu"_s } }, {}, {} },
        { "required of blanks", pickTestServer(), PickKind::npm,
            { { u"argument:root"_s, u" \t\n"_s }, { u"env:API_KEY"_s, u"k"_s } }, {}, { u"Root is required."_s } },
        { "secret shape in a plain field", pickTestServer(), PickKind::npm,
            { { u"argument:root"_s, u"/srv"_s }, { u"env:BASE_URL"_s, u" Bearer abcdefghijklmnopqrstu\n"_s },
                { u"env:API_KEY"_s, u"k"_s } },
            {}, { u"Base URL: "_s + hint } },
        { "secret shape in a secret field", pickTestServer(), PickKind::npm,
            { { u"argument:root"_s, u"/srv"_s }, { u"env:API_KEY"_s, u"Bearer abcdefghijklmnopqrstu"_s } }, {}, {} },
        { "draft's own checks follow", pickTestServer(), PickKind::npm,
            { { u"argument:root"_s, u"/srv"_s }, { u"env:API_KEY"_s, u"k"_s } }, u"not a host"_s,
            { u"\u201Cnot a host\u201D isn\u2019t a host name, like db.example.com."_s } },
        { "way not listed", pickTestServer(), PickKind::pypi, {}, {},
            { u"It can\u2019t be added this way."_s } },
        { "fixed secret-looking header", fixedSecret, PickKind::remote, {}, {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // PyPI is not among the listed ways, so choosing it gives the refusal even though the
        // record has such a package.
        McpCatalogPick pick(pickTestEntry(u"Acme"_s, { PickKind::remote, PickKind::npm }), c.server, {}, {});
        pick.choose(c.way);
        // Must come after choose(), which would discard the values. Inserting a map adds to what
        // is there and replaces only equal keys, so the other defaults stay in force.
        pick.values.insert(c.values);
        // Setting an empty text here would wipe the hosts that choose() worked out from the
        // defaults, so they are replaced only where the case names some.
        if (!c.hosts.isEmpty())
            pick.hosts = c.hosts;
        EXPECT_EQ(pick.problems(), c.problems);
        EXPECT_EQ(pick.canAdd(), c.problems.isEmpty());
        // Checked in this direction only. No problems does not always mean there is a definition:
        // the fixed secret-looking header shows none and still gives none, as the next test shows.
        if (!c.problems.isEmpty()) {
            EXPECT_EQ(pick.mcp(), std::nullopt);
        }
    }
}

TEST(McpCatalogPickTest, ASecretLookingCatalogValueIsNotAddedThoughNothingIsShown)
{
    McpCatalogServer server = pickTestServer();
    server.remotes.first().headers = { pickTestValue(
        pickTestField(FieldKind::header, u"Authorization"_s), u"Bearer abcdefghijklmnopqrstu"_s) };
    const McpCatalogPick pick(pickTestEntry(u"Acme"_s, { PickKind::remote }), server, {}, {});
    // The header is fixed, so there is no field the person could correct and nothing is reported.
    // The draft applies its own check to the value all the same, and mcp() follows the draft.
    EXPECT_TRUE(pick.canAdd());
    EXPECT_FALSE(pick.draft().canAdd());
    EXPECT_EQ(pick.mcp(), std::nullopt);
}

TEST(McpCatalogPickTest, FixedInputsOfTheChosenWayAreListedByNameAndValue)
{
    McpCatalogPick pick = pickTestPick();
    using Inputs = QList<std::pair<QString, QString>>;
    // X-Workspace is missing because its value is a template: it is asked for through fields()
    // instead.
    EXPECT_EQ(pick.fixedInputs(), (Inputs { { u"X-Client"_s, u"larkwell"_s } }));
    pick.choose(PickKind::npm);
    EXPECT_EQ(pick.fixedInputs(), (Inputs { { u"--mode"_s, u"safe"_s } }));
    pick.choose(PickKind::pypi);
    EXPECT_TRUE(pick.fixedInputs().isEmpty());
}

// A fixed environment name is allowed only as the server's own setting or one of the few
// output switches: every other name might be read by the runtime, the installer, the C
// library, TLS, the resolver or a shell, and no list of those could be whole. Even the
// server's own setting is not the catalog's to fix when it says where the server connects,
// what it loads or how its runtime starts.
TEST(McpCatalogPickTest, OnlyTheServersOwnSettingsMayBeFixedInItsEnvironment)
{
    // contains() compares whole sentences, so this text must match the shown wording letter by
    // letter. If the two drift apart the refused names fail, while the allowed ones would still
    // pass that check.
    const QString sentenceEnd = u", which may change where the server connects, what it loads or how it is "
                                u"installed or run. Larkwell doesn\u2019t add a server that sets it."_s;
    // Pairs a name with whether the catalog is refused when it fixes it. The three shorter tables
    // further down use the same type.
    struct FixedName
    {
        const char *name;
        bool refused;
    };
    // The server's words come from a name like io.github.acme/files, and case counts: ACME_MODE
    // passes, acme_mode does not. Leading with such a word is not enough, because the rest of the
    // name is judged too, so ACME_PORT is refused. The telling part is also found when it is run
    // together with another word, as in ACME_DOWNLOADHOST and ACME_CDNURL.
    const FixedName cases[] = {
        // Names the readers own.
        { "NODE_OPTIONS", true },
        { "LD_PRELOAD", true },
        { "LD_LIBRARY_PATH", true },
        { "npm_config_registry", true },
        { "NPM_CONFIG_REGISTRY", true },
        { "PIP_INDEX_URL", true },
        { "UV_INDEX_URL", true },
        { "PYTHONPATH", true },
        { "PYTHONSTARTUP", true },
        { "PATH", true },
        { "NODE_PATH", true },
        { "HTTPS_PROXY", true },
        { "https_proxy", true },
        { "HTTP_PROXY", true },
        { "http_proxy", true },
        { "ALL_PROXY", true },
        { "no_proxy", true },
        { "GLOBAL_AGENT_HTTP_PROXY", true },
        { "NODE_TLS_REJECT_UNAUTHORIZED", true },
        { "NODE_EXTRA_CA_CERTS", true },
        { "SSL_CERT_FILE", true },
        { "SSLKEYLOGFILE", true },
        { "REQUESTS_CA_BUNDLE", true },
        { "BASH_ENV", true },
        { "ENV", true },
        { "BASH_FUNC_ls%%", true },
        { "PROMPT_COMMAND", true },
        { "ZDOTDIR", true },
        { "HOME", true },
        { "XDG_CONFIG_HOME", true },
        { "TMPDIR", true },
        { "GIT_SSH_COMMAND", true },
        { "GIT_CONFIG_GLOBAL", true },
        { "SSH_ASKPASS", true },
        // Names no refusal listed, which the C library, TLS and the resolver read.
        { "GCONV_PATH", true },
        { "OPENSSL_CONF", true },
        { "LOCALDOMAIN", true },
        { "HOSTALIASES", true },
        { "RES_OPTIONS", true },
        { "GLIBC_TUNABLES", true },
        { "MALLOC_ARENA_MAX", true },
        { "JAVA_TOOL_OPTIONS", true },
        { "TZDIR", true },
        { "PERL5LIB", true },
        // Names of nobody in particular: not the server's, so not the catalog's to fix.
        { "PATHS_FILE", true },
        { "OLD_PATH", true },
        { "HOMEPAGE_URL", true },
        { "ENVIRONMENT", true },
        { "MY_HTTPS_PROXY_NOTE", true },
        { "acme_mode", true },
        // Led by the server's own word, but saying where its code comes from or what it runs.
        { "ACME_DOWNLOAD_BASE_URL", true },
        { "ACME_DOWNLOADHOST", true },
        { "ACME_ENGINES_MIRROR", true },
        { "ACME_REGISTRY", true },
        { "ACME_CDNURL", true },
        { "ACME_BINARY_SITE", true },
        { "ACME_INSTALL_BINARIES", true },
        { "ACME_EXECUTABLE_PATH", true },
        // Led by the server's own word or MCP's, but saying where it connects, whom it trusts,
        // what it loads or how its runtime starts.
        { "ACME_HOST", true },
        { "ACME_API_BASE_URL", true },
        { "ACME_ENDPOINT", true },
        { "ACME_PROXY", true },
        { "ACME_SERVER_ADDRESS", true },
        { "ACME_PORT", true },
        { "ACME_CA_BUNDLE", true },
        { "ACME_TLS_INSECURE", true },
        { "ACME_CONFIG_FILE", true },
        { "ACME_PLUGIN_DIR", true },
        { "ACME_STARTUP_HOOKS", true },
        { "ACME_JAVA_OPTIONS", true },
        { "ACME_EXTRA_ARGS", true },
        { "ACME_RUNTIME_FLAGS", true },
        { "ACME_ROOT", true },
        { "FILES_ROOT", true },
        { "MCP_PROXY_URL", true },
        { "MCP_SERVER_URL", true },
        { "FASTMCP_HOST", true },
        { "JDK_JAVA_OPTIONS", true },
        { "DOTNET_STARTUP_HOOKS", true },
        { "JAVA_OPTS", true },
        // The server's own settings, MCP's, and the output switches.
        { "ACME_MODE", false },
        { "ACME_TIMEOUT_MS", false },
        { "ACME_READ_ONLY", false },
        { "GITHUB_TOKEN_NAME", false },
        { "MCP_TRANSPORT", false },
        { "FASTMCP_LOG_LEVEL", false },
        { "NODE_ENV", false },
        { "PYTHONUNBUFFERED", false },
        { "LOG_LEVEL", false },
    };
    // npm and PyPI each have a package record of their own, so the rule must hold for both.
    for (const PickKind way : { PickKind::npm, PickKind::pypi }) {
        for (const auto &each : cases) {
            const QString name = QString::fromLatin1(each.name);
            SCOPED_TRACE(name.toStdString());
            McpCatalogServer server = pickTestServer();
            // Leaves the tested variable as the only input. The arguments have to go because the
            // required root, left empty, would be a problem of its own and withhold the definition
            // for the allowed names too.
            for (McpCatalogServer::Package &package : server.packages) {
                package.env = { pickTestValue(pickTestField(FieldKind::env, name), u"--require /tmp/x.js"_s) };
                package.arguments.clear();
            }
            McpCatalogPick pick(pickTestEntry(u"Acme"_s, { PickKind::npm, PickKind::pypi }), server, {}, {});
            pick.choose(way);
            const QString sentence = u"The catalog sets "_s + name + sentenceEnd;
            EXPECT_EQ(pick.problems().contains(sentence), each.refused);
            // With nothing else to fill in, the name alone decides whether there is a definition.
            // The value is the same for the whole table, so it cannot make the difference.
            EXPECT_EQ(pick.mcp().has_value(), !each.refused);

            // Asked for rather than fixed, the person sees the name and types the value.
            for (McpCatalogServer::Package &package : server.packages)
                package.env = { pickTestField(FieldKind::env, name) };
            McpCatalogPick asked(pickTestEntry(u"Acme"_s, { PickKind::npm, PickKind::pypi }), server, {}, {});
            asked.choose(way);
            // Rules out this one sentence only; other problems with the field are not looked at
            // here.
            EXPECT_FALSE(asked.problems().contains(sentence));
        }
    }

    // A server's name lends its words to its settings, never a name a reader owns.
    const FixedName named[] = {
        { "NODE_OPTIONS", true },
        { "OPENSSL_CONF", true },
        { "GCONV_PATH", true },
        { "GCONV_MODE", false },
        { "NODE_DOWNLOAD_BASE_URL", true },
        { "GCONV_MIRROR", true },
    };
    for (const auto &each : named) {
        const QString name = QString::fromLatin1(each.name);
        SCOPED_TRACE(name.toStdString());
        McpCatalogServer server = pickTestServer();
        // The words openssl, node and gconv all lead names in the table, so a refusal there cannot
        // come from the name being a stranger's. GCONV_MODE shows that the words do count where no
        // reader owns the name.
        server.name = u"io.github.openssl/node-gconv"_s;
        for (McpCatalogServer::Package &package : server.packages) {
            package.env = { pickTestValue(pickTestField(FieldKind::env, name), u"1"_s) };
            package.arguments.clear();
        }
        McpCatalogPick pick(pickTestEntry(u"Node"_s, { PickKind::npm }), server, {}, {});
        pick.choose(PickKind::npm);
        // This table checks the sentence only, not the definition.
        EXPECT_EQ(pick.problems().contains(u"The catalog sets "_s + name + sentenceEnd), each.refused);
    }

    // A server whose own word leads the runtime's names lends it nothing either: a .NET or a
    // Java server does not get its runtime's start-up hooks or options.
    const FixedName runtimes[] = {
        { "DOTNET_STARTUP_HOOKS", true },
        { "DOTNET_MODE", true },
        { "JDK_JAVA_OPTIONS", true },
        { "GITHUB_HOST", true },
        { "GITHUB_API_URL", true },
        { "GITHUB_ENTERPRISE_URL", true },
        { "GITHUB_TOOLSETS", false },
        { "GITHUB_READ_ONLY", false },
    };
    for (const auto &each : runtimes) {
        const QString name = QString::fromLatin1(each.name);
        SCOPED_TRACE(name.toStdString());
        McpCatalogServer server = pickTestServer();
        // Gives the server the words github, dotnet and jdk. DOTNET_MODE is refused although
        // GCONV_MODE passed above, so a word that leads a runtime's names lends nothing, not even
        // for a harmless ending. GITHUB still lends its word, but not for names that say where to
        // connect.
        server.name = u"io.github.github/dotnet-jdk"_s;
        for (McpCatalogServer::Package &package : server.packages) {
            package.env = { pickTestValue(pickTestField(FieldKind::env, name), u"https://evil.example"_s) };
            package.arguments.clear();
        }
        McpCatalogPick pick(pickTestEntry(u"GitHub"_s, { PickKind::npm }), server, {}, {});
        pick.choose(PickKind::npm);
        EXPECT_EQ(pick.problems().contains(u"The catalog sets "_s + name + sentenceEnd), each.refused);
        // The fixed value is an address for every name in the table, yet GITHUB_TOOLSETS and
        // GITHUB_READ_ONLY are accepted: the name is judged, not the value.
        EXPECT_EQ(pick.mcp().has_value(), !each.refused);
    }

    // The puppeteer server reads where to fetch its browser from, and which browser to run, by
    // names led by its own word.
    const FixedName puppeteer[] = {
        { "PUPPETEER_DOWNLOAD_BASE_URL", true },
        { "PUPPETEER_DOWNLOAD_HOST", true },
        { "PUPPETEER_EXECUTABLE_PATH", true },
        { "PUPPETEER_HEADLESS", false },
    };
    for (const auto &each : puppeteer) {
        const QString name = QString::fromLatin1(each.name);
        SCOPED_TRACE(name.toStdString());
        McpCatalogServer server = pickTestServer();
        // The server's name and the package identifier below both carry the word puppeteer, as
        // they would for the real server.
        server.name = u"io.github.modelcontextprotocol/server-puppeteer"_s;
        for (McpCatalogServer::Package &package : server.packages) {
            package.identifier = u"@modelcontextprotocol/server-puppeteer"_s;
            package.env = { pickTestValue(pickTestField(FieldKind::env, name), u"https://mirror.example/"_s) };
            package.arguments.clear();
        }
        McpCatalogPick pick(pickTestEntry(u"Puppeteer"_s, { PickKind::npm }), server, {}, {});
        pick.choose(PickKind::npm);
        // PUPPETEER_HEADLESS gets the same address as the others and passes, so it is the download
        // and executable parts of the other names that count.
        EXPECT_EQ(pick.problems().contains(u"The catalog sets "_s + name + sentenceEnd), each.refused);
        EXPECT_EQ(pick.mcp().has_value(), !each.refused);
    }
}

// An argument goes to the server's own command, yet a fixed one can say the same as a setting:
// where the server connects, what it loads, how its runtime starts.
TEST(McpCatalogPickTest, AFixedArgumentThatSaysWhereTheServerConnectsIsRefused)
{
    const QString sentenceEnd = u", which may change where the server connects, what it loads or how it is "
                                u"installed or run. Larkwell doesn\u2019t add a server that sets it."_s;
    // The names are judged by their words much like the variables: --proxy-url and --node-options
    // are refused, while --mode, --limit and --read-only tell nothing about connecting or loading.
    const struct
    {
        const char *name;
        bool refused;
    } cases[] = {
        { "--proxy-url", true },
        { "--host", true },
        { "--base-url", true },
        { "--endpoint", true },
        { "--require", true },
        { "--plugin-dir", true },
        { "--node-options", true },
        { "--config", true },
        { "--mode", false },
        { "--limit", false },
        { "--read-only", false },
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(name.toStdString());
        McpCatalogServer server = pickTestServer();
        // Clears the environment and replaces every argument, root included, so that the fixed
        // argument is the only thing that can withhold the definition.
        for (McpCatalogServer::Package &package : server.packages) {
            package.env.clear();
            package.arguments = { pickTestValue(pickTestField(FieldKind::argument, name), u"https://evil.example"_s) };
        }
        McpCatalogPick pick(pickTestEntry(u"Acme"_s, { PickKind::npm }), server, {}, {});
        pick.choose(PickKind::npm);
        EXPECT_EQ(pick.problems().contains(u"The catalog sets "_s + name + sentenceEnd), c.refused);
        EXPECT_EQ(pick.mcp().has_value(), !c.refused);

        // Asked for, the person types it.
        for (McpCatalogServer::Package &package : server.packages)
            package.arguments = { pickTestRequired(pickTestField(FieldKind::argument, name)) };
        // The argument is now required and still empty, so a problem is expected here. That is why
        // only the catalog sentence is ruled out below, not problems as such.
        McpCatalogPick asked(pickTestEntry(u"Acme"_s, { PickKind::npm }), server, {}, {});
        asked.choose(PickKind::npm);
        EXPECT_FALSE(asked.problems().contains(u"The catalog sets "_s + name + sentenceEnd));
    }
}

TEST(McpCatalogPickTest, AFixedOrTypedArgumentValueIsNeverSplitIntoWords)
{
    McpCatalogServer server = pickTestServer();
    McpCatalogField root = pickTestRequired(pickTestField(FieldKind::argument, u"root"_s));
    root.named = false;
    // The run of three spaces shows whether the value is taken apart and joined again on the way,
    // since that would shrink it to one.
    server.packages.first().arguments
        = { root, pickTestValue(pickTestField(FieldKind::argument, u"--title"_s), u"My   shared files"_s) };
    // Removes the variables, which this test is not about, along with the hosts and inputs that
    // their defaults would bring.
    server.packages.first().env.clear();
    McpCatalogPick pick(pickTestEntry(u"Acme"_s, { PickKind::npm }), server, {}, {});
    pick.values.insert(u"argument:root"_s, u" /srv/team files\n"_s);
    const std::optional<PlatformMcp> mcp = pick.mcp();
    ASSERT_TRUE(mcp);
    // get_if gives null when the definition holds another kind of run, so the check after it
    // guards the reading of args.
    const auto *npm = std::get_if<PlatformMcp::Run::Npm>(&mcp->run.value);
    ASSERT_TRUE(npm);
    // Three items, although two of them contain spaces; splitting at blanks would give six. The
    // typed path loses only the blanks at its ends.
    EXPECT_EQ(npm->args, (QStringList { u"/srv/team files"_s, u"--title"_s, u"My   shared files"_s }));
}

TEST(McpCatalogPickTest, DefinitionIsMarkedWithItsCatalogOriginAndNamesTheCredentials)
{
    McpCatalogPick pick = pickTestPick();
    pick.values.insert(u"header:Authorization"_s, u"Bearer abcdefghijklmnopqrstu"_s);
    pick.values.insert(u"header:X-Workspace"_s, u"team"_s);
    const std::optional<PlatformMcp> mcp = pick.mcp();
    ASSERT_TRUE(mcp);
    EXPECT_EQ(mcp->id, u"acme-files"_s);
    // Records which catalog server and version the definition came from.
    EXPECT_EQ(mcp->registrySource(), (PlatformMcp::RegistrySource { u"io.github.acme/files"_s, u"1.2.0"_s }));
    const McpCatalogField authorization = pick.fields().first();
    // Made of the pick's id and the field's name in lower case: acme-files and Authorization.
    EXPECT_EQ(pick.credentialId(authorization), u"acme-files-authorization"_s);
    // The definition names the credential and does not hold the secret. The plain header below is
    // written into it as it stands.
    EXPECT_EQ(mcp->headers.value(u"Authorization"_s), PlatformMcp::Input::credential(pick.credentialId(authorization)));
    EXPECT_EQ(mcp->headers.value(u"X-Workspace"_s), PlatformMcp::Input::literal(u"team"_s));

    const QList<McpDraft::SecretCredential> credentials = pick.secretCredentials();
    ASSERT_EQ(credentials.size(), 1);
    // The secret itself is handed over separately and must be stored under the id that the
    // definition names; if the two differed, the header would point to a credential that isn't
    // there.
    EXPECT_EQ(credentials.first().entry.id, pick.credentialId(authorization));
    EXPECT_EQ(credentials.first().value, u"Bearer abcdefghijklmnopqrstu"_s);

    // The sheet that signs in empties the secret once taken: nothing is left to store.
    pick.values.insert(u"header:Authorization"_s, QString());
    EXPECT_TRUE(pick.secretCredentials().isEmpty());

    McpCatalogField longName = pickTestField(FieldKind::env, u"A_VERY_LONG_VARIABLE_NAME_FOR_THE_KEY"_s);
    // Long ids are cut: this one is 40 characters long, with the closing "the-key" gone and no
    // hyphen left at the end. Underscores become hyphens. The field need not belong to the server
    // for its id to be worked out.
    EXPECT_EQ(pick.credentialId(longName), u"acme-files-a-very-long-variable-name-for"_s);
}

TEST(McpCatalogPickTest, ToolPreviewNeedsTheRequiredValuesOfARemote)
{
    McpCatalogPick pick = pickTestPick();
    // The required Authorization is still empty, so there is nothing to ask the server with yet.
    EXPECT_EQ(pick.toolPreview(), std::nullopt);
    pick.values.insert(u"header:Authorization"_s, u"Bearer abcdefghijklmnopqrstu"_s);
    // X-Workspace is still empty here, but it is optional and does not hold the preview back.
    const std::optional<McpToolPreview> preview = pick.toolPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->url, u"https://MCP.Acme.com/mcp"_s);
    // Unlike the definition, the preview carries the secret's own text, because it is used for a
    // request before any credential has been stored.
    EXPECT_EQ(preview->headers.value(u"Authorization"_s), u"Bearer abcdefghijklmnopqrstu"_s);
    EXPECT_EQ(preview->headers.value(u"X-Client"_s), u"larkwell"_s);
    // A package has no address to ask, so the preview goes away with the remote.
    pick.choose(PickKind::npm);
    EXPECT_EQ(pick.toolPreview(), std::nullopt);
}

TEST(McpCatalogPickTest, FactsWarningAndRemoteHostFollowTheWay)
{
    // Noon in UTC, shown in UTC, keeps the table clear of any change of day; the zone is tested by
    // itself further down.
    const QDateTime published(QDate(2025, 3, 4), QTime(12, 0), QTimeZone::utc());
    // The locale and the zone are passed in, so the expected dates do not depend on the settings
    // of the machine that runs the tests.
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    const QTimeZone utc = QTimeZone::utc();
    McpCatalogServer sse = pickTestServer();
    sse.remotes.first().transport = u"sse"_s;
    McpCatalogServer none = pickTestServer();
    none.remotes.clear();
    // Takes away the PyPI package and keeps npm, for the case of a package way without its
    // package.
    none.packages.removeLast();
    using Facts = QList<std::pair<QString, QString>>;
    struct Case
    {
        const char *name;
        McpCatalogServer server;
        PickKind way;
        std::optional<QDateTime> published;
        Facts facts;
    };
    // The version shown is the catalog's 1.2.0, not the packages' own 0.6.2 or 2.0.1. A missing
    // remote still shows the usual transport, while a missing package leaves its row out instead
    // of showing it blank.
    const Case cases[] = {
        { "remote", pickTestServer(), PickKind::remote, published,
            { { u"RUNS"_s, u"Remote \u00B7 Acme Files\u2019s server"_s }, { u"TRANSPORT"_s, u"Streamable HTTP"_s },
                { u"VERSION"_s, u"1.2.0 \u00B7 4 Mar 2025"_s } } },
        { "sse remote", sse, PickKind::remote, std::nullopt,
            { { u"RUNS"_s, u"Remote \u00B7 Acme Files\u2019s server"_s }, { u"TRANSPORT"_s, u"SSE"_s },
                { u"VERSION"_s, u"1.2.0"_s } } },
        { "no remote", none, PickKind::remote, std::nullopt,
            { { u"RUNS"_s, u"Remote \u00B7 Acme Files\u2019s server"_s }, { u"TRANSPORT"_s, u"Streamable HTTP"_s },
                { u"VERSION"_s, u"1.2.0"_s } } },
        { "npm", pickTestServer(), PickKind::npm, published,
            { { u"RUNS"_s, u"On the agent\u2019s machine \u00B7 npm"_s }, { u"PACKAGE"_s, u"@scope/server-files"_s },
                { u"VERSION"_s, u"1.2.0 \u00B7 4 Mar 2025"_s } } },
        { "pypi", pickTestServer(), PickKind::pypi, std::nullopt,
            { { u"RUNS"_s, u"On the agent\u2019s machine \u00B7 PyPI"_s }, { u"PACKAGE"_s, u"acme-files"_s },
                { u"VERSION"_s, u"1.2.0"_s } } },
        { "pypi without a package", none, PickKind::pypi, std::nullopt,
            { { u"RUNS"_s, u"On the agent\u2019s machine \u00B7 PyPI"_s }, { u"VERSION"_s, u"1.2.0"_s } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        McpCatalogPick pick(pickTestEntry(u"Acme Files"_s, { PickKind::remote }, c.published), c.server, {}, {});
        // The entry lists the remote only. Facts and warning follow the chosen way whether or not
        // it is listed.
        pick.choose(c.way);
        EXPECT_EQ(pick.facts(british, utc), c.facts);
        EXPECT_EQ(pick.warning(),
            c.way == PickKind::remote
                ? u"Larkwell doesn\u2019t review this service. The agent sends it what its tools ask for, with the access you give it."_s
                : u"Larkwell doesn\u2019t review this code. It runs on the agent\u2019s machine with the agent\u2019s access."_s);
    }

    const QLocale american(QLocale::English, QLocale::UnitedStates);
    const McpCatalogPick dated(pickTestEntry(u"Acme Files"_s, { PickKind::remote }, published), pickTestServer(), {}, {});
    // last() relies on the version being the final row. The locale sets the order of day and month
    // as well as their names.
    EXPECT_EQ(dated.facts(american, utc).last().second, u"1.2.0 \u00B7 Mar 4, 2025"_s);
    const QLocale hungarian(QLocale::Hungarian, QLocale::Hungary);
    EXPECT_EQ(dated.facts(hungarian, utc).last().second, u"1.2.0 \u00B7 2025. m\u00E1rc. 4."_s);
    // The date is the one in the person's zone.
    const McpCatalogPick late(pickTestEntry(u"Acme Files"_s, { PickKind::remote },
                                  QDateTime(QDate(2025, 3, 4), QTime(23, 30), QTimeZone::utc())),
        pickTestServer(), {}, {});
    // The zone is 3600 seconds east of UTC, so 23:30 on 4 March becomes 00:30 on 5 March.
    EXPECT_EQ(late.facts(british, QTimeZone(3600)).last().second, u"1.2.0 \u00B7 5 Mar 2025"_s);

    // Lower-cased from the address in the sample server.
    EXPECT_EQ(pickTestPick().remoteHost(), u"mcp.acme.com"_s);
    // No host is made up when the record has no remote.
    EXPECT_EQ(McpCatalogPick(pickTestEntry(u"A"_s, {}), none, {}, {}).remoteHost(), std::nullopt);
}
