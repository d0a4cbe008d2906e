/*
 * Builds the fixed profiles, agents, skills, connections and catalog answers, and ties them
 * together by repeated ids. A profile lists skill and connection ids, an agent carries a profile
 * id, a connection's input names a credential and the credential names a key; platform() gathers
 * these into one seed. Renaming an id in one place therefore means following it through the
 * others. The catalog stands apart: its coroutines answer from two entry lists, a map of server
 * records looked up by entry name, and one fixed list of names.
 */
#include "Shell/Library/Renders/LibrarySamples.h"

#include "Credentials/CloudKey.h"
#include "Library/McpCatalogEntry.h"
#include "Library/McpCatalogServer.h"
#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformAgentSettings.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Shell/Marketplace/Store/CatalogSource.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/Renders/SampleKey.h"
#include "Support/Failure.h"
#include "Support/JSONValue.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace quenby::LibrarySamples {
namespace {

using LibraryKind = McpDraft::Kind;

// Starts from the fields both profiles share and adds the two lists through the document's own
// setters, so their place in the JSON is left to PlatformDocument. The ids are not checked here
// against skills() or mcps().
PlatformDocument libraryProfile(
    const QString &id, const QString &name, const QStringList &skills, const QStringList &mcps)
{
    PlatformDocument document(
        JSONValue::Object { { u"schema"_s, JSONValue(1) }, { u"id"_s, JSONValue(id) }, { u"name"_s, JSONValue(name) },
            { u"runtime"_s,
                JSONValue(JSONValue::Object {
                    { u"type"_s, JSONValue(u"claude-code"_s) }, { u"version"_s, JSONValue(u"latest"_s) } }) } });
    document.setSkills(skills);
    document.setMcps(mcps);
    return document;
}

// The sample agents are all idle cloud agents on the same runtime; just the four parameters
// differ. `ownSettings` sets a flag alone: the settings themselves go into the seed that
// platform() builds, and the two must be kept in step.
PlatformAgent libraryAgent(const QString &id, const QString &name, const QString &profile, bool ownSettings)
{
    PlatformAgent agent;
    agent.id = id;
    agent.name = name;
    agent.profileID = profile;
    agent.runtimeType = u"claude-code"_s;
    agent.runtimeVersion = u"2.1.286"_s;
    agent.state = PlatformAgentState::idle;
    agent.placement = PlatformPlacement::cloud();
    agent.hasOwnSettings = ownSettings;
    return agent;
}

// Each line ends in a line feed, the last one too, as the file is kept.
QString libraryLines(const QStringList &lines)
{
    QString text;
    // An empty entry becomes a blank line: "---" followed by QString() gives "---\n\n". An empty
    // list gives an empty text.
    for (const QString &line : lines)
        text += line + u'\n';
    return text;
}

struct LibrarySkillFileRow
{
    QString path;
    qint64 size;
};

// Goes through JSON and the skill reader instead of setting fields, so a sample has to meet the
// reader's rules. The id doubles as the name.
PlatformSkill librarySampleSkill(const QString &id, const QString &description, const QString &source, bool runsCode,
    std::optional<QString> license, const QList<LibrarySkillFileRow> &files)
{
    JSONValue::Array listed;
    for (const LibrarySkillFileRow &file : files) {
        // Each file gets the same hash text of 64 letters, so it cannot tell two files apart. The
        // size is the row's own number too, not one measured from the texts in files().
        listed.append(JSONValue(JSONValue::Object { { u"path"_s, JSONValue(file.path) },
            { u"sha256"_s, JSONValue(QString(64, u'a')) }, { u"size"_s, JSONValue(file.size) } }));
    }
    JSONValue::Object object { { u"schema"_s, JSONValue(1) }, { u"id"_s, JSONValue(id) }, { u"name"_s, JSONValue(id) },
        { u"description"_s, JSONValue(description) },
        { u"source"_s, JSONValue(JSONValue::Object { { u"kind"_s, JSONValue(source) } }) },
        { u"runsCode"_s, JSONValue(runsCode) }, { u"files"_s, JSONValue(listed) } };
    // Without a licence the key is left out altogether, not written as null.
    if (license)
        object.insert(u"license"_s, JSONValue(*license));
    // The document above is fixed and always reads; the empty skill would show only if the
    // skill reader's rules changed under it.
    return PlatformSkill::fromJSON(object).value_or(PlatformSkill());
}

// ---- The fake catalog -----------------------------------------------------------------------

McpCatalogEntry libraryEntry(const QString &name, const QString &title, const QString &description,
    const QString &version, QList<LibraryKind> ways, std::optional<QString> repository = std::nullopt)
{
    // Parsed once and shared, so all entries carry the same publishing time. A text that does not
    // parse gives no date instead of an invalid QDateTime.
    static const std::optional<QDateTime> published = [] {
        const QDateTime read = QDateTime::fromString(u"2026-09-12T10:00:00Z"_s, Qt::ISODate);
        return read.isValid() ? std::optional<QDateTime>(read) : std::nullopt;
    }();
    return McpCatalogEntry(
        name, title, description, version, u"active"_s, published, std::move(ways), {}, std::move(repository));
}

// Serves twice: alone as the shelf, and as the head of the unsearched page. A search does not look
// here, so an entry meant to be found by searching belongs in libraryMore().
const QList<McpCatalogEntry> &libraryFront()
{
    static const QList<McpCatalogEntry> made {
        libraryEntry(u"io.github.github/github-mcp-server"_s, u"GitHub"_s,
            u"Repositories, issues and pull requests, from GitHub\u2019s own server."_s, u"2.0.3"_s,
            { LibraryKind::remote }, u"https://code.example.com/github/github-mcp-server"_s),
        libraryEntry(u"app.linear/linear"_s, u"Linear"_s, u"Issues, projects and cycles in your Linear workspace."_s,
            u"1.0.2"_s, { LibraryKind::remote }),
        libraryEntry(u"io.github.getsentry/sentry-mcp"_s, u"Sentry"_s,
            u"Errors, issues and releases from Sentry, with search over events."_s, u"0.42.0"_s,
            { LibraryKind::remote, LibraryKind::npm }, u"https://code.example.com/getsentry/sentry-mcp"_s),
        libraryEntry(u"io.github.upstash/context7"_s, u"Context7"_s,
            u"Up-to-date documentation for libraries, by version."_s, u"4.4.4"_s,
            { LibraryKind::remote, LibraryKind::npm }),
        libraryEntry(u"io.github.microsoft/playwright-mcp"_s, u"Playwright"_s,
            u"Drives a browser: opens pages, clicks, fills forms and reads them."_s, u"0.0.82"_s, { LibraryKind::npm }),
    };
    return made;
}

const QList<McpCatalogEntry> &libraryMore()
{
    // Made inside a lambda because one entry is changed after its construction; from then on the
    // list is const.
    static const QList<McpCatalogEntry> made = [] {
        QList<McpCatalogEntry> list {
            libraryEntry(u"io.example/postgres"_s, u"Postgres"_s,
                u"Read-only queries and schema for one Postgres database."_s, u"0.6.2"_s, { LibraryKind::npm },
                u"https://code.example.com/example/postgres-mcp"_s),
            libraryEntry(u"io.example/postgres-container"_s, u"Postgres (container)"_s,
                u"The same server, packaged as a container image."_s, u"0.6.2"_s, {}),
            libraryEntry(u"com.acme/pg-insights"_s, u"PG Insights"_s, u"Slow queries and index advice for Postgres."_s,
                u"1.4.0"_s, { LibraryKind::remote }),
        };
        // Index 1 is the container entry, whose list of ways is empty; the note gives the reason.
        // It is picked by position, so an entry put in ahead of it would shift the note onto
        // another one.
        list[1].notAddable = { McpCatalogEntry::NotAddable {
            u"oci"_s, u"Needs a container runtime, which agents' machines don't have."_s } };
        return list;
    }();
    return made;
}

// The registry's own JSON form, so the records go through the same reader as the catalog's.
const QList<QByteArray> &libraryServerTexts()
{
    // Adjacent raw strings join into one text, and the commas outside the quotes part the records.
    // The names must equal the entry names letter for letter, as libraryServer() looks them up by
    // name. Three of the eight entries have a record here; the other five get one built on
    // request.
    static const QList<QByteArray> texts {
        R"({"name":"io.github.getsentry/sentry-mcp","version":"0.42.0",)"
        R"("remotes":[{"type":"streamable-http","url":"https://sentry.example.com/mcp"}],)"
        R"("packages":[{"registryType":"npm","identifier":"@sentry/mcp-server","version":"0.42.0",)"
        R"("transport":{"type":"stdio"},"environmentVariables":[{"name":"SENTRY_ACCESS_TOKEN","isRequired":true,)"
        R"("isSecret":true,"description":"A user auth token with project read access."}]}]})",
        R"({"name":"io.example/postgres","version":"0.6.2","remotes":[],)"
        R"("packages":[{"registryType":"npm","identifier":"@example/postgres-mcp","version":"0.6.2",)"
        R"("transport":{"type":"stdio"},"environmentVariables":[)"
        R"({"name":"DATABASE_URL","isRequired":true,"isSecret":true,)"
        R"("description":"The database to read, with its user and password."},)"
        R"({"name":"PG_SCHEMA","default":"public","description":"The schema it lists."},)"
        R"({"name":"LOG_LEVEL","choices":["info","debug","warn"]}]}]})",
        R"({"name":"io.example/postgres-container","version":"0.6.2",)"
        R"("packages":[{"registryType":"oci","identifier":"registry.example.com/postgres-mcp:0.6.2",)"
        R"("transport":{"type":"stdio"}}]})",
    };
    return texts;
}

const QMap<QString, McpCatalogServer> &libraryServers()
{
    // A record is dropped both when the reader returns nothing and when a Failure is thrown, so
    // one bad text does not cost the others. As a function-local static the map is parsed once,
    // when the first server is asked for.
    static const QMap<QString, McpCatalogServer> made = [] {
        QMap<QString, McpCatalogServer> map;
        for (const QByteArray &text : libraryServerTexts()) {
            try {
                if (std::optional<McpCatalogServer> server = McpCatalogServer::fromJSON(JSONValue::fromJSON(text)))
                    map.insert(server->name, std::move(*server));
            } catch (const Failure &) {
                // Left out: the page then shows the entry with the fall-back record.
            }
        }
        return map;
    }();
    return made;
}

// The parameters come by value because a coroutine keeps copies of those in its frame, while a
// reference could outlive what it refers to. The cursor is ignored, so each call answers with its
// whole result as one slice.
QCoro::Task<CatalogSource::Slice> libraryPage(QString search, std::optional<QString> cursor)
{
    Q_UNUSED(cursor);
    const QString text = search.toLower();
    CatalogSource::Slice slice;
    if (text.isEmpty()) {
        slice.entries = libraryFront() + libraryMore();
        // The total is a fixed figure, not the number of entries sent: eight come back with a
        // total of 2141, so the slice reads as part of a much longer list.
        slice.total = 2141;
        co_return CatalogSource::Slice(slice);
    }
    for (const McpCatalogEntry &entry : libraryMore()) {
        // The search is already in lower case, so the title is lowered to match; the name is
        // compared as written, which works because the names in this list are lower case.
        // "Postgres" finds the two entries with that word in their names, total 2. PG Insights has
        // it in its description alone, which is not searched.
        if (entry.name.contains(text) || entry.title.value_or(QString()).toLower().contains(text))
            slice.entries.append(entry);
    }
    slice.total = slice.entries.size();
    co_return CatalogSource::Slice(slice);
}

QCoro::Task<QList<McpCatalogEntry>> libraryShelf()
{
    co_return QList<McpCatalogEntry>(libraryFront());
}

QCoro::Task<McpCatalogServer> libraryServer(McpCatalogEntry entry)
{
    // The name alone decides; the entry's version is not compared with the record's.
    if (const auto found = libraryServers().constFind(entry.name); found != libraryServers().constEnd())
        co_return McpCatalogServer(*found);
    // An entry without a record gets one remote under its own name and version: app.linear/linear
    // comes back as version 1.0.2 with this single address.
    const JSONValue built(JSONValue::Object { { u"name"_s, JSONValue(entry.name) },
        { u"version"_s, JSONValue(entry.version) },
        { u"remotes"_s,
            JSONValue(JSONValue::Array { JSONValue(JSONValue::Object { { u"type"_s, JSONValue(u"streamable-http"_s) },
                { u"url"_s, JSONValue(u"https://mcp.example.com/mcp"_s) } }) }) } });
    // Used if the reader refuses the built object: the caller still gets a record with the right
    // name and version, the rest being defaults.
    McpCatalogServer fallback;
    fallback.name = entry.name;
    fallback.version = entry.version;
    co_return McpCatalogServer::fromJSON(built).value_or(fallback);
}

// Both arguments are ignored, so whatever package is asked about, the answer is the same single
// name.
QCoro::Task<QStringList> libraryBins(QString package, QString version)
{
    Q_UNUSED(package);
    Q_UNUSED(version);
    co_return QStringList { u"postgres-mcp"_s };
}

// One definition feeds both agentSettings() and the seed in platform(), so the settings shown
// alone and those in the model agree. "-house-style" names, after its minus, a skill that
// backend() lists, while changelog-lint and linear are not in that profile.
JSONValue::Object libraryOverrides()
{
    return JSONValue::Object { { u"capabilities"_s,
        JSONValue(JSONValue::Object {
            { u"skills"_s,
                JSONValue(JSONValue::Array { JSONValue(u"-house-style"_s), JSONValue(u"changelog-lint"_s) }) },
            { u"mcps"_s, JSONValue(JSONValue::Array { JSONValue(u"linear"_s) }) } }) } };
}

} // namespace

// Shares db-migrations and github with frontend(); house-style and postgres are in this profile
// alone. changelog-lint, linear and fetch-plus are in neither, so the samples cover shared, single
// and unlisted items.
const PlatformDocument &backend()
{
    static const PlatformDocument made = libraryProfile(
        u"backend"_s, u"Backend Developer"_s, { u"house-style"_s, u"db-migrations"_s }, { u"github"_s, u"postgres"_s });
    return made;
}

const PlatformDocument &frontend()
{
    static const PlatformDocument made
        = libraryProfile(u"frontend"_s, u"Frontend Developer"_s, { u"db-migrations"_s }, { u"github"_s });
    return made;
}

const PlatformAgent &lead()
{
    // Picked by position: the agent built with own settings must stay at index 3. The reference
    // points into the static list, so callers may hold on to it.
    return agents().at(3);
}

const QList<PlatformAgent> &agents()
{
    // Three agents use backend and one uses frontend. The last id is written again in platform()
    // as the key of the own settings; changed here alone, it would leave those settings under an
    // id that no agent has.
    static const QList<PlatformAgent> made {
        libraryAgent(u"agt-0000000000a1"_s, u"Backend Developer"_s, u"backend"_s, false),
        libraryAgent(u"agt-0000000000a2"_s, u"API fixes"_s, u"backend"_s, false),
        libraryAgent(u"agt-0000000000a3"_s, u"Landing page"_s, u"frontend"_s, false),
        libraryAgent(u"agt-0000000000a4"_s, u"Lead"_s, u"backend"_s, true),
    };
    return made;
}

const QMap<QString, QMap<QString, QString>> &files()
{
    // The outer key is the skill's id as in skills(). The name and description in each front
    // matter repeat the ones passed there, and so does the licence of db-migrations, so a change
    // to one needs the same change in the other.
    static const QMap<QString, QMap<QString, QString>> made {
        { u"house-style"_s,
            { { u"SKILL.md"_s,
                libraryLines({ u"---"_s, u"name: house-style"_s,
                    u"description: \"How we name things, write errors and phrase UI copy.\""_s, u"---"_s, QString(),
                    u"# House style"_s, QString(), u"Use plain words. Errors say what happened and what to do."_s,
                    QString(), u"## Names"_s, QString(), u"Name things by what people understand."_s }) } } },
        { u"changelog-lint"_s,
            { { u"SKILL.md"_s,
                libraryLines({ u"---"_s, u"name: changelog-lint"_s,
                    u"description: Checks a changelog entry against our format before a release."_s, u"---"_s,
                    QString(), u"# Changelog lint"_s, QString(), u"Run `scripts/lint.sh` on the entry."_s }) } } },
        { u"db-migrations"_s,
            { { u"SKILL.md"_s,
                libraryLines({ u"---"_s, u"name: db-migrations"_s,
                    u"description: Plans and checks database migrations the house way."_s, u"license: MIT"_s, u"---"_s,
                    QString(), u"# Migrations"_s, QString(), u"One change per migration."_s }) } } },
    };
    return made;
}

QList<PlatformSkill> skills()
{
    // The three differ so that each trait shows both ways: own and uploaded, with and without
    // code, with and without a licence, one file and two. The one flagged as running code is the
    // one that lists a script.
    return {
        librarySampleSkill(u"house-style"_s, u"How we name things, write errors and phrase UI copy."_s, u"own"_s, false,
            std::nullopt, { { u"SKILL.md"_s, 2100 } }),
        librarySampleSkill(u"changelog-lint"_s, u"Checks a changelog entry against our format before a release."_s,
            u"upload"_s, true, std::nullopt, { { u"SKILL.md"_s, 1400 }, { u"scripts/lint.sh"_s, 800 } }),
        librarySampleSkill(u"db-migrations"_s, u"Plans and checks database migrations the house way."_s, u"own"_s,
            false, u"MIT"_s, { { u"SKILL.md"_s, 3300 }, { u"references/rules.md"_s, 900 } }),
    };
}

QList<PlatformMcp> mcps()
{
    // Covers four ways to run: remotes over streamable-http and over sse, an npm package and a
    // pypi package. The postgres input holds no value but a credential id, which must match the
    // credential that platform() seeds.
    return {
        PlatformMcp(u"github"_s, u"GitHub"_s,
            PlatformMcp::Run::remote(u"https://github.example.com/mcp"_s, u"streamable-http"_s), {}, {}, {},
            std::nullopt, std::nullopt),
        PlatformMcp(u"postgres"_s, u"Postgres"_s,
            PlatformMcp::Run::npm(
                u"@modelcontextprotocol/server-postgres"_s, u"0.6.2"_s, u"mcp-server-postgres"_s, { u"--readonly"_s }),
            { { u"DATABASE_URL"_s, PlatformMcp::Input::credential(u"postgres-database-url"_s) } }, {},
            { u"db.internal.example.com"_s }, std::nullopt, QStringList { u"drop_table"_s }),
        PlatformMcp(u"linear"_s, u"Linear"_s, PlatformMcp::Run::remote(u"https://linear.example.com/sse"_s, u"sse"_s),
            {}, {}, {}, std::nullopt, std::nullopt),
        PlatformMcp(u"fetch-plus"_s, u"fetch-plus"_s,
            PlatformMcp::Run::pypi(u"fetch-plus"_s, u"0.3.4"_s, u"fetch-plus"_s), {}, {},
            { u"*.example.com"_s, u"fetch.example.org"_s }, std::nullopt, std::nullopt),
    };
}

CatalogSource catalog()
{
    // These are plain functions over static data with no captured state, so the caller has nothing
    // to keep alive for the source.
    return CatalogSource(&libraryPage, &libraryShelf, &libraryServer, &libraryBins);
}

PlatformAgentSettings agentSettings()
{
    PlatformAgentSettings settings;
    settings.overrides = PlatformDocument(libraryOverrides());
    settings.revision = 3;
    // The chain holds the one profile that lead() uses, so it must change along with that agent's
    // profile id.
    settings.chain = { backend() };
    return settings;
}

// The postgres connection needs each link of its chain in the seed: its input names the credential
// postgres-database-url, and that names the key MCP_POSTGRES_DATABASE_URL. The seed uses
// designated initialisers, which C++ wants in the order the members are declared, so a new one
// cannot go just anywhere.
std::unique_ptr<PlatformModel> platform()
{
    QList<CloudKey> keys;
    // If the text gives no key, the list stays empty and the model is still seeded, with a
    // credential whose key is absent.
    if (std::optional<CloudKey> key = SampleKey::read(
            R"({"name":"MCP_POSTGRES_DATABASE_URL","kind":"value","projects":null,"rotating":false,"origin":null,)"
            R"("revision":1,"updatedAt":"2026-10-21T10:00:00.000Z"})"))
        keys.append(std::move(*key));
    // No computers and no moves; the platform samples' runtimes.
    return PlatformSamples::seed(PlatformSamples::Seed {
        .agents = agents(),
        .credentials = { PlatformCredential(u"postgres-database-url"_s, u"DATABASE_URL for Postgres"_s, std::nullopt,
            PlatformCredential::Kind::token, u"mcp"_s, u"MCP_POSTGRES_DATABASE_URL"_s) },
        .keys = keys,
        .skills = skills(),
        .skillFiles = files(),
        .mcps = mcps(),
        .ownSettings = { { u"agt-0000000000a4"_s, PlatformDocument(libraryOverrides()) } },
        .profileDocuments = { backend(), frontend() },
    });
}

} // namespace quenby::LibrarySamples
