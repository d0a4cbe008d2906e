/*
 * Renders the marketplace's pieces onto labelled sheets at a narrow and a wide width, with a few
 * layout checks on the result. The builders fill a sheet with each piece in its notable states,
 * then the test renders the sheet and looks up a piece in its page to measure it. Menus are not
 * part of a sheet, so they are collected on the side and saved as images of their own, in light
 * and dark. Bindings here hold fixed values, since nothing is clicked.
 */
#include "Shell/Marketplace/Kit/AddYourOwnRow.h"
#include "Shell/Marketplace/Kit/CategoryPills.h"
#include "Shell/Marketplace/Kit/FactLink.h"
#include "Shell/Marketplace/Kit/FactsBox.h"
#include "Shell/Marketplace/Kit/ItemCrumb.h"
#include "Shell/Marketplace/Kit/ItemHeader.h"
#include "Shell/Marketplace/Kit/LibraryAddMenu.h"
#include "Shell/Marketplace/Kit/MarketplaceFilter.h"
#include "Shell/Marketplace/Kit/ShelfHeader.h"
#include "Shell/Marketplace/Kit/SideBox.h"
#include "Shell/Marketplace/Kit/StepTitle.h"
#include "Shell/Marketplace/Kit/VerifiedToggle.h"
#include "Shell/Marketplace/Kit/WideButton.h"

#include "Shell/Kit/LetterTile.h"
#include "Shell/Library/LibraryAddLabel.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The getter returns a captured copy and the setter drops what it is given, so a piece keeps the
// state it was built to show.
KitBinding<QVariant> renderChoice(QVariant value)
{
    return { [value] { return value; }, [](const QVariant &) {} };
}

KitBinding<bool> renderFlag(bool on)
{
    return { [on] { return on; }, [](const bool &) {} };
}

// Covers the kinds of count a pill can have: four digits, two digits, none at all and zero. The
// known ones add up to 1234 + 87 + 12 + 0 = 1333, the total the sheets pass for all categories.
QList<CategoryPills::Item> storefrontCategories()
{
    return {
        { u"data"_s, u"Data"_s, 1234 },
        { u"dev"_s, u"Developer tools"_s, 87 },
        { u"search"_s, u"Search"_s, 12 },
        { u"files"_s, u"Files"_s, std::nullopt },
        { u"work"_s, u"Productivity"_s, 0 },
    };
}

// Stacks pieces so that they count as one entry of a sheet. The layout makes the holder their
// parent, so whoever takes the holder takes them too; the holder itself starts without a parent.
QWidget *renderColumn(const QList<QWidget *> &pieces, int spacing = 10)
{
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *piece : pieces)
        layout->addWidget(piece);
    return holder;
}

// Fixes the width only and returns the same widget, so the call can be nested inside an add.
QWidget *renderFixedWidth(QWidget *piece, int width)
{
    piece->setFixedWidth(width);
    return piece;
}

// A wrapping piece narrower than its sheet column: the sheet's grid would ask its height for
// the column's width, not for the piece's own, so the height is settled here.
QWidget *renderFixedFrame(QWidget *piece, int width)
{
    piece->setFixedWidth(width);
    // Polishing comes before the height is asked for, because a style can still change fonts and
    // the height depends on how the text wraps.
    piece->ensurePolished();
    piece->setFixedHeight(piece->heightForWidth(width));
    return piece;
}

// Fills the sheet with the pieces of the browsing page. The pills appear three times with the same
// categories, differing only in the chosen value: none, a real one, and one that matches no
// category.
void buildStorefrontSheet(RenderSheet &sheet, int pieceWidth)
{
    sheet.add(u"Verified toggle: off, on"_s,
        renderColumn({ new VerifiedToggle(VerifiedToggle::Props { renderFlag(false) }),
            new VerifiedToggle(VerifiedToggle::Props { renderFlag(true) }) }));
    sheet.add(u"Category pills: All chosen"_s,
        renderFixedWidth(new CategoryPills({ renderChoice(QVariant()), storefrontCategories(), 1333 }), pieceWidth));
    sheet.add(u"Category pills: Data chosen"_s,
        renderFixedWidth(new CategoryPills({ renderChoice(u"data"_s), storefrontCategories(), 1333 }), pieceWidth));
    sheet.add(u"Category pills: a value none has"_s,
        renderFixedWidth(new CategoryPills({ renderChoice(u"gone"_s), storefrontCategories(), 1333 }), pieceWidth));
    const QList<MarketplaceFilter::Choice> sorts { { u"popular"_s, u"Most used"_s }, { u"new"_s, u"Newest"_s } };
    sheet.add(u"Filter: current, none matching"_s,
        renderColumn({ new MarketplaceFilter({ u"Sort"_s, renderChoice(u"popular"_s), sorts }),
            new MarketplaceFilter({ u"Sort"_s, renderChoice(u"gone"_s), sorts }) }));
    // Count 0 and no count are separate cases: the second header passes a zero, the third leaves
    // the count out along with line and link.
    sheet.add(u"Shelf headers: full, count 0, title alone"_s,
        renderFixedWidth(
            renderColumn({ new ShelfHeader({ .title = u"Recommended"_s,
                               .count = 1234,
                               .line = u"Picked by the team for everyday work with documents, tickets and code"_s,
                               .link = u"See all"_s }),
                             new ShelfHeader({ .title = u"Search"_s, .count = 0, .link = u"See all"_s }),
                             new ShelfHeader({ .title = u"Files"_s }) },
                14),
            pieceWidth));
}

// Fills the sheet with the pieces of an item's page and appends to `menus` the menus that go with
// them. The caller saves those separately, while the sheet still exists.
void buildItemSheet(RenderSheet &sheet, int pieceWidth, QList<QMenu *> &menus)
{
    sheet.add(u"Item crumbs: three, one, none"_s,
        renderColumn({ new ItemCrumb(ItemCrumb::Props { { u"Explore"_s, u"Data"_s, u"Postgres"_s }, {} }),
            new ItemCrumb(ItemCrumb::Props { { u"Postgres"_s }, {} }), new ItemCrumb(ItemCrumb::Props {}) }));
    // Makes a new header with its own labels and tile on each call, since a widget can have only
    // one parent and the two variants are both on the sheet.
    const auto header = [](bool mono, bool menu) {
        QList<QWidget *> meta { new QLabel(u"by Example Labs"_s), new QLabel(u"12 tools"_s) };
        return new ItemHeader({ .name = mono ? u"io.example/postgres"_s : u"Postgres"_s,
            .mono = mono,
            .line = u"Query and change a Postgres database from your agents, with read-only mode and row limits"_s,
            .tile = new LetterTile({ .name = u"Postgres"_s, .size = 64 }),
            .meta = meta,
            .menu = menu ? QList<RowAction> { RowAction::remove } : QList<RowAction> {} });
    };
    sheet.add(u"Item header: name, menu"_s, renderFixedWidth(header(false, true), pieceWidth));
    sheet.add(u"Item header: mono, no menu"_s, renderFixedWidth(header(true, false), pieceWidth));

    // No pointer moves over a rendered sheet, so hovering is set by hand. The disabled button gets
    // it too, to show how the two states combine.
    auto *hovered = new WideButton({ .title = u"Add to library"_s });
    hovered->setHovering(true);
    auto *disabledHovered = new WideButton({ .title = u"Add to library"_s, .enabled = false });
    disabledHovered->setHovering(true);
    // At most 340 wide: the narrow sheet passes 340 - 32 = 308, which is kept, while the wide one
    // passes 820 - 32 = 788 and is cut to 340.
    sheet.add(u"Side box: steps and wide buttons (plain, hovered, disabled hovered)"_s,
        renderFixedWidth(new SideBox({ new StepTitle({ 1, u"Add it to your library"_s, true }),
                             new StepTitle({ 2, u"Paste your key"_s, false }),
                             new StepTitle({ std::nullopt, u"Choose profiles"_s, false }),
                             new WideButton({ .title = u"Add to library"_s }), hovered, disabledHovered }),
            std::min(pieceWidth, 340)));
    // The last fact is long enough to wrap, so this box has its height settled from its width
    // instead of just having the width fixed.
    sheet.add(u"Facts grid with links"_s,
        renderFixedFrame(
            new FactsBox(
                { { u"VERSION"_s, FactsBox::gridText(u"1.4.2"_s) },
                    { u"Source"_s,
                        new FactLink({ .title = u"Repository"_s, .given = QUrl(u"https://example.com/postgres"_s) }) },
                    { u"Contact"_s, new FactLink({ .title = u"Mail"_s, .given = QUrl(u"mailto:team@example.com"_s) }) },
                    { u"About"_s,
                        FactsBox::gridText(u"Runs on your computer with npx; needs a connection string"_s) } },
                FactsBox::Form::grid),
            std::min(pieceWidth, 340)));
    sheet.add(u"Add your own: list, cards"_s,
        renderFixedWidth(renderColumn({ new AddYourOwnRow({ LibraryViews::Section::connections, false, {} }),
                             new AddYourOwnRow({ LibraryViews::Section::skills, true, {} }),
                             new AddYourOwnRow({ LibraryViews::Section::teams, true, {} }) }),
            pieceWidth));
    // The face goes on the sheet, while its menus are built separately for two sections, so that
    // both wordings are rendered from one face.
    auto *face = LibraryAddMenu::make({ LibraryViews::Section::connections, u"connection"_s, {}, {} });
    sheet.add(u"Add menu face"_s, face);
    menus.append(LibraryAddMenu::menu({ LibraryViews::Section::connections, u"connection"_s, {}, {} }, face));
    menus.append(LibraryAddMenu::menu({ LibraryViews::Section::skills, u"skill"_s, {}, {} }, face));
    auto *filter = new MarketplaceFilter({ u"Sort"_s, renderChoice(u"new"_s),
        { { u"popular"_s, u"Most used"_s }, { u"new"_s, u"Newest"_s }, { u"name"_s, u"Name"_s } } });
    sheet.add(u"Filter"_s, filter);
    // Taken from the filter placed above, so the menu shows the tick for its current value, "new".
    menus.append(filter->openMenu());
}

// Saves each menu once per appearance. For the stem "marketplace-item-340" the first light image
// is named "marketplace-item-340-menu0-light@2x"; the grab's scale of 2 matches that ending.
void saveMenus(const QList<QMenu *> &menus, const QString &stem)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        for (qsizetype index = 0; index < menus.size(); ++index) {
            QMenu *menu = menus.at(index);
            menu->setAttribute(Qt::WA_DontShowOnScreen);
            // Polished and resized inside the loop, under the pinned appearance, because a menu
            // that was never laid out has no useful size to grab.
            menu->ensurePolished();
            menu->adjustSize();
            // Catches a menu that came out empty or without a layout. A failed ASSERT leaves only
            // this helper, so the calling test goes on.
            ASSERT_GT(menu->width(), 40);
            RenderSheet::save(RenderSheet::grab(*menu, 2),
                u"%1-menu%2-%3@2x"_s.arg(stem).arg(index).arg(
                    appearance == Appearance::light ? u"light"_s : u"dark"_s));
        }
    }
}

} // namespace

TEST(MarketplaceKitRenderTest, RendersTheStorefrontPiecesNarrowAndWide)
{
    for (const int width : { 320, 760 }) {
        SCOPED_TRACE(width);
        RenderSheet sheet(u"marketplace-storefront-%1"_s.arg(width));
        // Pieces are 32 narrower than the sheet: 288 on the 320 sheet and 728 on the 760 one.
        buildStorefrontSheet(sheet, width - 32);
        const QImage image = sheet.renderAll(width);
        EXPECT_EQ(image.width(), width);
        // Finds one of the three pill rows; they hold the same categories at the same width, so
        // one stands for all.
        auto *pills = sheet.page().findChild<CategoryPills *>();
        ASSERT_NE(pills, nullptr);
        // The narrow sheet wraps its pills, the wide one does not.
        EXPECT_EQ(pills->height() > 40, width < 400);
    }
}

TEST(MarketplaceKitRenderTest, RendersTheItemPagePiecesNarrowAndWide)
{
    for (const int width : { 340, 820 }) {
        SCOPED_TRACE(width);
        RenderSheet sheet(u"marketplace-item-%1"_s.arg(width));
        QList<QMenu *> menus;
        buildItemSheet(sheet, width - 32, menus);
        const QImage image = sheet.renderAll(width);
        EXPECT_EQ(image.width(), width);
        auto *header = sheet.page().findChild<ItemHeader *>();
        ASSERT_NE(header, nullptr);
        // The header holds a tile of 64, so it has to be taller than the tile alone.
        EXPECT_GT(header->height(), 64);
        // Still inside the loop, because the sheet holds the pieces the menus were made from.
        saveMenus(menus, u"marketplace-item-%1"_s.arg(width));
    }
}
