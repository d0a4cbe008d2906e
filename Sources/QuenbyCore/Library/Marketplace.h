#pragma once

#include "Presentation/ShellCrumb.h"
#include "Profiles/ProfileLists.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <array>
#include <functional>
#include <optional>

namespace quenby {

struct McpCatalogEntry;
struct McpCatalogServer;
struct McpSignInState;
struct McpTool;
struct PlatformCredential;
struct PlatformDocument;
struct PlatformMcp;

// The model the storefronts (Connections and Skills) share with the library pages: tabs,
// categories, filters, how a catalog server is reached and signed in to, and the state of
// the person's own connections. Everything is pure; callers pass in what they loaded.
namespace Marketplace {

// The two tabs of a storefront and of a library page.
enum class Tab { explore, library };

inline constexpr std::array<Tab, 2> allTabs { Tab::explore, Tab::library };

// "explore" or "library", the text a remembered tab is kept as.
[[nodiscard]] QString raw(Tab tab);
// Exact match of a raw text; any other text gives none.
[[nodiscard]] std::optional<Tab> tabFromRaw(const QString &raw);
// "Explore" or "My library".
[[nodiscard]] QString words(Tab tab);
// A remembered tab wins; else the library when it holds anything.
[[nodiscard]] Tab openingTab(qsizetype libraryCount, std::optional<Tab> remembered);

// Categories of catalog servers.
enum class ConnectionCategory { developer, data, design, productivity, communication, web, payments, monitoring };
inline constexpr std::array<ConnectionCategory, 8> allConnectionCategories { ConnectionCategory::developer,
    ConnectionCategory::data, ConnectionCategory::design, ConnectionCategory::productivity,
    ConnectionCategory::communication, ConnectionCategory::web, ConnectionCategory::payments,
    ConnectionCategory::monitoring };

// Categories of skills.
enum class SkillCategory { coding, testing, design, writing, data, devops, research, business };
inline constexpr std::array<SkillCategory, 8> allSkillCategories { SkillCategory::coding, SkillCategory::testing,
    SkillCategory::design, SkillCategory::writing, SkillCategory::data, SkillCategory::devops, SkillCategory::research,
    SkillCategory::business };

// The raw value, which is also the shown name and the id ("Developer tools").
[[nodiscard]] QString raw(ConnectionCategory category);
[[nodiscard]] QString raw(SkillCategory category);
// The case's own name, the category's identifier in the catalog service's answers.
[[nodiscard]] QString serverID(ConnectionCategory category);
[[nodiscard]] QString serverID(SkillCategory category);
// The raw value lower-cased, blanks turned into "-" ("developer-tools").
[[nodiscard]] QString key(ConnectionCategory category);
// The fixed search words, in order; the first fills the category's shelf.
[[nodiscard]] QStringList words(ConnectionCategory category);
[[nodiscard]] QStringList words(SkillCategory category);
[[nodiscard]] QString search(ConnectionCategory category);
[[nodiscard]] QString search(SkillCategory category);
// Exact matches only.
[[nodiscard]] std::optional<ConnectionCategory> connectionCategoryFromServerID(const QString &serverID);
[[nodiscard]] std::optional<ConnectionCategory> connectionCategoryFromRaw(const QString &raw);
[[nodiscard]] std::optional<SkillCategory> skillCategoryFromServerID(const QString &serverID);
[[nodiscard]] std::optional<SkillCategory> skillCategoryFromRaw(const QString &raw);

// Where a catalog server runs; also the runs filter of the catalog.
enum class Runs { anywhere, remote, machine };
inline constexpr std::array<Runs, 3> allRuns { Runs::anywhere, Runs::remote, Runs::machine };
// What a catalog server needs before it works.
enum class SignIn { none, signIn, key };
inline constexpr std::array<SignIn, 3> allSignIns { SignIn::none, SignIn::signIn, SignIn::key };
enum class SignInFilter { any, none, signIn, key };
inline constexpr std::array<SignInFilter, 4> allSignInFilters { SignInFilter::any, SignInFilter::none,
    SignInFilter::signIn, SignInFilter::key };
// Skills that run code.
enum class RunsCodeFilter { any, no, yes };
inline constexpr std::array<RunsCodeFilter, 3> allRunsCodeFilters { RunsCodeFilter::any, RunsCodeFilter::no,
    RunsCodeFilter::yes };
// The person's own connections.
enum class ConnectionFilter { all, needsYou, updates, yours };
inline constexpr std::array<ConnectionFilter, 4> allConnectionFilters { ConnectionFilter::all,
    ConnectionFilter::needsYou, ConnectionFilter::updates, ConnectionFilter::yours };
// The person's own skills.
enum class SkillFilter { all, updates, yours, notUsed };
inline constexpr std::array<SkillFilter, 4> allSkillFilters { SkillFilter::all, SkillFilter::updates,
    SkillFilter::yours, SkillFilter::notUsed };

// Each raw value is the case's wording.
[[nodiscard]] QString raw(Runs value);
[[nodiscard]] QString raw(SignIn value);
[[nodiscard]] QString raw(SignInFilter value);
[[nodiscard]] QString raw(RunsCodeFilter value);
[[nodiscard]] QString raw(ConnectionFilter value);
[[nodiscard]] QString raw(SkillFilter value);
// Exact match of a raw value over E's cases, for every enumeration above; none otherwise.
template<typename E> [[nodiscard]] std::optional<E> fromRaw(const QString &raw);

// The state of one of the person's connections.
struct ConnectionState
{
    enum class Case { needsKey, signedIn, keySaved, notConnected, waiting, expired, noSignIn };

    // The main text and the optional line under it.
    struct Words
    {
        QString text;
        std::optional<QString> detail;
        bool operator==(const Words &) const = default;
    };

    // `env` is the input that lacks a key.
    [[nodiscard]] static ConnectionState needsKey(QString env) { return { Case::needsKey, std::move(env) }; }
    [[nodiscard]] static ConnectionState signedIn(std::optional<QString> who = std::nullopt)
    {
        return { Case::signedIn, std::move(who) };
    }
    // `credential` names the credentials in use.
    [[nodiscard]] static ConnectionState keySaved(QString credential)
    {
        return { Case::keySaved, std::move(credential) };
    }
    [[nodiscard]] static ConnectionState notConnected() { return { Case::notConnected, std::nullopt }; }
    [[nodiscard]] static ConnectionState waiting() { return { Case::waiting, std::nullopt }; }
    [[nodiscard]] static ConnectionState expired() { return { Case::expired, std::nullopt }; }
    [[nodiscard]] static ConnectionState noSignIn() { return { Case::noSignIn, std::nullopt }; }

    [[nodiscard]] bool needsYou() const;
    // The action that mends it: "Paste a key" or "Reconnect".
    [[nodiscard]] std::optional<QString> fix() const;
    // `name` (the connection's display name) is used only while waiting.
    [[nodiscard]] Words words(const QString &name) const;

    // Compared by case and payload; only the factories above make values, so the payload of
    // a case without one is always none.
    bool operator==(const ConnectionState &) const = default;

    Case value = Case::noSignIn;
    // env for needsKey, who for signedIn, credential for keySaved.
    std::optional<QString> payload;
};

// GitHub owners whose skills count as verified, lower case.
[[nodiscard]] const QSet<QString> &verifiedOwners();

// True when the text mentions any of the words: a word of letters and digits only must be a
// whole token of the text (tokens split at everything else), any other word a piece of it.
[[nodiscard]] bool has(const QString &text, const QStringList &words);
// The catalog's own labels first; when none matches, the words of name, title and description.
[[nodiscard]] QList<ConnectionCategory> categories(const McpCatalogEntry &entry);
[[nodiscard]] QList<SkillCategory> categories(const QString &skill, const QString &description);

[[nodiscard]] std::optional<SignIn> signIn(const McpCatalogEntry &entry, const std::optional<McpCatalogServer> &server);
// A remote whose secret headers are all optional: it works without a key, and better with one.
[[nodiscard]] bool keyOptional(const McpCatalogEntry &entry, const std::optional<McpCatalogServer> &server);
// "Key", "Sign in", "No sign-in" or "No sign-in (key optional)"; none when unknown.
[[nodiscard]] std::optional<QString> signInWords(
    const McpCatalogEntry &entry, const std::optional<McpCatalogServer> &server);
[[nodiscard]] std::optional<Runs> runs(const McpCatalogEntry &entry);
[[nodiscard]] bool shows(
    const McpCatalogEntry &entry, Runs runs, SignInFilter signIn, const std::optional<McpCatalogServer> &server);
// Recommended by the catalog, or known to the platform.
[[nodiscard]] bool verified(const McpCatalogEntry &entry);
[[nodiscard]] bool shows(const McpCatalogEntry &entry, bool verifiedOnly);
// `runsCode` is whether the skill runs code, when known; unknown passes only `any`.
[[nodiscard]] bool shows(std::optional<bool> runsCode, RunsCodeFilter filter);
// `repo` is owner/name.
[[nodiscard]] bool verifiedSkill(const QString &repo, bool recommended);

// `signIn` is the connection's platform sign-in state, `signingIn` whether a browser sign-in
// is under way, `keys` the names of the vault's keys, `keyOptional` whether the catalog says
// the server works without its key.
[[nodiscard]] ConnectionState state(const PlatformMcp &mcp, const std::optional<McpSignInState> &signIn, bool signingIn,
    const QList<PlatformCredential> &credentials, const QStringList &keys, bool keyOptional);

struct Chips
{
    QStringList shown;
    qsizetype more = 0;
    bool operator==(const Chips &) const = default;
};
// The first `max` items and how many were left out; a negative `max` counts as 0.
[[nodiscard]] Chips chips(const QStringList &items, qsizetype max);

// --- Wording shared by the storefronts and the library pages.

// The section, then the item or else the tab's words; the second part strong.
[[nodiscard]] ShellCrumb crumb(const QString &section, Tab tab, const std::optional<QString> &item);
// Digits grouped as the locale groups them, always with ",".
[[nodiscard]] QString count(qint64 n, const QLocale &locale = QLocale());
// "999", "1.3K", "12.3M".
[[nodiscard]] QString installs(qint64 n);
// A stable colour index 0 to 7 for a name, the same in any letter case.
[[nodiscard]] int hue(const QString &text);
// The names of the profiles, in order, that use the item, their own or inherited.
[[nodiscard]] QStringList usedBy(
    const QString &id, ProfileLists::LibraryList list, const QList<PlatformDocument> &profiles);
// usedBy for every item at once, in one pass over the profiles: item id to the names.
[[nodiscard]] QHash<QString, QStringList> usedByEach(
    ProfileLists::LibraryList list, const QList<PlatformDocument> &profiles);

// A profile an item is added to and how many agents run with it.
struct AddTarget
{
    QString name;
    qint64 agents = 0;
};
// What adding an item does: where it goes and what restarts.
[[nodiscard]] QString addLine(const QList<AddTarget> &items, bool library);

// The catalog's version when it differs from the one the connection was added at.
[[nodiscard]] std::optional<QString> update(const PlatformMcp &mcp, const std::optional<McpCatalogEntry> &latest);
// The connection moved to the server's version: address or package version, and its origin.
[[nodiscard]] PlatformMcp updated(const PlatformMcp &mcp, const McpCatalogServer &server);

// A catalog version that points a remote connection at another host while the connection
// carries headers or a sign-in, which would then be sent to that host. Hosts are lower-cased
// and carry their port (the scheme's own when none is written).
struct HostMove
{
    QString from;
    QString to;
    bool operator==(const HostMove &) const = default;
};
// None when the update keeps the host, or the connection has neither headers nor a sign-in.
[[nodiscard]] std::optional<HostMove> hostMove(const PlatformMcp &mcp, const McpCatalogServer &server);
// The question asked before such an update, and its two answers.
[[nodiscard]] QString hostMoveQuestion(const HostMove &move, const QString &title);
inline constexpr QStringView hostMoveAgree = u"Update and Send There";
inline constexpr QStringView hostMoveDecline = u"Keep This Version";
// The update once the person has answered any host move: none when they declined it, so the
// connection stays as it was.
[[nodiscard]] std::optional<PlatformMcp> updated(const PlatformMcp &mcp, const McpCatalogServer &server,
    const std::function<bool(const HostMove &move)> &agrees);
// The short name of a catalog publisher ("io.github.acme/weather" gives "acme").
[[nodiscard]] QString publisher(const QString &name);
// The GitHub owners with a short form, lower case.
[[nodiscard]] const QHash<QString, QString> &shortOwners();
// "npx package", "uvx package", or a remote's host.
[[nodiscard]] QString ownLine(const PlatformMcp &mcp);

[[nodiscard]] bool toolChanges(const McpTool &tool);
// By the name's first word: anything but a reading verb changes things.
[[nodiscard]] bool toolChanges(const QString &name);
[[nodiscard]] QString toolTitle(const McpTool &tool);
// "5 read · 1 changes things".
[[nodiscard]] QString toolCounts(const QList<McpTool> &tools);
[[nodiscard]] QString toolCounts(const QStringList &names);

// "yours", or the day and short month ("3 Mar"), led by "edited " for a skill written here.
[[nodiscard]] QString ownVersion(
    const std::optional<QDateTime> &date, bool writtenHere, const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace Marketplace
} // namespace quenby
