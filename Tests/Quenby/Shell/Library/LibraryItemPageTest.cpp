/*
 * Builds LibraryItemPage from one set of props and checks its crumbs, name field, share notice,
 * column sizes and reveal scrolling through real widgets. The page tests start from
 * profileProps(), change the fields they are about and move the props into a page. Tests about
 * focus, keys, scrolling or filling the window go through ShownPage; the others build the page
 * directly and lay it out only where sizes or positions matter. Bindings and callbacks refer to
 * locals of the test, so those locals are declared before the page and outlive it. The last test
 * draws whole pages and compares one sheet with a stored image.
 */
#include "Shell/Library/LibraryItemPage.h"

#include "Library/LibraryViews.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Library/LibraryBox.h"
#include "Shell/Library/LibraryGlyphTile.h"
#include "Shell/Library/LibraryShareSoon.h"
#include "Shell/Library/LibraryTitleField.h"
#include "Shell/Library/LibraryTitleInput.h"
#include "Shell/Library/SoftTile.h"
#include "Shell/Marketplace/Kit/ItemCrumb.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using test::byIdentifier;

QLabel *itemText(const QString &text)
{
    return KitText::label(text, WorkspaceFont::font(13), &WorkspaceTheme::ink);
}

// A block of `height` points named `identifier`, to fill a column or be revealed.
QWidget *itemBlock(const QString &identifier, int height)
{
    auto *block = new QWidget;
    // The reveal tests pass this same name as the value to scroll to, and byIdentifier finds the
    // block by it.
    block->setObjectName(identifier);
    block->setFixedHeight(height);
    return block;
}

// The page the profiles page opens, as a base the tests change.
LibraryItemPage::Props profileProps(int *backs = nullptr)
{
    // The slot fields are functions, not widgets: a call builds new widgets, so two pages made
    // from these props never share one.
    return { .crumbs = LibraryViews::crumbs(Marketplace::Tab::library, std::nullopt, u"Reviewer"_s),
        .title = u"Reviewer"_s,
        .share = u"profile"_s,
        .back =
            [backs] {
                // The pointer is captured by value and is null for tests that don't count. A
                // counter passed in must outlive the page.
                if (backs)
                    ++*backs;
            },
        .namePlaceholder = u"Name this profile"_s,
        .tile = [] { return QList<QWidget *> { new LibraryGlyphTile({ .key = u"Reviewer"_s, .size = 56 }) }; },
        .description = [] { return QList<QWidget *> { new QLabel(u"Reads every change before it lands."_s) }; },
        .meta =
            [] {
                return QList<QWidget *> { itemText(u"3 skills"_s), itemText(u"2 connections"_s) };
            },
        .actions
        = [] { return QList<QWidget *> { new KitButton({ .title = u"Run"_s, .style = KitButton::Style::ink }) }; },
        .content =
            [] {
                return QList<QWidget *> { itemText(u"Instructions"_s), itemBlock(u"body"_s, 120) };
            },
        .side =
            [] {
                return QList<QWidget *> { new LibraryBox(
                    { .title = u"Running from this profile"_s, .content = { itemText(u"No agents"_s) } }) };
            },
        .scrolls = true };
}

// A page shown in an active window, as the person sees it.
struct ShownPage
{
    QWidget window;
    // The window owns the page once the layout takes it in, so it is not deleted here and is gone
    // together with the ShownPage.
    LibraryItemPage *page = nullptr;

    explicit ShownPage(LibraryItemPage::Props props, QSize size = { 1000, 700 })
    {
        page = new LibraryItemPage(std::move(props));
        auto *box = new QVBoxLayout(&window);
        // Without margins the page gets the whole window, so the size passed in is the size of the
        // page.
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(page);
        window.resize(size);
        window.show();
        window.activateWindow();
        // An ASSERT cannot stand in a constructor, so a window that never becomes active records a
        // failure and the test goes on. The focus checks depend on this wait: without an active
        // window no widget has the keyboard focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Two passes, so that work queued while the first one runs still gets its turn before the
        // test looks at the page.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

TEST(LibraryItemPageTest, TheCrumbsAreOneWayBackAndEscapePressesItOnce)
{
    int backs = 0;
    LibraryItemPage::Props props = profileProps(&backs);
    props.crumbs = LibraryViews::crumbs(Marketplace::Tab::explore, u"Developer tools"_s, u"Reviewer"_s);
    ShownPage shown(std::move(props));
    ItemCrumb *crumb = shown.page->crumb();
    // Section and category form the text of a single button, while the item's name sits in a label
    // of its own.
    EXPECT_EQ(crumb->backButton()->text(), u"Explore / Developer tools /"_s);
    EXPECT_EQ(crumb->itemLabel()->text(), u"Reviewer"_s);

    // The key goes to whatever holds the focus, as a real key press would. The page must therefore
    // have taken the focus on being shown, itself or through a child, or Escape would never reach
    // it.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && (focus == shown.page || shown.page->isAncestorOf(focus)));
    QTest::keyClick(focus, Qt::Key_Escape);
    // The count runs on through the test: Escape makes it 1, the click on the button 2, and the
    // click on the item's name leaves it at 2.
    EXPECT_EQ(backs, 1);
    QTest::mouseClick(crumb->backButton(), Qt::LeftButton, {}, crumb->backButton()->rect().center());
    EXPECT_EQ(backs, 2);
    // The item itself is not a way back.
    QTest::mouseClick(crumb->itemLabel(), Qt::LeftButton, {}, crumb->itemLabel()->rect().center());
    EXPECT_EQ(backs, 2);
}

TEST(LibraryItemPageTest, CrumbBackWordsJoinEveryCrumbButTheLast)
{
    // The words are the crumbs before the last, joined by " / ", with " /" added at the end.
    // Explore, Data, Reviewer gives "Explore / Data" and then "Explore / Data /". An empty trail
    // and a trail of one crumb have nothing to join, so both give just " /".
    const struct
    {
        QStringList trail;
        QString back;
    } cases[] = {
        { {}, u" /"_s },
        { { u"Reviewer"_s }, u" /"_s },
        { { u"My library"_s, u"Reviewer"_s }, u"My library /"_s },
        { { u"Explore"_s, u"Data"_s, u"Reviewer"_s }, u"Explore / Data /"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.trail.join(u'|').toStdString());
        EXPECT_EQ(ItemCrumb::backText(c.trail), c.back);
        ItemCrumb crumb({ .trail = c.trail, .back = {} });
        // QList::last() must not be called on an empty list, so the empty trail is compared with
        // an empty text instead.
        EXPECT_EQ(crumb.itemLabel()->text(), c.trail.isEmpty() ? QString() : c.trail.last());
    }
}

TEST(LibraryItemPageTest, TheNameFieldIsLabelledFocusedOnAskAndWritesExactlyWhatIsTyped)
{
    QString name;
    // Keeps the writes in order, so the test can tell that clearing the field was written too and
    // not just shown.
    QList<QString> writes;
    LibraryItemPage::Props props = profileProps();
    props.name = KitBinding<QString> { [&name] { return name; },
        [&](const QString &value) {
            name = value;
            writes.append(value);
        } };
    props.focusName = true;
    ShownPage shown(std::move(props));
    // With a name binding the field takes the place of the title label, and titleLabel() is null.
    // Without one it is the other way round.
    EXPECT_EQ(shown.page->titleLabel(), nullptr);
    auto *input = byIdentifier<LibraryTitleInput>(shown.window, u"item-name-field"_s);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->accessibleName(), u"Name"_s);
    EXPECT_TRUE(input->hasFocus());
    EXPECT_EQ(input->text(), QString());
    EXPECT_EQ(input->placeholderText(), u"Name this profile"_s);

    // The two spaces on either side must reach the binding: the text is written as typed, not
    // trimmed.
    QTest::keyClicks(input, u"  Lead  "_s);
    EXPECT_EQ(name, u"  Lead  "_s);
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Backspace);
    EXPECT_EQ(name, QString());
    // Clearing the field writes an empty text. The placeholder is only shown and never becomes the
    // name.
    EXPECT_EQ(writes.last(), QString());
}

TEST(LibraryItemPageTest, WithoutFocusNameTheFieldWaitsForAClick)
{
    QString name = u"Reviewer"_s;
    LibraryItemPage::Props props = profileProps();
    props.name = KitBinding<QString> { [&name] { return name; }, [&name](const QString &value) { name = value; } };
    ShownPage shown(std::move(props));
    auto *input = byIdentifier<LibraryTitleInput>(shown.window, u"item-name-field"_s);
    ASSERT_NE(input, nullptr);
    // This says something only because the window is active: in an inactive one the field would
    // lack the focus in any case.
    EXPECT_FALSE(input->hasFocus());
    EXPECT_EQ(input->text(), u"Reviewer"_s);
}

TEST(LibraryItemPageTest, WithoutANameBindingTheTitleIsSelectableText)
{
    for (const bool mono : { false, true }) {
        SCOPED_TRACE(mono);
        LibraryItemPage::Props props = profileProps();
        props.mono = mono;
        LibraryItemPage page(std::move(props));
        EXPECT_EQ(page.nameField(), nullptr);
        ASSERT_NE(page.titleLabel(), nullptr);
        EXPECT_EQ(page.titleLabel()->text(), u"Reviewer"_s);
        EXPECT_TRUE(page.titleLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
        // Only the family is compared, which is what tells the mono title from the display one;
        // the sizes 23 and 28 are just needed to ask for a font.
        EXPECT_EQ(page.titleLabel()->font().family(),
            mono ? WorkspaceFont::mono(23).family() : WorkspaceFont::display(28).family());
    }
}

TEST(LibraryItemPageTest, TheShareNoticeSitsAboveOrBelowTheSideOrNowhere)
{
    const struct
    {
        std::optional<QString> share;
        bool shareFirst;
        int notices;
        // Position in the side column's layout. profileProps() puts one box there, so a notice
        // placed first has index 0 and one placed last has index 1. The rows without a notice
        // carry -1, which is never compared.
        int noticeIndex;
    } cases[] = {
        { std::nullopt, false, 0, -1 },
        { std::nullopt, true, 0, -1 },
        { u"team"_s, true, 1, 0 },
        { u"profile"_s, false, 1, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.share.value_or(u"none"_s).toStdString() + (c.shareFirst ? " first" : " last"));
        LibraryItemPage::Props props = profileProps();
        props.share = c.share;
        props.shareFirst = c.shareFirst;
        LibraryItemPage page(std::move(props));
        test::layOut(page, 1000);
        const QList<LibraryShareSoon *> notices = page.sideColumn()->findChildren<LibraryShareSoon *>();
        ASSERT_EQ(notices.size(), c.notices);
        if (c.notices == 0)
            continue;
        // The share can be dereferenced here, since the rows that expect a notice are the ones
        // that set it.
        EXPECT_EQ(notices.first()->sentence()->text(), LibraryShareSoon::sentenceText(*c.share));
        EXPECT_EQ(page.sideColumn()->layout()->indexOf(notices.first()), c.noticeIndex);
    }
}

TEST(LibraryItemPageTest, TheSideColumnKeepsItsWidthAndTheNameBlockItsMinimum)
{
    // The widths go down to 400, where the two columns have the least room. The side must match
    // its width exactly at each step, while the name block has only a lower bound and may grow on
    // a wide page.
    for (const int width : { 1400, 1000, 700, 400 }) {
        SCOPED_TRACE(width);
        for (const bool scrolls : { false, true }) {
            LibraryItemPage::Props props = profileProps();
            props.scrolls = scrolls;
            LibraryItemPage page(std::move(props));
            test::layOut(page, width);
            EXPECT_EQ(page.sideColumn()->width(), LibraryItemPage::sideWidth);
            EXPECT_GE(page.titleLabel()->parentWidget()->width(), LibraryItemPage::nameMinWidth);
        }
    }
}

TEST(LibraryItemPageTest, FillsHeightStretchesTheContentColumnAndNotTheSide)
{
    LibraryItemPage::Props props = profileProps();
    props.fillsHeight = true;
    props.scrolls = false;
    ShownPage shown(std::move(props), { 1000, 900 });
    // Filling the height brings a scroll area with it, even though `scrolls` is false.
    ASSERT_NE(shown.page->scrollArea(), nullptr);
    const QWidget *content = shown.page->contentColumn();
    const QWidget *viewport = shown.page->scrollArea()->viewport();
    // The content column reaches the page's bottom padding.
    EXPECT_EQ(content->mapTo(viewport, QPoint(0, content->height())).y(), viewport->height() - 22);
    // The side keeps to what its own content needs instead of stretching along.
    EXPECT_LT(shown.page->sideColumn()->height(), content->height());
}

TEST(LibraryItemPageTest, RevealScrollsToTheNamedChildAndThenClearsTheValue)
{
    // Scroll positions are read right after the events have run, with no wait for an animation, so
    // the pin has to stay in scope for the whole test.
    const KitMotion::Pin still(false);
    const struct
    {
        const char *name;
        bool scrolls;
        bool fillsHeight;
        QString value;
        bool scrolled;
        // Whether the page writes the value back as empty. It does so even when no child has the
        // name, but a page without a scroll area leaves the request standing.
        bool reset;
    } cases[] = {
        { "scrolling page, named child", true, false, u"target"_s, true, true },
        { "full-height page, named child", false, true, u"target"_s, true, true },
        { "no child carries it", true, false, u"nowhere"_s, false, true },
        { "a page that cannot scroll ignores it", false, false, u"target"_s, false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QString> value = c.value;
        int writes = 0;
        LibraryItemPage::Props props = profileProps();
        props.scrolls = c.scrolls;
        props.fillsHeight = c.fillsHeight;
        props.reveal = LibraryItemPage::Reveal { [&value] { return value; },
            [&](const std::optional<QString> &next) {
                value = next;
                ++writes;
            } };
        // The block below must be taller than the window is high, or the target could not reach
        // the top: from the target's upper edge on there are 40 + 900 = 940 to show in a window of
        // 500.
        props.content = [] {
            return QList<QWidget *> { itemBlock(u"above"_s, 900), itemBlock(u"target"_s, 40),
                itemBlock(u"below"_s, 900) };
        };
        ShownPage shown(std::move(props), { 1000, 500 });
        QCoreApplication::processEvents();
        // Exactly one write: if the page took its own clearing for a new request and wrote again,
        // this would fail.
        EXPECT_EQ(writes, c.reset ? 1 : 0);
        EXPECT_EQ(value.has_value(), !c.reset);
        QScrollArea *area = shown.page->scrollArea();
        // Only the row with both `scrolls` and `fillsHeight` off ends here; it has no viewport to
        // measure against.
        if (!area) {
            EXPECT_FALSE(c.scrolled);
            continue;
        }
        const QWidget *target = byIdentifier(shown.window, u"target"_s);
        ASSERT_NE(target, nullptr);
        if (c.scrolled) {
            // Revealed means that the target's upper edge meets the upper edge of the viewport,
            // not merely that the target is visible somewhere.
            EXPECT_EQ(target->mapTo(area->viewport(), QPoint(0, 0)).y(), 0);
        } else {
            EXPECT_EQ(area->verticalScrollBar()->value(), 0);
        }
    }
}

TEST(LibraryItemPageTest, AskingForTheSameChildAgainScrollsAgain)
{
    const KitMotion::Pin still(false);
    std::optional<QString> value;
    LibraryItemPage::Props props = profileProps();
    props.reveal = LibraryItemPage::Reveal { [&value] { return value; },
        [&value](const std::optional<QString> &next) { value = next; } };
    // The target is itself 900 high, so it can fill the window of 500 and be scrolled to the top
    // with nothing below it.
    props.content = [] { return QList<QWidget *> { itemBlock(u"above"_s, 900), itemBlock(u"target"_s, 900) }; };
    ShownPage shown(std::move(props), { 1000, 500 });
    QScrollBar *bar = shown.page->scrollArea()->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        bar->setValue(0);
        // The round before has cleared the value, so the same name is a new request again. The
        // page learns of it through revealChanged(), which has to follow the assignment.
        value = u"target"_s;
        shown.page->revealChanged();
        // Never at once: on the next turn of the event loop.
        EXPECT_EQ(bar->value(), 0);
        QCoreApplication::processEvents();
        // The block of 900 stands above the target and more of the page above that block, so the
        // bar must pass 900.
        EXPECT_GT(bar->value(), 900);
        EXPECT_FALSE(value.has_value());
    }
}

TEST(LibraryItemPageTest, ItemPagesRender)
{
    for (const int width : { 999, 1040 }) {
        // Declared before the sheet, and so destroyed after it, because the binding of the second
        // page refers to it.
        QString name;
        test::RenderSheet sheet(u"library-item-page-%1"_s.arg(width));
        LibraryItemPage::Props profile = profileProps();
        // With no scroll area the sheet draws the page in full, not just the part scrolled into
        // view.
        profile.scrolls = false;
        auto *withTitle = new LibraryItemPage(std::move(profile));
        withTitle->setFixedWidth(width);
        sheet.add(u"profile, title"_s, withTitle);
        LibraryItemPage::Props team = profileProps();
        team.crumbs = LibraryViews::crumbs(Marketplace::Tab::library, std::nullopt, u"New team"_s);
        team.share = u"team"_s;
        team.shareFirst = true;
        team.scrolls = false;
        team.name = KitBinding<QString> { [&name] { return name; }, [&name](const QString &v) { name = v; } };
        team.namePlaceholder = u"Name this team"_s;
        team.tile = [] {
            return QList<QWidget *> { new LibraryGlyphTile(
                { .glyph = KitGlyph::teams, .key = u"New team"_s, .size = 56 }) };
        };
        auto *withField = new LibraryItemPage(std::move(team));
        withField->setFixedWidth(width);
        sheet.add(u"team, empty name field"_s, withField);
        const QImage image = sheet.renderAll();
        ASSERT_FALSE(image.isNull());
        // Only the sheet of width 1040 has a stored image. At 999 the test checks that the sheet
        // renders and that the tile has its colour.
        if (width == 1040) {
            EXPECT_LT(
                test::RenderSheet::goldenDifference(image,
                    test::RenderSheet::goldenPath(u"Quenby/Shell/Library/Goldens"_s, u"library-item-page-light.png"_s)),
                0.01);
        }
        // The glyph tile of the first page shows its light tint.
        const QWidget *tile = withTitle->findChild<LibraryGlyphTile *>();
        ASSERT_NE(tile, nullptr);
        // The tile is 56 high, so this point lies halfway down and 6 in from the left edge, where
        // the fill shows. The position in the sheet's page is used directly as a pixel of the
        // image, so both must have the same scale.
        const QPoint inside = tile->mapTo(&sheet.page(), QPoint(6, 28));
        EXPECT_TRUE(test::sameColor(image.pixelColor(inside), SoftTile::fill(u"Reviewer"_s, Appearance::light)));
    }
}

} // namespace
} // namespace quenby
