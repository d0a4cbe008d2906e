/*
 * Holds fixed marketplace data and in-memory sources that answer from it. The lists behind
 * entries() and directory() are built once, on first use, and the coroutines that catalog() and
 * skills() bundle search those lists for each request. A server record is written as JSON from its
 * catalog entry and read back through McpCatalogServer's own parser. platform() seeds a separate
 * signed-in model whose profiles, agents, connections, credentials and keys refer to one another
 * by plain string ids. An id or registry name changed in one table therefore has to change in the
 * others that mention it.
 */
#include "Shell/Marketplace/Renders/MarketplaceSamples.h"

#include "Credentials/CloudKey.h"
#include "Library/CatalogSkill.h"
#include "Library/CatalogSkillFile.h"
#include "Library/DirectorySkill.h"
#include "Library/Marketplace.h"
#include "Library/McpCatalogEntry.h"
#include "Library/McpCatalogServer.h"
#include "Library/McpSignInState.h"
#include "Library/McpToolList.h"
#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"
#include "Library/SkillLookup.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Shell/Marketplace/Store/CatalogSource.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/Renders/SampleKey.h"
#include "Shell/SkillSheet/Renders/SkillCatalogRenders.h"
#include "Support/JSONValue.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::MarketplaceSamples {
namespace {

using Kind = McpDraft::Kind;

// The parts of a catalog entry that differ between samples; marketSampleEntry supplies the rest.
// The rows are brace-initialised by position, so the field order here has to match
// buildMarketEntries.
struct MarketEntryRow
{
    QString name;
    QString title;
    QString version;
    // May be empty, as in the last row. marketServerText tests only for Kind::remote, so an empty
    // list takes the same branch as an npm one.
    QList<Kind> ways;
    QString description;
};

// Each entry gets the status "active" and the shared date(), so the samples can't be told apart by
// age or status.
McpCatalogEntry marketSampleEntry(const MarketEntryRow &row)
{
    return McpCatalogEntry(
        row.name, row.title, row.description, row.version, u"active"_s, date(), row.ways, {}, std::nullopt);
}

// Row order is part of the contract: positions 0, 1 and 16 are patched after the loop, linear()
// reads position 1, and marketShelf takes the first five. A row inserted near the top would shift
// all of these.
QList<McpCatalogEntry> buildMarketEntries()
{
    const QList<MarketEntryRow> rows {
        { u"io.github.github/github-mcp-server"_s, u"GitHub"_s, u"2.0.3"_s, { Kind::remote },
            u"Repositories, issues and pull requests. Reads code, opens and reviews pull requests."_s },
        { u"app.linear/linear"_s, u"Linear"_s, u"2.0.1"_s, { Kind::remote },
            u"Issues, projects and cycles. Files bugs from a failing run and moves them along."_s },
        { u"com.microsoft/playwright-mcp"_s, u"Playwright"_s, u"0.0.82"_s, { Kind::npm },
            u"Drives a real browser: opens pages, clicks, fills forms and takes screenshots."_s },
        { u"io.sentry/sentry-mcp"_s, u"Sentry"_s, u"0.42.0"_s, { Kind::remote },
            u"Errors, traces and releases. Finds the stack trace behind a report."_s },
        { u"io.github.upstash/context7"_s, u"Context7"_s, u"4.4.4"_s, { Kind::remote },
            u"Up-to-date documentation and code examples for the libraries you use."_s },
        { u"io.github.modelcontextprotocol/postgres"_s, u"Postgres"_s, u"0.6.2"_s, { Kind::npm },
            u"Read-only queries against a Postgres database, with the schema as context."_s },
        { u"com.docker/docker-mcp"_s, u"Docker"_s, u"1.2.0"_s, { Kind::npm },
            u"Containers, images and compose projects on the agent\u2019s machine."_s },
        { u"com.notion/notion"_s, u"Notion"_s, u"1.1.0"_s, { Kind::remote },
            u"Pages and databases in your Notion workspace."_s },
        { u"com.slack/slack"_s, u"Slack"_s, u"1.0.4"_s, { Kind::remote },
            u"Reads channels and threads, and posts where you allow it."_s },
        { u"com.google/drive"_s, u"Google Drive"_s, u"0.9.0"_s, { Kind::remote },
            u"Finds and reads Docs, Sheets and files in Drive."_s },
        { u"com.figma/figma"_s, u"Figma"_s, u"1.3.0"_s, { Kind::remote },
            u"Frames, components and styles from Figma files."_s },
        { u"com.supabase/supabase"_s, u"Supabase"_s, u"0.5.1"_s, { Kind::remote },
            u"Tables, queries and migrations in your Supabase project."_s },
        { u"com.stripe/stripe"_s, u"Stripe"_s, u"0.3.0"_s, { Kind::remote },
            u"Customers, payments and invoices in your Stripe account."_s },
        { u"com.brave/search"_s, u"Brave Search"_s, u"1.0.0"_s, { Kind::npm },
            u"Web search with fresh results, for research while it works."_s },
        { u"com.datadog/datadog"_s, u"Datadog"_s, u"0.2.0"_s, { Kind::remote },
            u"Logs, metrics and monitors from Datadog."_s },
        { u"com.discord/discord"_s, u"Discord"_s, u"0.4.0"_s, { Kind::npm },
            u"Reads and sends messages in your Discord servers."_s },
        { u"io.github.example/playwright-cloud-browsers"_s, u"Playwright Cloud Browsers"_s, u"1.4.0"_s, {},
            u"Runs Playwright browser sessions in a hosted cloud of real Chrome, Firefox and WebKit browsers, with "
            u"recordings, traces and parallel sessions for every agent."_s },
    };
    QList<McpCatalogEntry> made;
    for (const MarketEntryRow &row : rows)
        made.append(marketSampleEntry(row));
    // Set by position because the row type has no field for them: 0 is GitHub and 1 is Linear.
    made[0].repository = u"https://code.example.com/github/github-mcp-server"_s;
    made[1].repository = u"https://docs.example.com/linear/mcp"_s;
    // There are 17 rows, so 16 is the last one, Playwright Cloud Browsers. It is the entry that
    // carries a reason why it can't be added, which goes with its empty list of ways.
    made[16].notAddable = { McpCatalogEntry::NotAddable { u"remote-variables"_s,
        u"Its address has parts to fill in that an agent's machine can't supply on its own."_s } };
    return made;
}

// Without a description the field stays empty, which is how directory() uses it; trending() passes
// one for each row.
DirectorySkill directoryRow(
    const QString &repo, const QString &skill, qint64 installs, std::optional<QString> description = std::nullopt)
{
    DirectorySkill made(repo, skill, installs);
    made.description = std::move(description);
    return made;
}

// ---- The fake catalog -----------------------------------------------------------------------

QCoro::Task<CatalogSource::Slice> marketPage(QString search, std::optional<QString> cursor)
{
    // Each call returns the whole matching set, whatever the cursor, so asking for a further page
    // would give the same entries again.
    Q_UNUSED(cursor);
    const QString text = search.toLower();
    CatalogSource::Slice slice;
    if (text.isEmpty()) {
        slice.entries = entries();
        // The total is a catalog-wide figure kept apart from the list, so it need not equal the 17
        // entries returned with it.
        slice.total = catalogTotal;
        co_return CatalogSource::Slice(slice);
    }
    // A category is recognised by its exact search text, and this test has to run before the
    // free-text search, which would otherwise treat that text as ordinary words. The input is
    // already lower-cased, so only a category whose search text is lower case can match here.
    for (const Marketplace::ConnectionCategory category : Marketplace::allConnectionCategories) {
        if (Marketplace::search(category) != text)
            continue;
        for (const McpCatalogEntry &entry : entries()) {
            if (Marketplace::categories(entry).contains(category))
                slice.entries.append(entry);
        }
        // Here too the total comes from a table: developer reports 2,481 although at most 17
        // entries can be in the slice.
        slice.total = categoryTotal(category);
        co_return CatalogSource::Slice(slice);
    }
    // Free text matches as one substring of name, title and description, not word by word.
    // "playwright", if it is no category's search text, finds Playwright and Playwright Cloud
    // Browsers, so the total is 2. Here the total is the true number of matches.
    for (const McpCatalogEntry &entry : entries()) {
        const QString words
            = QStringList { entry.name, entry.title.value_or(QString()), entry.description.value_or(QString()) }
                  .join(u' ')
                  .toLower();
        if (words.contains(text))
            slice.entries.append(entry);
    }
    slice.total = slice.entries.size();
    co_return CatalogSource::Slice(slice);
}

QCoro::Task<QList<McpCatalogEntry>> marketShelf()
{
    // GitHub, Linear, Playwright, Sentry and Context7, by their position in entries().
    co_return QList<McpCatalogEntry>(entries().mid(0, 5));
}

// Writes the server record in the JSON form that McpCatalogServer::fromJSON reads, so a detail
// page gets its data through the real parser. An entry ends up with either "remotes" or
// "packages", not both.
JSONValue marketServerText(const McpCatalogEntry &entry)
{
    JSONValue::Object server { { u"name"_s, JSONValue(entry.name) }, { u"version"_s, JSONValue(entry.version) } };
    // Has to come before the general remote branch, because Context7 is a remote entry as well.
    // Its record differs by declaring a secret Authorization header, which gives the page an input
    // to ask for.
    if (entry.name == u"io.github.upstash/context7"_s) {
        const JSONValue::Object header { { u"name"_s, JSONValue(u"Authorization"_s) },
            { u"description"_s,
                JSONValue(u"Your API key for authentication, with the \"Bearer \" prefix or on its own."_s) },
            { u"isSecret"_s, JSONValue(true) } };
        server.insert(u"remotes"_s,
            JSONValue(JSONValue::Array { JSONValue(JSONValue::Object { { u"type"_s, JSONValue(u"streamable-http"_s) },
                { u"url"_s, JSONValue(u"https://context7.example.com/mcp"_s) },
                { u"headers"_s, JSONValue(JSONValue::Array { JSONValue(header) }) } }) }));
    } else if (entry.ways.contains(Kind::remote)) {
        // Spaces are dropped because the title becomes part of a host name: a display title of
        // "Google Drive" gives googledrive.example.com.
        const QString host = entry.displayTitle().toLower().remove(u' ');
        server.insert(u"remotes"_s,
            JSONValue(JSONValue::Array { JSONValue(JSONValue::Object { { u"type"_s, JSONValue(u"streamable-http"_s) },
                { u"url"_s, JSONValue(u"https://"_s + host + u".example.com/mcp"_s) } }) }));
    } else {
        // Reached by npm entries and also by the one with no ways at all. The package version
        // repeats the entry's version, so the two agree on the page.
        const JSONValue::Object package { { u"registryType"_s, JSONValue(u"npm"_s) },
            { u"identifier"_s, JSONValue(u"@example/"_s + entry.displayTitle().toLower()) },
            { u"version"_s, JSONValue(entry.version) },
            { u"transport"_s, JSONValue(JSONValue::Object { { u"type"_s, JSONValue(u"stdio"_s) } }) } };
        server.insert(u"packages"_s, JSONValue(JSONValue::Array { JSONValue(package) }));
    }
    return JSONValue(server);
}

// The entry is taken by value so that the coroutine frame owns its copy and doesn't depend on the
// caller's object staying alive.
QCoro::Task<McpCatalogServer> marketServer(McpCatalogEntry entry)
{
    if (std::optional<McpCatalogServer> read = McpCatalogServer::fromJSON(marketServerText(entry)))
        co_return McpCatalogServer(*read);
    // Name and version alone always read; the record then offers no way to run it.
    McpCatalogServer bare;
    bare.name = entry.name;
    bare.version = entry.version;
    co_return McpCatalogServer(bare);
}

QCoro::Task<QStringList> marketBins(QString package, QString version)
{
    // Answers an empty list for each package and version, which is a finished answer and not a
    // failure.
    Q_UNUSED(package);
    Q_UNUSED(version);
    co_return QStringList();
}

// ---- The fake skill catalog ----------------------------------------------------------------

QList<DirectorySkill> marketSearchRows(const QString &text)
{
    // The category test uses the text as typed, unlike marketPage, which lower-cases first. Text
    // that differs from a category's search text only in case therefore goes on to the free-text
    // search below.
    for (const Marketplace::SkillCategory category : Marketplace::allSkillCategories) {
        if (Marketplace::search(category) != text)
            continue;
        QList<DirectorySkill> kept;
        for (const DirectorySkill &skill : directory()) {
            // The skill's name alone decides its category, since the rows of directory() carry no
            // description.
            if (Marketplace::categories(skill.skill, QString()).contains(category))
                kept.append(skill);
        }
        // Returned even when nothing was kept; the full-list fallback at the end serves only text
        // that is no category's.
        return kept;
    }
    const QString lowered = text.toLower();
    QList<DirectorySkill> kept;
    for (const DirectorySkill &skill : directory()) {
        // Only the typed text is lower-cased, so the sample names and repositories must stay lower
        // case to be found. "Anthropic" keeps the four anthropics/skills rows, in directory order;
        // empty text is contained in each string and keeps them all.
        if (skill.skill.contains(lowered) || skill.repo.contains(lowered))
            kept.append(skill);
    }
    // A search that finds nothing still shows a full list, so a typed render never goes blank.
    return kept.isEmpty() ? directory() : kept;
}

QCoro::Task<QList<DirectorySkill>> marketSearch(QString text)
{
    co_return marketSearchRows(text);
}

QCoro::Task<QList<CatalogSkill>> marketRecommended()
{
    // The skill catalog renders' shelf, so the Skills storefront shows its recommended shelf.
    co_return QList<CatalogSkill>(SkillCatalogRenders::shelf());
}

QCoro::Task<SkillLookup> marketLookUp(QString repo, std::optional<QString> ref)
{
    // Echoes the repository and reports "main" whatever ref was asked for. The other fields of the
    // result keep their defaults.
    Q_UNUSED(ref);
    SkillLookup found;
    found.repo = std::move(repo);
    found.ref = u"main"_s;
    co_return SkillLookup(found);
}

QCoro::Task<QList<CatalogSkillFile>> marketFiles(CatalogSkill skill)
{
    // No skill has files through this source. The SKILL.md text in skillFiles() takes another
    // route: platform() seeds it into the model.
    Q_UNUSED(skill);
    co_return QList<CatalogSkillFile>();
}

QCoro::Task<QString> marketAdd(CatalogSkill skill, std::optional<qint64> version)
{
    // Hands back the skill's own name and changes nothing, so an added skill doesn't appear in the
    // model.
    Q_UNUSED(version);
    co_return QString(skill.name);
}

// ---- The sample platform -------------------------------------------------------------------

PlatformDocument marketProfile(
    const QString &id, const QString &name, bool runtime, const QStringList &skills, const QStringList &mcps)
{
    JSONValue::Object object { { u"schema"_s, JSONValue(1) }, { u"id"_s, JSONValue(id) },
        { u"name"_s, JSONValue(name) } };
    // Without a runtime the key is left out of the document, not set to null. The House rules
    // profile is built this way and no sample agent uses it.
    if (runtime)
        object.insert(u"runtime"_s, JSONValue(JSONValue::Object { { u"type"_s, JSONValue(u"claude-code"_s) } }));
    PlatformDocument document(std::move(object));
    document.setSkills(skills);
    document.setMcps(mcps);
    return document;
}

// Agents differ only in id, name and profile; each is idle, in the cloud and on the same runtime
// version. The profile argument is the id of a marketProfile document, not its display name.
PlatformAgent marketAgent(const QString &id, const QString &name, const QString &profile)
{
    PlatformAgent agent;
    agent.id = id;
    agent.name = name;
    agent.profileID = profile;
    agent.runtimeType = u"claude-code"_s;
    agent.runtimeVersion = u"2.1.286"_s;
    agent.state = PlatformAgentState::idle;
    agent.placement = PlatformPlacement::cloud();
    return agent;
}

PlatformMcp marketConnection(const QString &id, const QString &title, PlatformMcp::Run run,
    QMap<QString, PlatformMcp::Input> env = {}, QStringList allow = {})
{
    return PlatformMcp(id, title, std::move(run), std::move(env), {}, std::move(allow), std::nullopt, std::nullopt);
}

// Linear goes first when asked for, and the other five connections keep their order either way.
// Each registry name has to equal a name in buildMarketEntries for the connection to correspond to
// a catalog entry.
QList<PlatformMcp> marketConnections(bool linear)
{
    QList<PlatformMcp> made;
    if (linear) {
        PlatformMcp connection = marketConnection(u"linear"_s, u"Linear"_s,
            PlatformMcp::Run::remote(u"https://linear.example.com/mcp"_s, u"streamable-http"_s));
        connection.setRegistrySource(u"app.linear/linear"_s, u"2.0.1"_s);
        // The id of an OAuth credential in platform(), not a connection id; GitHub's sign-in below
        // works the same way.
        connection.signIn = u"mcp-linear"_s;
        made.append(connection);
    }
    // Runs as an npm package although its catalog entry lists only the remote way, so the samples
    // include a connection that differs from its entry in how it runs.
    PlatformMcp sentry = marketConnection(u"sentry"_s, u"Sentry"_s,
        PlatformMcp::Run::npm(u"@sentry/mcp-server"_s, u"0.42.0"_s, u"sentry-mcp"_s),
        { { u"SENTRY_AUTH_TOKEN"_s, PlatformMcp::Input::credential(u"sentry-auth-token"_s) } });
    sentry.setRegistrySource(u"io.sentry/sentry-mcp"_s, u"0.42.0"_s);
    made.append(sentry);
    PlatformMcp github = marketConnection(
        u"github"_s, u"GitHub"_s, PlatformMcp::Run::remote(u"https://github.example.com/mcp"_s, u"streamable-http"_s));
    // One patch behind the catalog's 2.0.3. It is the only sample connection whose version differs
    // from its entry, so keep the two apart when either number changes.
    github.setRegistrySource(u"io.github.github/github-mcp-server"_s, u"2.0.2"_s);
    github.signIn = u"mcp-github"_s;
    made.append(github);
    // The credential input names the credential with the id "postgres", which in turn names the
    // cloud key MCP_POSTGRES. The last argument is the connection's allow list, which only this
    // sample fills.
    PlatformMcp postgres = marketConnection(u"postgres"_s, u"Postgres"_s,
        PlatformMcp::Run::npm(u"@modelcontextprotocol/server-postgres"_s, u"0.6.2"_s, u"mcp-server-postgres"_s),
        { { u"DATABASE_URL"_s, PlatformMcp::Input::credential(u"postgres"_s) } }, { u"db.example.com"_s });
    postgres.setRegistrySource(u"io.github.modelcontextprotocol/postgres"_s, u"0.6.2"_s);
    made.append(postgres);
    PlatformMcp playwright = marketConnection(u"playwright"_s, u"Playwright"_s,
        PlatformMcp::Run::npm(u"@playwright/mcp"_s, u"0.0.82"_s, u"playwright-mcp"_s));
    playwright.setRegistrySource(u"com.microsoft/playwright-mcp"_s, u"0.0.82"_s);
    made.append(playwright);
    // Has no registry source, so it stands for a connection that was not taken from the catalog.
    made.append(marketConnection(u"acme-billing"_s, u"acme-billing"_s,
        PlatformMcp::Run::npm(u"@acme/billing-mcp"_s, u"1.0.0"_s, u"billing-mcp"_s),
        { { u"BILLING_TOKEN"_s, PlatformMcp::Input::credential(u"billing-token"_s) } }));
    return made;
}

// The key is the name of a cloud key, not its value. Token credentials pass one; the two OAuth
// sign-ins pass none.
PlatformCredential marketSampleCredential(
    const QString &id, const QString &name, PlatformCredential::Kind kind, std::optional<QString> key)
{
    return PlatformCredential(id, name, std::nullopt, kind, u"mcp"_s, std::move(key));
}

// Only the name varies. The JSON describes a key without holding its value, and its bytes are
// meant for SampleKey::read.
QByteArray marketKeyText(const QString &name)
{
    return JSONValue(JSONValue::Object { { u"name"_s, JSONValue(name) }, { u"kind"_s, JSONValue(u"value"_s) },
                         { u"projects"_s, JSONValue(nullptr) }, { u"rotating"_s, JSONValue(false) },
                         { u"origin"_s, JSONValue(nullptr) }, { u"revision"_s, JSONValue(1) },
                         { u"updatedAt"_s, JSONValue(u"2026-10-21T10:00:00.000Z"_s) } })
        .toJSON();
}

JSONValue marketOrigin(const QString &repo, const QString &path, const QString &commit)
{
    return JSONValue(JSONValue::Object { { u"kind"_s, JSONValue(u"github"_s) }, { u"repo"_s, JSONValue(repo) },
        { u"path"_s, JSONValue(path) }, { u"commit"_s, JSONValue(commit) } });
}

// The id doubles as the display name, and the only file listed is SKILL.md. The digest is 64 hex
// digits, the length of a SHA-256. The result is optional because the skill goes through
// PlatformSkill's parser, which can refuse it.
std::optional<PlatformSkill> marketSkill(const QString &id, const QString &description, JSONValue source, bool runsCode)
{
    const JSONValue::Object file { { u"path"_s, JSONValue(u"SKILL.md"_s) },
        { u"sha256"_s, JSONValue(QString(64, u'a')) }, { u"size"_s, JSONValue(4200) } };
    return PlatformSkill::fromJSON(JSONValue::Object { { u"schema"_s, JSONValue(1) }, { u"id"_s, JSONValue(id) },
        { u"name"_s, JSONValue(id) }, { u"description"_s, JSONValue(description) }, { u"source"_s, std::move(source) },
        { u"runsCode"_s, JSONValue(runsCode) }, { u"files"_s, JSONValue(JSONValue::Array { JSONValue(file) }) } });
}

QList<PlatformSkill> marketSkills(bool frontend)
{
    // One commit shared by the three skills from anthropics/skills, so they read as taken from the
    // same revision.
    const QString anthropic = u"dbd4588f9e1033efb41dad4bef2f7947c8993d44"_s;
    // A skill written or uploaded by the user has only a kind; the repository, path and commit
    // belong to the GitHub origin alone.
    const JSONValue own(JSONValue::Object { { u"kind"_s, JSONValue(u"own"_s) } });
    const JSONValue upload(JSONValue::Object { { u"kind"_s, JSONValue(u"upload"_s) } });
    const QList<std::optional<PlatformSkill>> skillSlots {
        marketSkill(u"release-notes"_s, u"Release notes from merged pull requests."_s,
            marketOrigin(
                u"acme/agent-skills"_s, u"skills/release-notes"_s, u"5b2e8f1000000000000000000000000000000000"_s),
            true),
        marketSkill(u"webapp-testing"_s, u"Tests local web apps with Playwright."_s,
            marketOrigin(u"anthropics/skills"_s, u"skills/webapp-testing"_s, anthropic), true),
        frontend ? marketSkill(u"frontend-design"_s, u"Interfaces that avoid generic looks."_s,
            marketOrigin(u"anthropics/skills"_s, u"skills/frontend-design"_s, anthropic), false)
                 : std::nullopt,
        marketSkill(u"mcp-builder"_s, u"Builds MCP servers that wrap an API well."_s,
            marketOrigin(u"anthropics/skills"_s, u"skills/mcp-builder"_s, anthropic), false),
        marketSkill(u"house-style"_s, u"How we name things, write errors and commit."_s, own, false),
        marketSkill(u"brand-voice"_s, u"Our tone for the site and emails."_s, upload, false),
    };
    QList<PlatformSkill> made;
    // Drops the empty slots and keeps the order: without frontend-design six slots give five
    // skills. A skill the parser refused disappears here in the same way, with no error, so a
    // mistake in a row shows up only as a missing skill.
    for (const std::optional<PlatformSkill> &slot : skillSlots) {
        if (slot)
            made.append(*slot);
    }
    return made;
}

} // namespace

// Parsed once and returned by reference. If the text could not be read the result would be empty,
// not an invalid date, so callers need only one check.
const std::optional<QDateTime> &date()
{
    static const std::optional<QDateTime> parsed = [] {
        const QDateTime read = QDateTime::fromString(u"2026-10-03T10:00:00Z"_s, Qt::ISODate);
        return read.isValid() ? std::optional<QDateTime>(read) : std::nullopt;
    }();
    return parsed;
}

// Built on the first call and kept until the process ends, so references to its elements stay
// valid and the coroutines can loop over it without copying.
const QList<McpCatalogEntry> &entries()
{
    static const QList<McpCatalogEntry> made = buildMarketEntries();
    return made;
}

const McpCatalogEntry &linear()
{
    // Position 1 is the Linear row in buildMarketEntries. This is a copy, separate from the
    // element in entries().
    static const McpCatalogEntry made = entries().at(1);
    return made;
}

const McpToolList &linearTools()
{
    static const McpToolList made = [] {
        McpToolList list;
        list.version = 1;
        // The clock's time at the first call, not the fixed date(), so the list counts as just
        // fetched on whatever day the render runs. Later calls keep that first time.
        list.at = QDateTime::currentDateTimeUtc();
        const QList<std::pair<QString, QString>> tools {
            { u"list_issues"_s, u"Lists issues, filtered by team, state or assignee."_s },
            { u"get_issue"_s, u"One issue with its comments and history."_s },
            { u"create_issue"_s, u"Files a new issue in a team."_s },
            { u"update_issue"_s, u"Changes an issue\u2019s state, assignee, labels or text."_s },
            { u"create_comment"_s, u"Comments on an issue."_s },
            { u"list_projects"_s, u"Projects and their progress."_s },
            { u"search_documentation"_s, u"Searches Linear\u2019s own help pages."_s },
            { u"list_teams"_s, u"The teams in the workspace."_s },
            { u"update_project"_s, u"Changes a project\u2019s state or lead."_s },
        };
        for (const auto &[name, description] : tools)
            list.tools.append(McpTool { name, description, std::nullopt });
        return list;
    }();
    return made;
}

// Rows go from most to fewest installs, 2,412,000 down to 2,100. The search filters without
// sorting, so this order is also the order of its results.
const QList<DirectorySkill> &directory()
{
    static const QList<DirectorySkill> made {
        directoryRow(u"vercel-labs/skills"_s, u"find-skills"_s, 2'412'000),
        directoryRow(u"vercel-labs/agent-skills"_s, u"react-best-practices"_s, 612'000),
        directoryRow(u"anthropics/skills"_s, u"frontend-design"_s, 312'000),
        directoryRow(u"vercel-labs/agent-skills"_s, u"web-design-guidelines"_s, 288'000),
        directoryRow(u"anthropics/skills"_s, u"pdf"_s, 241'000),
        directoryRow(u"supabase/agent-skills"_s, u"supabase-postgres-best-practices"_s, 198'000),
        directoryRow(u"remotion-dev/skills"_s, u"remotion-best-practices"_s, 176'000),
        directoryRow(u"fernhollow/superpowers"_s, u"brainstorming"_s, 154'000),
        directoryRow(u"anthropics/skills"_s, u"internal-comms"_s, 92'000),
        directoryRow(u"anthropics/skills"_s, u"doc-coauthoring"_s, 71'000),
        directoryRow(u"quillmere/marketingskills"_s, u"copywriting"_s, 64'000),
        directoryRow(u"acme/agent-skills"_s, u"changelog"_s, 2'100),
    };
    return made;
}

// Built anew on each call, with descriptions. The first seven rows repeat those of directory() and
// should keep the same counts. The eighth, composition-patterns, is not in the directory, so
// typing "composition" finds no match and brings back the full directory list.
QList<DirectorySkill> trending()
{
    return {
        directoryRow(
            u"vercel-labs/skills"_s, u"find-skills"_s, 2'412'000, u"Finds and installs the right skill for a task."_s),
        directoryRow(u"vercel-labs/agent-skills"_s, u"react-best-practices"_s, 612'000,
            u"React and Next.js patterns, from the Next.js team."_s),
        directoryRow(u"anthropics/skills"_s, u"frontend-design"_s, 312'000, u"Interfaces that avoid generic looks."_s),
        directoryRow(u"vercel-labs/agent-skills"_s, u"web-design-guidelines"_s, 288'000,
            u"Reviews a page against accessibility and UX rules."_s),
        directoryRow(u"anthropics/skills"_s, u"pdf"_s, 241'000, u"Reads, fills and builds PDF files."_s),
        directoryRow(u"supabase/agent-skills"_s, u"supabase-postgres-best-practices"_s, 198'000,
            u"Schemas, indexes and row-level security."_s),
        directoryRow(
            u"remotion-dev/skills"_s, u"remotion-best-practices"_s, 176'000, u"Video in React with Remotion."_s),
        directoryRow(u"vercel-labs/agent-skills"_s, u"composition-patterns"_s, 154'000,
            u"Splits a big React component into small ones that compose."_s),
    };
}

qint64 categoryTotal(Marketplace::ConnectionCategory category)
{
    // There is no default case, so a compiler that checks enum switches can point out a category
    // added without a total. The zero after the switch covers a value outside the enum.
    switch (category) {
    case Marketplace::ConnectionCategory::developer:
        return 2'481;
    case Marketplace::ConnectionCategory::data:
        return 1'936;
    case Marketplace::ConnectionCategory::design:
        return 412;
    case Marketplace::ConnectionCategory::productivity:
        return 1'208;
    case Marketplace::ConnectionCategory::communication:
        return 644;
    case Marketplace::ConnectionCategory::web:
        return 903;
    case Marketplace::ConnectionCategory::payments:
        return 187;
    case Marketplace::ConnectionCategory::monitoring:
        return 356;
    }
    return 0;
}

CatalogSource catalog()
{
    // The functions go in by position: page, shelf, server record, package binaries. They keep no
    // state of their own, so each call gives an equivalent source.
    return CatalogSource(&marketPage, &marketShelf, &marketServer, &marketBins);
}

SkillCatalogLoader skills()
{
    return SkillCatalogLoader(&marketRecommended, &marketSearch, &marketLookUp, &marketFiles, &marketAdd);
}

// Maps skill name to file path to text. platform() seeds it whatever its contents say, so the text
// is there even when frontend-design itself is left out.
QMap<QString, QMap<QString, QString>> skillFiles()
{
    return {
        { u"frontend-design"_s,
            { { u"SKILL.md"_s,
                u"---\nname: frontend-design\ndescription: Interfaces that avoid generic looks.\n---\n\n# Frontend design\n"_s } } }
    };
}

std::unique_ptr<PlatformModel> platform(Contents contents)
{
    QStringList backendConnections { u"github"_s, u"postgres"_s };
    // Without Linear the backend profile also loses acme-billing, although marketConnections still
    // makes that connection. It is then used by no profile, as Sentry is in both cases.
    if (contents.linear)
        backendConnections = { u"linear"_s, u"github"_s, u"postgres"_s, u"acme-billing"_s };
    const QList<PlatformDocument> documents {
        marketProfile(u"backend"_s, u"Backend Developer"_s, true,
            { u"webapp-testing"_s, u"release-notes"_s, u"house-style"_s }, backendConnections),
        marketProfile(u"frontend"_s, u"Frontend Developer"_s, true, { u"frontend-design"_s, u"house-style"_s },
            { u"github"_s, u"playwright"_s }),
        marketProfile(u"house-rules"_s, u"House rules"_s, false, { u"house-style"_s }, { u"postgres"_s }),
    };
    // Four agents use the backend profile and three the frontend one, so a connection in both,
    // such as GitHub, reaches seven. The agents are seeded whatever the contents leave out.
    const QList<PlatformAgent> agents {
        marketAgent(u"agt-0000000000b1"_s, u"Backend Developer"_s, u"backend"_s),
        marketAgent(u"agt-0000000000b2"_s, u"API fixes"_s, u"backend"_s),
        marketAgent(u"agt-0000000000b3"_s, u"Lead"_s, u"backend"_s),
        marketAgent(u"agt-0000000000b4"_s, u"Migrations"_s, u"backend"_s),
        marketAgent(u"agt-0000000000b5"_s, u"Landing page"_s, u"frontend"_s),
        marketAgent(u"agt-0000000000b6"_s, u"Docs site"_s, u"frontend"_s),
        marketAgent(u"agt-0000000000b7"_s, u"Pricing"_s, u"frontend"_s),
    };
    const QList<PlatformMcp> connections = marketConnections(contents.linear);
    // Both sign-ins are present even when the Linear connection is not. The ids here are what the
    // connections' signIn and credential inputs refer to.
    const QList<PlatformCredential> credentials {
        marketSampleCredential(u"mcp-linear"_s, u"Linear sign-in"_s, PlatformCredential::Kind::oauth, std::nullopt),
        marketSampleCredential(u"mcp-github"_s, u"GitHub sign-in"_s, PlatformCredential::Kind::oauth, std::nullopt),
        marketSampleCredential(
            u"sentry-auth-token"_s, u"SENTRY_AUTH_TOKEN"_s, PlatformCredential::Kind::token, u"MCP_SENTRY"_s),
        marketSampleCredential(u"postgres"_s, u"DATABASE_URL"_s, PlatformCredential::Kind::token, u"MCP_POSTGRES"_s),
        marketSampleCredential(
            u"billing-token"_s, u"BILLING_TOKEN"_s, PlatformCredential::Kind::token, u"MCP_BILLING"_s),
    };
    QList<CloudKey> keys;
    // MCP_SENTRY is not in this list, so Sentry's credential names a key the model doesn't hold,
    // while Postgres and billing have theirs. A key text that can't be read is skipped.
    for (const QString &name : { u"MCP_POSTGRES"_s, u"MCP_BILLING"_s }) {
        if (std::optional<CloudKey> key = SampleKey::read(marketKeyText(name)))
            keys.append(std::move(*key));
    }

    // No computers and no moves; the platform samples' runtimes. The sign-ins come last.
    std::unique_ptr<PlatformModel> model = PlatformSamples::seed(PlatformSamples::Seed {
        .agents = agents,
        .credentials = credentials,
        .keys = keys,
        .skills = contents.skills ? marketSkills(contents.frontend) : QList<PlatformSkill>(),
        .skillFiles = skillFiles(),
        .mcps = contents.mcps ? connections : QList<PlatformMcp>(),
        .profileDocuments = contents.profiles ? documents : QList<PlatformDocument>(),
    });
    const PlatformModel::Context context(*model);
    // Keyed by connection id, not by credential id. GitHub is signed in while Linear, when
    // present, still needs it, so one model shows both states. The map is completed before it is
    // handed over in a single call.
    QMap<QString, McpSignInState> signIns { { u"github"_s, McpSignInState::signedIn(u"ostwyn"_s) } };
    if (contents.linear)
        signIns.insert(u"linear"_s, McpSignInState::needsSignIn());
    context.setSignInStates(signIns);
    return model;
}

} // namespace quenby::MarketplaceSamples
