/*
 * Checks the two forms of a settings note, a plain line of text and a warning banner. One flag in
 * the props decides which of the two child widgets is shown, and both can be queried in either
 * form. Each note is laid out 400 points wide before its geometry is read.
 */
#include "Settings/SettingsNote.h"

#include "Shell/Kit/KitBanner.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(SettingsNoteTest, PlainNoteShowsOnlyItsTextEvenWithALead)
{
    // The lead belongs to the warning form, so it is given here to prove that the plain form
    // ignores it.
    SettingsNote note({ u"You’re up to date."_s, false, u"Heads up"_s });
    layOut(note, 400);
    EXPECT_TRUE(shownIn(note, note.plainText()));
    EXPECT_FALSE(shownIn(note, note.banner()));
    EXPECT_EQ(note.plainText()->text(), u"You’re up to date."_s);
    // Plain text format keeps the label from reading markup into the words it is given.
    EXPECT_EQ(note.plainText()->textFormat(), Qt::PlainText);
    EXPECT_EQ(note.plainText()->geometry().top(), 0);
    EXPECT_DOUBLE_EQ(WorkspaceFont::size(note.plainText()->font()), 12);
    EXPECT_EQ(note.plainText()->palette().color(QPalette::WindowText), WorkspaceTheme::text3());
}

TEST(SettingsNoteTest, WarningNoteIsAWarnBannerWithItsLeadFourPointsClear)
{
    SettingsNote note({ u"Terminals are open."_s, true, u"Heads up"_s });
    layOut(note, 400);
    EXPECT_FALSE(shownIn(note, note.plainText()));
    ASSERT_TRUE(shownIn(note, note.banner()));
    const KitBanner::Props &banner = note.banner()->props();
    EXPECT_EQ(banner.tone, KitTone::warn);
    EXPECT_EQ(banner.lead, u"Heads up"_s);
    EXPECT_EQ(banner.text, u"Terminals are open."_s);
    EXPECT_EQ(banner.size, 12.5);
    EXPECT_FALSE(banner.isInline);
    EXPECT_FALSE(banner.button.has_value());
    // The banner joins the two parts itself, putting a full stop and a space after the lead.
    EXPECT_EQ(note.banner()->shownText(), u"Heads up. Terminals are open."_s);
    EXPECT_EQ(note.banner()->geometry().top(), 4);
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a banner 40 tall at
    // 4 ends at 43, and 48 - 43 - 1 leaves 4.
    EXPECT_EQ(note.height() - note.banner()->geometry().bottom() - 1, 4);
}
