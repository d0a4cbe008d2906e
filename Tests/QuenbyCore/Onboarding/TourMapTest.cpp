/*
 * Checks the sidebar items' fixed words and the picture that belongs to each tour step.
 * TourMap::visual turns a step into a TourVisual, which is either none or a sidebar with an
 * ordered list of highlighted items. The order is part of the value, so the expected lists must be
 * written in it.
 */
#include "Onboarding/TourMap.h"

#include "Onboarding/TourSidebarItem.h"
#include "Onboarding/TourVisual.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {
using SidebarItem = TourSidebarItem;
using OnboardingStep = OnboardingTour::Step;
} // namespace

TEST(TourMapTest, SidebarItemsInOrderWithTheirWords)
{
    struct Row
    {
        SidebarItem item;
        QString raw;
        QString title;
        QString glyph;
        QString symbol;
        QString opens;
    };
    // The raw name, title and glyph are separate strings that need not agree: thisMac is titled
    // Devices and has the glyph mac. Changing the title must therefore leave the raw name alone,
    // since that is what fromRaw reads.
    const QList<Row> rows {
        { SidebarItem::agents, u"agents"_s, u"Agents"_s, u"agents"_s, u"cube.transparent"_s,
            u"Every agent, where it runs and what it\u2019s doing"_s },
        { SidebarItem::profiles, u"profiles"_s, u"Profiles"_s, u"profiles"_s, u"slider.horizontal.3"_s,
            u"What each agent is. Start agents from here."_s },
        { SidebarItem::credentials, u"credentials"_s, u"Credentials"_s, u"credentials"_s, u"key.horizontal"_s,
            u"Sign-ins and API keys agents use"_s },
        { SidebarItem::thisMac, u"thisMac"_s, u"Devices"_s, u"mac"_s, u"laptopcomputer"_s,
            u"The computers agents run on, and this computer\u2019s space"_s },
    };
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(TourSidebarItems::all().size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.raw.toStdString());
        EXPECT_EQ(TourSidebarItems::all()[i], row.item);
        EXPECT_EQ(TourSidebarItems::raw(row.item), row.raw);
        EXPECT_EQ(TourSidebarItems::fromRaw(row.raw), row.item);
        EXPECT_EQ(TourSidebarItems::title(row.item), row.title);
        EXPECT_EQ(TourSidebarItems::glyph(row.item), row.glyph);
        EXPECT_EQ(TourSidebarItems::symbol(row.item), row.symbol);
        EXPECT_EQ(TourSidebarItems::opens(row.item), row.opens);
    }
}

TEST(TourMapTest, SidebarItemsReadOnlyFromExactNames)
{
    // A title or a glyph is no substitute for the raw name: both "Devices" and "mac" are refused,
    // though they belong to a real item.
    for (const QString &raw : { u"ThisMac"_s, u"Devices"_s, u"devices"_s, u"AGENTS"_s, u""_s, u"mac"_s }) {
        SCOPED_TRACE(raw.toStdString());
        EXPECT_FALSE(TourSidebarItems::fromRaw(raw).has_value());
    }
}

TEST(TourMapTest, VisualOfEachStep)
{
    EXPECT_EQ(TourMap::visual(OnboardingStep::welcome), TourVisual::none());
    EXPECT_EQ(TourMap::visual(OnboardingStep::dictation), TourVisual::none());
    EXPECT_EQ(TourMap::visual(OnboardingStep::around),
        TourVisual::sidebar(
            { SidebarItem::agents, SidebarItem::profiles, SidebarItem::credentials, SidebarItem::thisMac }));
    // Finish highlights three of the four items in an order that differs from the sidebar's:
    // profiles, credentials, then agents. thisMac is not among them.
    const TourVisual finish = TourMap::visual(OnboardingStep::finish);
    EXPECT_FALSE(finish.isNone());
    EXPECT_EQ(finish.highlight(),
        (QList<SidebarItem> { SidebarItem::profiles, SidebarItem::credentials, SidebarItem::agents }));
}

TEST(TourMapTest, SidebarVisualsDifferByOrderAndFromNone)
{
    const TourVisual ordered = TourVisual::sidebar({ SidebarItem::agents, SidebarItem::profiles });
    EXPECT_EQ(ordered, TourVisual::sidebar({ SidebarItem::agents, SidebarItem::profiles }));
    EXPECT_NE(ordered, TourVisual::sidebar({ SidebarItem::profiles, SidebarItem::agents }));
    // An empty highlight list alone doesn't identify none, because a sidebar without highlights
    // has one too; isNone tells them apart.
    EXPECT_NE(TourVisual::sidebar({}), TourVisual::none()) << "an empty sidebar is still a picture";
    EXPECT_TRUE(TourVisual::none().isNone());
    EXPECT_TRUE(TourVisual::none().highlight().isEmpty());
}

TEST(TourMapTest, IdleLine)
{
    EXPECT_EQ(TourMap::panelIdleLine, u"Hover a button to see what it does.");
}
