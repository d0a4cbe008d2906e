/*
 * Holds the fixed texts of the catalog browser and builds the few that carry a name, a count or
 * the searched words. The functions keep no state, and the values they are given go into the
 * sentence as they are, except in directoryCount(), which raises them to capitals.
 */
#include "Shell/SkillSheet/SkillBrowserWords.h"

#include "Library/SkillCatalog.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::SkillBrowserWords {

QString title()
{
    return u"Add skill"_s;
}

QString recommended()
{
    return u"Recommended"_s;
}

QString all()
{
    return u"All"_s;
}

QString write()
{
    return u"Write your own"_s;
}

QString upload()
{
    return u"Upload"_s;
}

QString tryAgain()
{
    return u"Try again"_s;
}

QString allSearchLabel()
{
    return u"Search the skills directory, or a GitHub repository"_s;
}

QString shelfSearchLabel()
{
    return u"Search skills"_s;
}

QString noDirectoryMatch(const QString &words)
{
    return u"Nothing in the directory matches \u201C"_s + words + u"\u201D."_s;
}

QString noShelfMatch(const QString &words)
{
    return u"Nothing on the shelf matches \u201C"_s + words + u"\u201D. Try All."_s;
}

QString directoryCount(qsizetype count, const QString &words)
{
    // QString::number() adds no group separators, so 1240 reads "1240". Capitals are made here, so
    // callers pass the words as they were typed.
    return QString::number(count) + u" FROM "_s + SkillCatalog::directorySite().toUpper() + u" FOR \u201C"_s
        + words.toUpper() + u"\u201D"_s;
}

QString goneFromRepository(const QString &repo, const QString &skill)
{
    return repo + u" no longer has "_s + skill + u'.';
}

QString tickLabel(const QString &name)
{
    return u"Add "_s + name;
}

QString added()
{
    return u"Added"_s;
}

QString runsCode()
{
    return u"runs code"_s;
}

QString cancel()
{
    return u"Cancel"_s;
}

QString adding()
{
    return u"Adding\u2026"_s;
}

QString addOne(const std::optional<QString> &name)
{
    // Only a missing name gives the bare "Add"; a name that is present but empty would give "Add "
    // with its trailing space.
    return name ? u"Add "_s + *name : u"Add"_s;
}

QString pickPrompt()
{
    return u"Pick a skill to see what it holds."_s;
}

QString reading(const QString &repo)
{
    return u"Reading "_s + repo + u"\u2026"_s;
}

QString asksForTools()
{
    return u"Asks for tools"_s;
}

QString files()
{
    return u"Files"_s;
}

QString source()
{
    return u"Source"_s;
}

QString notText()
{
    return u"Not text, so it can\u2019t be shown."_s;
}

QString tooLong()
{
    return u"Too long to show here. It\u2019s added whole."_s;
}

} // namespace quenby::SkillBrowserWords
