#include "Marketplace.h"

#include "Library/McpCatalog.h"
#include "Library/McpCatalogEntry.h"
#include "Library/McpCatalogField.h"
#include "Library/McpCatalogServer.h"
#include "Library/McpDraft.h"
#include "Library/McpSignInState.h"
#include "Library/McpTool.h"
#include "Library/PlatformMcp.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Profiles/ProfileDraft.h"
#include "Support/TextRules.h"
#include "Support/WordTable.h"

#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace quenby::Marketplace {
namespace {

constexpr WordTable<Tab, 2> kMarketplaceTabWords { {
    { Tab::explore, u"explore" },
    { Tab::library, u"library" },
} };
static_assert(listsCasesInOrder(kMarketplaceTabWords));

// A category's words, kept as one row per case in case order.
template<typename Category> struct MarketCategoryRow
{
    Category value;
    QStringView raw;
    QStringView serverID;
    // The search words, joined with ", ".
    QStringView words;
};

constexpr std::array<MarketCategoryRow<ConnectionCategory>, 8> kMarketConnectionCategories { {
    { ConnectionCategory::developer, u"Developer tools", u"developer",
        u"github, git, gitlab, code, docker, kubernetes, terminal, ci, deploy, npm, api, sdk, playwright, browser, "
        u"documentation, docs" },
    { ConnectionCategory::data, u"Data", u"data",
        u"database, postgres, sql, mysql, sqlite, mongo, redis, supabase, bigquery, snowflake, data, analytics, "
        u"duckdb, elasticsearch" },
    { ConnectionCategory::design, u"Design", u"design", u"figma, design, canva, image, icon, ui, sketch" },
    { ConnectionCategory::productivity, u"Productivity", u"productivity",
        u"linear, notion, jira, asana, trello, calendar, todo, task, drive, docs, sheets, airtable, obsidian, "
        u"confluence" },
    { ConnectionCategory::communication, u"Communication", u"communication",
        u"slack, discord, email, gmail, mail, teams, telegram, whatsapp, chat, sms, twilio" },
    { ConnectionCategory::web, u"Search and web", u"web",
        u"search, web, fetch, scrape, crawl, brave, google, browse, exa, tavily, firecrawl, perplexity" },
    { ConnectionCategory::payments, u"Payments", u"payments",
        u"stripe, payment, paypal, billing, invoice, shopify, checkout" },
    { ConnectionCategory::monitoring, u"Monitoring", u"monitoring",
        u"sentry, datadog, grafana, monitoring, logs, log, metrics, observability, alert, incident, pagerduty, "
        u"newrelic" },
} };
static_assert(listsCasesInOrder(kMarketConnectionCategories));

constexpr std::array<MarketCategoryRow<SkillCategory>, 8> kMarketSkillCategories { {
    { SkillCategory::coding, u"Coding", u"coding",
        u"react, code, coding, typescript, python, swift, rust, refactor, api, nextjs, next.js, frontend, backend, "
        u"mcp, best-practices" },
    { SkillCategory::testing, u"Testing", u"testing",
        u"test, testing, tests, qa, playwright, e2e, tdd, vitest, jest, pytest, debug, debugging, review" },
    { SkillCategory::design, u"Design", u"design",
        u"design, ui, ux, css, brand, figma, frontend-design, theme, canvas, art" },
    { SkillCategory::writing, u"Writing", u"writing",
        u"writing, write, copy, copywriting, comms, communications, blog, docs, doc, coauthoring, release-notes, "
        u"changelog, email" },
    { SkillCategory::data, u"Data", u"data",
        u"data, sql, postgres, supabase, database, csv, xlsx, analytics, spreadsheet" },
    { SkillCategory::devops, u"DevOps", u"devops",
        u"deploy, devops, docker, kubernetes, ci, infra, terraform, aws, vercel, cloud" },
    { SkillCategory::research, u"Docs and research", u"research",
        u"research, docs, documentation, pdf, search, notes, find, knowledge, brainstorming" },
    { SkillCategory::business, u"Business", u"business",
        u"business, marketing, sales, seo, pricing, strategy, finance, legal, product" },
} };
static_assert(listsCasesInOrder(kMarketSkillCategories));

constexpr WordTable<Runs, 3> kMarketRunsWords { {
    { Runs::anywhere, u"Anywhere" },
    { Runs::remote, u"Remote" },
    { Runs::machine, u"On the machine" },
} };
static_assert(listsCasesInOrder(kMarketRunsWords));

constexpr WordTable<SignIn, 3> kMarketSignInWords { {
    { SignIn::none, u"No sign-in" },
    { SignIn::signIn, u"Sign in" },
    { SignIn::key, u"Key" },
} };
static_assert(listsCasesInOrder(kMarketSignInWords));

constexpr WordTable<SignInFilter, 4> kMarketSignInFilterWords { {
    { SignInFilter::any, u"Any" },
    { SignInFilter::none, u"None" },
    { SignInFilter::signIn, u"Sign in" },
    { SignInFilter::key, u"Key" },
} };
static_assert(listsCasesInOrder(kMarketSignInFilterWords));

constexpr WordTable<RunsCodeFilter, 3> kMarketRunsCodeWords { {
    { RunsCodeFilter::any, u"Any" },
    { RunsCodeFilter::no, u"No" },
    { RunsCodeFilter::yes, u"Yes" },
} };
static_assert(listsCasesInOrder(kMarketRunsCodeWords));

constexpr WordTable<ConnectionFilter, 4> kMarketConnectionFilterWords { {
    { ConnectionFilter::all, u"All" },
    { ConnectionFilter::needsYou, u"Needs you" },
    { ConnectionFilter::updates, u"Updates" },
    { ConnectionFilter::yours, u"Your own" },
} };
static_assert(listsCasesInOrder(kMarketConnectionFilterWords));

constexpr WordTable<SkillFilter, 4> kMarketSkillFilterWords { {
    { SkillFilter::all, u"All" },
    { SkillFilter::updates, u"Updates" },
    { SkillFilter::yours, u"Your own" },
    { SkillFilter::notUsed, u"Not used" },
} };
static_assert(listsCasesInOrder(kMarketSkillFilterWords));

template<typename Table, typename E> QString marketRawOf(const Table &table, E value)
{
    return table[static_cast<size_t>(value)].raw.toString();
}

template<typename Row, size_t N> QStringList marketWordsOf(const std::array<Row, N> &table, size_t index)
{
    return table[index].words.toString().split(u", "_s);
}

template<typename Row, size_t N>
std::optional<CaseOfRow<Row>> marketCategoryByServerID(const std::array<Row, N> &table, QStringView id)
{
    for (const Row &row : table) {
        if (row.serverID == id)
            return row.value;
    }
    return std::nullopt;
}

bool marketHasWay(const McpCatalogEntry &entry, McpDraft::Kind kind)
{
    return entry.ways.contains(kind);
}

bool marketRunsOnMachine(const McpCatalogEntry &entry)
{
    return marketHasWay(entry, McpDraft::Kind::npm) || marketHasWay(entry, McpDraft::Kind::pypi);
}

// Every code point of the text is a letter or a number.
bool marketIsWordOnly(const QString &word)
{
    const QList<uint> points = word.toUcs4();
    return std::all_of(points.begin(), points.end(), [](uint point) { return QChar::isLetterOrNumber(point); });
}

QSet<QString> marketTokens(const QString &lowered)
{
    QSet<QString> tokens;
    QList<uint> current;
    const auto flush = [&] {
        if (!current.isEmpty())
            tokens.insert(TextRules::scalarsText(current));
        current.clear();
    };
    for (const uint point : lowered.toUcs4()) {
        if (QChar::isLetterOrNumber(point))
            current.append(point);
        else
            flush();
    }
    flush();
    return tokens;
}

bool marketAnySecret(const QList<McpCatalogField> &fields)
{
    return std::any_of(fields.begin(), fields.end(), [](const McpCatalogField &field) { return field.secret; });
}

// The server's usable remote, when the entry is reached that way too.
std::optional<McpCatalogServer::Remote> marketUsedRemote(
    const McpCatalogEntry &entry, const std::optional<McpCatalogServer> &server)
{
    if (!server || !marketHasWay(entry, McpDraft::Kind::remote))
        return std::nullopt;
    return server->remote();
}

const PlatformCredential *marketCredential(const QList<PlatformCredential> &credentials, const QString &id)
{
    const auto found = std::find_if(credentials.begin(), credentials.end(),
        [&](const PlatformCredential &credential) { return credential.id == id; });
    return found == credentials.end() ? nullptr : &*found;
}

// The name of the first input of `inputs` (in name order) that refers to the credential.
std::optional<QString> marketInputNaming(const QMap<QString, PlatformMcp::Input> &inputs, const QString &credential)
{
    for (auto it = inputs.begin(); it != inputs.end(); ++it) {
        if (it->kind == PlatformMcp::Input::Kind::credential && it->text == credential)
            return it.key();
    }
    return std::nullopt;
}

} // namespace

QString raw(Tab tab)
{
    return marketRawOf(kMarketplaceTabWords, tab);
}

std::optional<Tab> tabFromRaw(const QString &raw)
{
    return caseOf(kMarketplaceTabWords, raw);
}

QString words(Tab tab)
{
    return tab == Tab::explore ? u"Explore"_s : u"My library"_s;
}

Tab openingTab(qsizetype libraryCount, std::optional<Tab> remembered)
{
    if (remembered)
        return *remembered;
    return libraryCount > 0 ? Tab::library : Tab::explore;
}

QString raw(ConnectionCategory category)
{
    return marketRawOf(kMarketConnectionCategories, category);
}

QString raw(SkillCategory category)
{
    return marketRawOf(kMarketSkillCategories, category);
}

QString serverID(ConnectionCategory category)
{
    return kMarketConnectionCategories[static_cast<size_t>(category)].serverID.toString();
}

QString serverID(SkillCategory category)
{
    return kMarketSkillCategories[static_cast<size_t>(category)].serverID.toString();
}

QString key(ConnectionCategory category)
{
    return raw(category).toLower().replace(u' ', u'-');
}

QStringList words(ConnectionCategory category)
{
    return marketWordsOf(kMarketConnectionCategories, static_cast<size_t>(category));
}

QStringList words(SkillCategory category)
{
    return marketWordsOf(kMarketSkillCategories, static_cast<size_t>(category));
}

QString search(ConnectionCategory category)
{
    return words(category).constFirst();
}

QString search(SkillCategory category)
{
    return words(category).constFirst();
}

std::optional<ConnectionCategory> connectionCategoryFromServerID(const QString &serverID)
{
    return marketCategoryByServerID(kMarketConnectionCategories, serverID);
}

std::optional<ConnectionCategory> connectionCategoryFromRaw(const QString &raw)
{
    return caseOf(kMarketConnectionCategories, raw);
}

std::optional<SkillCategory> skillCategoryFromServerID(const QString &serverID)
{
    return marketCategoryByServerID(kMarketSkillCategories, serverID);
}

std::optional<SkillCategory> skillCategoryFromRaw(const QString &raw)
{
    return caseOf(kMarketSkillCategories, raw);
}

QString raw(Runs value)
{
    return marketRawOf(kMarketRunsWords, value);
}

QString raw(SignIn value)
{
    return marketRawOf(kMarketSignInWords, value);
}

QString raw(SignInFilter value)
{
    return marketRawOf(kMarketSignInFilterWords, value);
}

QString raw(RunsCodeFilter value)
{
    return marketRawOf(kMarketRunsCodeWords, value);
}

QString raw(ConnectionFilter value)
{
    return marketRawOf(kMarketConnectionFilterWords, value);
}

QString raw(SkillFilter value)
{
    return marketRawOf(kMarketSkillFilterWords, value);
}

template<> std::optional<Tab> fromRaw<Tab>(const QString &raw)
{
    return caseOf(kMarketplaceTabWords, raw);
}
template<> std::optional<ConnectionCategory> fromRaw<ConnectionCategory>(const QString &raw)
{
    return caseOf(kMarketConnectionCategories, raw);
}
template<> std::optional<SkillCategory> fromRaw<SkillCategory>(const QString &raw)
{
    return caseOf(kMarketSkillCategories, raw);
}
template<> std::optional<Runs> fromRaw<Runs>(const QString &raw)
{
    return caseOf(kMarketRunsWords, raw);
}
template<> std::optional<SignIn> fromRaw<SignIn>(const QString &raw)
{
    return caseOf(kMarketSignInWords, raw);
}
template<> std::optional<SignInFilter> fromRaw<SignInFilter>(const QString &raw)
{
    return caseOf(kMarketSignInFilterWords, raw);
}
template<> std::optional<RunsCodeFilter> fromRaw<RunsCodeFilter>(const QString &raw)
{
    return caseOf(kMarketRunsCodeWords, raw);
}
template<> std::optional<ConnectionFilter> fromRaw<ConnectionFilter>(const QString &raw)
{
    return caseOf(kMarketConnectionFilterWords, raw);
}
template<> std::optional<SkillFilter> fromRaw<SkillFilter>(const QString &raw)
{
    return caseOf(kMarketSkillFilterWords, raw);
}

bool ConnectionState::needsYou() const
{
    return value == Case::needsKey || value == Case::expired;
}

std::optional<QString> ConnectionState::fix() const
{
    switch (value) {
    case Case::needsKey:
        return u"Paste a key"_s;
    case Case::expired:
        return u"Reconnect"_s;
    default:
        return std::nullopt;
    }
}

ConnectionState::Words ConnectionState::words(const QString &name) const
{
    switch (value) {
    case Case::needsKey:
        return { u"Needs a key"_s, payload };
    case Case::signedIn:
        return { payload ? u"Signed in as "_s + *payload : u"Signed in"_s, std::nullopt };
    case Case::keySaved:
        return { u"Key saved"_s, payload };
    case Case::notConnected:
        return { u"Not connected"_s, std::nullopt };
    case Case::waiting:
        return { u"Waiting for "_s + name + u"… finish in your browser"_s, std::nullopt };
    case Case::expired:
        return { u"Sign-in ended"_s, u"Reconnect to sign in again"_s };
    case Case::noSignIn:
        break;
    }
    return { u"No sign-in needed"_s, std::nullopt };
}

const QSet<QString> &verifiedOwners()
{
    static const QSet<QString> owners { u"anthropics"_s, u"vercel-labs"_s, u"vercel"_s, u"microsoft"_s, u"google"_s,
        u"openai"_s, u"github"_s, u"supabase"_s, u"stripe"_s, u"cloudflare"_s, u"remotion-dev"_s, u"getsentry"_s,
        u"figma"_s, u"netlify"_s, u"expo"_s, u"shopify"_s };
    return owners;
}

bool has(const QString &text, const QStringList &words)
{
    const QString lowered = text.toLower();
    const QSet<QString> tokens = marketTokens(lowered);
    for (const QString &word : words) {
        if (marketIsWordOnly(word) ? tokens.contains(word) : lowered.contains(word))
            return true;
    }
    return false;
}

QList<ConnectionCategory> categories(const McpCatalogEntry &entry)
{
    QSet<QString> labels;
    for (const QString &label : entry.categories)
        labels.insert(label.toLower());
    QList<ConnectionCategory> found;
    for (const ConnectionCategory category : allConnectionCategories) {
        if (labels.contains(serverID(category)) || labels.contains(raw(category).toLower())
            || labels.contains(key(category)))
            found.append(category);
    }
    if (!found.isEmpty())
        return found;
    const QString text
        = QStringList { entry.name, entry.title.value_or(QString()), entry.description.value_or(QString()) }.join(u' ');
    for (const ConnectionCategory category : allConnectionCategories) {
        if (has(text, words(category)))
            found.append(category);
    }
    return found;
}

QList<SkillCategory> categories(const QString &skill, const QString &description)
{
    const QString text = skill + u' ' + description;
    QList<SkillCategory> found;
    for (const SkillCategory category : allSkillCategories) {
        if (has(text, words(category)))
            found.append(category);
    }
    return found;
}

std::optional<SignIn> signIn(const McpCatalogEntry &entry, const std::optional<McpCatalogServer> &server)
{
    if (entry.ways.isEmpty())
        return std::nullopt;
    if (!server) {
        const QString kind = entry.signInKind.value_or(QString());
        if (entry.signInKind && kind == u"none")
            return SignIn::none;
        if (kind == u"signIn" || kind == u"sign-in" || kind == u"oauth")
            return SignIn::signIn;
        if (kind == u"key")
            return SignIn::key;
        return marketHasWay(entry, McpDraft::Kind::remote) ? SignIn::signIn : SignIn::none;
    }
    if (const auto remote = marketUsedRemote(entry, server)) {
        const QList<McpCatalogField> &headers = remote->headers;
        if (std::any_of(headers.begin(), headers.end(),
                [](const McpCatalogField &field) { return field.secret && field.required; }))
            return SignIn::key;
        return marketAnySecret(headers) ? SignIn::none : SignIn::signIn;
    }
    auto package = server->package(McpDraft::Kind::npm);
    if (!package)
        package = server->package(McpDraft::Kind::pypi);
    if (!package)
        return SignIn::none;
    return marketAnySecret(package->env) || marketAnySecret(package->arguments) ? SignIn::key : SignIn::none;
}

bool keyOptional(const McpCatalogEntry &entry, const std::optional<McpCatalogServer> &server)
{
    if (signIn(entry, server) != SignIn::none)
        return false;
    const auto remote = marketUsedRemote(entry, server);
    return remote && marketAnySecret(remote->headers);
}

std::optional<QString> signInWords(const McpCatalogEntry &entry, const std::optional<McpCatalogServer> &server)
{
    const std::optional<SignIn> need = signIn(entry, server);
    if (!need)
        return std::nullopt;
    return raw(*need) + (keyOptional(entry, server) ? u" (key optional)"_s : QString());
}

std::optional<Runs> runs(const McpCatalogEntry &entry)
{
    if (entry.ways.isEmpty())
        return std::nullopt;
    return marketHasWay(entry, McpDraft::Kind::remote) ? Runs::remote : Runs::machine;
}

bool shows(const McpCatalogEntry &entry, Runs runs, SignInFilter filter, const std::optional<McpCatalogServer> &server)
{
    switch (runs) {
    case Runs::anywhere:
        break;
    case Runs::remote:
        if (!marketHasWay(entry, McpDraft::Kind::remote))
            return false;
        break;
    case Runs::machine:
        if (!marketRunsOnMachine(entry))
            return false;
        break;
    }
    if (filter == SignInFilter::any)
        return true;
    const std::optional<SignIn> need = signIn(entry, server);
    if (!need)
        return false;
    switch (filter) {
    case SignInFilter::none:
        return *need == SignIn::none;
    case SignInFilter::signIn:
        return *need == SignIn::signIn;
    case SignInFilter::key:
        return *need == SignIn::key;
    case SignInFilter::any:
        break;
    }
    return true;
}

bool verified(const McpCatalogEntry &entry)
{
    const auto &names = McpCatalog::recommended();
    return std::find(names.begin(), names.end(), entry.name) != names.end() || entry.known.value_or(false);
}

bool shows(const McpCatalogEntry &entry, bool verifiedOnly)
{
    return !verifiedOnly || verified(entry);
}

bool shows(std::optional<bool> runsCode, RunsCodeFilter filter)
{
    switch (filter) {
    case RunsCodeFilter::no:
        return runsCode == false;
    case RunsCodeFilter::yes:
        return runsCode == true;
    case RunsCodeFilter::any:
        break;
    }
    return true;
}

bool verifiedSkill(const QString &repo, bool recommended)
{
    if (recommended)
        return true;
    const QStringList pieces = repo.toLower().split(u'/', Qt::SkipEmptyParts);
    return verifiedOwners().contains(pieces.isEmpty() ? QString() : pieces.constFirst());
}

ConnectionState state(const PlatformMcp &mcp, const std::optional<McpSignInState> &signIn, bool signingIn,
    const QList<PlatformCredential> &credentials, const QStringList &keys, bool keyOptional)
{
    if (signingIn || (signIn && signIn->value == McpSignInState::Case::pending))
        return ConnectionState::waiting();
    if (mcp.signIn) {
        if (signIn && signIn->value == McpSignInState::Case::signedIn)
            return ConnectionState::signedIn(signIn->who);
        const bool held = marketCredential(credentials, *mcp.signIn) != nullptr;
        if (keyOptional && !held)
            return ConnectionState::noSignIn();
        if (signIn)
            return held ? ConnectionState::expired() : ConnectionState::notConnected();
        return held ? ConnectionState::signedIn() : ConnectionState::notConnected();
    }
    const QStringList names = mcp.credentials();
    if (names.isEmpty()) {
        const auto *remote = std::get_if<PlatformMcp::Run::Remote>(&mcp.run.value);
        if (remote && remote->transport == u"streamable-http" && mcp.headers.isEmpty())
            return mcp.registrySource() ? ConnectionState::noSignIn() : ConnectionState::notConnected();
        return ConnectionState::noSignIn();
    }
    for (const QString &name : names) {
        const PlatformCredential *credential = marketCredential(credentials, name);
        if (credential && credential->key && keys.contains(*credential->key))
            continue;
        return ConnectionState::needsKey(
            marketInputNaming(mcp.env, name).value_or(marketInputNaming(mcp.headers, name).value_or(name)));
    }
    return ConnectionState::keySaved(names.join(u", "_s));
}

Chips chips(const QStringList &items, qsizetype max)
{
    const qsizetype kept = std::clamp<qsizetype>(max, 0, items.size());
    return { items.first(kept), items.size() - kept };
}

ShellCrumb crumb(const QString &section, Tab tab, const std::optional<QString> &item)
{
    return ShellCrumb { { section, item.value_or(words(tab)) }, 1 };
}

QString count(qint64 n, const QLocale &locale)
{
    // The locale decides where groups break; its own separator, digits and sign are replaced
    // so every person reads the same marks.
    QLocale grouping = locale;
    grouping.setNumberOptions(grouping.numberOptions() & ~QLocale::OmitGroupSeparator);
    const quint64 magnitude = n < 0 ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
    QString text;
    for (const QChar ch : grouping.toString(magnitude)) {
        if (ch.isDigit())
            text.append(QChar(u'0' + ch.digitValue()));
        else
            text.append(u',');
    }
    if (text.isEmpty())
        return QString::number(n);
    return n < 0 ? u'-' + text : text;
}

namespace {

// n / divisor rounded to one decimal, half away from zero, then written: whole numbers and
// values of 100 or more without a decimal. Integer arithmetic, so 99 950 gives 100 exactly.
QString marketShortForm(qint64 n, qint64 divisor, QStringView suffix)
{
    const qint64 tenths = (n / divisor) * 10 + ((n % divisor) * 10 + divisor / 2) / divisor;
    if (tenths >= 1000 || tenths % 10 == 0)
        return QString::number((tenths + 5) / 10) + suffix;
    return QString::number(tenths / 10) + u'.' + QString::number(tenths % 10) + suffix;
}

} // namespace

QString installs(qint64 n)
{
    if (n > 999'999)
        return marketShortForm(n, 1'000'000, u"M");
    if (n > 999)
        return marketShortForm(n, 1'000, u"K");
    return QString::number(n);
}

int hue(const QString &text)
{
    std::uint32_t hash = 0x811C9DC5u;
    for (const char byte : text.toLower().toUtf8()) {
        hash ^= static_cast<std::uint8_t>(byte);
        hash *= 0x01000193u;
    }
    return static_cast<int>(hash & 7u);
}

QStringList usedBy(const QString &id, ProfileLists::LibraryList list, const QList<PlatformDocument> &profiles)
{
    QStringList names;
    for (const PlatformDocument &profile : profiles) {
        const QList<PlatformDocument> ancestors = ProfileDraft::ancestors(profile, profiles);
        const QList<ProfileLists::SoftwareRow> rows
            = ProfileLists::libraryRows(list, ancestors, ProfileLists::library(profile, list));
        if (std::any_of(rows.begin(), rows.end(),
                [&](const ProfileLists::SoftwareRow &row) { return row.entry == id && !row.dropped; }))
            names.append(profile.name());
    }
    return names;
}

QHash<QString, QStringList> usedByEach(ProfileLists::LibraryList list, const QList<PlatformDocument> &profiles)
{
    QHash<QString, QStringList> names;
    for (const PlatformDocument &profile : profiles) {
        const QList<PlatformDocument> ancestors = ProfileDraft::ancestors(profile, profiles);
        const QList<ProfileLists::SoftwareRow> rows
            = ProfileLists::libraryRows(list, ancestors, ProfileLists::library(profile, list));
        QSet<QString> named;
        for (const ProfileLists::SoftwareRow &row : rows) {
            if (row.dropped || named.contains(row.entry))
                continue;
            named.insert(row.entry);
            names[row.entry].append(profile.name());
        }
    }
    return names;
}

QString addLine(const QList<AddTarget> &items, bool library)
{
    if (items.isEmpty())
        return library ? u"Adds to My library. Nothing restarts."_s : u"Nothing restarts."_s;
    QStringList names;
    qint64 total = 0;
    for (const AddTarget &item : items) {
        names.append(item.name);
        total += item.agents;
    }
    QString list = names.constLast();
    if (names.size() > 1)
        list = names.first(names.size() - 1).join(u", "_s) + u" and "_s + list;
    QString line = (library ? u"Adds to My library and to "_s : u"Adds to "_s) + list + u'.';
    if (total > 0) {
        line += (items.size() == 1 ? u" Its "_s : u" Their "_s) + QString::number(total)
            + (total == 1 ? u" agent restarts to apply."_s : u" agents restart to apply."_s);
    } else {
        line += u" Nothing restarts."_s;
    }
    return line;
}

std::optional<QString> update(const PlatformMcp &mcp, const std::optional<McpCatalogEntry> &latest)
{
    const std::optional<PlatformMcp::RegistrySource> origin = mcp.registrySource();
    if (!origin || !latest || latest->name != origin->name || latest->version == origin->version)
        return std::nullopt;
    return latest->version;
}

PlatformMcp updated(const PlatformMcp &mcp, const McpCatalogServer &server)
{
    PlatformMcp copy = mcp;
    std::visit(
        [&](auto &run) {
            using RunType = std::decay_t<decltype(run)>;
            if constexpr (std::is_same_v<RunType, PlatformMcp::Run::Remote>) {
                if (const auto remote = server.remote())
                    run.url = remote->url;
            } else {
                constexpr McpDraft::Kind kind
                    = std::is_same_v<RunType, PlatformMcp::Run::Npm> ? McpDraft::Kind::npm : McpDraft::Kind::pypi;
                if (const auto package = server.package(kind))
                    run.version = package->version;
            }
        },
        copy.run.value);
    if (const auto origin = mcp.registrySource())
        copy.setRegistrySource(origin->name, server.version);
    return copy;
}

namespace {

// The host and port an address reaches, lower-cased; the whole text for one that does not
// read, so an unreadable address never counts as the same host.
QString reachedHost(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return address;
    const int defaultPort = url.scheme() == u"http" ? 80 : 443;
    return url.host().toLower() + u':' + QString::number(url.port(defaultPort));
}

} // namespace

std::optional<HostMove> hostMove(const PlatformMcp &mcp, const McpCatalogServer &server)
{
    const auto *remote = std::get_if<PlatformMcp::Run::Remote>(&mcp.run.value);
    if (!remote || (mcp.headers.isEmpty() && !mcp.signIn))
        return std::nullopt;
    const std::optional<McpCatalogServer::Remote> next = server.remote();
    if (!next)
        return std::nullopt;
    HostMove move { reachedHost(remote->url), reachedHost(next->url) };
    if (move.from == move.to)
        return std::nullopt;
    return move;
}

QString hostMoveQuestion(const HostMove &move, const QString &title)
{
    return u"This version of "_s + title + u" moves it from "_s + move.from + u" to "_s + move.to
        + u". Its headers and sign-in would be sent to the new host. Update it anyway?"_s;
}

std::optional<PlatformMcp> updated(
    const PlatformMcp &mcp, const McpCatalogServer &server, const std::function<bool(const HostMove &move)> &agrees)
{
    if (const std::optional<HostMove> move = hostMove(mcp, server)) {
        if (!agrees || !agrees(*move))
            return std::nullopt;
    }
    return updated(mcp, server);
}

const QHash<QString, QString> &shortOwners()
{
    static const QHash<QString, QString> owners { { u"modelcontextprotocol"_s, u"mcp"_s } };
    return owners;
}

QString publisher(const QString &name)
{
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    const QString owner = parts.isEmpty() ? name : parts.constFirst();
    const QStringList pieces = owner.split(u'.', Qt::SkipEmptyParts);
    if (pieces.size() >= 3 && pieces[0] == u"io" && pieces[1] == u"github") {
        const QString rest = pieces.mid(2).join(u'.');
        return shortOwners().value(rest.toLower(), rest);
    }
    if (pieces.size() >= 2)
        return pieces[1];
    return owner;
}

QString ownLine(const PlatformMcp &mcp)
{
    if (const auto *npm = std::get_if<PlatformMcp::Run::Npm>(&mcp.run.value))
        return u"npx "_s + npm->package;
    if (const auto *pypi = std::get_if<PlatformMcp::Run::Pypi>(&mcp.run.value))
        return u"uvx "_s + pypi->package;
    const QString address = std::get<PlatformMcp::Run::Remote>(mcp.run.value).url;
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() ? url.host() : address;
}

namespace {

constexpr std::array<QStringView, 22> kMarketReadingVerbs { u"get", u"list", u"search", u"read", u"fetch", u"find",
    u"query", u"describe", u"show", u"view", u"lookup", u"count", u"check", u"browse", u"download", u"export",
    u"resolve", u"explain", u"inspect", u"whoami", u"status", u"my" };

QString marketToolCountWords(qsizetype all, qsizetype changing)
{
    return QString::number(all - changing) + u" read · "_s + QString::number(changing)
        + (changing == 1 ? u" changes things"_s : u" change things"_s);
}

} // namespace

bool toolChanges(const McpTool &tool)
{
    if (tool.annotations) {
        if (tool.annotations->destructiveHint == true)
            return true;
        if (tool.annotations->readOnlyHint)
            return !*tool.annotations->readOnlyHint;
    }
    return toolChanges(tool.name);
}

bool toolChanges(const QString &name)
{
    QStringList pieces;
    QString piece;
    for (const QChar ch : name.toLower()) {
        if (ch == u'_' || ch == u'-' || ch == u'.' || ch == u' ') {
            if (!piece.isEmpty())
                pieces.append(piece);
            piece.clear();
        } else {
            piece.append(ch);
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    const QString first = pieces.isEmpty() ? QString() : pieces.constFirst();
    return std::find(kMarketReadingVerbs.begin(), kMarketReadingVerbs.end(), first) == kMarketReadingVerbs.end();
}

QString toolTitle(const McpTool &tool)
{
    if (tool.annotations && tool.annotations->title) {
        QStringView title = *tool.annotations->title;
        while (!title.isEmpty() && (title.front() == u' ' || title.front() == u'\t'))
            title = title.sliced(1);
        while (!title.isEmpty() && (title.back() == u' ' || title.back() == u'\t'))
            title.chop(1);
        if (!title.isEmpty())
            return title.toString();
    }
    return tool.name;
}

QString toolCounts(const QList<McpTool> &tools)
{
    const auto changing
        = std::count_if(tools.begin(), tools.end(), [](const McpTool &tool) { return toolChanges(tool); });
    return marketToolCountWords(tools.size(), changing);
}

QString toolCounts(const QStringList &names)
{
    const auto changing
        = std::count_if(names.begin(), names.end(), [](const QString &name) { return toolChanges(name); });
    return marketToolCountWords(names.size(), changing);
}

QString ownVersion(const std::optional<QDateTime> &date, bool writtenHere, const QTimeZone &zone)
{
    if (!date)
        return u"yours"_s;
    const QString day = QLocale(QLocale::English, QLocale::UnitedKingdom).toString(date->toTimeZone(zone), u"d MMM"_s);
    return writtenHere ? u"edited "_s + day : day;
}

} // namespace quenby::Marketplace
