/*
 * Pins the exact words and choices behind the server catalog: what an entry says about itself, how
 * a field is labelled, which entries the shelf shows and which ids and commands are derived. Most
 * tests run a table of rows through one function, with a trace that identifies the failing row.
 * Entries come from a helper that fixes the version at 1.2.0, which is why that number returns in
 * the expected facts. The shelf test takes its names from McpCatalog::recommended(), so it follows
 * changes to that list as long as the positions it uses exist.
 */
#include "Library/McpCatalog.h"

#include "Library/McpCatalogEntry.h"
#include "Library/McpCatalogField.h"
#include "Library/McpCatalogServer.h"
#include "Support/WholeMatch.h"

#include <QSet>

#include <limits>
#include <string>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Way = McpDraft::Kind;
using Reasons = QList<McpCatalogEntry::NotAddable>;
using Facts = QList<std::pair<QString, QString>>;

// Description comes last here but third in the constructor, after title. Both are optional
// strings, so swapping them would still compile and only show up as wrong words.
McpCatalogEntry wordsEntry(const QString &name, std::optional<QString> title = std::nullopt, QList<Way> ways = {},
    Reasons reasons = {}, std::optional<QString> description = std::nullopt)
{
    return McpCatalogEntry(name, std::move(title), std::move(description), u"1.2.0"_s, u"active"_s, std::nullopt,
        std::move(ways), std::move(reasons), std::nullopt);
}

// Keeps order and duplicates, so a comparison notices an entry that is shown twice or out of
// place.
QStringList shelfNames(const QList<McpCatalogEntry> &entries)
{
    QStringList names;
    for (const McpCatalogEntry &entry : entries)
        names.append(entry.name);
    return names;
}

TEST(McpCatalogTest, RecommendedHoldsEightDistinctRegistryNames)
{
    // The part before the slash needs at least one dot, so "io.github.acme/files" fits and
    // "acme/files" does not. Capitals are refused on both sides.
    static const WholeMatch registryName(u"[a-z0-9]+(\\.[a-z0-9-]+)+/[a-z0-9._-]+"_s);
    const auto &names = McpCatalog::recommended();
    // The set folds duplicates together, so 8 is the number of distinct names.
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), 8);
    for (const QString &name : names)
        EXPECT_TRUE(registryName.matches(name)) << name.toStdString();
    EXPECT_EQ(
        McpCatalog::recommendedLine, u"Popular servers from the official registry. They’re still third-party code.");
}

TEST(McpCatalogTest, DisplayTitleIsTheTitleUnlessBlankElseWordsOfTheName)
{
    struct Case
    {
        QString name;
        std::optional<QString> title;
        QString shown;
    };
    // Without a usable title, the text after the slash is split at dots, hyphens and underscores,
    // empty pieces are skipped and words get a capital: "Mcp.iOS--tools/" gives "MCP IOS Tools". A
    // title of nothing but white space counts as missing, but one with visible text is shown
    // untouched, leading spaces included. "db" becomes "Db" here, whereas field labels write it
    // "DB".
    for (const Case &c : {
             Case { u"io.github.acme/weather-mcp_server"_s, std::nullopt, u"Weather MCP Server"_s },
             Case { u"io.github.acme/weather"_s, u"   "_s, u"Weather"_s },
             Case { u"io.github.acme/weather"_s, u"\t "_s, u"Weather"_s },
             Case { u"io.github.acme/weather"_s, u"  Acme Weather"_s, u"  Acme Weather"_s },
             Case { u"io.github.acme/weather"_s, u""_s, u"Weather"_s },
             Case { u"com.example/Mcp.iOS--tools/"_s, std::nullopt, u"MCP IOS Tools"_s },
             Case { u"plain"_s, std::nullopt, u"Plain"_s },
             Case { u"a/ärger_db"_s, std::nullopt, u"Ärger Db"_s },
         }) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(wordsEntry(c.name, c.title).displayTitle(), c.shown);
    }
}

TEST(McpCatalogTest, KindWordsPreferRemoteThenMachineThenContainer)
{
    struct Case
    {
        QList<Way> ways;
        Reasons reasons;
        QString words;
    };
    // Remote wins even when it is listed after npm. The container word is found behind a nuget
    // reason too, so the reasons are searched beyond the first, unlike in the can't-add words. If
    // nothing fits, the result is an empty string, not an absent one.
    for (const Case &c : {
             Case { { Way::npm, Way::remote }, {}, u"Remote"_s },
             Case { { Way::pypi }, {}, u"On the machine"_s },
             Case { {}, { { u"nuget"_s, u"x"_s }, { u"oci"_s, u"y"_s } }, u"Container"_s },
             Case { {}, { { u"nuget"_s, u"x"_s } }, QString() },
             Case { {}, {}, QString() },
         }) {
        SCOPED_TRACE(c.words.toStdString());
        EXPECT_EQ(wordsEntry(u"a/b"_s, std::nullopt, c.ways, c.reasons).kindWords(), c.words);
    }
}

TEST(McpCatalogTest, CantAddWordsComeFromTheFirstReason)
{
    struct Case
    {
        Reasons reasons;
        QString line;
        QString detail;
        QString runs;
    };
    // Only the first reason counts. Known codes such as oci have fixed wording and ignore the
    // sentence that comes with them. For other codes the sentence is used: "Needs Docker." loses
    // its capital in both texts, but its full stop only in the short line. Dots at both ends go
    // from the short line and stay in the detail, and the detail alone turns the straight
    // apostrophe into a curly one. With no reasons at all, a general sentence is given.
    for (const Case &c :
        {
            Case { { { u"oci"_s, u"ignored"_s }, { u"http"_s, u"x"_s } },
                u"Can’t be added: runs as a container image"_s,
                u"Can’t be added: it runs as a container image, and agents’ machines don’t run containers yet."_s,
                u"Container image"_s },
            Case { { { u"nuget"_s, u"x"_s } }, u"Can’t be added: a .NET package"_s,
                u"Can’t be added: it’s a .NET package, and agents’ machines don’t have a .NET toolchain yet."_s,
                u".NET package"_s },
            Case { { { u"cargo"_s, u"x"_s } }, u"Can’t be added: a Rust package"_s,
                u"Can’t be added: it’s a Rust package, and agents’ machines don’t have a Rust toolchain yet."_s,
                u"Rust package"_s },
            Case { { { u"mcpb"_s, u"x"_s } }, u"Can’t be added: an MCP bundle"_s,
                u"Can’t be added: it’s an MCP bundle, and agents’ machines can’t run bundles yet."_s, u"MCP bundle"_s },
            Case { { { u"http"_s, u"x"_s } }, u"Can’t be added: plain http, not https"_s,
                u"Can’t be added: its address is plain http, not https."_s, u"Remote over plain http"_s },
            Case { { { u"deleted"_s, u"x"_s } }, u"Can’t be added: it was removed from the registry"_s,
                u"Can’t be added: it was removed from the registry."_s, u"Can’t run here"_s },
            Case { { { u"docker"_s, u"Needs Docker."_s } }, u"Can’t be added: needs Docker"_s,
                u"Can’t be added: needs Docker."_s, u"Can’t run here"_s },
            Case { { { u"gone"_s, u"It's gone."_s } }, u"Can’t be added: it's gone"_s, u"Can’t be added: it’s gone."_s,
                u"Can’t run here"_s },
            Case { { { u"odd"_s, u"..Only on Windows.."_s } }, u"Can’t be added: only on Windows"_s,
                u"Can’t be added: ..Only on Windows.."_s, u"Can’t run here"_s },
            Case { {}, u"Can’t be added: nothing here can run on an agent’s machine"_s,
                u"Can’t be added: nothing in it can run on an agent’s machine."_s, u"Can’t run here"_s },
        }) {
        SCOPED_TRACE(c.line.toStdString());
        const McpCatalogEntry entry = wordsEntry(u"a/b"_s, std::nullopt, {}, c.reasons);
        EXPECT_EQ(entry.cantAddLine(), c.line);
        EXPECT_EQ(entry.cantAddDetail(), c.detail);
        // Without a server there is no package to name, so the facts are just RUNS and VERSION, in
        // that order.
        EXPECT_EQ(entry.cantAddFacts(std::nullopt), (Facts { { u"RUNS"_s, c.runs }, { u"VERSION"_s, u"1.2.0"_s } }));
    }
    // One way to add the entry is enough to silence these words, even though a reason against its
    // oci package is still recorded.
    const McpCatalogEntry addable = wordsEntry(u"a/b"_s, std::nullopt, { Way::npm }, { { u"oci"_s, u"x"_s } });
    EXPECT_EQ(addable.cantAddLine(), std::nullopt);
    EXPECT_EQ(addable.cantAddDetail(), std::nullopt);
}

TEST(McpCatalogTest, CantAddFactsNameTheFirstOtherPackageOfAServer)
{
    const McpCatalogEntry entry = wordsEntry(u"a/b"_s, std::nullopt, {}, { { u"oci"_s, u"x"_s } });
    McpCatalogServer server;
    // A server with no other packages adds no row, so the count stays at two.
    EXPECT_EQ(entry.cantAddFacts(server).size(), 2);
    server.otherPackages = { u"ghcr.io/acme/b:1"_s, u"Acme.B"_s };
    // Only the first of the two packages is named, and its row goes between RUNS and VERSION.
    EXPECT_EQ(entry.cantAddFacts(server),
        (Facts { { u"RUNS"_s, u"Container image"_s }, { u"PACKAGE"_s, u"ghcr.io/acme/b:1"_s },
            { u"VERSION"_s, u"1.2.0"_s } }));
}

TEST(McpCatalogTest, VerifiedWordsTurnTheNamespaceBackIntoADomain)
{
    struct Case
    {
        QString name;
        QString words;
    };
    // The labels before the slash are reversed, so "com.example.mcp" gives "mcp.example.com".
    // "io.github" followed by an account is worded as a GitHub account, but on its own it is an
    // ordinary domain, github.io. Empty labels from doubled or trailing dots are skipped.
    for (const Case &c : {
             Case { u"io.github.acme/weather"_s, u"Verified GitHub account"_s },
             Case { u"io.github/tool"_s, u"Verified domain github.io"_s },
             Case { u"com.example.mcp/tool"_s, u"Verified domain mcp.example.com"_s },
             Case { u"com..example./tool"_s, u"Verified domain example.com"_s },
         }) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(wordsEntry(c.name).verifiedWords(), c.words);
    }
}

TEST(McpCatalogTest, LabelsReadNamesAsWordsWithKnownCapitals)
{
    struct Case
    {
        QString name;
        QString label;
    };
    // Only the first word gets a capital, and the others are lowered unless they are among the
    // known abbreviations: "x-api-key" gives "X API key". "rhythm" stays lower, so lacking a, e,
    // i, o and u is not enough to be written in capitals. "Api key" comes back unchanged, and so
    // do names made only of separators, which would otherwise leave an empty label.
    for (const Case &c : {
             Case { u"API_KEY"_s, u"API key"_s },
             Case { u"GITHUB_PERSONAL_ACCESS_TOKEN"_s, u"Github personal access token"_s },
             Case { u"x-api-key"_s, u"X API key"_s },
             Case { u"PG_HOST"_s, u"PG host"_s },
             Case { u"k8s_token"_s, u"K8s token"_s },
             Case { u"smtp_xml_rhythm"_s, u"SMTP XML rhythm"_s },
             Case { u"--db-url"_s, u"DB URL"_s },
             Case { u"Api key"_s, u"Api key"_s },
             Case { u"--"_s, u"--"_s },
             Case { u"__"_s, u"__"_s },
             Case { u"port"_s, u"Port"_s },
         }) {
        SCOPED_TRACE(c.name.toStdString());
        const McpCatalogField field { McpCatalogField::Kind::env, c.name, true, std::nullopt, false, false,
            std::nullopt, {}, std::nullopt };
        EXPECT_EQ(field.label(), c.label);
    }
}

TEST(McpCatalogTest, ShelfFollowsTheRecommendedOrderAndTheSearch)
{
    const auto &names = McpCatalog::recommended();
    const McpCatalogEntry github = wordsEntry(names[0], u"GitHub"_s, { Way::remote });
    const McpCatalogEntry linear = wordsEntry(names[1], u"Linear"_s, { Way::remote }, {}, u"Issues and projects"_s);
    const McpCatalogEntry supabase = wordsEntry(names[3], u"Supabase"_s, { Way::npm });
    const McpCatalogEntry other = wordsEntry(u"com.example/linear-clone"_s, u"Linear clone"_s);
    // Supabase is in here twice and the order is jumbled, so the expected names show that the
    // shelf drops repeats and sorts by the recommended list.
    const QList<McpCatalogEntry> list { supabase, other, linear, supabase, github };

    EXPECT_EQ(shelfNames(McpCatalog::shelf(list, QString())), (QStringList { names[0], names[1], names[3] }));
    // A search of nothing but white space filters nothing, just like an empty one.
    EXPECT_EQ(shelfNames(McpCatalog::shelf({ supabase, linear }, u"  \n"_s)), (QStringList { names[1], names[3] }));
    // The search ignores case and outer spaces. The clone also has "linear" in its name and title,
    // but a search never brings in an entry that is not recommended.
    EXPECT_EQ(shelfNames(McpCatalog::shelf(list, u"LINEAR "_s)), QStringList { names[1] });
    // "projects" occurs only in Linear's description, so that text is searched as well.
    EXPECT_EQ(shelfNames(McpCatalog::shelf(list, u"projects"_s)), QStringList { names[1] });
    EXPECT_TRUE(McpCatalog::shelf(list, u"nothing like it"_s).isEmpty());
    EXPECT_TRUE(McpCatalog::shelf({ other }, QString()).isEmpty());
}

TEST(McpCatalogTest, AlternativeNamesALikePackageServerOfTheSameNamespace)
{
    const Reasons container { { u"oci"_s, u"x"_s } };
    const McpCatalogEntry image = wordsEntry(u"io.github.acme/files"_s, u"Files"_s, {}, container);
    const McpCatalogEntry npm = wordsEntry(u"io.github.acme/files-node"_s, u"Files for Node"_s, { Way::npm });
    // This name is shorter than "files", yet it still counts as alike. Having no title, it appears
    // in the sentence as "Fi", made from its name.
    const McpCatalogEntry pypi = wordsEntry(u"io.github.acme/fi"_s, std::nullopt, { Way::pypi, Way::remote });
    const McpCatalogEntry elsewhere = wordsEntry(u"com.example/files-node"_s, u"Files for Node"_s, { Way::npm });
    // Same namespace and a similar name, but no npm or PyPI package, so it is no alternative.
    const McpCatalogEntry remoteOnly = wordsEntry(u"io.github.acme/files-remote"_s, u"Files remote"_s, { Way::remote });
    const McpCatalogEntry unrelated = wordsEntry(u"io.github.acme/weather"_s, u"Weather"_s, { Way::npm });

    struct Case
    {
        QList<McpCatalogEntry> list;
        std::optional<QString> sentence;
    };
    // "Above" and "below" come from where the two entries stand in the list. The third row passes
    // over another namespace, a remote and an unlike name before it reaches the PyPI entry. In the
    // last row the image is not in the list, so there is no position to speak of and no sentence.
    for (const Case &c : {
             Case { { image, npm }, u"Files for Node, below, does the same as an npm package."_s },
             Case { { npm, image }, u"Files for Node, above, does the same as an npm package."_s },
             Case {
                 { elsewhere, remoteOnly, unrelated, image, pypi }, u"Fi, below, does the same as a PyPI package."_s },
             Case { { elsewhere, remoteOnly, unrelated, image }, std::nullopt },
             Case { { npm }, std::nullopt },
         }) {
        SCOPED_TRACE(c.sentence.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(McpCatalog::alternative(image, c.list), c.sentence);
    }
    // The only other entry is the container image, which has no package to suggest.
    EXPECT_EQ(McpCatalog::alternative(npm, { image, npm }), std::nullopt);
}

TEST(McpCatalogTest, CountWordsGroupDigitsAndQuoteTheSearch)
{
    EXPECT_EQ(McpCatalog::total(std::nullopt), std::nullopt);
    EXPECT_EQ(McpCatalog::total(1234), u"1,234"_s);
    EXPECT_EQ(McpCatalog::total(999), u"999"_s);
    EXPECT_EQ(McpCatalog::total(1234567), u"1,234,567"_s);
    // The total is grouped and the search is trimmed before it is quoted.
    EXPECT_EQ(McpCatalog::countWords(12, 1234, u" git\n"_s), u"12 of 1,234 for “git”"_s);
    EXPECT_EQ(McpCatalog::countWords(3, std::nullopt, u"db"_s), u"3 for “db”"_s);
    // The count shown is left ungrouped, unlike the total: "1234 of 1,234".
    EXPECT_EQ(McpCatalog::countWords(1234, 1234, u"a"_s), u"1234 of 1,234 for “a”"_s);
    // A blank search gives no words at all, whatever the numbers are.
    EXPECT_EQ(McpCatalog::countWords(3, 10, u"  \t"_s), std::nullopt);
}

TEST(McpCatalogTest, StepMovesWithinTheList)
{
    const QStringList ids { u"a"_s, u"b"_s, u"c"_s };
    struct Case
    {
        std::optional<QString> current;
        qint64 by;
        std::optional<QString> landed;
    };
    // A missing or unknown current id counts as the first one, so a step of 1 from nothing lands
    // on "b". Steps stop at the ends and do not wrap. The extreme steps need the full 64 bits: cut
    // to 32, the largest would become -1 and land on "a", and the smallest would become 0 and stay
    // on "c".
    for (const Case &c : {
             Case { u"c"_s, 1, u"c"_s },
             Case { std::nullopt, 1, u"b"_s },
             Case { u"x"_s, -1, u"a"_s },
             Case { u"b"_s, -1, u"a"_s },
             Case { u"b"_s, 0, u"b"_s },
             Case { u"a"_s, std::numeric_limits<qint64>::max(), u"c"_s },
             Case { u"c"_s, std::numeric_limits<qint64>::min(), u"a"_s },
         }) {
        SCOPED_TRACE(c.current.value_or(u"(none)"_s).toStdString() + " by " + std::to_string(c.by));
        EXPECT_EQ(McpCatalog::step(ids, c.current, c.by), c.landed);
    }
    // With no ids there is nowhere to land, even when a current id is given.
    EXPECT_EQ(McpCatalog::step({}, u"a"_s, 1), std::nullopt);
}

TEST(McpCatalogTest, FreeIdAvoidsConnectionsAndCredentialsWithinFortyCharacters)
{
    const QString forty = QString(40, u'a');
    struct Case
    {
        QString base;
        QSet<QString> taken;
        QStringList credentials;
        QString id;
    };
    // A taken connection blocks an id by exact match. A credential blocks it when it equals the id
    // or continues it after a hyphen, so "github-token" blocks "github" but "githubber" does not.
    // In the sixth row 2 is taken and "github-3-token" blocks 3, which leaves 4. A suffix must fit
    // within forty characters, so the base is cut: 38 letters plus "-2".
    for (const Case &c : {
             Case { u"github"_s, {}, {}, u"github"_s },
             Case { u"github"_s, { u"github"_s }, {}, u"github-2"_s },
             Case { u"github"_s, {}, { u"github-token"_s }, u"github-2"_s },
             Case { u"github"_s, {}, { u"github"_s }, u"github-2"_s },
             Case { u"github"_s, {}, { u"githubber"_s, u"git"_s }, u"github"_s },
             Case { u"github"_s, { u"github"_s, u"github-2"_s }, { u"github-3-token"_s }, u"github-4"_s },
             Case { forty, { forty }, {}, QString(38, u'a') + u"-2"_s },
             Case { forty, { forty, QString(38, u'a') + u"-2"_s }, {}, QString(38, u'a') + u"-3"_s },
         }) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(McpCatalog::freeId(c.base, c.taken, c.credentials), c.id);
    }

    QSet<QString> all { u"github"_s };
    // Takes every numbered id up to 99, after which freeId turns to a random tail.
    for (int n = 2; n <= 99; ++n)
        all.insert(u"github-"_s + QString::number(n));
    // A fixed generator makes the tail predictable: it is the first eight hex digits, in lower
    // case.
    const QUuid fixed(u"0123ABCD-4567-89ab-cdef-0123456789ab"_s);
    EXPECT_EQ(McpCatalog::freeId(u"github"_s, all, {}, [&fixed] { return fixed; }), u"github-0123abcd"_s);
    // Without a generator the tail differs from call to call, so only its shape can be checked.
    static const WholeMatch randomTail(u"github-[0-9a-f]{8}"_s);
    EXPECT_TRUE(randomTail.matches(McpCatalog::freeId(u"github"_s, all, {})));

    QSet<QString> longTaken { forty };
    for (int n = 2; n <= 99; ++n) {
        // The base has to be cut by the length of the suffix, as freeId does it: "-9" leaves 38
        // letters and "-10" leaves 37. With a fixed cut some numbered ids would still be free and
        // the random tail would never be reached.
        const QString suffix = u"-"_s + QString::number(n);
        longTaken.insert(forty.left(40 - suffix.size()) + suffix);
    }
    const QString last = McpCatalog::freeId(forty, longTaken, {}, [&fixed] { return fixed; });
    // The hyphen and eight digits take nine places, so 31 letters of the base remain.
    EXPECT_EQ(last, QString(31, u'a') + u"-0123abcd"_s);
    EXPECT_EQ(last.size(), 40);
}

TEST(McpCatalogTest, NpmBinsReadTheManifestsBinMember)
{
    struct Case
    {
        QByteArray manifest;
        QString package;
        QStringList bins;
    };
    // For an object the commands are its keys, sorted with capitals first, so "Beta" precedes
    // "alpha". A string means one command named after the package without its scope: "@scope/pkg"
    // gives "pkg", taken from the argument since that manifest has no name. An empty path, an
    // array, a missing bin and text that is not JSON all give an empty list instead of an error.
    for (const Case &c : {
             Case { R"({"name":"@acme/tools","bin":{"zeta":"z.js","alpha":"a.js","Beta":"b.js"}})", u"@acme/tools"_s,
                 { u"Beta"_s, u"alpha"_s, u"zeta"_s } },
             Case { R"({"bin":"./dist/cli.js"})", u"@scope/pkg"_s, { u"pkg"_s } },
             Case { R"({"bin":"cli.js"})", u"@acme/tools-server"_s, { u"tools-server"_s } },
             Case { R"({"bin":"cli.js"})", u"server"_s, { u"server"_s } },
             Case { R"({"bin":""})", u"server"_s, {} },
             Case { R"({"bin":["cli.js"]})", u"server"_s, {} },
             Case { R"({"bin":{}})", u"server"_s, {} },
             Case { R"({"name":"server"})", u"server"_s, {} },
             Case { R"(["bin"])", u"server"_s, {} },
             Case { "not json", u"server"_s, {} },
             Case { "", u"server"_s, {} },
         }) {
        SCOPED_TRACE(c.manifest.toStdString());
        EXPECT_EQ(McpCatalog::npmBins(c.manifest, c.package), c.bins);
    }
}

} // namespace
