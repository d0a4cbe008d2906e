/*
 * Checks that the map behind MarketplaceMemory::tabs() is shared between calls and emptied by
 * reset(). A tab written through one call is read back through a later one. As this state outlives
 * a single test, the fixture clears it both before and after the test body.
 */
#include "Shell/Marketplace/Store/MarketplaceMemory.h"

#include <QString>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

class MarketplaceMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override { MarketplaceMemory::reset(); }
    void TearDown() override { MarketplaceMemory::reset(); }
};

TEST_F(MarketplaceMemoryTest, EachPageRemembersItsOwnTabUntilTheReset)
{
    EXPECT_TRUE(MarketplaceMemory::tabs().isEmpty());
    EXPECT_EQ(QString(MarketplaceMemory::connections), u"connections"_s);
    EXPECT_EQ(QString(MarketplaceMemory::skills), u"skills"_s);

    // Subscripting inserts a missing key and overwrites an existing one, so connections goes from
    // library to explore with the third write, and three writes leave two entries.
    MarketplaceMemory::tabs()[MarketplaceMemory::connections] = Marketplace::Tab::library;
    MarketplaceMemory::tabs()[MarketplaceMemory::skills] = Marketplace::Tab::explore;
    MarketplaceMemory::tabs()[MarketplaceMemory::connections] = Marketplace::Tab::explore;
    EXPECT_EQ(MarketplaceMemory::tabs().value(u"connections"_s), Marketplace::Tab::explore) << "the last switch";
    EXPECT_EQ(MarketplaceMemory::tabs().value(u"skills"_s), Marketplace::Tab::explore);
    EXPECT_EQ(MarketplaceMemory::tabs().size(), 2);

    // A remembered tab is what the page opens on, whatever its library holds.
    EXPECT_EQ(Marketplace::openingTab(3, MarketplaceMemory::tabs().value(u"connections"_s)), Marketplace::Tab::explore);

    MarketplaceMemory::reset();
    EXPECT_TRUE(MarketplaceMemory::tabs().isEmpty());
    EXPECT_FALSE(MarketplaceMemory::tabs().contains(u"connections"_s));
}

} // namespace
