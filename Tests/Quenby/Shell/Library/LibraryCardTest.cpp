/*
 * Builds library cards from fixed items, lays them out at a set width and checks what comes out:
 * frames, drawn pixels, accessible state and the callbacks that run. The tests start from the same
 * sample item and slot views, change the few fields they are about, and call layOut before they
 * read a frame or a picture. A card widget is larger than the card it draws, because a band for
 * the shadow surrounds the body, so positions are taken from the body or frame and not from the
 * widget's own rectangle. The last tests turn to reuse, where a card built for one item is given
 * another and must match a card built for it.
 */
#include "Shell/Library/LibraryCard.h"

#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Kit/RowContextMenu.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Library/LibraryChips.h"
#include "Shell/Library/LibraryMeta.h"
#include "Shell/Library/LibraryState.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Holds the light appearance for as long as it lives, including when an ASSERT leaves the test
// early. Declare it before the first colour is read or card is drawn. Its end clears the override
// instead of putting back an earlier one, so two of these must not be nested.
struct LightCards
{
    LightCards() { WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light); }
    ~LightCards() { WorkspaceTheme::setAppearanceOverride(std::nullopt); }
};

// The sample has three names with a limit of 2, so two chips are shown and one is left for the
// remainder. It has no description, tag or callbacks; tests that need those add them.
LibraryItem cardItem()
{
    LibraryItem item;
    item.title = u"Reviewer"_s;
    item.chips = LibraryViews::chips({ u"github"_s, u"linear"_s, u"sentry"_s }, 2);
    item.menu = { RowAction::open, RowAction::rename, RowAction::remove };
    return item;
}

// Each call makes new views without a parent, so a card gets a set of its own. Two cards cannot
// share a set, since a widget has one parent at a time.
LibraryItemViews cardViews()
{
    return { nullptr, new LibraryMeta(u"3 skills · 2 connections"_s),
        new LibraryState(u"2 UPDATES"_s, LibraryState::Tone::update), nullptr };
}

// In the card's own coordinates, as QTest's mouse calls expect, and well clear of the shadow band.
QPoint bodyCentre(const LibraryCard &card)
{
    return KitOutsetItem::body(card).center();
}

} // namespace

TEST(LibraryCardTest, ShowsChipsTheRemainderAndTheStatePillInLabelForm)
{
    LibraryItem item = cardItem();
    // Fifteen names with a limit of 3 leave 15 − 3 = 12, the "+12" expected below.
    item.chips = LibraryViews::chips({ u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s, u"i"_s, u"j"_s,
                                         u"k"_s, u"l"_s, u"m"_s, u"n"_s, u"o"_s },
        3);
    LibraryItemViews views = cardViews();
    // Kept before the views are handed to the card, so the test can ask this very pill what it
    // shows.
    auto *state = static_cast<LibraryState *>(views.state);
    LibraryCard card({ item, {} }, views);
    layOut(card, 320);
    ASSERT_NE(card.chipsView(), nullptr);
    EXPECT_TRUE(shownIn(card, card.chipsView()));
    const LibraryViews::Chips &chips = card.chipsView()->props().chips;
    EXPECT_EQ(chips.shown, QStringList({ u"a"_s, u"b"_s, u"c"_s }));
    EXPECT_EQ(chips.moreText(), u"+12"_s);
    // Asked at the width the line really got: three chip frames and a non-empty remainder mean
    // that a 320 wide card has room for them all.
    const LibraryChips::Frames frames = card.chipsView()->frames(card.chipsView()->width());
    EXPECT_EQ(frames.chips.size(), 3);
    EXPECT_FALSE(frames.more.isEmpty());
    EXPECT_EQ(state->shownText(), u"2 updates"_s);
    EXPECT_TRUE(shownIn(card, state));
}

TEST(LibraryCardTest, NoChipsLineWithoutShownNamesWhateverMoreSays)
{
    // A remainder of 3 with no shown names must not bring up a line holding just "+3".
    for (const int more : { 0, 3 }) {
        SCOPED_TRACE(more);
        LibraryItem item = cardItem();
        item.chips = { {}, more };
        LibraryCard card({ item, {} }, cardViews());
        layOut(card, 320);
        EXPECT_EQ(card.chipsView(), nullptr);
        EXPECT_EQ(card.findChild<LibraryChips *>(), nullptr);
    }
}

TEST(LibraryCardTest, DescriptionGivesTheCardItsLeastHeight)
{
    LibraryItem plain = cardItem();
    LibraryCard without({ plain, {} }, cardViews());
    layOut(without, 320);
    EXPECT_EQ(without.descriptionView(), nullptr);
    // The card without a description stays under the limit, which shows that the least height
    // comes with the description and is not given to all cards.
    EXPECT_LT(KitOutsetItem::frame(without).height(), LibraryCard::describedHeight);

    LibraryItem described = cardItem();
    described.description = u"Reviews"_s;
    LibraryCard with({ described, {} }, cardViews());
    layOut(with, 320);
    ASSERT_NE(with.descriptionView(), nullptr);
    EXPECT_GE(KitOutsetItem::frame(with).height(), LibraryCard::describedHeight);
}

TEST(LibraryCardTest, EmptyMenuShowsNoButtonAndKeepsNoRoomForIt)
{
    LibraryItem item = cardItem();
    // The title must overflow in both cards. A short one could have the same width with and
    // without the button, and the comparison below would say nothing.
    item.title = u"A title long enough to reach the trailing edge of a narrow card"_s;
    LibraryCard withMenu({ item, {} }, cardViews());
    layOut(withMenu, 300);
    item.menu.clear();
    LibraryCard without({ item, {} }, cardViews());
    layOut(without, 300);
    ASSERT_NE(withMenu.menuButton(), nullptr);
    EXPECT_EQ(without.menuButton(), nullptr);
    // The button and the gap before it take 30 points, and the title gets all of them back when
    // the menu is empty.
    EXPECT_EQ(withMenu.titleView()->width() + 30, without.titleView()->width());
    // The context menu object is there even without actions; it just has no entries.
    ASSERT_NE(RowContextMenu::of(without), nullptr);
    EXPECT_TRUE(RowContextMenu::of(without)->menu()->isEmpty());
    EXPECT_EQ(withMenu.menuButton()->props().label, u"Actions for "_s + item.title);
}

TEST(LibraryCardTest, MenuButtonSitsAtTheHeadsTrailingCornerOnePointUp)
{
    LibraryCard card({ cardItem(), {} }, cardViews());
    layOut(card, 320);
    const QRect body = KitOutsetItem::body(card);
    const QRect button = KitOutsetItem::frame(*card.menuButton());
    // QRect::right() is the last pixel inside the rectangle. Both sides use it, so the difference
    // is exactly the padding.
    EXPECT_EQ(button.right(), body.right() - LibraryCard::padding);
    EXPECT_EQ(button.top(), body.top() + LibraryCard::padding - 1);
}

TEST(LibraryCardTest, IdentifierFrameAndSelectedState)
{
    LibraryItem item = cardItem();
    item.selected = true;
    QWidget page;
    auto *card = new LibraryCard({ item, {} }, cardViews(), &page);
    // Moves the widget out by the band on each side so that the body lands at (40, 30) and is 300
    // wide, as checked below. The height is asked for the outer width too, band included.
    card->setGeometry(40 - LibraryCard::band, 30 - LibraryCard::band, 300 + 2 * LibraryCard::band,
        card->heightForWidth(300 + 2 * LibraryCard::band));
    layOut(page, 400);
    auto *found = byIdentifier(page, u"library-card"_s);
    ASSERT_EQ(found, card);
    EXPECT_EQ(frameIn(page, *found).topLeft(), QPoint(40, 30));
    EXPECT_EQ(frameIn(page, *found).width(), 300);
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::Button);
    EXPECT_TRUE(node->state().selected);
    EXPECT_EQ(node->text(QAccessible::Name), u"Reviewer"_s);
}

TEST(LibraryCardTest, LitCardHasTheStrongBorderAndAShadowBelow)
{
    const LightCards light;
    const QColor ground = WorkspaceTheme::background();
    const struct
    {
        bool selected;
        bool hovering;
        bool lit;
    } cases[] = { { false, false, false }, { true, false, true }, { false, true, true }, { true, true, true } };
    // The picture of the first lit case, the selected one. The hovered case and the case with both
    // are compared with it pixel for pixel.
    QImage firstLit;
    for (const auto &c : cases) {
        // Numbers the cases by their flags: 0 neither, 2 selected, 1 hovering, 3 both.
        SCOPED_TRACE(c.selected * 2 + c.hovering);
        LibraryItem item = cardItem();
        item.selected = c.selected;
        LibraryCard card({ item, {} }, cardViews());
        layOut(card, 320);
        card.setHovering(c.hovering);
        EXPECT_EQ(card.lit(), c.lit);
        const QImage image = picture(card, ground);
        const QRect body = KitOutsetItem::body(card);
        const QColor border = c.lit ? WorkspaceTheme::lineStrong() : WorkspaceTheme::line();
        EXPECT_TRUE(
            sameColor(image.pixelColor(body.center().x(), body.top()), over(border, WorkspaceTheme::surface())));
        // Three pixels under the body's last row, inside the band. A lit card must make the ground
        // at least 3 lightness steps darker there; an unlit one must leave it as it was.
        const QColor below = image.pixelColor(body.center().x(), body.bottom() + 3);
        if (c.lit) {
            EXPECT_LT(below.lightness(), ground.lightness() - 2);
        } else {
            EXPECT_TRUE(sameColor(below, ground));
        }
        if (c.lit && firstLit.isNull()) {
            firstLit = image;
        } else if (c.lit) {
            EXPECT_EQ(image, firstLit) << "every lit card looks the same";
        }
    }
}

TEST(LibraryCardTest, AttentionBarIsThreePointsOfWarnDotInsideTheOutline)
{
    const LightCards light;
    // Run for both states because selection changes the outline, and the bar beside it must stay
    // the same.
    for (const bool selected : { false, true }) {
        SCOPED_TRACE(selected);
        LibraryItem item = cardItem();
        item.attention = true;
        item.selected = selected;
        LibraryCard card({ item, {} }, cardViews());
        layOut(card, 320);
        const QImage image = picture(card, WorkspaceTheme::background());
        const QRect body = KitOutsetItem::body(card);
        const int y = body.center().y();
        // Counted from the body's left edge, columns 1 and 2 are bar and column 3 is surface
        // again. Column 0 is not sampled, since the outline lies there.
        EXPECT_TRUE(sameColor(image.pixelColor(body.left() + 1, y), WorkspaceTheme::warnDot()));
        EXPECT_TRUE(sameColor(image.pixelColor(body.left() + 2, y), WorkspaceTheme::warnDot()));
        EXPECT_TRUE(sameColor(image.pixelColor(body.left() + 3, y), WorkspaceTheme::surface()));
        // The rounded corner clips the bar's ends.
        EXPECT_FALSE(sameColor(image.pixelColor(body.left() + 1, body.top() + 1), WorkspaceTheme::warnDot(), 20));
    }
}

TEST(LibraryCardTest, ClickRunsOpenAndDoubleClickAlsoRunsOnOpen)
{
    for (const bool withOnOpen : { false, true }) {
        SCOPED_TRACE(withOnOpen);
        // The counters are declared before the card, so they outlive it and the callbacks that
        // refer to them.
        int opened = 0;
        int doubled = 0;
        LibraryItem item = cardItem();
        item.open = [&opened] { ++opened; };
        LibraryCard::Props props { item, {} };
        if (withOnOpen)
            props.onOpen = [&doubled] { ++doubled; };
        LibraryCard card(props, cardViews());
        layOut(card, 320);
        QTest::mouseClick(&card, Qt::LeftButton, {}, bodyCentre(card));
        EXPECT_EQ(opened, 1);
        QTest::mouseDClick(&card, Qt::LeftButton, {}, bodyCentre(card));
        EXPECT_EQ(doubled, withOnOpen ? 1 : 0);
        // A double click also delivers ordinary presses and releases, which may run open again.
        // The count is therefore read afresh here, and the click in the band is compared with it
        // instead of a fixed number.
        const int afterDouble = opened;
        // A click in the shadow band is not a click on the card.
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(opened, afterDouble);
    }
}

TEST(LibraryCardTest, LongTitleIsCutBeforeTheTagAndMonoSetsOnlyTheTitleInTheCodeFont)
{
    for (const bool mono : { false, true }) {
        SCOPED_TRACE(mono);
        LibraryItem item = cardItem();
        item.mono = mono;
        item.title = u"A title far too long to fit beside its tag in a card of this width"_s;
        item.titleTag = u"NEW"_s;
        LibraryCard card({ item, {} }, cardViews());
        layOut(card, 300);
        // Searched from the title's parent and not from the card, because the card also holds the
        // "2 UPDATES" pill, which is a LibraryState too.
        auto *tag = card.titleView()->parentWidget()->findChild<LibraryState *>();
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->shownText(), u"New"_s);
        EXPECT_EQ(tag->tone(), LibraryState::Tone::update);
        // The tag keeps its full size; the title is the one that gives way and ends in an
        // ellipsis.
        EXPECT_EQ(tag->size(), tag->sizeHint());
        EXPECT_TRUE(card.titleView()->shownText().endsWith(u'…'));
        // right() is the last pixel inside, so 1 more is the title's edge and 6 is the gap. A
        // title at x 0 and 200 wide has right() 199, which puts the tag at 206.
        EXPECT_EQ(tag->x(), card.titleView()->geometry().right() + 1 + 6);
        EXPECT_EQ(card.titleView()->props().font.family(),
            mono ? WorkspaceFont::mono(12.5).family() : WorkspaceFont::font(13.5).family());
        EXPECT_EQ(card.titleView()->props().font.weight(), QFont::DemiBold);
    }
}

TEST(LibraryCardTest, NewPropsLightTheCardAndReachItsMenu)
{
    LibraryCard card({ cardItem(), {} }, cardViews());
    layOut(card, 320);
    EXPECT_FALSE(card.lit());
    QList<RowAction> ran;
    LibraryItem next = cardItem();
    next.selected = true;
    next.title = u"Renamed"_s;
    next.runMenu = [&ran](const RowAction &action) { ran.append(action); };
    card.setProps({ next, {} });
    EXPECT_TRUE(card.lit());
    EXPECT_EQ(card.titleView()->props().text, u"Renamed"_s);
    EXPECT_EQ(card.menuButton()->props().label, u"Actions for Renamed"_s);
    // Calls the button's callback directly, without opening a menu. The first item had no runMenu,
    // so an entry in the list proves that setProps passed the new one on.
    card.menuButton()->props().run(RowAction::rename);
    EXPECT_EQ(ran, QList<RowAction>({ RowAction::rename }));
}

TEST(LibraryCardTest, ACardShownForAnotherItemDrawsAsOneBuiltForIt)
{
    const LightCards light;
    LibraryItem first = cardItem();
    first.description = u"Reads pull requests and leaves notes on them."_s;
    LibraryItem tagged = cardItem();
    tagged.title = u"Writer"_s;
    tagged.titleTag = u"UPDATE"_s;
    tagged.description = u"Writes release notes from a long list of merged changes, two lines of them at most."_s;
    tagged.chips = LibraryViews::chips({ u"notion"_s }, 2);
    LibraryItem plain = cardItem();
    plain.title = u"Tester"_s;
    plain.mono = true;
    plain.description = u"Runs the tests."_s;
    // Each step changes other parts: the tag and its line, then the font and words alone.
    LibraryCard reused({ first, {} }, cardViews());
    layOut(reused, 320);
    // Ends with the first item again, so the reused card must also lose what it took on: the tag
    // from the first step and the code font from the second.
    for (const LibraryItem &next : { tagged, plain, first }) {
        SCOPED_TRACE(next.title.toStdString());
        // setItem is for items the card takes, so this is asked first; a refusal ends the test
        // before the card is changed.
        ASSERT_TRUE(reused.takes(next));
        QList<RowAction> ran;
        LibraryItem shown = next;
        // The callback goes on a copy and refers to this round's list. The next setItem has to
        // replace it before the button is run again.
        shown.runMenu = [&ran](const RowAction &action) { ran.append(action); };
        reused.setItem(shown);
        LibraryCard built({ next, {} }, cardViews());
        // The new words can need another height, so the reused card is laid out again before sizes
        // and pictures are compared.
        layOut(reused, 320);
        layOut(built, 320);
        EXPECT_EQ(reused.size(), built.size());
        EXPECT_EQ(picture(reused, WorkspaceTheme::surface()), picture(built, WorkspaceTheme::surface()));
        EXPECT_EQ(reused.titleView()->props().text, next.title);
        EXPECT_EQ(reused.menuButton()->props().label, u"Actions for "_s + next.title);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(&reused);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(QAccessible::Name), next.title);
        reused.menuButton()->props().run(RowAction::remove);
        EXPECT_EQ(ran, QList<RowAction>({ RowAction::remove }));
    }
}

// Shape means which parts a card has: description, chips line and menu. Their words may differ,
// and a title tag may come or go.
TEST(LibraryCardTest, TakesOnlyItemsOfItsOwnShape)
{
    // Starts with all three parts present, so that each refused item below lacks exactly one of
    // them.
    LibraryItem described = cardItem();
    described.description = u"Some words."_s;
    const LibraryCard card({ described, {} }, cardViews());
    LibraryItem noDescription = described;
    noDescription.description.clear();
    LibraryItem noChips = described;
    noChips.chips = {};
    LibraryItem noMenu = described;
    noMenu.menu.clear();
    LibraryItem otherWords = described;
    otherWords.title = u"Other"_s;
    otherWords.titleTag = u"NEW"_s;
    otherWords.description = u"Other words."_s;
    otherWords.chips = LibraryViews::chips({ u"x"_s }, 2);
    const struct
    {
        const char *name;
        LibraryItem item;
        bool takes;
    } rows[] = {
        { "other words, tag and chips", otherWords, true },
        { "no description", noDescription, false },
        { "no chips", noChips, false },
        { "no menu", noMenu, false },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(card.takes(row.item), row.takes);
    }
}
