/*
 * Checks the slots through which a render hands its samples to the marketplace pages. Every
 * accessor gives access to shared static state: a render assigns through it, a page reads the same
 * slot later, and the value stays until reset() clears it. The fixture therefore resets before and
 * after each test, or one test's samples would show up in the next.
 */
#include "Shell/Marketplace/Renders/MarketplaceSources.h"

#include "Shell/Marketplace/Store/CatalogSource.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"

#include "Support/RunTask.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class MarketplaceSourcesTest : public ::testing::Test
{
protected:
    void SetUp() override { MarketplaceSources::reset(); }
    void TearDown() override { MarketplaceSources::reset(); }
};

TEST_F(MarketplaceSourcesTest, EverySlotStartsEmptyWithTheDefaultSeed)
{
    const MarketplaceSources::Seed &seed = MarketplaceSources::seed();
    EXPECT_EQ(seed.tab, std::nullopt);
    EXPECT_EQ(seed.connection, std::nullopt);
    EXPECT_EQ(seed.skill, std::nullopt);
    EXPECT_FALSE(seed.addMenu);
    EXPECT_EQ(seed.catalogConnection, std::nullopt);
    EXPECT_EQ(seed.search, std::nullopt);
    EXPECT_FALSE(seed.allRecommended);
    // The lines above pin the single defaults; this one compares the whole seed, so a field not
    // listed there has to be at its default as well.
    EXPECT_EQ(seed, MarketplaceSources::Seed {});

    EXPECT_FALSE(MarketplaceSources::connections().has_value());
    EXPECT_FALSE(MarketplaceSources::skills().has_value());
    EXPECT_FALSE(MarketplaceSources::trending().has_value());
    EXPECT_FALSE(bool(MarketplaceSources::about()));
    EXPECT_FALSE(MarketplaceSources::skillDates().has_value());
}

TEST_F(MarketplaceSourcesTest, WhatARenderSetsStaysUntilTheReset)
{
    McpCatalogEntry entry;
    entry.name = u"io.github.acme/tool"_s;
    MarketplaceSources::seed().tab = Marketplace::Tab::explore;
    MarketplaceSources::seed().catalogConnection = entry;
    MarketplaceSources::seed().addMenu = true;

    // Just the shelf is given a function; the other members stay as a default CatalogSource has
    // them, and such a source does not count as browsing, as checked further down.
    CatalogSource source;
    source.shelf = []() -> QCoro::Task<QList<McpCatalogEntry>> {
        McpCatalogEntry shelved;
        shelved.name = u"io.github.acme/shelved"_s;
        co_return QList<McpCatalogEntry> { shelved };
    };
    MarketplaceSources::connections() = source;
    MarketplaceSources::skills() = SkillCatalogLoader();
    MarketplaceSources::trending() = QList<DirectorySkill> { DirectorySkill(u"acme/skills"_s, u"pdf"_s, 5) };
    // The answer is built from the first requested name, so asking for "csv" must give a skill
    // called "csv". That shows the stored function is the one that ran and that its argument
    // arrived.
    MarketplaceSources::about() = [](QStringList names, std::stop_token) -> QCoro::Task<QList<DirectorySkill>> {
        co_return QList<DirectorySkill> { DirectorySkill(u"acme/skills"_s, names.value(0), 1) };
    };
    MarketplaceSources::skillDates() = QMap<QString, QDateTime> { { u"pdf"_s, QDateTime::fromSecsSinceEpoch(0) } };

    // Read back through the slots, as a page would.
    EXPECT_EQ(MarketplaceSources::seed().tab, Marketplace::Tab::explore);
    EXPECT_EQ(MarketplaceSources::seed().catalogConnection->name, u"io.github.acme/tool"_s);
    ASSERT_TRUE(MarketplaceSources::connections().has_value());
    // value(0) gives a default entry for an empty shelf, so a lost shelf fails on the name instead
    // of reading past the end.
    EXPECT_EQ(runTask(MarketplaceSources::connections()->shelf()).value(0).name, u"io.github.acme/shelved"_s);
    EXPECT_FALSE(MarketplaceSources::connections()->browses());
    EXPECT_EQ(runTask(MarketplaceSources::about()({ u"csv"_s }, {})).value(0).skill, u"csv"_s);
    EXPECT_EQ(MarketplaceSources::trending()->size(), 1);

    // The slots were filled above, so this shows that reset() really clears them; the first test
    // could pass with slots that had never been set.
    MarketplaceSources::reset();
    EXPECT_EQ(MarketplaceSources::seed(), MarketplaceSources::Seed {});
    EXPECT_FALSE(MarketplaceSources::connections().has_value());
    EXPECT_FALSE(MarketplaceSources::skills().has_value());
    EXPECT_FALSE(MarketplaceSources::trending().has_value());
    EXPECT_FALSE(bool(MarketplaceSources::about()));
    EXPECT_FALSE(MarketplaceSources::skillDates().has_value());
}

} // namespace
