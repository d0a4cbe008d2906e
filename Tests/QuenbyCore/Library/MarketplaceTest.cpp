/*
 * Tests the rules that sort catalog entries, skills and connections into categories, filters and
 * states, and the texts those values are stored or shown as. Small builders make an entry, a
 * header field, a server or a credential with what the rules read, and tables of cases set inputs
 * beside the expected answer. The catalog rules take an entry and, where there is one, its server
 * record, which can settle what the entry alone leaves open. Connection states come instead from a
 * PlatformMcp together with its sign-in state, the held credentials and the saved keys. The tests
 * share no state and can run in any order.
 */
#include "Library/Marketplace.h"

#include "Library/McpCatalog.h"
#include "Library/McpCatalogEntry.h"
#include "Library/McpCatalogField.h"
#include "Library/McpCatalogServer.h"
#include "Library/McpSignInState.h"
#include "Library/PlatformMcp.h"
#include "Platform/PlatformCredential.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(Marketplace, TabsAreKeptByTheirRawTextOnly)
{
    EXPECT_EQ(Marketplace::raw(Marketplace::Tab::explore), u"explore"_s);
    EXPECT_EQ(Marketplace::raw(Marketplace::Tab::library), u"library"_s);
    // The round trip runs over allTabs, so a tab added to that list is checked here without a new
    // line.
    for (const Marketplace::Tab tab : Marketplace::allTabs)
        EXPECT_EQ(Marketplace::tabFromRaw(Marketplace::raw(tab)), tab);
    // The shown words and other spellings are no raw values.
    for (const QString &text : { u"Explore"_s, u"My library"_s, u"LIBRARY"_s, u""_s, u"library "_s })
        EXPECT_EQ(Marketplace::tabFromRaw(text), std::nullopt) << text.toStdString();
}

namespace {

// The ways are the kinds of run an entry offers. Its title, description and sign-in kind are left
// alone here, and a test that needs one sets it on the returned entry.
McpCatalogEntry marketEntry(const QString &name, QList<McpDraft::Kind> ways, QStringList categories = {})
{
    McpCatalogEntry entry(
        name, std::nullopt, std::nullopt, u"1.0.0"_s, u"active"_s, std::nullopt, std::move(ways), {}, std::nullopt);
    entry.categories = std::move(categories);
    return entry;
}

McpCatalogField marketField(McpCatalogField::Kind kind, const QString &name, bool secret, bool required)
{
    McpCatalogField field;
    field.kind = kind;
    field.name = name;
    field.secret = secret;
    field.required = required;
    return field;
}

// The one remote uses https and streamable-http, so the rules accept it as reachable. There are no
// packages, which leaves the headers as the one thing that varies between servers built here.
McpCatalogServer marketRemoteServer(QList<McpCatalogField> headers)
{
    McpCatalogServer server;
    server.name = u"com.example/mcp"_s;
    server.version = u"2.0.0"_s;
    server.remotes = { { u"streamable-http"_s, u"https://mcp.example.com/mcp"_s, std::move(headers) } };
    return server;
}

// The key is a name to be looked up in the list of saved keys, as "KEY_A" is below. With nullopt
// the credential exists but has no key.
PlatformCredential marketCredential(const QString &id, std::optional<QString> key)
{
    return PlatformCredential(id, std::nullopt, std::nullopt, PlatformCredential::Kind::apiKey, u"example"_s, key);
}

} // namespace

TEST(Marketplace, OpeningTabPrefersTheRememberedOne)
{
    // With no remembered tab the number decides: 0 opens Explore and 3 opens the library. A
    // remembered tab wins over either number.
    EXPECT_EQ(Marketplace::openingTab(0, std::nullopt), Marketplace::Tab::explore);
    EXPECT_EQ(Marketplace::openingTab(3, std::nullopt), Marketplace::Tab::library);
    EXPECT_EQ(Marketplace::openingTab(3, Marketplace::Tab::explore), Marketplace::Tab::explore);
    EXPECT_EQ(Marketplace::openingTab(0, Marketplace::Tab::library), Marketplace::Tab::library);
}

TEST(Marketplace, CategoriesAreFoundByTheirIdentifiers)
{
    using Marketplace::ConnectionCategory;
    // A category has several identifiers that can't stand in for each other: web is
    // "search-and-web" as a key but "web" as a server ID.
    EXPECT_EQ(Marketplace::key(ConnectionCategory::developer), u"developer-tools"_s);
    EXPECT_EQ(Marketplace::key(ConnectionCategory::web), u"search-and-web"_s);
    EXPECT_EQ(Marketplace::serverID(ConnectionCategory::web), u"web"_s);
    // The search text can differ from the category's name as well: payments looks for "stripe".
    EXPECT_EQ(Marketplace::search(ConnectionCategory::payments), u"stripe"_s);
    EXPECT_EQ(Marketplace::search(Marketplace::SkillCategory::research), u"research"_s);
    // The number pins the size of the word list, so adding or dropping a coding word has to change
    // it here too.
    EXPECT_EQ(Marketplace::words(Marketplace::SkillCategory::coding).size(), 15);
    // Both lookups must undo their own text for each listed category. Two categories sharing a
    // server ID or a raw text would fail here, since one of them would come back as the other.
    for (const ConnectionCategory category : Marketplace::allConnectionCategories) {
        EXPECT_EQ(Marketplace::connectionCategoryFromServerID(Marketplace::serverID(category)), category);
        EXPECT_EQ(Marketplace::fromRaw<ConnectionCategory>(Marketplace::raw(category)), category);
    }
    for (const Marketplace::SkillCategory category : Marketplace::allSkillCategories) {
        EXPECT_EQ(Marketplace::skillCategoryFromServerID(Marketplace::serverID(category)), category);
        EXPECT_EQ(Marketplace::skillCategoryFromRaw(Marketplace::raw(category)), category);
    }
    // Text that names no category gives nullopt, not a default. That includes "Developer", since
    // server IDs are matched with their letter case.
    EXPECT_EQ(Marketplace::connectionCategoryFromServerID(u"Developer"_s), std::nullopt);
    EXPECT_EQ(Marketplace::skillCategoryFromRaw(u"devops"_s), std::nullopt);
    EXPECT_EQ(Marketplace::fromRaw<Marketplace::Runs>(u"On the machine"_s), Marketplace::Runs::machine);
    EXPECT_EQ(Marketplace::fromRaw<Marketplace::SkillFilter>(u"Not used"_s), Marketplace::SkillFilter::notUsed);
    EXPECT_EQ(Marketplace::raw(Marketplace::ConnectionFilter::yours), u"Your own"_s);
    // The raw text is not the enumerator's name: SignInFilter has a value called none, yet the
    // text "none" finds nothing.
    EXPECT_EQ(Marketplace::fromRaw<Marketplace::SignInFilter>(u"none"_s), std::nullopt);
}

TEST(Marketplace, HasMatchesWholeTokensOrPiecesOfText)
{
    // A plain word has to equal a whole token, so "docs" is found in "docs-site" but "doc" is not
    // found in "documents". A word with punctuation in it, such as "next.js" or "best-practices",
    // is looked for as a piece of the text. Neither way turns "Next.js" into "nextjs". Letter case
    // is ignored, and an empty list of words matches nothing.
    const struct
    {
        QString text;
        QStringList words;
        bool expected;
    } cases[] = {
        { u"e2e tests"_s, { u"e2e"_s }, true },
        { u"docs-site"_s, { u"docs"_s }, true },
        { u"documents"_s, { u"doc"_s }, false },
        { u"Built with Next.js"_s, { u"next.js"_s }, true },
        { u"Built with Next.js"_s, { u"nextjs"_s }, false },
        { u"Uses NEXTJS"_s, { u"nextjs"_s }, true },
        { u"follow best-practices"_s, { u"best-practices"_s }, true },
        { u"Zürich café"_s, { u"café"_s }, true },
        { u"anything"_s, {}, false },
        { u""_s, { u"a"_s }, false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Marketplace::has(c.text, c.words), c.expected) << c.text.toStdString();
}

TEST(Marketplace, EntryCategoriesFromLabelsElseFromWords)
{
    using Marketplace::ConnectionCategory;
    using Kinds = QList<ConnectionCategory>;
    // A label may be the shown name, the key or the short form, in any of these letter cases, and
    // still names the same category.
    for (const QString &label : { u"Developer Tools"_s, u"developer-tools"_s, u"developer"_s, u"DEVELOPER"_s })
        EXPECT_EQ(
            Marketplace::categories(marketEntry(u"x/y"_s, {}, { label })), Kinds { ConnectionCategory::developer })
            << label.toStdString();
    // The answer comes in the order of the categories, not of the labels: monitoring is given
    // first here but data leads the result.
    EXPECT_EQ(Marketplace::categories(marketEntry(u"x/y"_s, {}, { u"monitoring"_s, u"Data"_s })),
        (Kinds { ConnectionCategory::data, ConnectionCategory::monitoring }));
    // A label no category knows falls back to the words; the "github" of the namespace is a
    // token as well as "postgres".
    const Kinds postgres { ConnectionCategory::developer, ConnectionCategory::data };
    EXPECT_EQ(Marketplace::categories(marketEntry(u"io.github.acme/postgres-mcp"_s, {}, { u"storage"_s })), postgres);
    // Without "github" in the namespace, "postgres" is the one word left to match, so developer
    // drops out and data remains.
    EXPECT_EQ(Marketplace::categories(marketEntry(u"com.acme/postgres-mcp"_s, {})), Kinds { ConnectionCategory::data });
    // The title and the description are searched along with the name. "Stripe" in one gives
    // payments, and "Sentry" in the other gives monitoring.
    McpCatalogEntry described = marketEntry(u"com.example/tool"_s, {});
    described.title = u"Stripe"_s;
    described.description = u"Read Sentry alerts"_s;
    EXPECT_EQ(
        Marketplace::categories(described), (Kinds { ConnectionCategory::payments, ConnectionCategory::monitoring }));
    EXPECT_TRUE(Marketplace::categories(marketEntry(u"com.example/nothing"_s, {})).isEmpty());

    using Marketplace::SkillCategory;
    EXPECT_EQ(
        Marketplace::categories(u"site"_s, u"Pages in Next.js"_s), QList<SkillCategory> { SkillCategory::coding });
    // Skills are matched by name even when the description is empty. Testing leads although "pdf"
    // comes first in the name, so the order is again that of the categories.
    EXPECT_EQ(Marketplace::categories(u"pdf-tests"_s, u""_s),
        (QList<SkillCategory> { SkillCategory::testing, SkillCategory::research }));
}

TEST(Marketplace, RunsAndSignInWithoutAServerRecord)
{
    using Marketplace::SignIn;
    using K = McpDraft::Kind;
    // An entry with no way to run it gives nullopt for each question. That is different from
    // SignIn::none, which says that no sign-in is needed.
    const McpCatalogEntry none = marketEntry(u"a/b"_s, {});
    EXPECT_EQ(Marketplace::runs(none), std::nullopt);
    EXPECT_EQ(Marketplace::signIn(none, std::nullopt), std::nullopt);
    EXPECT_EQ(Marketplace::signInWords(none, std::nullopt), std::nullopt);
    // When an entry offers both a package and a remote, the remote wins, whatever the order of the
    // ways.
    EXPECT_EQ(Marketplace::runs(marketEntry(u"a/b"_s, { K::npm, K::remote })), Marketplace::Runs::remote);
    EXPECT_EQ(Marketplace::runs(marketEntry(u"a/b"_s, { K::pypi })), Marketplace::Runs::machine);

    // A known sign-in kind beats the ways: "oauth" on an npm entry still means a sign-in. Kinds
    // are matched with their letter case, so "OAuth" is unknown and is treated like an unset or
    // empty kind. Then the ways decide: a remote is taken to need a sign-in, a package is not.
    const struct
    {
        std::optional<QString> kind;
        QList<K> ways;
        SignIn expected;
    } cases[] = {
        { u"none"_s, { K::remote }, SignIn::none },
        { u"oauth"_s, { K::npm }, SignIn::signIn },
        { u"sign-in"_s, { K::npm }, SignIn::signIn },
        { u"signIn"_s, { K::npm }, SignIn::signIn },
        { u"key"_s, { K::remote }, SignIn::key },
        { u"OAuth"_s, { K::npm }, SignIn::none },
        { u"OAuth"_s, { K::remote }, SignIn::signIn },
        { std::nullopt, { K::remote }, SignIn::signIn },
        { std::nullopt, { K::npm }, SignIn::none },
        { u""_s, { K::pypi }, SignIn::none },
    };
    for (const auto &c : cases) {
        McpCatalogEntry entry = marketEntry(u"a/b"_s, c.ways);
        entry.signInKind = c.kind;
        EXPECT_EQ(Marketplace::signIn(entry, std::nullopt), c.expected) << c.kind.value_or(u"-"_s).toStdString();
        // Whether a key may be left out is read from the server's header fields, so without a
        // record the answer is false.
        EXPECT_FALSE(Marketplace::keyOptional(entry, std::nullopt));
    }
}

TEST(Marketplace, SignInFromTheServerRecord)
{
    using Marketplace::SignIn;
    using K = McpDraft::Kind;
    using F = McpCatalogField::Kind;
    const McpCatalogEntry remote = marketEntry(u"a/b"_s, { K::remote });
    // Only secret headers bear on a key. One that isn't required gives no sign-in with an optional
    // key, while a required one gives Key even next to an optional one. The required X-Team header
    // is not secret, so its case ends like the one with no headers: Sign in.
    const struct
    {
        QList<McpCatalogField> headers;
        SignIn expected;
        bool optional;
        QString words;
    } cases[] = {
        { { marketField(F::header, u"X-Key"_s, true, false) }, SignIn::none, true, u"No sign-in (key optional)"_s },
        { { marketField(F::header, u"X-Key"_s, true, false), marketField(F::header, u"X-Other"_s, true, true) },
            SignIn::key, false, u"Key"_s },
        { { marketField(F::header, u"X-Team"_s, false, true) }, SignIn::signIn, false, u"Sign in"_s },
        { {}, SignIn::signIn, false, u"Sign in"_s },
    };
    for (const auto &c : cases) {
        const McpCatalogServer server = marketRemoteServer(c.headers);
        EXPECT_EQ(Marketplace::signIn(remote, server), c.expected);
        EXPECT_EQ(Marketplace::keyOptional(remote, server), c.optional);
        EXPECT_EQ(Marketplace::signInWords(remote, server), c.words);
    }

    // Packages: the npm one first, a secret in its environment or arguments needs a key.
    McpCatalogServer packaged;
    // The npm package stands second but is the one read. Its LEVEL is required but not secret, so
    // no sign-in is needed, although the pypi package before it has a secret TOKEN.
    packaged.packages = {
        { K::pypi, u"py-tool"_s, u"1"_s, { marketField(F::env, u"TOKEN"_s, true, true) }, {} },
        { K::npm, u"npm-tool"_s, u"1"_s, { marketField(F::env, u"LEVEL"_s, false, true) }, {} },
    };
    const McpCatalogEntry machine = marketEntry(u"a/b"_s, { K::npm, K::pypi });
    EXPECT_EQ(Marketplace::signIn(machine, packaged), SignIn::none);
    EXPECT_FALSE(Marketplace::keyOptional(machine, packaged));
    // The argument is secret but not required, and it still gives a key. A package's secret counts
    // either way, unlike an optional secret header on a remote.
    packaged.packages[1].arguments = { marketField(F::argument, u"--token"_s, true, false) };
    EXPECT_EQ(Marketplace::signIn(machine, packaged), SignIn::key);
    // With the npm package gone the pypi one is read, and now its TOKEN asks for the key.
    packaged.packages.removeAt(1);
    EXPECT_EQ(Marketplace::signIn(machine, packaged), SignIn::key);
    // An empty record has no package and so no secret to ask for, which leaves a package entry
    // with no sign-in.
    EXPECT_EQ(Marketplace::signIn(machine, McpCatalogServer {}), SignIn::none);
    // An entry reached only as a package ignores the server's remote.
    EXPECT_EQ(Marketplace::signIn(machine, marketRemoteServer({})), SignIn::none);
    // A remote that agents can't reach is no usable remote.
    McpCatalogServer plain = marketRemoteServer({ marketField(F::header, u"X-Key"_s, true, true) });
    // The header is secret and required, so the answer would be key if this remote were read. With
    // a plain http address it is passed over, and nothing is left to ask for a key.
    plain.remotes[0].url = u"http://mcp.example.com"_s;
    EXPECT_EQ(Marketplace::signIn(remote, plain), SignIn::none);
}

TEST(Marketplace, ShowsAppliesBothCatalogFilters)
{
    using Marketplace::Runs;
    using Marketplace::SignInFilter;
    using K = McpDraft::Kind;
    const McpCatalogEntry none = marketEntry(u"a/b"_s, {});
    // An entry with no ways gets past the two settings that filter nothing out, anywhere and any.
    // Each narrower setting hides it.
    EXPECT_TRUE(Marketplace::shows(none, Runs::anywhere, SignInFilter::any, std::nullopt));
    for (const Runs runs : { Runs::remote, Runs::machine })
        EXPECT_FALSE(Marketplace::shows(none, runs, SignInFilter::any, std::nullopt));
    // Even the filter for no sign-in hides the entry, because its sign-in is unknown rather than
    // none.
    for (const SignInFilter filter : { SignInFilter::none, SignInFilter::signIn, SignInFilter::key })
        EXPECT_FALSE(Marketplace::shows(none, Runs::anywhere, filter, std::nullopt));

    const McpCatalogEntry both = marketEntry(u"a/b"_s, { K::remote, K::npm });
    // The runs filter asks whether the entry offers that way, not which way runs() would prefer,
    // so an entry with both is shown under machine and under remote. Its sign-in is still judged
    // as a remote's, so it passes signIn here and fails key and none below.
    EXPECT_TRUE(Marketplace::shows(both, Runs::machine, SignInFilter::signIn, std::nullopt));
    EXPECT_TRUE(Marketplace::shows(both, Runs::remote, SignInFilter::any, std::nullopt));
    EXPECT_FALSE(Marketplace::shows(both, Runs::remote, SignInFilter::key, std::nullopt));
    EXPECT_FALSE(Marketplace::shows(both, Runs::remote, SignInFilter::none, std::nullopt));
    const McpCatalogEntry local = marketEntry(u"a/b"_s, { K::pypi });
    EXPECT_FALSE(Marketplace::shows(local, Runs::remote, SignInFilter::any, std::nullopt));
    // A pypi entry without a record needs no sign-in, so it passes both filters at once.
    EXPECT_TRUE(Marketplace::shows(local, Runs::machine, SignInFilter::none, std::nullopt));
}

TEST(Marketplace, VerifiedServersAndSkills)
{
    McpCatalogEntry entry = marketEntry(u"com.example/tool"_s, {});
    // An entry whose known flag was not set is no more verified than one where it is false. The
    // flag has to be true, or the name has to be a recommended one, as in the check on
    // McpCatalog::recommended() below.
    EXPECT_FALSE(Marketplace::verified(entry));
    // The last argument asks for verified entries alone. With false, an unverified entry is shown
    // too.
    EXPECT_TRUE(Marketplace::shows(entry, false));
    EXPECT_FALSE(Marketplace::shows(entry, true));
    entry.known = false;
    EXPECT_FALSE(Marketplace::verified(entry));
    entry.known = true;
    EXPECT_TRUE(Marketplace::shows(entry, true));
    EXPECT_TRUE(Marketplace::verified(marketEntry(McpCatalog::recommended()[1], {})));

    // The number pins the length of the owner list, so a change to the list has to be made here as
    // well.
    EXPECT_EQ(Marketplace::verifiedOwners().size(), 16);
    // The owner is the first part of the repo that isn't empty, so "//anthropics/skills" gives
    // "anthropics", and it is compared without regard to letter case. A recommended skill passes
    // whoever owns it. An empty text or a lone slash has no owner and is not verified.
    const struct
    {
        QString repo;
        bool recommended;
        bool expected;
    } cases[] = {
        { u"Vercel-Labs/skills"_s, false, true },
        { u"//anthropics/skills"_s, false, true },
        { u"someone/skills"_s, false, false },
        { u"someone/skills"_s, true, true },
        { u""_s, false, false },
        { u"/"_s, false, false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Marketplace::verifiedSkill(c.repo, c.recommended), c.expected) << c.repo.toStdString();

    using Marketplace::RunsCodeFilter;
    // nullopt means it isn't known whether the skill runs code. Such a skill is shown under any,
    // but under neither no nor yes.
    const struct
    {
        std::optional<bool> runsCode;
        bool any, no, yes;
    } code[] = { { std::nullopt, true, false, false }, { false, true, true, false }, { true, true, false, true } };
    for (const auto &c : code) {
        EXPECT_EQ(Marketplace::shows(c.runsCode, RunsCodeFilter::any), c.any);
        EXPECT_EQ(Marketplace::shows(c.runsCode, RunsCodeFilter::no), c.no);
        EXPECT_EQ(Marketplace::shows(c.runsCode, RunsCodeFilter::yes), c.yes);
    }
}

TEST(Marketplace, StateOfAPlatformSignIn)
{
    using State = Marketplace::ConnectionState;
    PlatformMcp mcp(u"linear"_s, u"Linear"_s,
        PlatformMcp::Run::remote(u"https://mcp.linear.app/mcp"_s, u"streamable-http"_s), {}, {}, {}, std::nullopt,
        std::nullopt);
    // The sign-in is tied to its credential by ID. The credential held below has the same ID and
    // no key, and being held is enough to tell an ended sign-in from one that never took place.
    mcp.signIn = u"linear-sign-in"_s;
    const QList<PlatformCredential> held { marketCredential(u"linear-sign-in"_s, std::nullopt) };
    // The cases show which input wins. A sign-in under way or pending gives waiting, even over a
    // signed-in state. A reported signed-in state comes next. After that a held credential turns
    // needsSignIn into expired, even where the key is optional, and gives signedIn without a name
    // when there is no report at all. With nothing held, an optional key gives noSignIn and
    // otherwise the connection is notConnected.
    const struct
    {
        std::optional<McpSignInState> signIn;
        bool signingIn;
        QList<PlatformCredential> credentials;
        bool keyOptional;
        State expected;
    } cases[] = {
        { McpSignInState::signedIn(u"ada"_s), true, held, false, State::waiting() },
        { McpSignInState::pending(), false, held, true, State::waiting() },
        { McpSignInState::signedIn(u"ada"_s), false, {}, true, State::signedIn(u"ada"_s) },
        { McpSignInState::needsSignIn(), false, {}, true, State::noSignIn() },
        { std::nullopt, false, {}, true, State::noSignIn() },
        { McpSignInState::needsSignIn(), false, held, true, State::expired() },
        { McpSignInState::needsSignIn(), false, held, false, State::expired() },
        { McpSignInState::needsSignIn(), false, {}, false, State::notConnected() },
        { std::nullopt, false, held, false, State::signedIn() },
        { std::nullopt, false, {}, false, State::notConnected() },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        // The cases have no names, so the index is printed to tell which one failed.
        EXPECT_EQ(Marketplace::state(mcp, c.signIn, c.signingIn, c.credentials, {}, c.keyOptional), c.expected)
            << "case " << i;
    }
}

TEST(Marketplace, StateOfKeysAndOfConnectionsWithout)
{
    using State = Marketplace::ConnectionState;
    // Two inputs need a credential: API_KEY in the environment uses "b" and the X-Auth header uses
    // "a". LEVEL is a literal and needs nothing.
    PlatformMcp mcp(u"tool"_s, u"Tool"_s, PlatformMcp::Run::npm(u"tool"_s, u"1"_s, u"tool"_s),
        { { u"API_KEY"_s, PlatformMcp::Input::credential(u"b"_s) },
            { u"LEVEL"_s, PlatformMcp::Input::literal(u"1"_s) } },
        { { u"X-Auth"_s, PlatformMcp::Input::credential(u"a"_s) } }, {}, std::nullopt, std::nullopt);
    const QStringList keys { u"KEY_A"_s, u"KEY_B"_s };
    const QList<PlatformCredential> fine { marketCredential(u"a"_s, u"KEY_A"_s), marketCredential(u"b"_s, u"KEY_B"_s) };
    // The IDs are listed with the environment before the headers, which gives "b, a" and not
    // alphabetical order.
    EXPECT_EQ(Marketplace::state(mcp, std::nullopt, false, fine, keys, false), State::keySaved(u"b, a"_s));
    // Credential "b" is held, but its KEY_B is not among the saved keys, so it counts as missing.
    // The state names the input to fill, API_KEY, and not the credential.
    EXPECT_EQ(Marketplace::state(mcp, std::nullopt, false, fine, { u"KEY_A"_s }, false), State::needsKey(u"API_KEY"_s));
    // fine[1] is credential "b", so "a" is the one missing and the header that uses it is named.
    EXPECT_EQ(Marketplace::state(mcp, std::nullopt, false, { fine[1] }, keys, false), State::needsKey(u"X-Auth"_s));
    // A credential that exists without a key is no better than one that is absent.
    EXPECT_EQ(
        Marketplace::state(mcp, std::nullopt, false, { marketCredential(u"b"_s, std::nullopt), fine[0] }, keys, false),
        State::needsKey(u"API_KEY"_s));
    // A sign-in under way also comes before missing keys: with nothing held and nothing saved the
    // state is still waiting.
    EXPECT_EQ(Marketplace::state(mcp, std::nullopt, true, {}, {}, false), State::waiting());

    // No credential inputs: only a plain streamable remote of the person's own is unconnected.
    PlatformMcp plain(u"r"_s, u"R"_s, PlatformMcp::Run::remote(u"https://r.example.com"_s, u"streamable-http"_s), {},
        {}, {}, std::nullopt, std::nullopt);
    EXPECT_EQ(Marketplace::state(plain, std::nullopt, false, {}, {}, false), State::notConnected());
    PlatformMcp fromCatalog = plain;
    // The registry source is the one difference from the plain remote, and it is enough to change
    // notConnected into noSignIn.
    fromCatalog.setRegistrySource(u"com.example/r"_s, u"1.0"_s);
    EXPECT_EQ(Marketplace::state(fromCatalog, std::nullopt, false, {}, {}, false), State::noSignIn());
    PlatformMcp withHeader = plain;
    // The header is a literal, so no credential is involved, but having any header at all takes
    // the remote out of the unconnected case.
    withHeader.headers.insert(u"X-Team"_s, PlatformMcp::Input::literal(u"t"_s));
    EXPECT_EQ(Marketplace::state(withHeader, std::nullopt, false, {}, {}, false), State::noSignIn());
    PlatformMcp sse = plain;
    sse.run = PlatformMcp::Run::remote(u"https://r.example.com"_s, u"sse"_s);
    EXPECT_EQ(Marketplace::state(sse, std::nullopt, false, {}, {}, false), State::noSignIn());
}

TEST(Marketplace, StateWordsAndFixes)
{
    using State = Marketplace::ConnectionState;
    using W = State::Words;
    // The two states that need the person, needsKey and expired, are also the two that offer a
    // fix. notConnected is neither. The name passed to words() shows up in the waiting text.
    const struct
    {
        State state;
        W words;
        bool needsYou;
        std::optional<QString> fix;
    } cases[] = {
        { State::needsKey(u"API_KEY"_s), { u"Needs a key"_s, u"API_KEY"_s }, true, u"Paste a key"_s },
        { State::signedIn(), { u"Signed in"_s, std::nullopt }, false, std::nullopt },
        { State::signedIn(u"ada"_s), { u"Signed in as ada"_s, std::nullopt }, false, std::nullopt },
        { State::keySaved(u"a, b"_s), { u"Key saved"_s, u"a, b"_s }, false, std::nullopt },
        { State::notConnected(), { u"Not connected"_s, std::nullopt }, false, std::nullopt },
        { State::waiting(), { u"Waiting for Linear… finish in your browser"_s, std::nullopt }, false, std::nullopt },
        { State::expired(), { u"Sign-in ended"_s, u"Reconnect to sign in again"_s }, true, u"Reconnect"_s },
        { State::noSignIn(), { u"No sign-in needed"_s, std::nullopt }, false, std::nullopt },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.state.words(u"Linear"_s), c.words);
        EXPECT_EQ(c.state.needsYou(), c.needsYou);
        EXPECT_EQ(c.state.fix(), c.fix);
    }
    // The account name is part of the comparison, and a missing name is not equal to an empty one.
    EXPECT_NE(State::signedIn(u"a"_s), State::signedIn(u"b"_s));
    EXPECT_NE(State::signedIn(), State::signedIn(u""_s));
}

TEST(Marketplace, ChipsKeepTheFirstAndCountTheRest)
{
    const QStringList items { u"a"_s, u"b"_s, u"c"_s };
    // Two of the three items are kept and the 1 is what is left over. Asking for 5 keeps all three
    // and leaves 0, so the rest never becomes negative.
    EXPECT_EQ(Marketplace::chips(items, 2), (Marketplace::Chips { { u"a"_s, u"b"_s }, 1 }));
    EXPECT_EQ(Marketplace::chips(items, 5), (Marketplace::Chips { items, 0 }));
    EXPECT_EQ(Marketplace::chips(items, 0), (Marketplace::Chips { {}, 3 }));
    // A negative count is read as none rather than reaching outside the list.
    EXPECT_EQ(Marketplace::chips(items, -1), (Marketplace::Chips { {}, 3 }));
    EXPECT_EQ(Marketplace::chips({}, 2), (Marketplace::Chips { {}, 0 }));
}
