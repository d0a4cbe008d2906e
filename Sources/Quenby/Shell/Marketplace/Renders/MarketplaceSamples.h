#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace quenby {

class PlatformModel;
struct CatalogSource;
struct DirectorySkill;
struct McpCatalogEntry;
struct McpToolList;
struct SkillCatalogLoader;
namespace Marketplace {
enum class ConnectionCategory;
}

// Fixed marketplace data and fake sources, so that the Connections and Skills pages can be
// drawn and driven without the platform: a small MCP catalog, one server's tools, a skills
// directory to search, a trending list and seeded platform models. Nothing here reaches the
// network, the keychain or the person's settings. The renders and checks compare against
// these exact rows, so a change here is a change of their expected pictures and verdicts.
// Stored values are built once, on first use; main thread for the sources and models.
namespace MarketplaceSamples {

// The publication date of every sample entry; none if its fixed text did not parse.
[[nodiscard]] const std::optional<QDateTime> &date();
// The seventeen catalog entries, in catalog order.
[[nodiscard]] const QList<McpCatalogEntry> &entries();
// The Linear entry (the second one), which other samples copy.
[[nodiscard]] const McpCatalogEntry &linear();
// The Linear server's nine tools, stamped when first built.
[[nodiscard]] const McpToolList &linearTools();
// The twelve skills the fake directory search works over.
[[nodiscard]] const QList<DirectorySkill> &directory();
// The eight trending skills, built afresh on each call.
[[nodiscard]] QList<DirectorySkill> trending();

// The page total reported for an empty search and for each category's search term.
inline constexpr qint64 catalogTotal = 30'214;
[[nodiscard]] qint64 categoryTotal(Marketplace::ConnectionCategory category);

// A catalog that answers at once from the entries above and never fails; it has no browse.
[[nodiscard]] CatalogSource catalog();
// A skill catalog whose search answers from `directory`. Its shelf, repository look-up and
// files answer empty, and adding answers the skill's name: the skill-catalog renders' own
// sample shelf takes their place where a render needs more.
[[nodiscard]] SkillCatalogLoader skills();

// What the sample platform holds beyond the agents, runtimes, credentials, keys, seeded
// skill files and the GitHub sign-in, which are always there.
struct Contents
{
    // The Linear connection (first), "linear" in the backend profile, and its sign-in state.
    bool linear = true;
    // The "frontend-design" library skill (its seeded files are there either way).
    bool frontend = true;
    bool profiles = true;
    bool skills = true;
    bool mcps = true;
};

// A new seeded platform model, owned by the caller: it never reaches the platform and
// remembers nothing.
[[nodiscard]] std::unique_ptr<PlatformModel> platform(Contents contents = {});
// The seeded skill files every sample platform holds, by skill id then path.
[[nodiscard]] QMap<QString, QMap<QString, QString>> skillFiles();

} // namespace MarketplaceSamples
} // namespace quenby
