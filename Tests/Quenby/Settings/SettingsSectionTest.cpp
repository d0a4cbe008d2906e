/*
 * Checks the frame around a group of settings rows: the heading, the card below it and the rows
 * stacked inside the card. Sections are laid out at a known width, and the distances between
 * neighbours are then read from their geometry. One test draws the card and compares single
 * pixels, with the light appearance pinned for that time. The last one covers only how the heading
 * text is cased.
 */
#include "Settings/SettingsSection.h"

#include "Settings/SettingsDivider.h"
#include "Settings/SettingsRow.h"
#include "Shell/Kit/MonoLabel.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(SettingsSectionTest, HeadingSitsEighteenPointsDownAboveTheCard)
{
    // A row may come without a control; null is passed where only the words matter.
    auto *row = new SettingsRow({ u"Check automatically"_s }, nullptr);
    SettingsSection section({ u"Automatic"_s }, { row });
    layOut(section, 500);
    EXPECT_EQ(section.heading()->text(), u"Automatic"_s);
    EXPECT_EQ(section.heading()->geometry().top(), 18);
    // The 6 points are a margin inside the label, so the heading widget itself still starts at the
    // edge of the section.
    EXPECT_EQ(section.heading()->contentsMargins().left(), 6);
    EXPECT_EQ(section.card()->geometry().top() - section.heading()->geometry().bottom() - 1, 8);
    EXPECT_EQ(section.card()->width(), 500);
    EXPECT_EQ(section.accessibleName(), u"Automatic"_s);
}

TEST(SettingsSectionTest, NarrowLayoutBringsTheCardSidesInFromEighteenToTwelve)
{
    auto *first = new SettingsRow({ u"Check automatically"_s }, nullptr);
    auto *divider = new SettingsDivider;
    auto *second = new SettingsRow({ u"Download in background"_s }, nullptr);
    SettingsSection section({ u"Automatic"_s }, { first, divider, second });
    // One section is switched from wide to narrow, so the second pass also shows that an existing
    // card takes on the new insets.
    for (const bool compact : { false, true }) {
        SCOPED_TRACE(compact ? "narrow" : "wide");
        section.setCompact(compact);
        layOut(section, 500);
        const int side = compact ? 12 : 18;
        EXPECT_EQ(first->geometry().left(), side);
        // 500 - 36 = 464 points in the wide layout and 500 - 24 = 476 in the narrow one.
        EXPECT_EQ(first->width(), 500 - 2 * side);
        EXPECT_EQ(first->geometry().top(), 4);
        // Rows and the divider follow one another with no space between them.
        EXPECT_EQ(divider->geometry().top(), first->geometry().bottom() + 1);
        EXPECT_EQ(divider->height(), 1);
        EXPECT_EQ(second->geometry().top(), divider->geometry().bottom() + 1);
        EXPECT_EQ(section.card()->height() - second->geometry().bottom() - 1, 4);
        // The heading keeps its place.
        EXPECT_EQ(section.heading()->geometry().top(), 18);
        EXPECT_EQ(section.heading()->contentsMargins().left(), 6);
    }
}

TEST(SettingsSectionTest, CardOutlineLiesInsideTheCard)
{
    // The colours are read from the theme, so the appearance is held still between drawing and
    // comparing, and released at the end.
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    SettingsSection section({ u"Automatic"_s }, { new SettingsRow({ u"Check automatically"_s }, nullptr) });
    layOut(section, 300);
    QWidget *card = section.card();
    const QImage image = picture(*card, WorkspaceTheme::background());
    // Half-way down the side the edge is straight, so no corner affects the two pixels sampled.
    const int middle = card->height() / 2;
    // The outline's outer pixel is the card's own edge pixel, the translucent line over the
    // card's fill; the next one in is the fill.
    const QColor fill = over(WorkspaceTheme::surface(), WorkspaceTheme::background());
    // The colours are stacked in drawing order, background, fill and then line, to arrive at the
    // pixel expected at the very edge.
    EXPECT_TRUE(sameColor(image.pixelColor(0, middle), over(WorkspaceTheme::line(), fill), 3));
    EXPECT_TRUE(sameColor(image.pixelColor(1, middle), over(WorkspaceTheme::surface(), WorkspaceTheme::background())));
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}

TEST(SettingsSectionTest, HeadingInCapitalsIsShownInSentenceCase)
{
    // Only text that is all capitals is changed. Mixed case is kept, a text without letters has
    // nothing to change, and a lone capital is already in sentence case.
    EXPECT_EQ(MonoLabel::shown(u"GENERAL"_s), u"General"_s);
    EXPECT_EQ(MonoLabel::shown(u"About updates"_s), u"About updates"_s);
    EXPECT_EQ(MonoLabel::shown(u"42"_s), u"42"_s);
    EXPECT_EQ(MonoLabel::shown(u"A"_s), u"A"_s);
}
