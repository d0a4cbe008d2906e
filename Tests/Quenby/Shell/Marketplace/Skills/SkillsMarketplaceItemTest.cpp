#include "Shell/Marketplace/Skills/SkillsMarketplaceItem.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

CatalogSkill pdfAtCommit()
{
    return CatalogSkill(u"acme/tools"_s, u"1a2b3c4"_s, u"skills/pdf"_s, u"pdf"_s, u"Reads PDFs"_s, u"MIT"_s,
        false, 3, 1200, std::nullopt, std::nullopt);
}

TEST(SkillsMarketplaceItemTest, EachKindNamesItsTitleAndIdentity)
{
    const struct
    {
        SkillsMarketplaceItem item;
        QString title;
        QString identity;
    } cases[] = {
        { SkillsMarketplaceItem::catalog(pdfAtCommit()), u"pdf"_s, u"c:acme/tools@1a2b3c4/skills/pdf"_s },
        { SkillsMarketplaceItem::directory(DirectorySkill(u"acme/tools"_s, u"pdf"_s, 40), u"Docs and research"_s),
            u"pdf"_s, u"d:acme/tools/pdf"_s },
        // An id no library skill has is still an item; its page shows the id as the name.
        { SkillsMarketplaceItem::library(u"gone-skill"_s), u"gone-skill"_s, u"l:gone-skill"_s },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.item.title(), c.title);
        EXPECT_EQ(c.item.identity(), c.identity);
    }
}

TEST(SkillsMarketplaceItemTest, EqualityTakesTheKindThePayloadAndTheCategory)
{
    const auto plain = SkillsMarketplaceItem::catalog(pdfAtCommit());
    const auto shelved = SkillsMarketplaceItem::catalog(pdfAtCommit(), u"Docs and research"_s);
    // Same title and identity, yet different items: only the crumb differs.
    EXPECT_EQ(plain.identity(), shelved.identity());
    EXPECT_NE(plain, shelved);
    EXPECT_EQ(shelved, SkillsMarketplaceItem::catalog(pdfAtCommit(), u"Docs and research"_s));
    EXPECT_EQ(shelved.category(), u"Docs and research"_s);

    CatalogSkill otherCommit = pdfAtCommit();
    otherCommit.commit = u"9f9f9f9"_s;
    EXPECT_NE(plain, SkillsMarketplaceItem::catalog(otherCommit));

    // A library item named like a directory skill is not that skill.
    EXPECT_NE(SkillsMarketplaceItem::library(u"pdf"_s),
        SkillsMarketplaceItem::directory(DirectorySkill(u"acme/tools"_s, u"pdf"_s, 0)));
    EXPECT_EQ(SkillsMarketplaceItem::library(u"pdf"_s), SkillsMarketplaceItem::library(u"pdf"_s));
    EXPECT_EQ(SkillsMarketplaceItem::library(u"pdf"_s).category(), std::nullopt);
}

} // namespace
} // namespace quenby::test
