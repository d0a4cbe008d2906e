#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace quenby {

struct CatalogSkill;
struct CatalogSkillFile;
struct DirectorySkill;
struct PlatformSkill;
struct SkillLookup;

namespace ChatMarkdown {
struct Block;
}

// What the skill catalog makes of the search box, how it filters and compares skills, and
// every sentence it shows. Pure functions: nothing here keeps state or reaches the network.
//
// The sentences that the catalog records carry (CatalogSkill::sourceLine, problemWords,
// sourceURL; DirectorySkill::installsWords; SkillLookup::header) are written in
// SkillCatalog.cpp beside the rest, so the catalog's wording stays in one table.
namespace SkillCatalog {

// What the search box holds: words to search the skills directory for, a GitHub
// repository to look up, or nothing.
struct Query
{
    struct Words
    {
        QString text;
        bool operator==(const Words &) const = default;
    };
    struct Address
    {
        // "owner/name".
        QString repo;
        // A folder inside the repository.
        std::optional<QString> path;
        // A branch or tag.
        std::optional<QString> ref;
        bool operator==(const Address &) const = default;
    };
    struct Empty
    {
        bool operator==(const Empty &) const = default;
    };

    [[nodiscard]] static Query words(QString text) { return { Words { std::move(text) } }; }
    [[nodiscard]] static Query address(
        QString repo, std::optional<QString> path = std::nullopt, std::optional<QString> ref = std::nullopt)
    {
        return { Address { std::move(repo), std::move(path), std::move(ref) } };
    }
    [[nodiscard]] static Query empty() { return { Empty {} }; }

    bool operator==(const Query &) const = default;

    std::variant<Words, Address, Empty> value;
};

// How a catalog skill stands to the library: no library skill has its name as id; the one
// that has came from the same repository, folder and commit; or it came from elsewhere.
enum class InLibrary { no, added, replaces };

// GitHub's web host, and the public name of the open skills directory that the platform's
// directory search reads.
[[nodiscard]] QString githubHost();
[[nodiscard]] QString directorySite();

[[nodiscard]] QString shelfLine();
[[nodiscard]] QString directoryLine();
[[nodiscard]] QString searchPrompt();
[[nodiscard]] QString shelfPlaceholder();
[[nodiscard]] QString allPlaceholder();
[[nodiscard]] QString codeWarning();

[[nodiscard]] Query query(const QString &text);
// The skills whose name, else description, else repository holds the text, in that order
// of rank and in list order within a rank; all of them for blank text.
[[nodiscard]] QList<CatalogSkill> filter(const QList<CatalogSkill> &skills, const QString &text);

// The key and value pairs of a SKILL.md's front matter in file order; none when the text
// has none.
[[nodiscard]] std::optional<QList<std::pair<QString, QString>>> frontmatter(const QString &text);
// The text after the front matter.
[[nodiscard]] QString body(const QString &text);
[[nodiscard]] QList<ChatMarkdown::Block> bodyBlocks(const QString &text);

// The skill with its empty description taken from its SKILL.md's front matter.
[[nodiscard]] CatalogSkill filled(const CatalogSkill &skill, const QList<CatalogSkillFile> &files);
// The looked-up skill that is this directory entry: by name, else by folder.
[[nodiscard]] std::optional<CatalogSkill> folder(const DirectorySkill &entry, const SkillLookup &lookup);
[[nodiscard]] InLibrary inLibrary(const CatalogSkill &skill, const QList<PlatformSkill> &library);
[[nodiscard]] bool tickable(const CatalogSkill &skill, const QList<PlatformSkill> &library);

// 100 and more as the nearest whole number, less with one decimal; without a trailing
// ".0" unless `decimal`. Written the same in every locale.
[[nodiscard]] QString shortNumber(double value, bool decimal);
[[nodiscard]] QString sizeWords(qint64 bytes);
[[nodiscard]] QString repoLine(const CatalogSkill &skill);
[[nodiscard]] QString repoLine(const DirectorySkill &skill);
[[nodiscard]] std::optional<QString> countWords(qsizetype shown, qsizetype of, const QString &text);
[[nodiscard]] QString lookupFoot(qsizetype ticked, const QString &commit);
[[nodiscard]] QString lookupAddTitle(qsizetype ticked);
[[nodiscard]] QString foot(const std::optional<CatalogSkill> &skill, const QList<PlatformSkill> &library);
[[nodiscard]] QString lookupFailure(const QString &code, const QString &repo, const std::optional<QString> &ref);
[[nodiscard]] QString noSkills(const SkillLookup &lookup);

} // namespace SkillCatalog
} // namespace quenby
