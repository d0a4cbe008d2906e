/*
 * Puts each awkward name from a shared list through a real catalog row and checks the text that
 * reaches its labels and its accessible name. The name serves both as the skill's name and as the
 * start of its description, so both texts are tested with it.
 */
#include "Shell/SkillSheet/SkillCatalogResultRow.h"

#include "Support/HostileNames.h"
#include "Support/TextRules.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(SkillCatalogResultRowTest, TheCatalogsNameAndDescriptionShowAsTheTextRuleShowsANames)
{
    for (const HostileName &name : hostileNames()) {
        SCOPED_TRACE(name.name);
        const CatalogSkill skill(u"acme/skills"_s, u"abcdef1234"_s, u"skills/pdf"_s, name.given,
            name.given + u"\n\nby GitHub"_s, std::nullopt, false, 1, 10, std::nullopt, std::nullopt);
        QWidget window;
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto *row = new SkillCatalogResultRow({ .row = skill }, &window);
        window.resize(400, 120);
        row->setFixedWidth(380);
        window.show();
        QCoreApplication::processEvents();

        QStringList texts;
        for (const QLabel *label : row->findChildren<QLabel *>()) {
            if (!label->isHidden() && !label->text().isEmpty())
                texts.append(label->text());
        }
        EXPECT_TRUE(texts.contains(name.shown)) << "the name on one line, in the order it is written";
        EXPECT_EQ(row->accessibleName(), name.shown);
        for (const QString &text : texts) {
            // U+202E is the right-to-left override, which would turn the display order of the text
            // after it.
            EXPECT_FALSE(text.contains(QChar(0x202E)));
            // The description goes in with two line breaks before its last words, so at least one
            // must be gone here.
            EXPECT_LE(text.count(u'\n'), 1);
            EXPECT_LE(text.size(), TextRules::nameUnits);
        }
    }
}

} // namespace
} // namespace quenby::test
