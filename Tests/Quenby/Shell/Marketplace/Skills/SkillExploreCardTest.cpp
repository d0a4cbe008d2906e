/*
 * Checks the cards and rows that present marketplace skills: their stats, descriptions, Get pill,
 * publisher line and weekly change. The static functions are compared against tables of inputs and
 * expected words. The card factories return plain widgets, so those tests look up the parts inside
 * a card and read their props or call their actions directly. One small helper turns a stats line
 * into strings, which lets a table row state text, warning and glyph together.
 */
#include "Shell/Marketplace/Skills/SkillExploreCard.h"

#include "Library/CatalogSkill.h"
#include "Library/DirectorySkill.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Marketplace/Kit/GetPill.h"
#include "Shell/Marketplace/Kit/PublisherLine.h"
#include "Shell/Marketplace/Skills/SkillTrendingRow.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// Varies just what the cards react to here: whether the skill runs code, its file count and a
// problem. The other values are the same for each skill made.
CatalogSkill skillCardSkill(bool runsCode, qint64 files, std::optional<QString> problem = std::nullopt)
{
    return CatalogSkill(u"acme/tools"_s, u"1a2b3c4d5e6f"_s, u"skills/pdf"_s, u"pdf"_s, u"Reads PDFs."_s, std::nullopt,
        runsCode, files, 100, std::nullopt, std::move(problem));
}

// Marks a warning part with "!" and a part that has a glyph with "+glyph", so "▷ runs code!" is a
// warning without a glyph.
QStringList skillCardTexts(const QList<CardStats::Fact> &parts)
{
    QStringList texts;
    for (const CardStats::Fact &part : parts)
        texts.append(part.text + (part.warn ? u"!"_s : QString()) + (part.glyph ? u"+glyph"_s : QString()));
    return texts;
}

TEST(SkillExploreCardTest, CatalogStatsShowInstallsAndTheWarningElseTheFileCount)
{
    // The file count is a fallback: it shows when there is neither an install count above 0 nor a
    // code warning. Installs of 0 and no installs at all therefore read alike. Large counts are
    // shortened to one decimal, 12,345 to 12.3K, and a count of 1 still reads "1 installs".
    const struct
    {
        const char *what;
        CatalogSkill skill;
        std::optional<qint64> installs;
        QStringList texts;
    } cases[] = {
        { "one install", skillCardSkill(false, 4), 1, { u"1 installs+glyph"_s } },
        { "no installs, one file", skillCardSkill(false, 1), 0, { u"1 file"_s } },
        { "none given, three files", skillCardSkill(false, 3), std::nullopt, { u"3 files"_s } },
        { "code and installs", skillCardSkill(true, 3), 2'500'000, { u"2.5M installs+glyph"_s, u"▷ runs code!"_s } },
        { "code alone", skillCardSkill(true, 3), std::nullopt, { u"▷ runs code!"_s } },
        { "thousands", skillCardSkill(false, 2), 12'345, { u"12.3K installs+glyph"_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(skillCardTexts(SkillExploreCard::catalogStats(c.skill, c.installs)), c.texts);
    }
}

TEST(SkillExploreCardTest, DirectoryStatsAndDescription)
{
    DirectorySkill plain(u"owner/repo"_s, u"pdf"_s, 0);
    // With no installs and no code the directory line is empty; it has no file count to fall back
    // on.
    EXPECT_TRUE(SkillExploreCard::directoryStats(plain).isEmpty()) << "neither installs nor code";
    EXPECT_EQ(SkillExploreCard::directoryDescription(plain), u"From owner/repo on skills.sh."_s);
    DirectorySkill busy = plain;
    busy.installs = 1500;
    busy.runsCode = true;
    busy.description = u"Fills forms."_s;
    EXPECT_EQ(skillCardTexts(SkillExploreCard::directoryStats(busy)), (QStringList { u"1.5K installs+glyph"_s, u"▷ runs code!"_s }));
    EXPECT_EQ(SkillExploreCard::directoryDescription(busy), u"Fills forms."_s);
    // Dropping the code flag takes away the warning part alone and leaves the installs.
    busy.runsCode = false;
    EXPECT_EQ(skillCardTexts(SkillExploreCard::directoryStats(busy)), QStringList { u"1.5K installs+glyph"_s });
}

TEST(SkillExploreCardTest, CardsOpenOnClickAndOnGetAndShowTheirAddedWords)
{
    // Shared by the pill and the card, so the count tells how many of their actions reached the
    // callback.
    int opens = 0;
    const auto open = [&opens] { ++opens; };
    const struct
    {
        const char *what;
        // A function rather than a widget, so that a card is made inside the loop and owned there.
        std::function<QWidget *()> make;
        std::optional<QString> addedWords;
        bool verified;
    } cases[] = {
        { "recommended, added", [&] { return SkillExploreCard::recommended(skillCardSkill(false, 2), 5, true, open); },
            u"In your library"_s, true },
        { "catalog, not added",
            [&] { return SkillExploreCard::catalog(skillCardSkill(false, 2), std::nullopt, false, false, open); },
            std::nullopt, false },
        { "directory, added",
            [&] { return SkillExploreCard::directory(DirectorySkill(u"nobody/x"_s, u"x"_s, 3), true, open); },
            u"Added"_s, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        opens = 0;
        std::unique_ptr<QWidget> card(c.make());
        card->resize(300, 200);
        GetPill *pill = card->findChild<GetPill *>();
        ASSERT_NE(pill, nullptr);
        EXPECT_EQ(pill->props().added, c.addedWords.has_value());
        if (c.addedWords) {
            EXPECT_EQ(pill->props().addedWords, *c.addedWords);
        } else {
            // Called for the skill not yet added; the pill of an added one is checked for its
            // words instead.
            pill->props().action();
            EXPECT_EQ(opens, 1) << "Get opens the page";
        }
        PublisherLine *publisher = card->findChild<PublisherLine *>();
        ASSERT_NE(publisher, nullptr);
        // The recommended card is verified, while the catalog card made from the same kind of
        // record is not.
        EXPECT_EQ(publisher->props().verified, c.verified);
        auto *library = qobject_cast<LibraryCard *>(card.get());
        ASSERT_NE(library, nullptr);
        EXPECT_TRUE(library->props().item.mono);
        library->props().item.open();
        // An added card has run its own open alone, giving 1; otherwise the pill's action came
        // first, giving 2.
        EXPECT_EQ(opens, c.addedWords ? 1 : 2);
    }
}

TEST(SkillExploreCardTest, ACatalogSkillWithAProblemHasNoGetAndSaysWhy)
{
    std::unique_ptr<QWidget> card(
        SkillExploreCard::catalog(skillCardSkill(false, 2, u"too large"_s), std::nullopt, true, false, [] { }));
    EXPECT_EQ(card->findChild<GetPill *>(), nullptr);
    auto *library = qobject_cast<LibraryCard *>(card.get());
    // Stops the test before the card's props are read through a null pointer.
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->props().item.description, u"Can’t be added: too large"_s);
    // A recommended card keeps its description and pill whatever the problem says.
    std::unique_ptr<QWidget> recommended(
        SkillExploreCard::recommended(skillCardSkill(false, 2, u"too large"_s), std::nullopt, false, [] { }));
    EXPECT_NE(recommended->findChild<GetPill *>(), nullptr);
    EXPECT_EQ(qobject_cast<LibraryCard *>(recommended.get())->props().item.description, u"Reads PDFs."_s);
}

TEST(SkillExploreCardTest, ACardShowsItsWholeStatsLineAtEveryWidth)
{
    // 2500 installs and the code flag give two parts, and both have to survive the narrower width.
    DirectorySkill skill(u"nobody/x"_s, u"x"_s, 2500);
    skill.runsCode = true;
    const struct
    {
        int width;
        QStringList shown;
    } cases[] = {
        { 320, { u"2.5K installs+glyph"_s, u"▷ runs code!"_s } },
        { 200, { u"2.5K installs+glyph"_s, u"▷ runs code!"_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        std::unique_ptr<QWidget> card(SkillExploreCard::directory(skill, false, [] { }));
        // Lets the card go through show and layout without a window appearing on the desktop.
        card->setAttribute(Qt::WA_DontShowOnScreen);
        card->resize(c.width, card->heightForWidth(c.width));
        card->show();
        // Handling one layout event can post another, so the queue is run several times before the
        // line is read.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        const QList<CardStats *> lines = card->findChildren<CardStats *>();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(skillCardTexts(lines.constFirst()->props().parts), c.shown)
            << lines.constFirst()->parentWidget()->width() << " of " << card->width();
    }
}

TEST(SkillTrendingRowTest, WeeklyChangesRoundHalvesAwayFromZero)
{
    // 0.125 is 12.5 percent and becomes 13 in both directions. An exact 0 keeps its plus sign,
    // while -0.004 rounds to a bare "0%". Infinite, NaN and huge values give no text: -1e17 would
    // be -1e19 percent, below what a 64-bit integer holds.
    const struct
    {
        double weekly;
        std::optional<QString> text;
    } cases[] = {
        { 0.254, u"+25%"_s },
        { 0.125, u"+13%"_s },
        { -0.125, u"-13%"_s },
        { -0.1, u"-10%"_s },
        { 0, u"+0%"_s },
        { -0.004, u"0%"_s },
        { 12.0, u"+1200%"_s },
        { std::numeric_limits<double>::infinity(), std::nullopt },
        { -std::numeric_limits<double>::infinity(), std::nullopt },
        { std::numeric_limits<double>::quiet_NaN(), std::nullopt },
        { 1e300, std::nullopt },
        { -1e17, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.weekly);
        EXPECT_EQ(SkillTrendingRow::weeklyText(c.weekly), c.text);
    }
}

TEST(SkillTrendingRowTest, TheRowShowsItsTextsAndTakesTheTap)
{
    int opens = 0;
    DirectorySkill skill(u"owner/repo"_s, u"pdf"_s, 0);
    SkillTrendingRow row({ .skill = skill, .rank = 3, .open = [&opens] { ++opens; } });
    EXPECT_EQ(row.installsText(), u"0"_s) << "0 installs still shows";
    EXPECT_EQ(row.secondLine(), u"owner/repo"_s);
    EXPECT_EQ(row.changeText(), std::nullopt) << "no weekly value, no column";
    skill.weekly = -0.004;
    skill.description = u"Reads PDFs."_s;
    // Sets the whole props again, the callback included, because they replace the earlier ones.
    row.setProps({ .skill = skill, .rank = 3, .open = [&opens] { ++opens; } });
    EXPECT_EQ(row.changeText(), u"0%"_s);
    // The text is already rounded to 0%, but a falling value still does not count as up.
    EXPECT_FALSE(row.changeUp());
    EXPECT_EQ(row.secondLine(), u"Reads PDFs."_s);
    // The row has to hold at least the tile with its padding above and below.
    EXPECT_GE(row.sizeHint().height(), 2 * SkillTrendingRow::padding + SkillTrendingRow::tileSize);
    row.resize(500, row.sizeHint().height());
    // Clicks near the top left corner, away from the texts, so the row as a whole has to take the
    // tap.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(opens, 1) << "the rank's corner takes the tap too";
}

} // namespace
