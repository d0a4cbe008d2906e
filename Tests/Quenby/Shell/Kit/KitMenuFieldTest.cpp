/*
 * Drives the drop-down field through real clicks and keys in a window that is laid out but kept
 * off the screen. A click on the box opens a layer holding a list of rows, and a row click writes
 * through the page's setter, after which the field reads the new value back through the getter.
 * The window's fixture holds that value and counts the writes, so a test can tell closing from
 * choosing. Space above the field and the window's height decide whether the list hangs below,
 * opens upwards or is cut.
 */
#include "Shell/Kit/KitMenuField.h"

#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitFieldLabel.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/MenuRow.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

// Values count from 0 and titles from 1, so QVariant(2) is the row titled "Option 3".
QList<KitMenuField::Option> menuFieldOptions(int count)
{
    QList<KitMenuField::Option> options;
    for (int index = 0; index < count; ++index)
        options.append({ QVariant(index), u"Option %1"_s.arg(index + 1) });
    return options;
}

// A window holding one field, with the page's value and a count of its writes. `above`
// points of space over the field put it as low in the window as a test needs.
struct MenuFieldWindow
{
    // The selection's lambdas capture `this`, so a MenuFieldWindow must stay where it was built:
    // in a copy, the field would still read and write the first one's value.
    MenuFieldWindow(QList<KitMenuField::Option> options, QVariant initial, int above = 0, int windowHeight = 500)
        : value(std::move(initial))
    {
        field = new KitMenuField({ .label = u"Provider"_s,
            .options = std::move(options),
            .selection = { [this] { return value; },
                [this](const QVariant &next) {
                    value = next;
                    ++writes;
                } } });
        using namespace KitLayout;
        // With the margin of 20, the field starts at 20 + `above`; the stretch takes the rest so
        // the field is not pulled taller.
        Column({ Space { above }, field, Stretch {} }, 0, QMargins(20, 20, 20, 20)).attachTo(&window);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(400, windowHeight);
        window.show();
        // Activating the layout and running the posted events settles the geometry before a test
        // clicks or measures.
        window.layout()->activate();
        QApplication::processEvents();
    }

    void clickField()
    {
        QTest::mouseClick(field->button(), Qt::LeftButton, {}, KitOutsetItem::body(*field->button()).center());
    }

    // Empty while the list is closed, as there is no list to ask. The pointers belong to the open
    // list, so fetch them again after each opening.
    QList<MenuRow *> rows() const
    {
        QList<MenuRow *> found;
        if (field->list()) {
            for (const KitMenuList::Row &row : field->list()->rows())
                found.append(qobject_cast<MenuRow *>(row.widget));
        }
        return found;
    }

    QWidget window;
    KitMenuField *field = nullptr;
    QVariant value;
    // Counts calls of the setter, not changes: writing the same value again would still add one.
    int writes = 0;
};

TEST(KitMenuFieldTest, TheBoxShowsTheFirstMatchingTitleAndNamesItForScreenReaders)
{
    MenuFieldWindow page({ { u"claude"_s, u"Claude"_s }, { u"codex"_s, u"Codex"_s } }, u"codex"_s);
    EXPECT_EQ(page.field->currentTitle(), u"Codex"_s);
    EXPECT_EQ(page.field->button()->accessibleName(), u"Provider: Codex"_s);
    EXPECT_FALSE(page.field->isOpen());
    EXPECT_EQ(KitOutsetItem::frame(*page.field->button()).height(), 36);
}

TEST(KitMenuFieldTest, AClickOpensTheListBelowWithTheChoiceMarkedAndARowClickWritesAndCloses)
{
    MenuFieldWindow page(menuFieldOptions(4), QVariant(2));
    page.clickField();
    // An assertion that stops the test, since the layer and the list are dereferenced below.
    ASSERT_TRUE(page.field->isOpen());
    EXPECT_TRUE(page.field->frame()->props().focused);
    const QList<MenuRow *> rows = page.rows();
    ASSERT_EQ(rows.size(), 4);
    for (int index = 0; index < rows.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(rows[index]->props().title, u"Option %1"_s.arg(index + 1));
        EXPECT_EQ(rows[index]->props().selected, index == 2);
        EXPECT_FALSE(rows[index]->props().glyph.has_value());
        EXPECT_FALSE(rows[index]->props().shortcut.has_value());
    }
    // Hanging below the box, at least 200 wide, inside the window.
    const QRectF card = page.field->layer()->placement().frame;
    // Mapped into the window's coordinates, so it can be compared with the card's frame.
    const QRect box = test::frameIn(page.window, *page.field->button());
    EXPECT_FALSE(page.field->layer()->placement().above);
    // QRect::bottom() is top + height - 1, so a card touching the box's lower edge would pass too.
    EXPECT_GT(card.top(), box.bottom());
    EXPECT_GE(card.width(), 200);
    EXPECT_TRUE(QRectF(page.window.rect()).contains(card));

    QTest::mouseClick(rows[0], Qt::LeftButton, {}, rows[0]->rect().center());
    EXPECT_EQ(page.value, QVariant(0));
    EXPECT_EQ(page.writes, 1);
    EXPECT_FALSE(page.field->isOpen());
    EXPECT_FALSE(page.field->frame()->props().focused);
    EXPECT_EQ(page.field->currentTitle(), u"Option 1"_s);
}

TEST(KitMenuFieldTest, EscapeOrAClickOutsideClosesWithoutWriting)
{
    for (const bool escape : { true, false }) {
        SCOPED_TRACE(escape);
        // A new window for each way of closing, so the count of writes starts from 0 both times.
        MenuFieldWindow page(menuFieldOptions(3), QVariant(1));
        page.clickField();
        ASSERT_TRUE(page.field->isOpen());
        // Escape goes to the button, not the list. The outside click goes to the layer, which
        // covers the whole window, at a point near the lower right corner that the card does not
        // reach.
        if (escape)
            QTest::keyClick(page.field->button(), Qt::Key_Escape);
        else
            QTest::mouseClick(page.field->layer(), Qt::LeftButton, {}, QPoint(395, 495));
        EXPECT_FALSE(page.field->isOpen());
        EXPECT_EQ(page.writes, 0);
        // A second click on the box opens it again.
        page.clickField();
        EXPECT_TRUE(page.field->isOpen());
        page.clickField();
        EXPECT_FALSE(page.field->isOpen());
    }
}

TEST(KitMenuFieldTest, ASelectionMatchingNoOptionShowsAnEmptyBoxAndMarksNoRow)
{
    // A string among integer values matches nothing. Thirty rows are enough to scroll, so the
    // offset of 0 checked below means that the list stayed at the top, not that it had nowhere to
    // go.
    MenuFieldWindow page(menuFieldOptions(30), u"gone"_s);
    EXPECT_EQ(page.field->currentTitle(), QString());
    EXPECT_EQ(page.field->button()->accessibleName(), u"Provider: "_s);
    page.clickField();
    for (const MenuRow *row : page.rows())
        EXPECT_FALSE(row->props().selected);
    EXPECT_EQ(page.field->list()->scrollOffset(), 0);
    QTest::mouseClick(page.rows()[3], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(page.value, QVariant(3));
}

TEST(KitMenuFieldTest, EqualValuesShowTheFirstTitleAndMarkBothRows)
{
    MenuFieldWindow page({ { 1, u"First"_s }, { 2, u"Other"_s }, { 1, u"Second"_s } }, QVariant(1));
    EXPECT_EQ(page.field->currentTitle(), u"First"_s);
    // Only the first match counts as the chosen index, but the marks go by value, so rows 0 and 2
    // are both selected.
    EXPECT_EQ(page.field->chosenIndex(), 0);
    page.clickField();
    const QList<MenuRow *> rows = page.rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0]->props().selected);
    EXPECT_FALSE(rows[1]->props().selected);
    EXPECT_TRUE(rows[2]->props().selected);
}

TEST(KitMenuFieldTest, ADisabledFieldDoesNotOpenAndTakesTheDisabledLook)
{
    MenuFieldWindow page(menuFieldOptions(3), QVariant(0));
    // setProps takes a whole set, so the current props are copied and one member changed; the
    // label, options and selection stay as they were.
    KitMenuField::Props props = page.field->props();
    props.disabled = true;
    page.field->setProps(props);
    page.clickField();
    EXPECT_FALSE(page.field->isOpen());
    EXPECT_TRUE(page.field->frame()->props().disabled);
    EXPECT_EQ(page.field->frame()->shownColors().text, Theme::textOff());
    EXPECT_EQ(page.field->frame()->shownColors().fill, Theme::disabledBG());
}

TEST(KitMenuFieldTest, TheListCapsAt318AndAnEmptyListIsStill200Wide)
{
    // Twelve rows of 32 need at least 384, over the cap of 318. The window is 700 tall so that the
    // cap, not the lack of room, sets the height.
    MenuFieldWindow many(menuFieldOptions(12), QVariant(10), 0, 700);
    many.clickField();
    EXPECT_EQ(many.field->list()->height(), 318);
    EXPECT_TRUE(many.field->list()->scrolls());
    EXPECT_GT(many.field->list()->scrollOffset(), 0);

    MenuFieldWindow none({}, QVariant());
    none.clickField();
    ASSERT_TRUE(none.field->isOpen());
    EXPECT_GE(none.field->layer()->placement().frame.width(), 200);
}

TEST(KitMenuFieldTest, NearTheWindowsBottomTheListOpensUpwardsAndScrollsWhenNeitherSideHoldsIt)
{
    // The box starts at 400 or lower in a window of 500, leaving less than 100 below it, while
    // five rows of 32 need 160.
    MenuFieldWindow low(menuFieldOptions(5), QVariant(0), 380);
    low.clickField();
    const QRect box = test::frameIn(low.window, *low.field->button());
    EXPECT_TRUE(low.field->layer()->placement().above);
    EXPECT_LT(low.field->layer()->placement().frame.bottom(), box.top());
    EXPECT_FALSE(low.field->list()->scrolls());

    // A window 300 tall: 30 rows fit neither above nor below.
    MenuFieldWindow cramped(menuFieldOptions(30), QVariant(0), 60, 300);
    cramped.clickField();
    const QRectF frame = cramped.field->layer()->placement().frame;
    EXPECT_TRUE(cramped.field->layer()->placement().cut);
    EXPECT_TRUE(QRectF(cramped.window.rect()).contains(frame));
    EXPECT_TRUE(cramped.field->list()->scrolls());
    // Under the cap, so here it is the window's room that limits the list.
    EXPECT_LT(cramped.field->list()->height(), 318);
}

TEST(KitMenuFieldTest, TheOpenListFollowsTheWindowsSizeAndGoesWithTheField)
{
    // Eight rows of 32 need 256. The box ends at 20 + 200 + 36 = 256 or lower, so a window of 400
    // leaves at most 144 below it.
    MenuFieldWindow page(menuFieldOptions(8), QVariant(0), 200, 600);
    page.clickField();
    EXPECT_FALSE(page.field->layer()->placement().above);
    // Shorter: no room below any more, so the list moves above its box.
    page.window.resize(400, 400);
    QApplication::processEvents();
    EXPECT_EQ(page.field->layer()->geometry(), page.window.rect());
    EXPECT_TRUE(page.field->layer()->placement().above);
    EXPECT_TRUE(QRectF(page.window.rect()).contains(page.field->layer()->placement().frame));

    // A QPointer turns null when its object is destroyed, so it can be asked after the field is
    // gone; `page.field` itself dangles from then on.
    QPointer<KitAnchoredLayer> layer = page.field->layer();
    delete page.field;
    EXPECT_TRUE(layer.isNull());
}

TEST(KitMenuFieldTest, RendersClosedOpenAndDisabled)
{
    // The getter returns a fixed value and the setter is empty, as these fields are only drawn,
    // never clicked.
    const auto field = [](QVariant value, bool disabled, std::optional<QString> hint) {
        return new KitMenuField({ .label = u"Provider"_s,
            .options = { { u"claude"_s, u"Claude"_s }, { u"codex"_s, u"Codex"_s }, { u"open"_s, u"OpenCode"_s } },
            .selection = { [value] { return value; }, {} },
            .hint = std::move(hint),
            .optional = true,
            .disabled = disabled,
            .width = 240 });
    };
    test::RenderSheet sheet(u"kit-menu-field"_s, 3);
    sheet.add(u"chosen, hint"_s, field(u"codex"_s, false, u"Which agent runs the task."_s));
    sheet.add(u"no match"_s, field(u"gone"_s, false, std::nullopt));
    sheet.add(u"disabled"_s, field(u"claude"_s, true, std::nullopt));
    const QImage light = sheet.renderChecked();
    sheet.expectCellsDiffer(light, u"chosen, hint"_s, u"disabled"_s);
    EXPECT_TRUE(test::showsText(sheet.page(), u"Which agent runs the task."_s));

    // Open, in a window, as it hangs below its box and, near the bottom, above it.
    for (const int above : { 0, 330 }) {
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            // Built in the appearance, as the scroll bar takes its colours when it is made.
            const ScopedAppearance pinned(appearance);
            MenuFieldWindow page(menuFieldOptions(12), QVariant(4), above, 520);
            page.clickField();
            // Direction and appearance both go into the name, so the four pictures do not
            // overwrite each other.
            test::RenderSheet::save(test::picture(page.window, Theme::background()),
                u"kit-menu-field-open-%1-%2"_s.arg(
                    above ? u"up"_s : u"down"_s, appearance == Appearance::light ? u"light"_s : u"dark"_s));
        }
    }
}

} // namespace
} // namespace quenby
