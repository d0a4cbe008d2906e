/*
 * Builds the storefront's texts on demand: fixed sentences are returned as they are, and the
 * others are put together from a count, a repository, a commit or the directory's site name. The
 * functions keep no state and are inline, so several source files can include this header without
 * duplicate definitions.
 */
#pragma once

#include "Library/SkillCatalog.h"

#include <QString>

namespace quenby {

// Every sentence the Skills storefront shows, in one place. The directory's name comes from
// the catalog's own constant, so a renamed directory is renamed here too.
namespace SkillsExploreWords {

using namespace Qt::Literals::StringLiterals;

inline QString shelfUnreadable()
{
    return u"The shelf couldn’t be read. Try again."_s;
}
inline QString readingShelf()
{
    return u"Reading the shelf…"_s;
}
inline QString searchPrompt()
{
    return u"Search skills on "_s + SkillCatalog::directorySite() + u" and GitHub"_s;
}
inline QString recommended()
{
    return u"Recommended"_s;
}
inline QString recommendedLine()
{
    return u"Skills we’ve read and run, at a version we checked."_s;
}
inline QString trending()
{
    return u"Trending this week"_s;
}
inline QString trendingLine()
{
    return u"Installs from "_s + SkillCatalog::directorySite() + u", across every agent that reports them."_s;
}
inline QString seeAll()
{
    return u"See all"_s;
}
inline QString fewer()
{
    return u"Fewer"_s;
}
// SkillsExploreShelves passes the size of the whole filtered list, not the number of cards on
// show, and asks only from four up, so its smallest link reads "All 4".
inline QString all(qsizetype count)
{
    return u"All "_s + QString::number(count);
}
inline QString results()
{
    return u"Results"_s;
}
inline QString nothingMatches()
{
    return u"Nothing matches. Try other words, or paste owner/repo."_s;
}
inline QString readingRepository()
{
    return u"Reading the repository…"_s;
}
inline QString worksWith()
{
    return u"Works with"_s;
}
inline QString runsCodeLabel()
{
    return u"Runs code"_s;
}
// The warning part of a stats line.
inline QString runsCode()
{
    return u"\u25B7 runs code"_s;
}
// Takes the count as text, so its number format is the caller's choice.
inline QString installs(const QString &count)
{
    return count + u" installs"_s;
}
// Only exactly 1 takes the singular: 0 gives "0 files", 1 gives "1 file".
inline QString files(qint64 count)
{
    return QString::number(count) + (count == 1 ? u" file"_s : u" files"_s);
}
inline QString fromDirectory(const QString &repo)
{
    return u"From "_s + repo + u" on "_s + SkillCatalog::directorySite() + u'.';
}
inline QString atCommit(const QString &commit)
{
    // Keeps the first seven characters, so "0123456789" reads "At 0123456"; a shorter commit is
    // shown whole.
    return u"At "_s + commit.left(7);
}
inline QString inYourLibrary()
{
    return u"In your library"_s;
}
inline QString added()
{
    return u"Added"_s;
}

} // namespace SkillsExploreWords
} // namespace quenby
