/*
 * Turns lists of directory skills into what the storefront shows, as plain functions over values
 * with no shared state. Whole skills are matched by the key from id(), while the match against the
 * recommended shelf compares the repository and name without regard to letter case. aboutBatches
 * and withAbout are two halves of one exchange: the first lists the keys that still lack a
 * description, the second folds the answers back in. Both shelf builders rank through the same
 * stable sort, so equal installs keep their incoming order.
 */
#include "SkillShelves.h"

#include "Library/Marketplace.h"

#include <QHash>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::Marketplace {
namespace {

QList<DirectorySkill> byInstalls(QList<DirectorySkill> skills)
{
    std::stable_sort(skills.begin(), skills.end(),
        [](const DirectorySkill &a, const DirectorySkill &b) { return a.installs > b.installs; });
    return skills;
}

QString lastFolder(const QString &path)
{
    // Section -1 is the text after the last slash, so "skills/pdf" gives "pdf"; a path without a
    // slash comes back whole, and one ending in a slash gives an empty text.
    return path.section(u'/', -1);
}

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

const QStringList &trendingSearches()
{
    static const QStringList searches { u"skills"_s, u"react"_s, u"design"_s, u"test"_s, u"docs"_s, u"pdf"_s,
        u"data"_s, u"writing"_s };
    return searches;
}

QList<DirectorySkill> trending(const QList<QList<DirectorySkill>> &lists, qsizetype count)
{
    QSet<QString> seen;
    QList<DirectorySkill> kept;
    for (const QList<DirectorySkill> &list : lists) {
        for (const DirectorySkill &skill : list) {
            // Duplicates go before the sort, so the first copy met wins even if a later list gives
            // the same key with more installs.
            const QString key = skill.id();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            kept.append(skill);
        }
    }
    kept = byInstalls(std::move(kept));
    // The clamp keeps first() within its valid range: with 12 skills, a count of 50 gives 12 and a
    // count of -3 gives none.
    return kept.first(std::clamp<qsizetype>(count, 0, kept.size()));
}

QList<DirectorySkill> skillShelf(const QList<DirectorySkill> &skills, SkillCategory category)
{
    return skillShelf(skills, words(category));
}

QList<DirectorySkill> skillShelf(const QList<DirectorySkill> &skills, const QStringList &categoryWords)
{
    // Sorting once up front is enough, because splitting into two groups keeps the order inside
    // each; a name match with few installs still comes before a description match with many.
    const QList<DirectorySkill> sorted = byInstalls(skills);
    QList<DirectorySkill> named;
    QList<DirectorySkill> described;
    for (const DirectorySkill &skill : sorted) {
        if (has(skill.skill, categoryWords))
            named.append(skill);
        else if (skill.description && has(*skill.description, categoryWords))
            described.append(skill);
    }
    if (named.isEmpty() && described.isEmpty())
        return sorted;
    return named + described;
}

QList<QStringList> aboutBatches(const QList<DirectorySkill> &skills, QSet<QString> asked)
{
    QList<QStringList> batches;
    for (const DirectorySkill &skill : skills) {
        if (skill.description)
            continue;
        const QString key = skill.id();
        if (asked.contains(key))
            continue;
        // `asked` is this function's own copy, so adding to it drops repeats within `skills`
        // without changing the caller's set.
        asked.insert(key);
        // A new batch is opened only when there is a key to put in it, so no batch is ever empty:
        // 45 keys give batches of 20, 20 and 5.
        if (batches.isEmpty() || batches.last().size() == aboutBatchSize)
            batches.append(QStringList());
        batches.last().append(key);
    }
    return batches;
}

QList<DirectorySkill> withAbout(const QList<DirectorySkill> &skills, const QList<DirectorySkill> &about)
{
    // The index points into `about` instead of copying its entries, which holds because that list
    // is not changed while the index lives.
    QHash<QString, const DirectorySkill *> index;
    for (const DirectorySkill &entry : about) {
        const QString key = entry.id();
        if (!index.contains(key))
            index.insert(key, &entry);
    }
    QList<DirectorySkill> merged;
    merged.reserve(skills.size());
    for (const DirectorySkill &skill : skills) {
        DirectorySkill shown = skill;
        if (!skill.description) {
            if (const auto found = index.constFind(skill.id()); found != index.constEnd()) {
                shown.description = (*found)->description;
                // An answer that says nothing about running code must not erase what the skill
                // already carries.
                if ((*found)->runsCode)
                    shown.runsCode = (*found)->runsCode;
            }
        }
        merged.append(std::move(shown));
    }
    return merged;
}

std::optional<CatalogSkill> pinned(const DirectorySkill &skill, const QList<CatalogSkill> &shelf)
{
    for (const CatalogSkill &entry : shelf) {
        if (!sameText(entry.repo, skill.repo))
            continue;
        if (sameText(entry.name, skill.skill) || sameText(lastFolder(entry.path), skill.skill))
            return entry;
    }
    return std::nullopt;
}

QList<DirectorySkill> withoutPinned(const QList<DirectorySkill> &skills, const QList<CatalogSkill> &shelf)
{
    QList<DirectorySkill> left;
    for (const DirectorySkill &skill : skills) {
        if (!pinned(skill, shelf))
            left.append(skill);
    }
    return left;
}

} // namespace quenby::Marketplace
