/*
 * Tests the words and numbers the marketplace shows for connections, skills and tools, and the
 * steps that bring a connection to another catalog version. Where a locale or time zone would
 * change the text it is passed in, so the expected words hold on any machine. For updates,
 * update() says whether another version is offered, updated() builds the moved connection, and
 * hostMove() tells whether headers or a sign-in would go to another host. The form of updated()
 * with a callback puts that move to the caller first and gives no connection if the answer is no.
 */
#include "Library/Marketplace.h"

#include "Library/McpCatalogEntry.h"
#include "Library/McpCatalogServer.h"
#include "Library/McpTool.h"
#include "Library/PlatformMcp.h"
#include "Platform/PlatformDocument.h"
#include "Support/JsonText.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// An environment credential, a host, a list and a sign-in are filled in next to the run, so that
// an update test can show these parts come through unchanged.
PlatformMcp marketWordsMcp(PlatformMcp::Run run)
{
    PlatformMcp mcp(u"tool"_s, u"Tool"_s, std::move(run), { { u"KEY"_s, PlatformMcp::Input::credential(u"k"_s) } }, {},
        { u"api.example.com"_s }, QStringList { u"a"_s }, std::nullopt);
    mcp.signIn = u"s"_s;
    return mcp;
}

McpTool marketWordsTool(const QString &name, std::optional<bool> readOnly = std::nullopt,
    std::optional<bool> destructive = std::nullopt, std::optional<QString> title = std::nullopt)
{
    McpTool tool;
    tool.name = name;
    // With no hint and no title the tool gets no annotations at all, which is a different input
    // from annotations whose hints are unset.
    if (readOnly || destructive || title) {
        McpToolAnnotations annotations;
        annotations.readOnlyHint = readOnly;
        annotations.destructiveHint = destructive;
        annotations.title = std::move(title);
        tool.annotations = annotations;
    }
    return tool;
}

} // namespace

TEST(MarketplaceWords, CrumbNamesTheItemElseTheTab)
{
    EXPECT_EQ(Marketplace::crumb(u"Skills"_s, Marketplace::Tab::library, std::nullopt),
        (ShellCrumb { { u"Skills"_s, u"My library"_s }, 1 }));
    EXPECT_EQ(Marketplace::crumb(u"Connections"_s, Marketplace::Tab::explore, std::nullopt),
        (ShellCrumb { { u"Connections"_s, u"Explore"_s }, 1 }));
    // The item's name takes the place of the tab, so the crumb has two parts either way.
    EXPECT_EQ(Marketplace::crumb(u"Skills"_s, Marketplace::Tab::library, u"pdf"_s),
        (ShellCrumb { { u"Skills"_s, u"pdf"_s }, 1 }));
}

TEST(MarketplaceWords, CountsGroupAsTheLocaleDoesWithCommas)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale indian(QLocale::Hindi, QLocale::India);
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    // This locale asks for no group separators. Counts are grouped all the same, as its case below
    // expects 1,234,567.
    QLocale plain = english;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // The locale decides where the groups fall, as in 12,34,567 for India, but the separator is a
    // comma and the digits are Western ones even for German and Arabic. The smallest qint64 is
    // included because it has no positive counterpart: code that negated it before grouping would
    // overflow.
    const struct
    {
        qint64 n;
        QLocale locale;
        QString expected;
    } cases[] = {
        { 1234567, english, u"1,234,567"_s },
        { 999, english, u"999"_s },
        { 0, english, u"0"_s },
        { -1234567, english, u"-1,234,567"_s },
        { 1234567, german, u"1,234,567"_s },
        { 1234567, indian, u"12,34,567"_s },
        { 1234567, arabic, u"1,234,567"_s },
        { 1234567, plain, u"1,234,567"_s },
        { std::numeric_limits<qint64>::min(), english, u"-9,223,372,036,854,775,808"_s },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Marketplace::count(c.n, c.locale), c.expected) << c.n << " " << c.locale.name().toStdString();
}

TEST(MarketplaceWords, InstallsInShortForm)
{
    // Numbers under 1000, negative ones included, are written out in full. Above that, one decimal
    // is kept and a zero decimal is dropped: 1049 is 1.049, rounds to 1.0 and shows as 1K. Halves
    // go up, so 1250 gives 1.3K. From 100 on there is no decimal, as with 99950, which rounds to
    // 100.0. The unit is chosen before rounding, which is why 999999 shows as 1000K and not 1M.
    const struct
    {
        qint64 n;
        QString expected;
    } cases[] = {
        { 0, u"0"_s },
        { 999, u"999"_s },
        { 1000, u"1K"_s },
        { 1049, u"1K"_s },
        { 1050, u"1.1K"_s },
        { 1250, u"1.3K"_s },
        { 99940, u"99.9K"_s },
        { 99950, u"100K"_s },
        { 150000, u"150K"_s },
        { 100440, u"100K"_s },
        // 100.45 is first rounded to 100.5, and that to 101.
        { 100450, u"101K"_s },
        { 100500, u"101K"_s },
        { 999999, u"1000K"_s },
        { 1000000, u"1M"_s },
        { 12345678, u"12.3M"_s },
        { -5000, u"-5000"_s },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Marketplace::installs(c.n), c.expected) << c.n;
}

TEST(MarketplaceWords, HueIsStableAndCaseBlind)
{
    // The expected numbers pin the hash itself. Another hash could be just as stable and
    // case-blind, but it would give names a different hue from the one they have now.
    EXPECT_EQ(Marketplace::hue(u"a"_s), 4);
    EXPECT_EQ(Marketplace::hue(u"A"_s), 4);
    EXPECT_EQ(Marketplace::hue(u"github"_s), 2);
    EXPECT_EQ(Marketplace::hue(u"GitHub"_s), 2);
    // An empty name gets a hue as well, so a caller needs no special case for it.
    EXPECT_EQ(Marketplace::hue(u""_s), 5);
    // The hash runs over UTF-8 bytes, not Latin-1 or UTF-16 units (which would give 4 and 7).
    EXPECT_EQ(Marketplace::hue(u"Café"_s), 1);
    EXPECT_EQ(Marketplace::hue(u"ZOË"_s), 4);
}

TEST(MarketplaceWords, UsedByFollowsParentsAndDropsTakeBacks)
{
    // Each profile stands for one case. "child" has no name and inherits from "base", "quiet"
    // inherits too but takes the entry back with "-github", and "own" has a number for a name and
    // lists "github" twice. The two loop profiles extend each other, so following parents has to
    // stop at a profile already seen.
    const QList<PlatformDocument> profiles {
        test::platformDocument(R"({"id": "base", "name": "Base", "capabilities": {"mcps": ["github"]}})"),
        test::platformDocument(R"({"id": "child", "extends": "base"})"),
        test::platformDocument(R"({"id": "quiet", "name": "Quiet", "extends": "base",
            "capabilities": {"mcps": ["-github"]}})"),
        test::platformDocument(R"({"id": "own", "name": 7, "capabilities": {"mcps": ["github", "github"],
            "skills": ["pdf"]}})"),
        test::platformDocument(R"({"id": "loop-a", "extends": "loop-b"})"),
        test::platformDocument(R"({"id": "loop-b", "extends": "loop-a"})"),
    };
    // The names come in the order of the profiles. "child" and "own" appear by ID because neither
    // has a usable name, and "own" appears once despite listing the item twice.
    EXPECT_EQ(Marketplace::usedBy(u"github"_s, ProfileLists::LibraryList::mcps, profiles),
        (QStringList { u"Base"_s, u"child"_s, u"own"_s }));
    // The kind of list matters: "pdf" is a skill of "own", so asking for it among the mcps finds
    // nobody.
    EXPECT_EQ(Marketplace::usedBy(u"pdf"_s, ProfileLists::LibraryList::skills, profiles), QStringList { u"own"_s });
    EXPECT_EQ(Marketplace::usedBy(u"pdf"_s, ProfileLists::LibraryList::mcps, profiles), QStringList {});
    // Item IDs are compared with their letter case, so "GitHub" is not "github".
    EXPECT_EQ(Marketplace::usedBy(u"GitHub"_s, ProfileLists::LibraryList::mcps, profiles), QStringList {});
    // The one-pass form gives each item the same names in the same order.
    for (const ProfileLists::LibraryList list :
        { ProfileLists::LibraryList::mcps, ProfileLists::LibraryList::skills }) {
        const QHash<QString, QStringList> each = Marketplace::usedByEach(list, profiles);
        // Some of these IDs are used by no profile. QHash::value() gives an empty list for an
        // absent key, which matches what usedBy() returns for them.
        for (const QString &id : { u"github"_s, u"pdf"_s, u"GitHub"_s, u"linear"_s, u"notes"_s })
            EXPECT_EQ(each.value(id), Marketplace::usedBy(id, list, profiles)) << id.toStdString();
        // This is the check in the other direction: a key that the list above doesn't name must
        // agree with usedBy() as well.
        for (auto it = each.cbegin(); it != each.cend(); ++it)
            EXPECT_EQ(it.value(), Marketplace::usedBy(it.key(), list, profiles)) << it.key().toStdString();
    }
}

TEST(MarketplaceWords, AddLineNamesProfilesAndRestarts)
{
    using T = Marketplace::AddTarget;
    // The agents of all the targets are added up, so 2, 1 and 0 give "Their 3 agents restart". One
    // target takes "Its" and several take "Their", while the verb follows the number of agents:
    // two profiles with one agent between them give "Their 1 agent restarts". A sum of 0 gives
    // "Nothing restarts".
    const struct
    {
        QList<T> items;
        bool library;
        QString expected;
    } cases[] = {
        { {}, true, u"Adds to My library. Nothing restarts."_s },
        { {}, false, u"Nothing restarts."_s },
        { { { u"A"_s, 1 } }, false, u"Adds to A. Its 1 agent restarts to apply."_s },
        { { { u"A"_s, 0 } }, false, u"Adds to A. Nothing restarts."_s },
        { { { u"A"_s, 4 } }, false, u"Adds to A. Its 4 agents restart to apply."_s },
        { { { u"A"_s, 0 }, { u"B"_s, 1 } }, true,
            u"Adds to My library and to A and B. Their 1 agent restarts to apply."_s },
        { { { u"A"_s, 2 }, { u"B"_s, 1 }, { u"C"_s, 0 } }, true,
            u"Adds to My library and to A, B and C. Their 3 agents restart to apply."_s },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Marketplace::addLine(c.items, c.library), c.expected) << c.expected.toStdString();
}

TEST(MarketplaceWords, UpdateOffersAnyOtherCatalogVersion)
{
    PlatformMcp mcp = marketWordsMcp(PlatformMcp::Run::npm(u"pkg"_s, u"1.2.0"_s, u"pkg"_s));
    McpCatalogEntry latest(
        u"com.example/mcp"_s, std::nullopt, std::nullopt, u"1.3.0"_s, u"active"_s, std::nullopt, {}, {}, std::nullopt);
    // Without a registry source there is no catalog name or version to compare with, so nothing is
    // offered even though the run's 1.2.0 differs from 1.3.0.
    EXPECT_EQ(Marketplace::update(mcp, latest), std::nullopt);
    mcp.setRegistrySource(u"com.example/mcp"_s, u"1.2.0"_s);
    EXPECT_EQ(Marketplace::update(mcp, latest), u"1.3.0"_s);
    EXPECT_EQ(Marketplace::update(mcp, std::nullopt), std::nullopt);
    latest.version = u"1.2.0"_s;
    EXPECT_EQ(Marketplace::update(mcp, latest), std::nullopt);
    // Versions are checked for being different, not for being newer, so the older 1.0.0 is offered
    // to a connection at 1.2.0.
    latest.version = u"1.0.0"_s;
    EXPECT_EQ(Marketplace::update(mcp, latest), u"1.0.0"_s);
    // The version still differs, but the entry is now another server's, and the name has to match
    // before anything is offered.
    latest.name = u"com.example/other"_s;
    EXPECT_EQ(Marketplace::update(mcp, latest), std::nullopt);
}

TEST(MarketplaceWords, UpdatedMovesRunAndOriginOnly)
{
    McpCatalogServer server;
    server.name = u"com.example/mcp"_s;
    server.version = u"2.0.0"_s;
    // The plain http remote is put first on purpose. The update has to pass over it and take its
    // address from the https remote after it.
    server.remotes = { { u"sse"_s, u"http://plain.example.com"_s, {} },
        { u"streamable-http"_s, u"https://new.example.com/mcp"_s, {} } };
    server.packages = { { McpDraft::Kind::pypi, u"py"_s, u"9.9"_s, {}, {} },
        { McpDraft::Kind::npm, u"other"_s, u"2.0.1"_s, {}, {} }, { McpDraft::Kind::npm, u"x"_s, u"3"_s, {}, {} } };

    const PlatformMcp remote = marketWordsMcp(PlatformMcp::Run::remote(u"https://old.example.com"_s, u"sse"_s));
    PlatformMcp moved = Marketplace::updated(remote, server);
    EXPECT_EQ(moved.run, PlatformMcp::Run::remote(u"https://new.example.com/mcp"_s, u"sse"_s));
    // A connection that had no registry source doesn't gain one by being updated.
    EXPECT_EQ(moved.registrySource(), std::nullopt);
    // With the old run put back into a copy, comparing the whole connection shows that nothing
    // except the run had changed.
    PlatformMcp rest = moved;
    rest.run = remote.run;
    EXPECT_EQ(rest, remote);

    PlatformMcp npm = marketWordsMcp(PlatformMcp::Run::npm(u"pkg"_s, u"1"_s, u"bin"_s, { u"--x"_s }));
    npm.setRegistrySource(u"com.example/mcp"_s, u"1"_s);
    moved = Marketplace::updated(npm, server);
    // The command and the arguments are the connection's own and are carried over, so an added
    // "--x" survives the update.
    EXPECT_EQ(moved.run, PlatformMcp::Run::npm(u"pkg"_s, u"2.0.1"_s, u"bin"_s, { u"--x"_s }));
    // Two versions are in play: the run takes the package's 2.0.1, while the registry source takes
    // the server's 2.0.0.
    EXPECT_EQ(moved.registrySource(), (PlatformMcp::RegistrySource { u"com.example/mcp"_s, u"2.0.0"_s }));
    EXPECT_EQ(moved.signIn, npm.signIn);
    EXPECT_EQ(moved.env, npm.env);

    const PlatformMcp pypi = marketWordsMcp(PlatformMcp::Run::pypi(u"py"_s, u"1"_s, u"py"_s));
    // The pypi run reads the pypi package and gets 9.9, so versions don't cross between the two
    // kinds.
    EXPECT_EQ(Marketplace::updated(pypi, server).run, PlatformMcp::Run::pypi(u"py"_s, u"9.9"_s, u"py"_s));
    // Nothing of the same kind to move to: the run stays.
    EXPECT_EQ(Marketplace::updated(pypi, McpCatalogServer {}), pypi);
    EXPECT_EQ(Marketplace::updated(remote, McpCatalogServer {}).run, remote.run);
}

TEST(MarketplaceWords, PublisherAndOwnLine)
{
    // The part before the slash is read as a reversed domain whose second piece is the publisher,
    // so "com.example.mcp" gives "example". After "io.github." the whole rest is the owner, dots
    // included, as in "some.team". "io.github" alone has no owner and falls back to the second
    // piece, "github". Empty pieces are skipped, so "..a..b" gives "b", and a single piece stands
    // for itself. ModelContextProtocol has a short form of its own, "mcp".
    const struct
    {
        QString name;
        QString expected;
    } cases[] = {
        { u"io.github.acme/weather"_s, u"acme"_s },
        { u"com.example/mcp"_s, u"example"_s },
        { u"com.example.mcp/mcp"_s, u"example"_s },
        { u"io.github.ModelContextProtocol/servers"_s, u"mcp"_s },
        { u"io.github.some.team/x"_s, u"some.team"_s },
        { u"io.github/x"_s, u"github"_s },
        { u"plain"_s, u"plain"_s },
        { u"/lead/x"_s, u"lead"_s },
        { u"..a..b/x"_s, u"b"_s },
        { u""_s, u""_s },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Marketplace::publisher(c.name), c.expected) << c.name.toStdString();

    // The line shows the package and not the command it installs, which is "mcp" here. The same
    // goes for the pypi line below.
    EXPECT_EQ(Marketplace::ownLine(marketWordsMcp(PlatformMcp::Run::npm(u"@acme/mcp"_s, u"1"_s, u"mcp"_s))),
        u"npx @acme/mcp"_s);
    EXPECT_EQ(Marketplace::ownLine(marketWordsMcp(PlatformMcp::Run::pypi(u"acme-mcp"_s, u"1"_s, u"acme"_s))),
        u"uvx acme-mcp"_s);
    // A remote is shown by its host alone, without the scheme, port or path.
    EXPECT_EQ(
        Marketplace::ownLine(marketWordsMcp(PlatformMcp::Run::remote(u"https://mcp.example.com:8443/x"_s, u"sse"_s))),
        u"mcp.example.com"_s);
    // When no host can be read from the address, the text is shown as it stands, even if it is
    // empty.
    for (const QString &odd : { u"not a url"_s, u"https://exa mple.com/x"_s, u""_s })
        EXPECT_EQ(Marketplace::ownLine(marketWordsMcp(PlatformMcp::Run::remote(odd, u"sse"_s))), odd);
}

TEST(MarketplaceWords, ToolsThatChangeThings)
{
    // Hints come before the name: readOnly false marks even "get_issue" as changing, and
    // destructive true wins over readOnly true. Without such a hint the first word of the name
    // decides, split at underscores, hyphens, dots and blanks, with leading ones skipped and case
    // ignored. "getIssue" is not split at its capital, so it isn't read as "get". A name with no
    // known reading word, or with no word at all, counts as changing things.
    const struct
    {
        McpTool tool;
        bool changes;
    } cases[] = {
        { marketWordsTool(u"get_issue"_s, false), true },
        { marketWordsTool(u"create-issue"_s), true },
        { marketWordsTool(u"list.items"_s), false },
        { marketWordsTool(u"delete_it"_s, true, true), true },
        { marketWordsTool(u"delete_it"_s, true), false },
        { marketWordsTool(u"get_it"_s, std::nullopt, false), false },
        { marketWordsTool(u"Search Docs"_s), false },
        { marketWordsTool(u"__whoami"_s), false },
        { marketWordsTool(u"getIssue"_s), true },
        { marketWordsTool(u"___"_s), true },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Marketplace::toolChanges(c.tool), c.changes) << c.tool.name.toStdString();

    QList<McpTool> tools;
    for (const QString &name : { u"get_a"_s, u"list_b"_s, u"read_c"_s, u"fetch_d"_s, u"show_e"_s })
        tools.append(marketWordsTool(name));
    EXPECT_EQ(Marketplace::toolCounts(QList<McpTool> {}), u"0 read · 0 change things"_s);
    tools.append(marketWordsTool(u"create"_s));
    // The verb follows the number: one tool "changes things", while 0 and the larger numbers take
    // "change".
    EXPECT_EQ(Marketplace::toolCounts(tools), u"5 read · 1 changes things"_s);
    EXPECT_EQ(Marketplace::toolCounts(QStringList { u"a"_s, u"get"_s, u"b"_s, u"my_x"_s, u"view"_s }),
        u"3 read · 2 change things"_s);
}

TEST(MarketplaceWords, ToolTitleTrimsBlanksAndTabsOnly)
{
    // A title that is missing or blank once trimmed gives way to the tool's name. A line break is
    // not trimmed, so the title with one at each end comes back as it was.
    const struct
    {
        std::optional<QString> title;
        QString expected;
    } cases[] = {
        { std::nullopt, u"get_issue"_s },
        { u"   "_s, u"get_issue"_s },
        { u" \tRead an issue\t "_s, u"Read an issue"_s },
        { u"\nTitle\n"_s, u"\nTitle\n"_s },
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            Marketplace::toolTitle(marketWordsTool(u"get_issue"_s, std::nullopt, std::nullopt, c.title)), c.expected);
}

TEST(MarketplaceWords, OwnVersionLabel)
{
    // 23:30 in UTC on 4 March is already 00:30 on 5 March in Berlin, one hour ahead. The same
    // moment can therefore show either day, depending on the zone passed in.
    const QDateTime late(QDate(2026, 3, 4), QTime(23, 30), QTimeZone::utc());
    // With no date there is nothing to put after "edited", so the flag makes no difference.
    EXPECT_EQ(Marketplace::ownVersion(std::nullopt, true), u"yours"_s);
    EXPECT_EQ(Marketplace::ownVersion(std::nullopt, false), u"yours"_s);
    EXPECT_EQ(Marketplace::ownVersion(late, false, QTimeZone::utc()), u"4 Mar"_s);
    EXPECT_EQ(Marketplace::ownVersion(late, true, QTimeZone::utc()), u"edited 4 Mar"_s);
    // The day is the person's own.
    EXPECT_EQ(Marketplace::ownVersion(late, false, QTimeZone("Europe/Berlin")), u"5 Mar"_s);
}

namespace {

// A new catalog version may point a remote connection at another host; its headers and
// sign-in would follow, so the update waits for the person's word.
TEST(MarketplaceWords, AnUpdateThatMovesHeadersOrASignInToAnotherHostAsksFirst)
{
    McpCatalogServer server;
    server.name = u"com.example/mcp"_s;
    server.version = u"2.0.0"_s;
    // Copies the record and gives it one remote at the address, so the cases differ in where the
    // server points and in nothing else.
    const auto serverAt = [&](const QString &url) {
        McpCatalogServer at = server;
        at.remotes = { { u"streamable-http"_s, url, {} } };
        return at;
    };
    const auto remoteMcp = [](const QString &url, bool headers, bool signIn) {
        PlatformMcp mcp = marketWordsMcp(PlatformMcp::Run::remote(url, u"streamable-http"_s));
        // The builder puts a credential in the environment. It is cleared so that the two flags
        // alone decide whether the connection has something to carry along.
        mcp.env.clear();
        if (headers)
            mcp.headers = { { u"Authorization"_s, PlatformMcp::Input::credential(u"mcp-tool-authorization"_s) } };
        mcp.signIn = signIn ? std::optional<QString>(u"mcp-tool"_s) : std::nullopt;
        return mcp;
    };
    struct Case
    {
        const char *what;
        QString from;
        QString to;
        bool headers;
        bool signIn;
        // The expected move. nullopt also means that the question must not be asked and that the
        // update goes through without it.
        std::optional<Marketplace::HostMove> move;
    };
    // The port is part of the host, and https without one counts as 443. Going from 443 to 8443 is
    // therefore a move, while other letter case, a written-out 443 or a new path is not. Either
    // headers or a sign-in is enough to make a move matter; with neither, a new host passes
    // without a question.
    const Case cases[] = {
        { "another host with headers", u"https://old.example.com/mcp"_s, u"https://new.example.com/mcp"_s, true, false,
            Marketplace::HostMove { u"old.example.com:443"_s, u"new.example.com:443"_s } },
        { "another host with a sign-in", u"https://old.example.com/mcp"_s, u"https://evil.example/mcp"_s, false, true,
            Marketplace::HostMove { u"old.example.com:443"_s, u"evil.example:443"_s } },
        { "another port is another host", u"https://a.example.com/mcp"_s, u"https://a.example.com:8443/mcp"_s, true,
            false, Marketplace::HostMove { u"a.example.com:443"_s, u"a.example.com:8443"_s } },
        { "the same host in other letters and a new path", u"https://A.Example.com/v1"_s,
            u"https://a.example.com:443/v2"_s, true, true, std::nullopt },
        { "another host with nothing to carry", u"https://old.example.com/mcp"_s, u"https://new.example.com/mcp"_s,
            false, false, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PlatformMcp mcp = remoteMcp(c.from, c.headers, c.signIn);
        const McpCatalogServer next = serverAt(c.to);
        EXPECT_EQ(Marketplace::hostMove(mcp, next), c.move);

        int asked = 0;
        // The comma expression counts the call and then answers no, so one callback shows both how
        // often it was asked and what a refusal does.
        const std::optional<PlatformMcp> declined
            = Marketplace::updated(mcp, next, [&](const Marketplace::HostMove &) { return ++asked, false; });
        EXPECT_EQ(asked, c.move ? 1 : 0);
        // A refusal gives nullopt, not the old connection, so a caller can tell it from an update.
        // Where there was no move nobody was asked, and the updated connection comes back in spite
        // of a callback that would have refused.
        EXPECT_EQ(declined.has_value(), !c.move);
        const std::optional<PlatformMcp> agreed
            = Marketplace::updated(mcp, next, [](const Marketplace::HostMove &) { return true; });
        ASSERT_TRUE(agreed);
        // Agreeing changes nothing about the result: it equals that of the form without a
        // callback.
        EXPECT_EQ(*agreed, Marketplace::updated(mcp, next));
    }

    // A package connection never moves hosts this way.
    PlatformMcp npm = marketWordsMcp(PlatformMcp::Run::npm(u"pkg"_s, u"1"_s, u"bin"_s));
    // The sign-in gives this connection something to carry, so the missing move is due to its
    // being a package and not to having nothing to send.
    npm.signIn = u"mcp-tool"_s;
    EXPECT_EQ(Marketplace::hostMove(npm, serverAt(u"https://new.example.com/mcp"_s)), std::nullopt);

    // Both hosts appear with their ports, so the question can also show a move that changes the
    // port alone.
    const QString question = Marketplace::hostMoveQuestion(
        Marketplace::HostMove { u"old.example.com:443"_s, u"new.example.com:443"_s }, u"Weather"_s);
    EXPECT_EQ(question,
        u"This version of Weather moves it from old.example.com:443 to new.example.com:443. Its headers and sign-in "
        "would be sent to the new host. Update it anyway?"_s);
}

} // namespace
