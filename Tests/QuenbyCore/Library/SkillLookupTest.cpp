/*
 * Checks the one-line header that SkillLookup builds: the folder or ref in capitals, an arrow, the
 * first seven characters of the commit, a dot and the skill count.
 */
#include "Library/SkillLookup.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The commit has ten characters, more than the seven the header shows, so the shortening is
// visible in the expected texts.
SkillLookup lookupOfSkills(qsizetype count, std::optional<QString> ref)
{
    SkillLookup lookup;
    lookup.repo = u"acme/tools"_s;
    lookup.ref = std::move(ref);
    lookup.commit = u"0123456789"_s;
    for (qsizetype i = 0; i < count; ++i) {
        lookup.skills.append(CatalogSkill(lookup.repo, lookup.commit, u"skills/s"_s + QString::number(i),
            u"s"_s + QString::number(i), QString(), std::nullopt, false, 0, 0, std::nullopt, std::nullopt));
    }
    return lookup;
}

} // namespace

TEST(SkillLookupTest, HeaderLeadsWithTheFolderElseTheRef)
{
    const QString arrow = u" \u2192 "_s;
    const QString dot = u" \u00B7 "_s;
    struct Case
    {
        const char *name;
        SkillLookup lookup;
        std::optional<QString> folder;
        // Without a value the header counts the lookup's own skills. A given value replaces that
        // count, and 0 is a real value: it gives "0 SKILLS" although the lookup holds three.
        std::optional<qsizetype> shown;
        QString text;
    };
    // With neither folder nor ref the arrow goes too, and the text starts at the commit.
    for (const Case &c : {
             Case { "ref", lookupOfSkills(3, u"main"_s), std::nullopt, std::nullopt,
                 u"MAIN"_s + arrow + u"0123456"_s + dot + u"3 SKILLS"_s },
             Case { "one skill", lookupOfSkills(1, u"main"_s), std::nullopt, std::nullopt,
                 u"MAIN"_s + arrow + u"0123456"_s + dot + u"1 SKILL"_s },
             Case { "folder before ref", lookupOfSkills(3, u"main"_s), u"skills/pdf"_s, 1,
                 u"SKILLS/PDF"_s + arrow + u"0123456"_s + dot + u"1 SKILL"_s },
             Case { "shown count", lookupOfSkills(3, u"main"_s), std::nullopt, 0,
                 u"MAIN"_s + arrow + u"0123456"_s + dot + u"0 SKILLS"_s },
             Case { "neither folder nor ref", lookupOfSkills(2, std::nullopt), std::nullopt, std::nullopt,
                 u"0123456"_s + dot + u"2 SKILLS"_s },
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lookup.header(c.folder, c.shown), c.text);
    }
}
