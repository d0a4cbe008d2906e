/*
 * Checks a side panel's fixed-width surface inside its margins, and the spacing of a titled
 * section's rows. The card is given a height far beyond its content, so the tests can tell the
 * surface, which follows the column, from the content, which stays at the top. Shadow and surface
 * are then sampled from a picture painted on the theme's background.
 */
#include "Shell/Kit/SidePanelCard.h"

#include "Shell/Kit/SidePanelSection.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

TEST(SidePanelCardTest, TheSurfaceIsTheFixedWidthInsideItsMargins)
{
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    auto *content = new QLabel(u"Inspector"_s);
    SidePanelCard side({ .width = 260 }, content);
    side.setAttribute(Qt::WA_DontShowOnScreen);
    side.resize(side.width(), 500);
    side.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(side.width(), 4 + 260 + 12);
    // The margins are 4 left, 12 right, 12 below and none above. A column 500 tall therefore has a
    // surface of 488, and row 491, sampled below, falls in the bottom margin.
    EXPECT_EQ(side.surface(), QRect(4, 0, 260, 500 - 12));
    // The content at the top of the surface, however tall the column.
    EXPECT_EQ(content->geometry().topLeft(), QPoint(4, 0));
    const QImage image = picture(side, WorkspaceTheme::background());
    EXPECT_TRUE(sameColor(image.pixelColor(130, 300), WorkspaceTheme::surface()));
    // Below the surface the shadow falls on the ground.
    EXPECT_LT(image.pixelColor(130, 500 - 12 + 3).lightness(), WorkspaceTheme::background().lightness());
    // Clears the global override so that it does not carry over into later tests.
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}

TEST(SidePanelCardTest, SectionStacksItsTitleAboveItsRowsSixPointsApart)
{
    auto *first = new QLabel(u"larkwell/main"_s);
    auto *second = new QLabel(u"3 changes"_s);
    SidePanelSection section({ u"Repository"_s }, { first, second });
    layOut(section, 240);
    QLabel *title = section.titleLabel();
    EXPECT_EQ(title->text(), u"Repository"_s);
    EXPECT_EQ(title->font(), WorkspaceFont::font(12.5, QFont::Medium));
    EXPECT_EQ(first->y(), title->geometry().bottom() + 1 + 6);
    EXPECT_EQ(second->y(), first->geometry().bottom() + 1 + 6);
    EXPECT_EQ(first->width(), 240);
}
