/*
 * Checks which rows KitEmptyPanel shows for the words and actions it is given, how its buttons run
 * and look, and how it measures and centres itself. Most tests build a panel from props, lay it
 * out at panelWidth and then read frames or click, since the buttons need their geometry first.
 * KitEmptyPage wraps a panel and centres it. The last test compares a rendered sheet with a stored
 * picture.
 */
#include "Shell/Kit/KitEmptyPanel.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitButton.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

TEST(KitEmptyPanelTest, TheWordsChooseWhichRowsShow)
{
    const EmptyWords full { u"No agents yet"_s, u"Start one to see it here."_s, u"New agent"_s, u"Learn more"_s };
    const struct
    {
        const char *name;
        EmptyWords words;
        // secondAction is input, saying whether a second action is passed; the three after it are
        // what the panel should then show.
        bool secondAction;
        bool primary;
        bool secondButton;
        bool remark;
    } cases[] = {
        { "title and message only", { full.title, full.message, QString(), std::nullopt }, true, false, false, false },
        { "second with an action", full, true, true, true, false },
        { "second without an action", full, false, true, false, true },
        // An action with no words for it shows nothing.
        { "action without words", { full.title, full.message, full.primary, std::nullopt }, true, true, false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The primary action is passed in each case, so the first case shows that empty words
        // alone keep its button away.
        KitEmptyPanel panel({ .glyph = KitGlyph::agents,
            .words = c.words,
            .primary = [] {},
            .second = c.secondAction ? std::function<void()>([] {}) : nullptr });
        EXPECT_EQ(panel.objectName(), u"empty-panel"_s);
        EXPECT_EQ(panel.title()->text(), c.words.title);
        EXPECT_EQ(panel.message()->text(), c.words.message);
        EXPECT_EQ(test::byIdentifier(panel, u"empty-primary"_s) != nullptr, c.primary);
        // The second line is a button when it has an action and a plain label when it has words
        // alone. qobject_cast gives null for null, so a panel without a second line counts as
        // neither.
        EXPECT_EQ(qobject_cast<QAbstractButton *>(panel.secondLine()) != nullptr
                && panel.secondLine() != panel.primaryButton(),
            c.secondButton);
        EXPECT_EQ(qobject_cast<QLabel *>(panel.secondLine()) != nullptr, c.remark);
    }
}

TEST(KitEmptyPanelTest, ButtonsRunTheirActionsAndTheRoleSetsTheStyle)
{
    const struct
    {
        KitRole role;
        KitButton::Style style;
    } roles[] = {
        { KitRole::pageAdd, KitButton::Style::glow },
        { KitRole::primary, KitButton::Style::ink },
        { KitRole::deleteConfirm, KitButton::Style::destructive },
    };
    for (const auto &r : roles) {
        SCOPED_TRACE(int(r.role));
        // The counters start afresh for each role, so the checks for exactly one run hold on each
        // pass.
        int primary = 0;
        int second = 0;
        KitEmptyPanel panel({ .glyph = KitGlyph::agents,
            .words = { u"Nothing"_s, u"Here."_s, u"Add"_s, u"Or import"_s },
            .primaryGlyph = KitGlyph::plus,
            .primaryRole = r.role,
            .primary = [&primary] { ++primary; },
            .second = [&second] { ++second; } });
        // Gives the buttons their size and place; the clicks below aim at the centre of each one's
        // rect.
        test::layOut(panel, KitEmptyPanel::panelWidth);
        auto *button = test::byIdentifier<KitButton>(panel, u"empty-primary"_s);
        // Stops here if the button is missing, as the lines below dereference it.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->props().style, r.style);
        EXPECT_EQ(button->props().size, KitButton::Size::md);
        EXPECT_EQ(button->props().glyph, KitGlyph::plus);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QTest::mouseClick(panel.secondLine(), Qt::LeftButton, {}, panel.secondLine()->rect().center());
        EXPECT_EQ(primary, 1);
        EXPECT_EQ(second, 1);
        // No key runs them.
        QTest::keyClick(&panel, Qt::Key_Return);
        QTest::keyClick(&panel, Qt::Key_Escape);
        EXPECT_EQ(primary, 1);
    }
}

TEST(KitEmptyPanelTest, ALongMessageWrapsInsideThePanelAndIsNeverCut)
{
    // Thirty copies of the sentence, enough for well over ten lines at the width of the text.
    QString message;
    for (int i = 0; i < 30; ++i)
        message += u"Once people can publish a profile you will find it here. "_s;
    KitEmptyPanel panel({ .glyph = KitGlyph::profiles, .words = { u"Profiles"_s, message, u"Back"_s, std::nullopt } });
    test::layOut(panel, KitEmptyPanel::panelWidth);
    EXPECT_EQ(panel.width(), 420);
    const QRect text = test::frameIn(panel, *panel.message());
    // The panel's 420 less a padding of 30 on each side.
    EXPECT_EQ(text.width(), 360);
    EXPECT_EQ(text.left(), 30);
    // Every line gets its room: the label is as tall as its wrapped text needs.
    EXPECT_GE(text.height(), panel.message()->heightForWidth(360));
    // Guards against a label that reports a small height and cuts its text: more than ten lines
    // must really be there.
    EXPECT_GT(text.height(), 10 * panel.message()->fontMetrics().lineSpacing());
    // "Back" was given no action, yet its button must exist: words are enough to show it.
    const QRect button = test::frameIn(panel, *panel.primaryButton());
    // bottom() is the last row inside the frame. Text ending at row 100 puts the button at 112 or
    // lower, with at least 11 free rows between.
    EXPECT_GE(button.top(), text.bottom() + 12);
    // Adding 1 turns the last row into the edge below it, and 30 is the padding: a button ending
    // at row 299 makes a panel 330 high.
    EXPECT_EQ(panel.height(), button.bottom() + 1 + 30);
}

TEST(KitEmptyPanelTest, ThePageCentresThePanelInTheWholeArea)
{
    KitEmptyPage page({ .glyph = KitGlyph::credentials, .words = EmptyWords::credentials() });
    page.resize(1000, 800);
    test::layOut(page, 1000);
    // The page is set to its full height again after layOut, and activate() places the panel at
    // once instead of waiting for the event loop.
    page.resize(1000, 800);
    page.layout()->activate();
    const QRect panel = test::frameIn(page, *page.panel());
    EXPECT_EQ(panel.width(), 420);
    // QRect::center() rounds to whole pixels: a panel from 290 to 709 has its centre at 499, so a
    // difference of 1 is allowed.
    EXPECT_NEAR(panel.center().x(), 500, 1);
    EXPECT_NEAR(panel.center().y(), 400, 1);
    EXPECT_EQ(test::byIdentifier(page, u"empty-panel"_s), page.panel());
}

TEST(KitEmptyPanelTest, Renders)
{
    test::RenderSheet sheet(u"kit-empty"_s, 2);
    sheet.add(u"page add, second action"_s,
        new KitEmptyPanel({ .glyph = KitGlyph::agents,
            .words = EmptyWords::agents(),
            .primaryGlyph = KitGlyph::plus,
            .primaryRole = KitRole::pageAdd,
            .primary = [] {},
            .second = [] {} }));
    // Without a second action the fourth words become a remark, and the empty third words leave
    // out the primary button.
    sheet.add(u"no button, remark"_s,
        new KitEmptyPanel({ .glyph = KitGlyph::file,
            .words = { u"No files yet"_s, u"The agent’s files show here once it makes some."_s, QString(),
                u"Files stay in the agent’s folder."_s } }));
    sheet.add(u"delete confirm role"_s,
        new KitEmptyPanel({ .glyph = KitGlyph::trash,
            .words = { u"Remove everything"_s,
                u"A long message that wraps over several lines inside the "
                u"panel, centred line by line and never cut off at all."_s,
                u"Delete all…"_s, std::nullopt },
            .primaryRole = KitRole::deleteConfirm }));
    // The light picture is the one returned, and the one compared with the stored picture below.
    const QImage light = sheet.renderAll();
    EXPECT_LT(test::RenderSheet::goldenDifference(
                  light, test::RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, u"kit-empty-light.png"_s)),
        0.01);
}

} // namespace
} // namespace quenby
